#include "soporte/base_temporal.h"

#include "arranque/arranque.h"
#include "rutas/rutas.h"
#include "utils/fechas.h"

#include <algorithm>
#include <random>

namespace quendal::pruebas {

namespace fs = std::filesystem;

CarpetaTemporal::CarpetaTemporal() {
    std::random_device azar;
    for (;;) {
        ruta_ = fs::temp_directory_path() / ("quendal_prueba_" + std::to_string(azar()));
        if (fs::create_directory(ruta_))
            break;
    }
}

CarpetaTemporal::~CarpetaTemporal() {
    std::error_code ec;
    fs::remove_all(ruta_, ec);
}

void BaseTemporal::SetUp() {
    restablecer_reloj();
    preparar_programa(carpeta_.ruta());
    preparar_tablas();
    // The schema steps copy the new database; tests see only their own copies.
    for (const auto& e : fs::directory_iterator(BACKUP_DIR()))
        fs::remove(e.path());
}

void BaseTemporal::TearDown() {
    restablecer_reloj();
}

std::vector<fs::path> BaseTemporal::copias() const {
    std::vector<fs::path> r;
    if (fs::exists(BACKUP_DIR()))
        for (const auto& e : fs::directory_iterator(BACKUP_DIR()))
            r.push_back(e.path());
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace quendal::pruebas

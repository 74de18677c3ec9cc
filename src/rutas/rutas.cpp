#include "rutas/rutas.h"

#include "plataforma/plataforma.h"

#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

namespace quendal {

namespace fs = std::filesystem;

namespace {

struct Carpetas {
    fs::path base, data, backups, cierres, tickets, db;
};

std::mutex mutex_carpetas;
Carpetas carpetas;
bool fijadas = false;

const Carpetas& leer() {
    std::lock_guard lock(mutex_carpetas);
    if (!fijadas)
        throw std::logic_error("La carpeta del programa no fue fijada.");
    return carpetas;
}

// Creates a probe file in `carpeta` and removes it at once.
void probar_escritura(const fs::path& carpeta) {
    std::random_device azar;
    const fs::path sonda = carpeta / (".quendal_prueba_" + std::to_string(azar()) + ".tmp");
    {
        std::ofstream archivo(sonda, std::ios::binary | std::ios::trunc);
        if (!archivo)
            throw std::system_error(errno ? errno : EACCES, std::generic_category(),
                                    "No se pudo crear el archivo de prueba " + sonda.string());
        archivo << "ok";
        archivo.close();
        if (!archivo)
            throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                    "No se pudo escribir el archivo de prueba " + sonda.string());
    }
    fs::remove(sonda);
}

} // namespace

fs::path carpeta_programa() {
    return plataforma::ruta_ejecutable().parent_path();
}

void fijar_carpeta_base(const fs::path& base) {
    std::lock_guard lock(mutex_carpetas);
    carpetas.base = fs::absolute(base);
    carpetas.data = carpetas.base / "data";
    carpetas.backups = carpetas.base / "backups";
    carpetas.cierres = carpetas.base / "cierres";
    carpetas.tickets = carpetas.base / "tickets";
    carpetas.db = carpetas.data / "hotel.db";
    fijadas = true;
}

const fs::path& BASE_DIR() {
    return leer().base;
}
const fs::path& DATA_DIR() {
    return leer().data;
}
const fs::path& BACKUP_DIR() {
    return leer().backups;
}
const fs::path& CIERRES_DIR() {
    return leer().cierres;
}
const fs::path& TICKETS_DIR() {
    return leer().tickets;
}
const fs::path& DB_PATH() {
    return leer().db;
}

std::string mensaje_error_carpeta(const fs::path& base, const std::string& exc) {
    return "No se pueden crear o escribir los datos del hotel junto al programa.\n\n"
           "Ubicación: " +
           base.string() +
           "\n\nMové Quendal.exe a una carpeta donde tengas permisos de escritura, por ejemplo "
           "Documentos\\Quendal, y volvé a ejecutarlo.\n\nError de Windows: " +
           exc;
}

void preparar_carpetas() {
    for (const fs::path& carpeta : {DATA_DIR(), BACKUP_DIR(), CIERRES_DIR()}) {
        try {
            fs::create_directories(carpeta);
            if (!fs::is_directory(carpeta))
                throw std::system_error(std::make_error_code(std::errc::not_a_directory),
                                        carpeta.string());
            probar_escritura(carpeta);
        } catch (const std::exception& e) {
            throw ErrorCarpeta(mensaje_error_carpeta(BASE_DIR(), e.what()));
        }
    }
}

} // namespace quendal

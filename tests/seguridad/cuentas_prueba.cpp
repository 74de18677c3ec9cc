#include "cuentas_prueba.h"

#include "arranque/arranque.h"
#include "database/database.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios.h"

#include <memory>

namespace quendal::pruebas {

namespace fs = std::filesystem;

std::vector<Fila> filas(const std::string& sql) {
    return bloque_lectura([&](ClosingConnection& con) { return con.consultar(sql); });
}

std::int64_t contar(const std::string& sql) {
    return bloque_lectura(
        [&](ClosingConnection& con) { return con.consultar_uno(sql)->entero("n"); });
}

namespace {

struct Plantilla {
    CarpetaTemporal carpeta;
    Usuario dueno;
    Usuario ana;
};

// Built once per run: a prepared database with the two accounts.
const Plantilla& plantilla() {
    static const std::unique_ptr<Plantilla> p = [] {
        auto nueva = std::make_unique<Plantilla>();
        preparar_programa(nueva->carpeta.ruta());
        preparar_tablas();
        const auto id_dueno =
            crear_usuario("dueno", "Dueño del Hotel", CLAVE_DUENO, ROL_ADMIN, std::nullopt);
        nueva->dueno = {id_dueno, "dueno", "Dueño del Hotel", ROL_ADMIN};
        const auto id_ana =
            crear_usuario("ana", "Ana Gómez", CLAVE_ANA, ROL_EMPLEADO, nueva->dueno);
        nueva->ana = {id_ana, "ana", "Ana Gómez", ROL_EMPLEADO};
        return nueva;
    }();
    return *p;
}

} // namespace

void ConCuentas::SetUp() {
    const Plantilla& p = plantilla();
    BaseTemporal::SetUp();
    // The template's file in place of the fresh one (closed first: Windows
    // neither removes an open file nor overwrites with copy_file reliably).
    cerrar_conexiones_de_lectura();
    fs::remove(DB_PATH());
    fs::copy_file(p.carpeta.ruta() / "data" / "hotel.db", DB_PATH());
    dueno_ = p.dueno;
    ana_ = p.ana;
}

} // namespace quendal::pruebas

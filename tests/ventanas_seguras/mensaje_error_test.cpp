// The text of error boxes: database failures with a common cause get a
// Spanish sentence before SQLite's own words; refusals stay as they are.
#include "ventanas_seguras/mensaje_error.h"

#include "database/conexion.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <memory>

namespace {

using namespace quendal;
namespace fs = std::filesystem;

// The message the screens would show for what `f` raises.
std::string mostrado(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return mensaje_error(e).toStdString();
    }
    return "(sin error)";
}

// The error `f` raises, as SQLite words it.
std::string original(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(sin error)";
}

void crear_base(const fs::path& ruta) {
    ClosingConnection con(ruta);
    con.ejecutar_script("CREATE TABLE t (x BLOB); INSERT INTO t VALUES (1);");
}

TEST(MensajeError, las_causas_comunes_de_la_base_se_explican_en_castellano) {
    pruebas::CarpetaTemporal tmp;
    const fs::path solo_lectura = tmp.ruta() / "solo_lectura.db";
    crear_base(solo_lectura);
    fs::permissions(solo_lectura, fs::perms::owner_read | fs::perms::group_read);
    const fs::path ocupada = tmp.ruta() / "ocupada.db";
    crear_base(ocupada);
    const fs::path llena = tmp.ruta() / "llena.db";
    crear_base(llena);
    const fs::path danada = tmp.ruta() / "danada.db";
    std::ofstream(danada, std::ios::binary) << std::string(8192, 'x');

    struct Caso {
        const char* nombre;
        std::function<void()> operar;
        const char* causa;
    };
    std::unique_ptr<ClosingConnection> escritor;
    const Caso casos[] = {
        {"archivo de sólo lectura",
         [&] {
             pruebas::sin_privilegios([&] {
                 ClosingConnection con(solo_lectura);
                 con.ejecutar("INSERT INTO t VALUES (2)");
             });
         },
         "La base de datos no se puede modificar: el archivo es de sólo lectura o no hay "
         "permiso para escribirlo."},
        {"base ocupada por otra conexión",
         [&] {
             escritor = std::make_unique<ClosingConnection>(ocupada);
             escritor->begin_immediate();
             ClosingConnection con(ocupada);
             sqlite3_busy_timeout(con.nativo(), 50); // no need to wait 15 s here
             con.ejecutar_script("PRAGMA busy_timeout = 50");
             con.begin_immediate();
         },
         "La base de datos estuvo ocupada por otra operación demasiado tiempo. Espere un momento "
         "y vuelva a intentarlo."},
        {"disco lleno",
         [&] {
             ClosingConnection con(llena);
             con.ejecutar_script("PRAGMA max_page_count = 3");
             con.ejecutar("INSERT INTO t VALUES (zeroblob(100000))");
         },
         "El disco está lleno: no hay lugar para guardar los cambios."},
        {"archivo dañado",
         [&] {
             ClosingConnection con(danada);
             con.consultar("SELECT * FROM sqlite_master");
         },
         "El archivo de la base de datos está dañado o no es una base de datos."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The same failure twice: once as the screens show it, once raw.
        const std::string texto = mostrado(c.operar);
        escritor.reset();
        const std::string ingles = original(c.operar);
        escritor.reset();
        EXPECT_EQ(texto, std::string(c.causa) + "\n\nDetalle técnico: " + ingles);
        EXPECT_NE(ingles, "(sin error)");
    }
    // The read-only file was left as it was.
    ClosingConnection con(solo_lectura);
    EXPECT_EQ(con.consultar("SELECT * FROM t").size(), 1u);
}

TEST(MensajeError, los_rechazos_y_los_demas_errores_quedan_sin_cambios) {
    const std::function<void()> casos[] = {
        [] { throw ErrorValidacion("Ingrese un importe mayor a cero."); },
        [] { throw ErrorPermiso("Acceso reservado al dueño/administrador."); },
        [] { throw std::runtime_error("No se pudo escribir el PDF"); },
    };
    for (const auto& c : casos) {
        const std::string texto = original(c);
        EXPECT_NE(texto, "(sin error)");
        EXPECT_EQ(mostrado(c), texto);
    }
}

// SQLite words every other failure in English: the user reads a Spanish
// sentence first, SQLite's words only as the technical detail.
TEST(MensajeError, cualquier_otro_error_de_la_base_llega_en_castellano) {
    pruebas::CarpetaTemporal tmp;
    const fs::path ruta = tmp.ruta() / "hotel.db";
    ClosingConnection con(ruta);
    con.ejecutar_script("CREATE TABLE u (x TEXT UNIQUE); INSERT INTO u VALUES ('a');"
                        "CREATE VIRTUAL TABLE f USING fts5(x, tokenize='trigram');");
    const char* no_pudo = "La base de datos no pudo completar la operación.";
    struct Caso {
        std::function<void()> operar;
        const char* causa;
    };
    const Caso casos[] = {
        {[&] { con.ejecutar("INSERT INTO u VALUES ('a')"); },
         "La base de datos rechazó el cambio: contradice una regla de los datos guardados."},
        {[&] { con.ejecutar("SELECT * FROM tabla_que_no_existe"); }, no_pudo},
        // What a search once answered for a very long term and for a NUL byte.
        {[&] { con.consultar("SELECT 'a' LIKE ?", {std::string(60000, '%')}); }, no_pudo},
        {[&] { con.consultar("SELECT * FROM f WHERE f MATCH ?", {std::string("\"ab\0c\"", 6)}); },
         no_pudo},
    };
    for (const auto& c : casos) {
        const std::string ingles = original(c.operar);
        EXPECT_NE(ingles, "(sin error)");
        EXPECT_EQ(mostrado(c.operar), std::string(c.causa) + "\n\nDetalle técnico: " + ingles);
    }
}

} // namespace

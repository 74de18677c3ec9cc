/*
 * Tests folder preparation under a chosen base. It should create the data, backups and cierres
 * folders, leave them empty, and turn every failure into an ErrorCarpeta whose message ends with a
 * cause in Spanish. fijar_carpeta_base must run before preparar_carpetas, and DB_PATH and
 * CIERRES_DIR are derived from that base. causa_mostrada drives the whole preparation and keeps
 * only the cause, while causa_error_carpeta is checked directly against std::errc codes.
 * carpeta_programa must resolve from the executable's location, not from the working directory.
 */
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "utils/texto.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quendal;
namespace fs = std::filesystem;

namespace {

std::size_t contar_archivos(const fs::path& carpeta) {
    std::size_t n = 0;
    // Counts every entry at any depth, files and subfolders alike, so zero means the folder is
    // fully empty; the loop variable is unused because only the count matters.
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(carpeta))
        ++n;
    return n;
}

TEST(PrepararCarpetas, crea_las_tres_carpetas_y_la_sonda_no_deja_nada) {
    pruebas::CarpetaTemporal tmp;
    fijar_carpeta_base(tmp.ruta());
    preparar_carpetas();
    preparar_carpetas(); // existing folders are probed again without error
    for (const char* nombre : {"data", "backups", "cierres"}) {
        EXPECT_TRUE(fs::is_directory(tmp.ruta() / nombre)) << nombre;
        // Zero entries after two runs shows that whatever preparar_carpetas writes to test a
        // folder is removed again, not just on the first run.
        EXPECT_EQ(contar_archivos(tmp.ruta() / nombre), 0u) << nombre;
    }
    // Only the three listed folders are made; any other folder name must stay absent.
    EXPECT_FALSE(fs::exists(tmp.ruta() / "tickets"));
    // Both getters reflect the base set above, so changing the base changes every derived path.
    EXPECT_EQ(DB_PATH(), tmp.ruta() / "data" / "hotel.db");
    EXPECT_EQ(CIERRES_DIR(), tmp.ruta() / "cierres");
}

TEST(PrepararCarpetas, un_archivo_llamado_data_da_el_error_de_carpeta_y_no_sigue) {
    pruebas::CarpetaTemporal tmp;
    // A regular file takes the place of the first folder, so the first creation step meets an
    // existing non-folder.
    std::ofstream(tmp.ruta() / "data") << "no soy una carpeta";
    fijar_carpeta_base(tmp.ruta());
    try {
        preparar_carpetas();
        FAIL() << "se aceptó un archivo como carpeta";
    } catch (const ErrorCarpeta& e) {
        const std::string m = e.what();
        const std::string inicio =
            "No se pueden crear o escribir los datos del hotel junto al programa.\n\nUbicación: " +
            tmp.ruta().string() +
            "\n\nMové Quendal.exe a una carpeta donde tengas permisos de escritura, por ejemplo "
            "Documentos\\Quendal, y volvé a ejecutarlo.\n\nError de Windows: ";
        // The message is checked in two halves, the fixed prefix with the base path and the cause
        // after it, so a failure shows which half differs.
        EXPECT_EQ(m.substr(0, inicio.size()), inicio);
        EXPECT_EQ(m.substr(inicio.size()), "Hay un archivo donde debería estar la carpeta " +
                                               (tmp.ruta() / "data").string() + ".");
    }
    // The first failure stops the preparation: later folders are not tried.
    EXPECT_FALSE(fs::exists(tmp.ruta() / "backups"));
    // With data failing first, these two checks prove the order data, backups, cierres and the
    // early stop.
    EXPECT_FALSE(fs::exists(tmp.ruta() / "cierres"));
}

TEST(PrepararCarpetas, una_carpeta_de_programa_imposible_de_crear_da_el_error_de_carpeta) {
    pruebas::CarpetaTemporal tmp;
    std::ofstream(tmp.ruta() / "archivo") << "x";
    // Under a regular file nothing can be created, not even by root.
    fijar_carpeta_base(tmp.ruta() / "archivo" / "Quendal");
    EXPECT_THROW(preparar_carpetas(), ErrorCarpeta);
    // The kernel's /proc tree refuses new entries, which gives a second, path-based failure.
    fijar_carpeta_base("/proc/quendal_no_existe");
    EXPECT_THROW(preparar_carpetas(), ErrorCarpeta);
}

// What follows "Error de Windows: " in the folder error.
std::string causa_mostrada(const fs::path& base) {
    fijar_carpeta_base(base);
    try {
        preparar_carpetas();
    } catch (const ErrorCarpeta& e) {
        const std::string m = e.what();
        const std::string marca = "\n\nError de Windows: ";
        const auto pos = m.find(marca);
        // When the marker is missing, the whole message comes back tagged "(sin causa) " so the
        // mismatch prints it in full.
        return pos == std::string::npos ? "(sin causa) " + m : m.substr(pos + marca.size());
    }
    // No exception yields a fixed sentinel that never equals an expected cause.
    return "(sin error)";
}

TEST(PrepararCarpetas, la_causa_se_describe_en_castellano_sin_el_texto_de_la_biblioteca) {
    pruebas::CarpetaTemporal tmp;
    std::ofstream(tmp.ruta() / "archivo") << "x";
    const fs::path solo_lectura = tmp.ruta() / "solo_lectura";
    fs::create_directory(solo_lectura);
    // Owner and group keep read and search rights but lose write, so creating data inside fails
    // with a permission error.
    fs::permissions(solo_lectura, fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec);
    struct Caso {
        fs::path base;
        std::string esperado;
    };
    const Caso casos[] = {
        {tmp.ruta() / "archivo" / "Quendal",
         "Hay un archivo donde debería estar la carpeta " +
             (tmp.ruta() / "archivo" / "Quendal" / "data").string() + "."},
#ifdef _WIN32
        // A folder under a file's name: Windows's own path syntax.
        {tmp.ruta() / "archivo" / fs::path(u8"Martín Ñandú"),
         "Hay un archivo donde debería estar la carpeta " + ruta_utf8(tmp.ruta() / "archivo") +
             "\\Martín Ñandú\\data."},
#else
        // Linux's permissions and its kernel's folders (Windows has neither:
        // a read-only attribute does not stop new files in a folder).
        {solo_lectura,
         "No hay permiso para escribir en la carpeta " + (solo_lectura / "data").string() + "."},
        {"/proc/quendal_no_existe",
         "La ruta de la carpeta /proc/quendal_no_existe/data no existe."},
        {"/sys/quendal_prueba",
         "No hay permiso para escribir en la carpeta /sys/quendal_prueba/data."},
#endif
    };
    for (const Caso& c : casos) {
        std::string causa;
        // Each base is tried through pruebas::sin_privilegios, and the cause is captured by
        // reference from inside the lambda.
        pruebas::sin_privilegios([&] { causa = causa_mostrada(c.base); });
        EXPECT_EQ(causa, c.esperado) << ruta_utf8(c.base);
    }
#ifndef _WIN32
    // The refused creation must leave nothing behind in the read-only folder.
    EXPECT_FALSE(fs::exists(solo_lectura / "data"));
#endif
}

TEST(PrepararCarpetas, disco_lleno_y_otras_causas_del_sistema_tienen_su_frase) {
    const fs::path data = "/hotel/data";
    struct Caso {
        std::errc codigo;
        const char* esperado;
    };
    const Caso casos[] = {
        {std::errc::no_space_on_device,
         "El disco está lleno: no se puede escribir en la carpeta /hotel/data."},
        {std::errc::read_only_file_system,
         "No hay permiso para escribir en la carpeta /hotel/data."},
        {std::errc::file_exists, "Hay un archivo donde debería estar la carpeta /hotel/data."},
        {std::errc::filename_too_long, "La ruta de la carpeta /hotel/data es demasiado larga."},
        {std::errc::io_error,
         "No se pudo crear o escribir la carpeta /hotel/data (código de error 5)."},
    };
    // Codes without their own sentence fall back to the generic one with the numeric value, e.g.
    // io_error shows "código de error 5"; read_only_file_system shares the permission sentence.
    for (const Caso& c : casos)
        EXPECT_EQ(causa_error_carpeta(data, std::make_error_code(c.codigo)), c.esperado)
            << static_cast<int>(c.codigo);
}

TEST(CarpetaPrograma, es_la_carpeta_del_ejecutable_y_no_la_de_trabajo) {
    const fs::path antes = fs::current_path();
    // The working directory moves to the temp folder so an answer based on it would fail; it is
    // restored before the expectations so later tests see the original directory.
    fs::current_path(fs::temp_directory_path());
    const fs::path carpeta = carpeta_programa();
    fs::current_path(antes);
    EXPECT_TRUE(carpeta.is_absolute());
#ifdef _WIN32
    // Finding the test binary's own file in the returned folder proves it is the executable's
    // folder.
    EXPECT_TRUE(fs::exists(carpeta / "test_rutas.exe"));
#else
    EXPECT_TRUE(fs::exists(carpeta / "test_rutas"));
#endif
}

} // namespace

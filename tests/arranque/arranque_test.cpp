// Runs the real program binary from a copy placed in a temporary folder.
#include "soporte/base_temporal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct Salida {
    int estado;
    std::string errores;
};

Salida ejecutar_copia(const fs::path& carpeta, const fs::path& desde) {
    const fs::path binario = carpeta / "quendal";
    fs::copy_file(QUENDAL_BINARIO, binario, fs::copy_options::overwrite_existing);
    const fs::path errores = carpeta / ".." / (carpeta.filename().string() + ".stderr");
    const std::string orden = "cd '" + desde.string() + "' && '" + binario.string() +
                              "' >/dev/null 2>'" + errores.string() + "'";
    const int estado = std::system(orden.c_str());
    std::ifstream f(errores);
    std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    fs::remove(errores);
    return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, texto};
}

TEST(Arranque, carpeta_que_no_se_puede_escribir_termina_con_el_mensaje_y_sin_base) {
    quendal::pruebas::CarpetaTemporal tmp;
    std::ofstream(tmp.ruta() / "data") << "archivo, no carpeta";
    const Salida s = ejecutar_copia(tmp.ruta(), fs::temp_directory_path());
    EXPECT_NE(s.estado, 0);
    EXPECT_NE(s.errores.find("No se pueden crear o escribir los datos del hotel junto al "
                             "programa.\n\nUbicación: " +
                             tmp.ruta().string()),
              std::string::npos)
        << s.errores;
    EXPECT_FALSE(fs::exists(tmp.ruta() / "backups"));
    EXPECT_FALSE(fs::is_directory(tmp.ruta() / "data"));
}

TEST(Arranque, los_datos_quedan_junto_al_programa_aunque_se_inicie_desde_otra_carpeta) {
    quendal::pruebas::CarpetaTemporal tmp;
    quendal::pruebas::CarpetaTemporal otra;
    const Salida s = ejecutar_copia(tmp.ruta(), otra.ruta());
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_TRUE(fs::exists(tmp.ruta() / "data" / "hotel.db"));
    EXPECT_TRUE(fs::is_empty(otra.ruta()));
}

} // namespace

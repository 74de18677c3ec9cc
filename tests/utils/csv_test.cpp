#include "utils/csv.h"

#include "soporte/archivo.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace quendal::pruebas {
namespace {

std::string hexa(const std::string& s) {
    std::string r;
    char b[3];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x", c);
        r += b;
    }
    return r;
}

// What Python's csv reader makes of the file: each row as its fields in
// hexadecimal, joined by "|", one row a line.
std::string leido_por_python(const std::filesystem::path& ruta) {
    const std::string orden = "/usr/bin/python3 -c \"import csv,sys\n"
                              "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                              "    for fila in csv.reader(f, delimiter=';'):\n"
                              "        print('|'.join(c.encode().hex() for c in fila))\" '" +
                              ruta.string() + "'";
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return "(python no arrancó)";
    std::string r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p))
        r += buf.data();
    pclose(p);
    return r;
}

TEST(Csv, los_campos_se_citan_solo_cuando_hace_falta) {
    const struct {
        std::string campo, escrito;
    } casos[] = {
        {"García", "García"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"dijo \"hola\"", "\"dijo \"\"hola\"\"\""},
        {"dos\nlíneas", "\"dos\nlíneas\""},
        {"retorno\r", "\"retorno\r\""},
        {"$ 1.234,50", "$ 1.234,50"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(campo_csv(c.campo), c.escrito) << c.campo;
    EXPECT_EQ(texto_csv({{"a", "b"}, {"c;d"}}), std::string(BOM_UTF8) + "a;b\r\n\"c;d\"\r\n");
}

class CsvArchivo : public BaseTemporal {};

TEST_F(CsvArchivo, python_lee_las_mismas_filas_que_se_escribieron) {
    const FilasCsv filas = {
        {"Habitación", "Huésped", "Importe"},        {"101", "Peña; Ñandú", "$ 1.234,50"},
        {"102", "O\"Brien \"el viejo\"", "−$ 5,00"}, {"103", "Línea uno\nlínea dos\r\ny tres", ""},
        {"104", "Sofía 😀 Núñez", "$ 0,00"},          {"", ";", "\""},
    };
    const auto ruta = carpeta_.ruta() / "lista.csv";
    escribir_csv(ruta, filas);
    const std::string bytes = leer_bytes(ruta);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3, std::string("Habitación;Huésped;Importe\r\n").size()),
              "Habitación;Huésped;Importe\r\n");

    std::string esperado;
    for (const auto& fila : filas) {
        for (std::size_t i = 0; i < fila.size(); ++i)
            esperado += (i ? "|" : "") + hexa(fila[i]);
        esperado += "\n";
    }
    EXPECT_EQ(leido_por_python(ruta), esperado);
    EXPECT_FALSE(std::filesystem::exists(ruta.string() + ".tmp"));
}

TEST_F(CsvArchivo, una_carpeta_inexistente_da_un_error_legible) {
    const auto ruta = carpeta_.ruta() / "no_existe" / "lista.csv";
    try {
        escribir_csv(ruta, {{"a"}});
        FAIL() << "sin error";
    } catch (const ErrorValidacion& e) {
        EXPECT_EQ(std::string(e.what()), "No se pudo guardar el archivo " + ruta.string() + ".");
    }
}

// The message names the path in UTF-8 on every system (the path's own
// narrow form is the ANSI code page on Windows).
TEST_F(CsvArchivo, el_error_nombra_en_utf8_una_carpeta_con_acento) {
    const auto ruta = carpeta_.ruta() / std::filesystem::path(u8"Martín") / "no_existe" /
                      std::filesystem::path(u8"lista_señas.csv");
    std::filesystem::create_directory(carpeta_.ruta() / std::filesystem::path(u8"Martín"));
    try {
        escribir_csv(ruta, {{"a"}});
        FAIL() << "sin error";
    } catch (const ErrorValidacion& e) {
        const std::string mensaje = e.what();
        EXPECT_EQ(mensaje, "No se pudo guardar el archivo " + ruta_utf8(ruta) + ".");
        EXPECT_NE(mensaje.find("Martín"), std::string::npos);
        EXPECT_TRUE(mensaje.ends_with("lista_señas.csv."));
    }
}

// The file lands in a folder whose name holds letters outside ASCII.
TEST_F(CsvArchivo, el_archivo_se_escribe_en_una_carpeta_con_acento) {
    const auto carpeta = carpeta_.ruta() / std::filesystem::path(u8"Martín");
    std::filesystem::create_directory(carpeta);
    const auto ruta = carpeta / std::filesystem::path(u8"señas.csv");
    escribir_csv(ruta, {{"a", "b"}});
    EXPECT_EQ(leer_bytes(ruta), texto_csv({{"a", "b"}}));
    EXPECT_EQ(filas_leidas_por_python(ruta), (FilasCsv{{"a", "b"}}));
}

} // namespace
} // namespace quendal::pruebas

// Paths between the toolkit's text and the file system keep every letter, in
// both directions, whatever the system's local code page.
#include "ventanas_seguras/ruta_texto.h"

#include "soporte/archivo.h"
#include "soporte/base_temporal.h"
#include "utils/texto.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace quendal;
namespace fs = std::filesystem;

// The path holds the same Unicode text as the toolkit's string: the same
// UTF-8 and the same UTF-16 (what Windows' file functions receive); a path
// made from the string's narrow form would differ there wherever the ANSI
// code page lacks a letter.
TEST(RutaTexto, cada_letra_llega_a_la_ruta_y_vuelve_igual) {
    const char8_t* nombres[] = {
        u8"C:/Users/Martín/Documentos/Quendal/reservas.csv",
        u8"/home/mañana/Ñandú/señas 2024.csv",
        u8"D:\\Respaldo\\Łódź\\Ελληνικά\\日本語\\😀.csv",
        u8"sólo_nombre.csv",
    };
    for (const char8_t* n : nombres) {
        const std::u8string u8 = n;
        const QString texto =
            QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), qsizetype(u8.size()));
        SCOPED_TRACE(texto.toStdString());
        const fs::path ruta = ruta_de_texto(texto);
        EXPECT_EQ(ruta_utf8(ruta), texto.toStdString());
        EXPECT_EQ(QString::fromStdU16String(ruta.u16string()).toStdString(), texto.toStdString());
        EXPECT_TRUE(ruta.native() == fs::path(u8).native());
        EXPECT_EQ(texto_de_ruta(ruta), texto);
        EXPECT_EQ(texto_de_ruta(fs::path(u8)), texto);
    }
    EXPECT_TRUE(ruta_de_texto(QString()).empty());
    EXPECT_TRUE(texto_de_ruta(fs::path()).isEmpty());
}

class RutaTextoArchivo : public pruebas::BaseTemporal {};

// A file named through the toolkit's text is the file the system finds under
// that name.
TEST_F(RutaTextoArchivo, un_archivo_en_una_carpeta_con_acento_se_encuentra_por_su_nombre) {
    const fs::path carpeta = carpeta_.ruta() / fs::path(u8"Martín");
    fs::create_directory(carpeta);
    const fs::path ruta = carpeta / fs::path(u8"señas.csv");
    {
        std::ofstream f(ruta_de_texto(texto_de_ruta(ruta)), std::ios::binary);
        f << "a;b\r\n";
    }
    EXPECT_EQ(pruebas::leer_bytes(ruta), "a;b\r\n");
    EXPECT_EQ(texto_de_ruta(ruta.filename()), QStringLiteral("señas.csv"));
    EXPECT_EQ(texto_de_ruta(ruta.parent_path().filename()), QStringLiteral("Martín"));
}

} // namespace

/*
 * Checks how instalacion_correo reads BASE_DIR()/correo.ini: the defaults when the file is absent,
 * a file that uses every key along with comments and Windows line ends, and the exact
 * ErrorInstalacionCorreo message for each kind of malformed content. The fixture gives each test a
 * fresh program folder, so the file exists only when a test writes it.
 */
#include "correo_hotel/instalacion_correo.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quendal {
namespace {

namespace fs = std::filesystem;

class InstalacionCorreoPrueba : public pruebas::BaseTemporal {
protected:
    // Binary mode writes "\r\n" exactly as given on every platform, so the reader itself has to
    // cope with Windows line ends.
    fs::path escribir(const std::string& texto) {
        fs::path ruta = BASE_DIR() / "correo.ini";
        std::ofstream(ruta, std::ios::binary) << texto;
        return ruta;
    }
};

TEST_F(InstalacionCorreoPrueba, sin_archivo_valen_el_puerto_587_y_starttls) {
    InstalacionCorreo inst = instalacion_correo();
    EXPECT_EQ(inst.host, "");
    EXPECT_EQ(inst.puerto, 587);
    EXPECT_EQ(inst.usuario, "");
    EXPECT_EQ(inst.remitente, "");
    EXPECT_EQ(inst.seguridad, "STARTTLS");
    EXPECT_FALSE(inst.certificados_ca.has_value());
}

TEST_F(InstalacionCorreoPrueba, lee_cada_clave_con_comentarios_bom_y_fines_de_linea_de_windows) {
    // Both # and ; start a comment, blank lines are skipped, and the spaces around the host value
    // are trimmed. The file opens with the bytes that the test name calls a BOM.
    escribir("\xEF\xBB\xBF# relevo del hotel\r\n"
             "host = smtp.hotel.test \r\n"
             "\r\n"
             "; otro comentario\r\n"
             "puerto=465\r\n"
             "usuario=informes@hotel.test\r\n"
             "remitente=Caja <caja@hotel.test>\r\n"
             "seguridad=SSL\r\n"
             "certificados_ca=certs/ca.pem\r\n");
    InstalacionCorreo inst = instalacion_correo();
    EXPECT_EQ(inst.host, "smtp.hotel.test");
    EXPECT_EQ(inst.puerto, 465);
    EXPECT_EQ(inst.usuario, "informes@hotel.test");
    EXPECT_EQ(inst.remitente, "Caja <caja@hotel.test>");
    EXPECT_EQ(inst.seguridad, "SSL");
    ASSERT_TRUE(inst.certificados_ca.has_value());
    // A relative path is taken from the installation file's folder.
    EXPECT_EQ(*inst.certificados_ca, fs::absolute(BASE_DIR() / "certs" / "ca.pem"));
}

TEST_F(InstalacionCorreoPrueba, una_ruta_absoluta_de_certificados_se_respeta) {
    fs::path ca = fs::absolute(BASE_DIR() / "otra" / "ca.pem");
    escribir("certificados_ca=" + ca.string() + "\n");
    EXPECT_EQ(instalacion_correo().certificados_ca, ca);
}

TEST_F(InstalacionCorreoPrueba, un_archivo_mal_escrito_se_rechaza_con_su_motivo) {
    // Ports outside 1 to 65535, non-digits and inner spaces are all refused. The reported line
    // number counts blank lines: the line with no "=" is number 3, although only two lines hold
    // text.
    struct Caso {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"puerto=abc\n", "El archivo correo.ini tiene un puerto inválido: abc."},
        {"puerto=0\n", "El archivo correo.ini tiene un puerto inválido: 0."},
        {"puerto=70000\n", "El archivo correo.ini tiene un puerto inválido: 70000."},
        {"puerto=58 7\n", "El archivo correo.ini tiene un puerto inválido: 58 7."},
        {"host=a\npureto=587\n", "El archivo correo.ini tiene una clave desconocida: pureto."},
        {"host=a\n\nsmtp.hotel.test\n", "El archivo correo.ini tiene una línea sin \"=\": 3."},
    };
    for (const auto& c : casos) {
        escribir(c.texto);
        try {
            instalacion_correo();
            ADD_FAILURE() << "aceptó: " << c.texto;
        } catch (const ErrorInstalacionCorreo& e) {
            EXPECT_STREQ(e.what(), c.mensaje);
        }
    }
}

} // namespace
} // namespace quendal

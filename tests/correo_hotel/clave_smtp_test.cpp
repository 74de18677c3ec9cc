#include "correo_hotel/credenciales_smtp.h"
#include "rutas/rutas.h"
#include "soporte_correo.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace quendal {
namespace {

struct Salida {
    int codigo;
    std::string texto; // standard output and error together
};

struct CasoHerramienta {
    const char* nombre;
    const char* entrada;                 // what is typed
    int codigo;                          // exit status
    std::optional<const char*> guardada; // password then in the store
    const char* aviso;                   // part of what the tool says
};

void PrintTo(const CasoHerramienta& c, std::ostream* os) {
    *os << c.nombre;
}

class HerramientaClave : public pruebas::CorreoPrueba,
                         public ::testing::WithParamInterface<CasoHerramienta> {
protected:
    Salida ejecutar(const std::string& entrada) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QUENDAL_CLAVE_SMTP, {QString::fromStdString(BASE_DIR().string())});
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(entrada.data(), static_cast<qint64>(entrada.size()));
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "la herramienta no terminó";
        }
        return {p.exitCode(), p.readAll().toStdString()};
    }
};

TEST_P(HerramientaClave, guarda_la_contrasena_bajo_el_usuario_de_la_instalacion) {
    const auto& caso = GetParam();
    instalar(2525, "STARTTLS");
    Salida salida = ejecutar(caso.entrada);
    EXPECT_EQ(salida.codigo, caso.codigo) << salida.texto;
    EXPECT_NE(salida.texto.find(caso.aviso), std::string::npos) << salida.texto;
    if (caso.guardada)
        EXPECT_EQ(leer_contrasena_smtp(usuario_), std::string(*caso.guardada));
    else
        EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
    // The password is never shown.
    EXPECT_EQ(salida.texto.find("Secreto"), std::string::npos) << salida.texto;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, HerramientaClave,
    ::testing::Values(CasoHerramienta{"iguales", "Secreto del relevo\nSecreto del relevo\n", 0,
                                      "Secreto del relevo", "Contraseña guardada"},
                      CasoHerramienta{"fines_de_linea_de_windows", "Secreto1\r\nSecreto1\r\n", 0,
                                      "Secreto1", "Contraseña guardada"},
                      CasoHerramienta{"distintas", "Secreto1\nSecreto2\n", 1, std::nullopt,
                                      "Las contraseñas no coinciden."},
                      CasoHerramienta{"vacia", "\n\n", 1, std::nullopt,
                                      "La contraseña no puede estar vacía."},
                      CasoHerramienta{"entrada_cortada", "Secreto1\n", 1, std::nullopt,
                                      "No se ingresó la contraseña."}),
    [](const auto& info) { return std::string(info.param.nombre); });

using HerramientaSinUsuario = pruebas::CorreoPrueba;

TEST_F(HerramientaSinUsuario, sin_usuario_en_la_instalacion_no_guarda_nada) {
    std::ofstream(BASE_DIR() / "correo.ini") << "host=smtp.hotel.test\n";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUENDAL_CLAVE_SMTP, {QString::fromStdString(BASE_DIR().string())});
    p.write("Secreto\nSecreto\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_NE(p.readAll().toStdString().find("no indica el usuario SMTP"), std::string::npos);
    EXPECT_EQ(leer_contrasena_smtp(""), std::nullopt);
}

} // namespace
} // namespace quendal

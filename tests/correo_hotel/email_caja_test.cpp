/*
 * Checks `email_caja`, which sends a closed cash box's report through a local test SMTP server in
 * STARTTLS or SSL mode. Each test first installs the server's port and security mode, stores the
 * password and configures one recipient. The tests then inspect what the server received: the
 * subject, a body with amounts in pesos, and the closing report and day sheet as PDF attachments
 * matching the files on disk. An open or missing box must be refused before any file is written or
 * any connection is made.
 */
#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/credenciales_smtp.h"
#include "finanzas/finanzas_service.h"
#include "rutas/rutas.h"
#include "soporte_correo.h"
#include "utils/errores.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::ModoServidor;
using pruebas::ServidorSmtpPrueba;

std::string texto(const QJsonValue& v) {
    return v.toString().toStdString();
}

class EmailCaja : public pruebas::CorreoPrueba {
protected:
    // Opens today's box with `movimientos` (type, cents) and closes it.
    std::int64_t caja_cerrada(const std::vector<std::pair<std::string, std::int64_t>>& movs) {
        fin.abrir_caja(std::int64_t{10000});
        for (const auto& [tipo, importe] : movs)
            fin.registrar_movimiento(tipo, "Varios", "Prueba", importe, "Efectivo");
        return fin.cerrar_caja(std::int64_t{10000});
    }
    // Counts regular files anywhere under CIERRES_DIR, to prove that a refused send wrote no
    // report.
    std::size_t informes_escritos() const {
        std::size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(CIERRES_DIR()))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    FinanzasService fin;
};

// Incomes 150 + 123456789 = 123456939 cents ($ 1.234.569,39); expenses 5 + 1000 = 1005 ($ 10,05).
// Expected cash is 10000 + 123456939 − 1005 = 123465934 ($ 1.234.659,34). The difference is
// counted minus expected: 10000 − 123465934 = −123455934, shown with U+2212 before the dollar
// sign. Amounts use dots for thousands and a comma for cents.
TEST_F(EmailCaja, envia_el_informe_de_cierre_con_los_importes_en_pesos_y_la_diferencia) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "STARTTLS");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    std::int64_t id =
        caja_cerrada({{"INGRESO", 150}, {"INGRESO", 123456789}, {"EGRESO", 5}, {"EGRESO", 1000}});
    Caja caja = *fin.caja_por_id(id);

    email_caja(id);

    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(texto(mensajes[0]["asunto"]), "Cierre de caja hotel - " + caja.fecha);
    QJsonArray partes = mensajes[0]["partes"].toArray();
    ASSERT_EQ(partes.size(), 3); // the text, the closing report and the day sheet
    // Fund $ 100,00 + incomes − expenses, all in cash; $ 100,00 counted.
    EXPECT_EQ(texto(partes[0].toObject()["texto"]), "Cierre de caja " + caja.fecha +
                                                        "\nIngresos: $ 1.234.569,39"
                                                        "\nEgresos: $ 10,05"
                                                        "\nEfectivo esperado: $ 1.234.659,34"
                                                        "\nEfectivo contado: $ 100,00"
                                                        "\nDiferencia: \u2212$ 1.234.559,34"
                                                        "\nFecha de cierre: " +
                                                        *caja.cierre_en + "\nAdjunto cierre PDF.");
    // Reports live in a month folder taken from the first seven characters of the box's date; the
    // attachment's bytes must equal that file's.
    fs::path informe = CIERRES_DIR() / caja.fecha.substr(0, 7) / ("cierre_" + caja.fecha + ".pdf");
    EXPECT_EQ(texto(partes[1].toObject()["nombre"]), "cierre_" + caja.fecha + ".pdf");
    EXPECT_EQ(pruebas::leer_bytes(texto(partes[1].toObject()["archivo"])),
              pruebas::leer_bytes(informe));
}

// The third part is the day sheet from the same month folder, named after the box's date and typed
// application/pdf.
TEST_F(EmailCaja, el_parte_diario_del_cierre_viaja_junto_al_informe) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "STARTTLS");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    const std::int64_t id = caja_cerrada({{"INGRESO", 150}});
    const Caja caja = *fin.caja_por_id(id);

    email_caja(id);

    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    QJsonArray partes = mensajes[0]["partes"].toArray();
    ASSERT_EQ(partes.size(), 3);
    const fs::path carpeta = CIERRES_DIR() / caja.fecha.substr(0, 7);
    EXPECT_EQ(texto(partes[1].toObject()["nombre"]), "cierre_" + caja.fecha + ".pdf");
    EXPECT_EQ(texto(partes[2].toObject()["nombre"]), "parte_" + caja.fecha + ".pdf");
    EXPECT_EQ(texto(partes[2].toObject()["tipo"]), "application/pdf");
    EXPECT_EQ(pruebas::leer_bytes(texto(partes[2].toObject()["archivo"])),
              pruebas::leer_bytes(carpeta / ("parte_" + caja.fecha + ".pdf")));
}

TEST_F(EmailCaja, una_caja_cerrada_sin_parte_diario_envia_solo_el_informe) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "STARTTLS");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    const std::int64_t id = caja_cerrada({});
    const Caja caja = *fin.caja_por_id(id);
    // A box closed before day sheets existed.
    fs::remove(CIERRES_DIR() / caja.fecha.substr(0, 7) / ("parte_" + caja.fecha + ".pdf"));
    email_caja(id);
    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0]["partes"].toArray().size(), 2);
}

// Uses the SSL mode; with no movements every amount is $ 0,00 except the fund, and a zero
// difference carries no sign.
TEST_F(EmailCaja, una_caja_sin_movimientos_informa_ceros_y_una_diferencia_nula) {
    ServidorSmtpPrueba servidor(ModoServidor::ssl, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "SSL");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    std::int64_t id = caja_cerrada({});
    email_caja(id);
    auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    std::string cuerpo = texto(mensajes[0]["partes"].toArray()[0].toObject()["texto"]);
    EXPECT_NE(cuerpo.find("\nIngresos: $ 0,00\nEgresos: $ 0,00\nEfectivo esperado: $ 100,00\n"
                          "Efectivo contado: $ 100,00\nDiferencia: $ 0,00\n"),
              std::string::npos)
        << cuerpo;
}

// Both the open box and an id 100 past it give the same message. No report may be written and the
// server may see no session at all.
TEST_F(EmailCaja, una_caja_abierta_o_inexistente_se_rechaza_sin_escribir_ni_conectarse) {
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    instalar(servidor.puerto(), "STARTTLS");
    guardar_contrasena_smtp(usuario_, CONTRASENA);
    configurar_destinatarios("dueno@hotel.test");
    fin.abrir_caja(std::int64_t{0});
    std::int64_t abierta = fin.caja_hoy()->id;
    for (std::int64_t id : {abierta, abierta + 100}) {
        try {
            email_caja(id);
            ADD_FAILURE() << "aceptó la caja " << id;
        } catch (const ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), "La caja debe estar cerrada.");
        }
    }
    EXPECT_EQ(informes_escritos(), 0u);
    EXPECT_TRUE(servidor.sesiones().empty());
}

} // namespace
} // namespace quendal

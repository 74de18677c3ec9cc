// The closing dialog and the closings page with a real SMTP relay on
// 127.0.0.1 and the SMTP password in the credential store.
#include "copias/copias.h"
#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/credenciales_smtp.h"
#include "correo_hotel/soporte_correo.h"
#include "finanzas/finanzas_service.h"
#include "main/quendal.h"
#include "piezas_ui/arbol_hotel.h"
#include "rutas/rutas.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace quendal;
using pruebas::ModoServidor;
using pruebas::Mostrado;
using pruebas::procesar_eventos;
using pruebas::ServidorSmtpPrueba;
namespace fs = std::filesystem;

// Fixture for closing the box with a mail relay: the clock fixed at noon on 20/06/2024, the owner
// created, and scripted message boxes.
class CierreConCorreo : public pruebas::CorreoPrueba {
protected:
    void SetUp() override {
        CorreoPrueba::SetUp();
        using namespace std::chrono;
        const auto mediodia =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{6}, day{20}}} + hours{12});
        fijar_reloj([mediodia] { return mediodia; });
        duenio_ = pruebas::crear_duenio();
    }
    // Every window of type ToplevelSeguro still open is destroyed and the events processed before
    // the clock is restored, so no window survives into the next test.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<ToplevelSeguro*>(w))
                t->destroy();
        procesar_eventos();
        restablecer_reloj();
        CorreoPrueba::TearDown();
    }
    // Points the mail settings at the given port with STARTTLS, stores the SMTP password for
    // `usuario_` and sets the single recipient.
    void configurar(int puerto) {
        instalar(puerto, "STARTTLS");
        guardar_contrasena_smtp(usuario_, CONTRASENA);
        configurar_destinatarios("dueno@hotel.test");
    }
    // Opens today's box with a fund of 15.000,00, an income of 2.500,00 and an
    // expense of 800,00, and closes it from the cash page counting 16.695,00
    // (today's copy taken, the day's checklist has nothing open).
    void cerrar_desde_la_pagina(Quendal& v) {
        // Today's copy must verify before the closing, otherwise the assertion stops the helper
        // here.
        ASSERT_TRUE(copia_automatica(MotivoCopia::diaria).verificada);
        fin_.abrir_caja("15000");
        fin_.registrar_movimiento("INGRESO", "Varios", "Lavandería", "2500", "Efectivo");
        fin_.registrar_movimiento("EGRESO", "Varios", "Gas", "800", "Efectivo");
        v.mostrar_caja();
        v.area()->findChild<QPushButton*>("cerrarCajaButton")->click();
        procesar_eventos();
        QWidget* cierre = nullptr;
        // The closing dialog is found among the top-level windows by its object name, skipping any
        // that is no longer open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "cerrarCajaDialogo" && sigue_abierta(w))
                cierre = w;
        ASSERT_NE(cierre, nullptr);
        cierre->findChild<QLineEdit*>("contadoLineEdit")->setText("16695");
        // The scripted boxes confirm the definitive closing asked for before the box is closed.
        dialogos_.responder(Respuesta::si);
        cierre->findChild<QPushButton*>("accionButton")->click();
        procesar_eventos();
    }
    // The PDF lives in a month folder under the closings directory, named after the day.
    fs::path informe() const { return CIERRES_DIR() / "2024-06" / "cierre_2024-06-20.pdf"; }

    Usuario duenio_;
    FinanzasService fin_;
    pruebas::DialogosGuion dialogos_;
};

TEST_F(CierreConCorreo, el_cierre_envia_el_pdf_por_correo) {
    // The relay runs in STARTTLS mode and accepts only `usuario_` with `CONTRASENA`.
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    configurar(servidor.puerto());
    Quendal v(duenio_);
    cerrar_desde_la_pagina(v);

    EXPECT_EQ(fin_.caja_hoy()->estado, "CERRADA");
    // Expected cash is 15000 + 2500 − 800 = 16700; counting 16695 leaves −5,00, stored as −500
    // centavos.
    EXPECT_EQ(fin_.resumen_caja(fin_.caja_hoy()->id).diferencia, -500);
    // Three boxes in order: the confirmation, the opening of the saved PDF, and the notice that
    // the mail went out.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"si_no", "Confirmar cierre",
                                      "Efectivo esperado: $ 16.700,00\nEfectivo contado: "
                                      "$ 16.695,00\nDiferencia: \u2212$ 5,00\n\n¿Confirmar el "
                                      "cierre definitivo de la caja del 20/06/2024?"},
                                     {"aplicacion", "", informe().string()},
                                     {"informacion", "Correo de cierre",
                                      "La caja se cerró, su PDF fue guardado y el cierre se "
                                      "envió por email."}}));
    const auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0]["asunto"].toString(), "Cierre de caja hotel - 2024-06-20");
    const QJsonArray partes = mensajes[0]["partes"].toArray();
    // The body, the closing report and the day sheet written by the closing.
    ASSERT_EQ(partes.size(), 3);
    // The first part is the body; the second attachment is the closing report, byte for byte the
    // saved file, and the third is the day sheet.
    EXPECT_EQ(partes[1].toObject()["nombre"].toString(), "cierre_2024-06-20.pdf");
    EXPECT_EQ(pruebas::leer_bytes(partes[1].toObject()["archivo"].toString().toStdString()),
              pruebas::leer_bytes(informe()));
    EXPECT_EQ(partes[2].toObject()["nombre"].toString(), "parte_2024-06-20.pdf");
}

TEST_F(CierreConCorreo, con_el_servidor_caido_la_caja_se_cierra_igual_y_se_avisa) {
    int puerto = 0;
    {
        // The relay only lends its port: once it is destroyed nothing listens there and the send
        // fails.
        ServidorSmtpPrueba apagado(ModoServidor::starttls, usuario_, CONTRASENA);
        puerto = apagado.puerto();
    } // the relay is gone: nobody listens there now
    configurar(puerto);
    Quendal v(duenio_);
    cerrar_desde_la_pagina(v);

    EXPECT_EQ(fin_.caja_hoy()->estado, "CERRADA");
    EXPECT_TRUE(fs::exists(informe()));
    // The third box is the warning that replaces the mail-sent notice of the successful case.
    ASSERT_EQ(dialogos_.mostrados().size(), 3u);
    const Mostrado& aviso = dialogos_.mostrados()[2];
    EXPECT_EQ(aviso.tipo, "advertencia");
    EXPECT_EQ(aviso.titulo, "Email de cierre pendiente");
    const std::string inicio = "La caja se cerró y su PDF fue guardado, pero el correo no pudo "
                               "enviarse.\nPodés reintentarlo desde Cierres e informes.\n\n";
    // rfind from position 0 returns 0 only when the text starts with `inicio`.
    EXPECT_EQ(aviso.texto.rfind(inicio, 0), 0u) << aviso.texto;
    EXPECT_GT(aviso.texto.size(), inicio.size()); // the error's own text follows
    // After the failed send the main window still shows the cash page.
    EXPECT_EQ(v.titulo(), "Caja diaria");
}

TEST_F(CierreConCorreo, el_cierre_se_reabre_y_se_reenvia_desde_la_pagina_de_cierres) {
    int puerto = 0;
    {
        ServidorSmtpPrueba apagado(ModoServidor::starttls, usuario_, CONTRASENA);
        puerto = apagado.puerto();
    }
    configurar(puerto);
    Quendal v(duenio_);
    cerrar_desde_la_pagina(v); // the first send failed

    // A working relay is configured before the retry from the closings page.
    ServidorSmtpPrueba servidor(ModoServidor::starttls, usuario_, CONTRASENA);
    configurar(servidor.puerto());
    v.mostrar_cierres_financieros();
    auto* cajas = v.area()->findChild<ArbolHotel*>("cajasTree");
    ASSERT_NE(cajas, nullptr);
    // The first row of the closings tree is the box closed above.
    cajas->setCurrentItem(cajas->topLevelItem(0));
    dialogos_.olvidar();
    // Viewing the PDF first adds the "aplicacion" box that the comparison below expects before the
    // mail notice.
    v.area()->findChild<QPushButton*>("verPdfButton")->click();
    v.area()->findChild<QPushButton*>("reenviarButton")->click();
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"aplicacion", "", informe().string()},
                                     {"informacion", "Correo", "Cierre de caja enviado."}}));
    const auto mensajes = servidor.mensajes();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(
        pruebas::leer_bytes(
            mensajes[0]["partes"].toArray()[1].toObject()["archivo"].toString().toStdString()),
        pruebas::leer_bytes(informe()));

    // An open box is refused by the mail itself.
    fijar_reloj([] {
        using namespace std::chrono;
        // The next day at noon, so a new box can be opened and listed on the closings page.
        return system_clock::time_point(sys_days{Fecha{year{2024}, month{6}, day{21}}} + hours{12});
    });
    // The box of 21/06/2024 stays open, and a resend of it must be refused.
    fin_.abrir_caja("0");
    v.mostrar_cierres_financieros();
    cajas = v.area()->findChild<ArbolHotel*>("cajasTree");
    // The open box is the first row, and the resend answers with the error instead of sending.
    cajas->setCurrentItem(cajas->topLevelItem(0));
    dialogos_.olvidar();
    v.area()->findChild<QPushButton*>("reenviarButton")->click();
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"error", "Correo", "La caja debe estar cerrada."}}));
}

} // namespace

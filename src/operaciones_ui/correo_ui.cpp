// The mail page: the recipients of the automatic report mails and a test send.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/instalacion_correo.h"
#include "operaciones/configuracion.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/piezas_operaciones.h"
#include "tickets/documento_pdf.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <exception>
#include <stdexcept>

namespace quendal {

namespace {

// If reading the installed mail setup throws, the page still opens and shows "- (" with the error
// message and ")" in place of the sender.
QString remitente_instalado() {
    try {
        return q(instalacion_correo().remitente);
    } catch (const std::exception& e) {
        return QStringLiteral("- (") + mensaje_error(e) + QStringLiteral(")");
    }
}

// The one-page test document, written into `carpeta`.
std::filesystem::path pdf_de_prueba(const QTemporaryDir& carpeta) {
    // When Qt cannot create the temporary folder, the send fails with Qt's error text.
    if (!carpeta.isValid())
        throw std::runtime_error("No se pudo crear la carpeta temporal: " +
                                 carpeta.errorString().toStdString());
    const std::filesystem::path ruta = ruta_de_texto(carpeta.path()) / "Prueba_correo_Quendal.pdf";
    DocumentoPdf pdf;
    // One A4 page with two 16 pt lines at x 60; the second baseline is 35 points below the first.
    pdf.nueva_pagina(A4_ANCHO, A4_ALTO);
    pdf.texto("Correo de prueba - Quendal", Fuente::helvetica, 16, 60, 770);
    pdf.texto("Configuracion SMTP: test de envio", Fuente::helvetica, 16, 60, 735);
    pdf.guardar(ruta);
    return ruta;
}

} // namespace

// Rebuilds the mail page from scratch in the main area.
void OperacionesUI::mostrar_correo_hotel() {
    v_.set_titulo(QStringLiteral("Correo automático de cierres"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    v_._finance_texto(area,
                      QStringLiteral("Los cierres de turno y caja se envían automáticamente al "
                                     "finalizar. El servidor y el remitente ya están configurados. "
                                     "Sólo necesita indicar los destinatarios."),
                      15);
    v_._finance_texto(area, QStringLiteral("Remitente: ") + remitente_instalado(), 14)
        ->setObjectName("remitenteLabel");
    // The field starts with the stored `smtp_destinatarios` value.
    QLineEdit* destinatarios = entrada(area, QStringLiteral("Destinatarios separados por comas"),
                                       q(config_leer("smtp_destinatarios")));
    destinatarios->setObjectName("destinatariosLineEdit");
    destinatarios->setMaximumWidth(780);
    v_._finance_texto(
        area, QStringLiteral("Ejemplo: recepcion@example.com, administracion@example.org"), 13);

    QHBoxLayout* fila = fila_botones(area);
    BotonLegible* guardar = boton_accion(
        fila, QStringLiteral("Guardar destinatarios"), "guardarDestinatariosButton", 220, 40,
        [this, destinatarios] {
            // The confirmation appears only when `configurar_destinatarios` did not throw.
            if (con_error(v_.ventana(), QStringLiteral("Correo"), [destinatarios] {
                    configurar_destinatarios(destinatarios->text().toStdString());
                }))
                dialogos().informacion(v_.ventana(), QStringLiteral("Correo"),
                                       QStringLiteral("Destinatarios guardados. El próximo cierre "
                                                      "intentará enviarse automáticamente."));
        });
    // The test send uses the text currently in the field, not the stored value.
    boton_accion(fila, QStringLiteral("Enviar correo de prueba"), "correoPruebaButton", 220, 40,
                 [this, destinatarios] { _enviar_correo_prueba(destinatarios->text()); });
    // Pressing Enter in the field saves the recipients.
    QObject::connect(destinatarios, &QLineEdit::returnPressed, guardar, &QPushButton::click);

    v_._finance_texto(area,
                      QStringLiteral("Nota para el instalador: las credenciales SMTP se cargan una "
                                     "sola vez en el almacén de Windows mediante la herramienta "
                                     "privada de configuración. No se almacenan en el EXE ni en la "
                                     "base de datos."),
                      13);
    columna(area)->addStretch(1);
    destinatarios->setFocus();
}

// The recipients are saved before anything is sent, so a test send also stores the list, and a
// list that fails to save means nothing is sent.
void OperacionesUI::_enviar_correo_prueba(const QString& destinatarios) {
    const bool enviado = con_error(v_.ventana(), QStringLiteral("Correo de prueba"), [&] {
        configurar_destinatarios(destinatarios.toStdString());
        // The folder holds the test PDF only while `enviar_pdf` runs; the temporary folder removes
        // itself and its contents when it goes out of scope.
        const QTemporaryDir carpeta; // removed when this block ends, sent or not
        enviar_pdf("Prueba de envio - Quendal",
                   "Si recibiste este mensaje, los cierres del hotel podran enviarse por correo.",
                   pdf_de_prueba(carpeta));
    });
    // Success is reported only when the whole block, saving and sending, completed without an
    // exception.
    if (enviado)
        dialogos().informacion(v_.ventana(), QStringLiteral("Correo de prueba"),
                               QStringLiteral("El servidor SMTP aceptó el correo de prueba. Revisá "
                                              "la bandeja de entrada y spam."));
}

} // namespace quendal

// The phone panel page: its password, the address it listens on, start and stop.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/piezas_operaciones.h"
#include "utils/errores.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPointer>

#include <algorithm>

namespace quendal {

namespace {

// Both the page build and the start and stop buttons use this, so the label reads the same
// whichever of them set it last.
QString texto_estado(bool iniciado, const QString& url) {
    return iniciado ? QStringLiteral("Panel en marcha. Abrí en el celular: ") + url
                    : QStringLiteral("El panel está detenido.");
}

// The address the panel answers on while it runs. It outlives the window: a
// log-out leaves the panel running for the next user's window.
QString& url_panel() {
    // A function-local static, so it keeps its value across page rebuilds and window changes. It
    // is empty until a start succeeds, and stopping does not clear it; the text returns to
    // "detenido" only because `servidor_iniciado()` then reports false.
    static QString url;
    return url;
}

} // namespace

QStringList direcciones_panel() {
    QStringList tailscale;
    const QPair<QHostAddress, int> rango =
        QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10"));
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && a.isInSubnet(rango))
            tailscale << a.toString();
    std::sort(tailscale.begin(), tailscale.end());
    tailscale.removeDuplicates();
    return QStringList{QStringLiteral("127.0.0.1")} + tailscale;
}

void OperacionesUI::mostrar_panel_movil() {
    v_.set_titulo(QStringLiteral("Panel privado para celular"));
    // The area is cleared before anything is added, so revisiting the page does not stack a second
    // copy of the widgets.
    v_.limpiar_area();
    QWidget* area = v_.area();
    v_._finance_texto(area,
                      QStringLiteral("Acceso remoto únicamente mediante una VPN privada como "
                                     "Tailscale. No abra puertos del router ni lo exponga a "
                                     "internet. La PC debe permanecer encendida con Quendal "
                                     "abierto."),
                      14);

    QLineEdit* clave = entrada(
        area, QStringLiteral("Establecer / cambiar contraseña del panel (mínimo 12 caracteres)"),
        {}, true);
    clave->setObjectName("claveLineEdit");
    clave->setMaximumWidth(520);
    BotonLegible* guardar =
        boton_accion(fila_botones(area), QStringLiteral("Guardar contraseña"), "guardarClaveButton",
                     210, 38, [this, clave] { _guardar_clave_movil(clave->text()); });
    // Pressing Enter in the password field clicks the save button, so both follow the same path.
    QObject::connect(clave, &QLineEdit::returnPressed, guardar, &QPushButton::click);

    QComboBox* direccion = opcion(
        area,
        QStringLiteral("IP de Tailscale de la PC (100.x.x.x) o 127.0.0.1 para probar localmente"),
        direcciones_panel());
    direccion->setObjectName("direccionComboBox");
    direccion->setMaximumWidth(520);
    // The port is only a text field here; it is checked when "Iniciar panel" is pressed, not while
    // typing.
    QLineEdit* puerto = entrada(area, QStringLiteral("Puerto"), QStringLiteral("8765"));
    puerto->setObjectName("puertoLineEdit");
    puerto->setMaximumWidth(160);

    QHBoxLayout* fila = fila_botones(area);
    auto* estado = new QLabel(texto_estado(servidor_iniciado(), url_panel()), area);
    estado->setObjectName("estadoPanelLabel");
    estado->setFont(fuente(15, true));
    estado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is reached through a QPointer. If the area is cleared for another page, the
    // pointer becomes null and the updates below are skipped.
    QPointer<QLabel> estado_vivo(estado);
    boton_accion(
        fila, QStringLiteral("Iniciar panel"), "iniciarPanelButton", 180, 38,
        [this, direccion, puerto, estado_vivo] {
            std::string url;
            // `con_error` returns false when the block throws; the error is then already shown,
            // and nothing after this runs.
            if (!con_error(v_.ventana(), QStringLiteral("Panel móvil"), [&] {
                    bool ok = false;
                    // `toInt` fails on empty or non-numeric text, such as "87a5". Only that case
                    // is refused here, before any server is created.
                    const int numero = puerto->text().trimmed().toInt(&ok);
                    if (!ok)
                        throw ErrorValidacion("El puerto debe ser un número entre 0 y 65535.");
                    url = crear_servidor(direccion->currentText().trimmed().toStdString(), numero);
                }))
                return;
            // The shared address is replaced only after a successful start, so a failed start
            // leaves the previous address and label untouched.
            url_panel() = q(url);
            if (estado_vivo)
                estado_vivo->setText(texto_estado(true, url_panel()));
            dialogos().informacion(
                v_.ventana(), QStringLiteral("Panel iniciado"),
                QStringLiteral("Acceso: ") + url_panel() +
                    QStringLiteral("\n\nAbrí esta dirección en el navegador del celular "
                                   "conectado a la misma VPN privada."));
        });
    boton_accion(
        fila, QStringLiteral("Detener panel"), "detenerPanelButton", 180, 38,
        [this, estado_vivo] {
            // `_detener_panel` shows its own message. The label then re-reads
            // `servidor_iniciado()` instead of assuming the stop worked.
            _detener_panel();
            if (estado_vivo)
                estado_vivo->setText(texto_estado(servidor_iniciado(), url_panel()));
        },
        QStringLiteral("#8a3a3a"));
    // The label is added after the button row, so it sits below the buttons.
    columna(area)->addWidget(estado);

    v_._finance_texto(area,
                      QStringLiteral("Desde el celular: consultar reservas, modificar importes y "
                                     "agregar/quitar consumos. El programa de escritorio lee esos "
                                     "cambios al actualizar la pantalla."),
                      13);
    columna(area)->addStretch(1);
    clave->setFocus();
}

void OperacionesUI::_guardar_clave_movil(const QString& clave) {
    // "Contraseña guardada." is shown only when `configurar_clave` did not throw; otherwise
    // `con_error` reports the error.
    if (con_error(v_.ventana(), QStringLiteral("Panel"),
                  [&] { configurar_clave(clave.toStdString()); }))
        dialogos().informacion(v_.ventana(), QStringLiteral("Panel"),
                               QStringLiteral("Contraseña guardada."));
}

void OperacionesUI::_detener_panel() {
    // The stop runs inside `con_error`, so anything `detener_servidor` throws becomes a message
    // instead of escaping the button handler.
    con_error(v_.ventana(), QStringLiteral("Panel móvil"), [] { detener_servidor(); });
    dialogos().informacion(v_.ventana(), QStringLiteral("Panel"),
                           QStringLiteral("Panel detenido."));
}

} // namespace quendal

// Invoice requests: the page listing them, the request made from a stay and
// the registration of the voucher issued outside the program.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/piezas_operaciones.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace quendal {

void OperacionesUI::mostrar_facturacion() {
    v_.set_titulo(QStringLiteral("Solicitudes de factura"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    v_._finance_texto(area,
                      QStringLiteral("Este módulo prepara y registra solicitudes. NO emite "
                                     "facturas fiscales ni autoriza CAE. La emisión debe "
                                     "realizarse en ARCA hasta configurar la integración oficial."),
                      14);
    if (v_._puede("facturacion_solicitar"))
        boton_accion(fila_botones(area), QStringLiteral("+ Solicitar factura"),
                     "solicitarFacturaButton", 220, 42, [this] { _dialog_solicitud_factura(); });

    ArbolHotel* arbol = v_.crear_tree(
        area, {"fecha", "habitacion", "receptor", "documento", "importe", "estado", "comprobante"},
        {{"fecha", QStringLiteral("Fecha")},
         {"habitacion", QStringLiteral("Habitación")},
         {"receptor", QStringLiteral("Destinatario")},
         {"documento", QStringLiteral("CUIT / DNI")},
         {"importe", QStringLiteral("Importe")},
         {"estado", QStringLiteral("Estado")},
         {"comprobante", QStringLiteral("Referencia de ARCA")}},
        {{"fecha", 150},
         {"habitacion", 95},
         {"receptor", 180},
         {"documento", 125},
         {"importe", 120},
         {"estado", 190},
         {"comprobante", 160}},
        10);
    arbol->setObjectName("solicitudesTree");
    for (const SolicitudFactura& s : ops_.solicitudes_factura())
        arbol->insertar(
            QString::number(s.id),
            {q(momento_desde_db(s.fecha)), q(s.habitacion), q(s.receptor), q(s.documento),
             q(pesos(s.importe_centavos)), q(s.estado),
             s.comprobante_externo.empty() ? QStringLiteral("-") : q(s.comprobante_externo)});
    // Enter or a double click on a request opens its registration.
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, [this](QTreeWidgetItem* fila, int) {
        _dialog_registrar_factura(ArbolHotel::iid(fila).toLongLong());
    });
    QPointer<ArbolHotel> tabla(arbol);
    boton_accion(fila_botones(area), QStringLiteral("Registrar comprobante emitido en ARCA"),
                 "registrarFacturaButton", 330, 38, [this, tabla] {
                     const auto sel = tabla ? tabla->seleccion() : std::nullopt;
                     if (!sel) {
                         dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                                QStringLiteral("Seleccione una solicitud."));
                         return;
                     }
                     _dialog_registrar_factura(sel->toLongLong());
                 });
    columna(area)->addStretch(1);
}

void OperacionesUI::_dialog_solicitud_factura(std::optional<std::int64_t> reserva_id) {
    if (!v_._autorizar("facturacion_solicitar"))
        return;
    std::vector<std::int64_t> ids;
    QStringList etiquetas;
    const auto agregar = [&](const auto& r) {
        ids.push_back(r.id);
        etiquetas << QStringLiteral("Hab. ") + q(r.habitacion) + QStringLiteral(" · ") +
                         q(r.nombre + " " + r.apellido) + QStringLiteral(" · ") +
                         q(desde_db(r.fecha_entrada));
    };
    const HotelService hotel;
    for (const ReservaListada& r : hotel.listar_reservas(true))
        if (r.estado != estado_reserva::CANCELADA)
            agregar(r);
    // The stay chosen in the list is the one offered first, even when it is
    // older than the stays listed here.
    int elegida = 0;
    if (reserva_id) {
        const auto it = std::find(ids.begin(), ids.end(), *reserva_id);
        if (it != ids.end()) {
            elegida = static_cast<int>(it - ids.begin());
        } else {
            const auto r = hotel.obtener_reserva(*reserva_id);
            if (!r || r->estado == estado_reserva::CANCELADA) {
                dialogos().advertencia(v_.ventana(), QStringLiteral("Facturación"),
                                       QStringLiteral("Reserva inexistente o cancelada."));
                return;
            }
            agregar(*r);
            elegida = static_cast<int>(ids.size()) - 1;
        }
    }
    if (ids.empty()) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Facturación"),
                               QStringLiteral("Todavía no hay reservas para facturar."));
        return;
    }
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Solicitar factura"), 700);
    d.win->setObjectName("solicitudFacturaDialogo");
    QComboBox* reserva = opcion(d.cuerpo, QStringLiteral("Reserva"), etiquetas);
    reserva->setObjectName("reservaComboBox");
    reserva->setCurrentIndex(elegida);
    QLineEdit* receptor = entrada(d.cuerpo, QStringLiteral("Nombre / razón social"));
    receptor->setObjectName("receptorLineEdit");
    QLineEdit* documento = entrada(d.cuerpo, QStringLiteral("CUIT / DNI del receptor"));
    documento->setObjectName("documentoLineEdit");
    QLineEdit* domicilio = entrada(d.cuerpo, QStringLiteral("Domicilio (opcional)"));
    domicilio->setObjectName("domicilioLineEdit");
    QLineEdit* email = entrada(d.cuerpo, QStringLiteral("Email del cliente (opcional)"));
    email->setObjectName("emailLineEdit");
    QComboBox* tipo = opcion(
        d.cuerpo, QStringLiteral("Comprobante solicitado (a confirmar con contador)"),
        {QStringLiteral("C (monotributo)"), QStringLiteral("Otro / consultar con contador")});
    tipo->setObjectName("tipoComboBox");
    QLineEdit* observaciones = entrada(d.cuerpo, QStringLiteral("Observaciones (opcional)"));
    observaciones->setObjectName("observacionesLineEdit");
    columna(d.cuerpo)->addStretch(1);

    ToplevelSeguro* win = d.win;
    auto guardar = [=, this] {
        auto numero = std::make_shared<std::int64_t>(0);
        v_._finance_guardar(
            win,
            [=, this] {
                *numero = ops_.solicitar_factura(
                    ids.at(static_cast<std::size_t>(reserva->currentIndex())),
                    receptor->text().toStdString(), documento->text().toStdString(),
                    domicilio->text().toStdString(), email->text().toStdString(),
                    tipo->currentText().toStdString(), observaciones->text().toStdString());
            },
            [this, numero] {
                if (v_._puede("facturacion_gestionar"))
                    nav_.mostrar_facturacion();
                else
                    nav_.mostrar_reservas();
                dialogos().informacion(
                    v_.ventana(), QStringLiteral("Solicitud de factura"),
                    QStringLiteral("Se guardó la solicitud de factura N° %1. Queda pendiente "
                                   "hasta registrar el comprobante emitido en ARCA.")
                        .arg(*numero));
            });
    };
    BotonLegible* boton = v_._finance_button(d.pie, QStringLiteral("Guardar solicitud"), guardar);
    for (QLineEdit* e : {receptor, documento, domicilio, email, observaciones})
        QObject::connect(e, &QLineEdit::returnPressed, boton, &QPushButton::click);
    reserva->setFocus();
}

void OperacionesUI::_dialog_registrar_factura(std::int64_t solicitud_id) {
    if (!v_._autorizar("facturacion_gestionar"))
        return;
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Registrar factura emitida"), 390);
    d.win->setObjectName("registrarFacturaDialogo");
    QLineEdit* comprobante = entrada(
        d.cuerpo,
        QStringLiteral("Número completo del comprobante emitido (por ejemplo C 00001-00000001)"));
    comprobante->setObjectName("comprobanteLineEdit");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Sólo registre aquí comprobantes que ya hayan sido "
                                     "autorizados fuera del programa. No genera CAE."),
                      13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    BotonLegible* boton = v_._finance_button(
        d.pie, QStringLiteral("Registrar referencia"), [this, win, comprobante, solicitud_id] {
            v_._finance_guardar(
                win,
                [this, comprobante, solicitud_id] {
                    ops_.registrar_factura_externa(solicitud_id, comprobante->text().toStdString());
                },
                [this] { mostrar_facturacion(); });
        });
    QObject::connect(comprobante, &QLineEdit::returnPressed, boton, &QPushButton::click);
    comprobante->setFocus();
}

} // namespace quendal

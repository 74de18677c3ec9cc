// The invoice request form: the stay, the recipient's VAT condition and
// document, the service period, and the voucher letter and amounts the hotel's
// tax data derive, filled from the stay's holder.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/datos_fiscales.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/piezas_operaciones.h"
#include "utils/errores.h"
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

#include <algorithm>
#include <memory>
#include <vector>

namespace quendal {

namespace {

// A shown date ("dd/mm/aaaa") as stored; empty stays empty (the stay's own
// date); anything else that is not a date is refused with `mensaje`.
std::string fecha_guardada(const QString& texto, const char* mensaje) {
    // Surrounding spaces are trimmed first, so text that is only spaces counts as empty.
    const std::string t = texto.trimmed().toStdString();
    if (t.empty())
        return {};
    // Only a validation error from `parse_fecha` is replaced by the caller's message, so "hola"
    // reports `mensaje`. Any other exception passes through unchanged.
    try {
        return a_db(parse_fecha(t));
    } catch (const ErrorValidacion&) {
        throw ErrorValidacion(mensaje);
    }
}

// An amount that never breaks between the sign and the figure.
QString monto(std::int64_t centavos) {
    // Every plain space becomes U+00A0, so "$ 1.210,00" cannot wrap between "$" and the figure.
    return q(pesos(centavos)).replace(QLatin1Char(' '), QChar(0x00A0));
}

// "Total $ 1.210,00", with the net and the 21 % VAT when the letter has them.
QString texto_importes(char letra, std::int64_t total) {
    // A letter C voucher shows only the total, without the net and VAT lines.
    if (letra == 'C')
        return QStringLiteral("Total: ") + monto(total) +
               QStringLiteral(" (factura C: sin IVA discriminado)");
    const DivisionIva d = dividir_iva(letra, total);
    return QStringLiteral("Total: ") + monto(total) + QStringLiteral("  ·  Neto gravado: ") +
           monto(d.neto_centavos) + QStringLiteral("  ·  IVA 21 %: ") + monto(d.iva_centavos);
}

} // namespace

void OperacionesUI::_dialog_solicitud_factura(std::optional<std::int64_t> reserva_id) {
    // The permission is checked before any reservation is read.
    if (!v_._autorizar("facturacion_solicitar"))
        return;
    std::vector<std::int64_t> ids;
    QStringList etiquetas;
    // `agregar` is a generic lambda because it receives both listed reservations and the one from
    // `obtener_reserva`. It grows `ids` and `etiquetas` together, so combo item i always belongs
    // to `ids[i]`, and every `ids.at(index)` below relies on this.
    const auto agregar = [&](const auto& r) {
        ids.push_back(r.id);
        etiquetas << QStringLiteral("Hab. ") + q(r.habitacion) + QStringLiteral(" · ") +
                         q(r.nombre + " " + r.apellido) + QStringLiteral(" · ") +
                         q(desde_db(r.fecha_entrada));
    };
    const HotelService hotel;
    // Cancelled stays are never offered.
    for (const ReservaListada& r : hotel.listar_reservas(true))
        if (r.estado != estado_reserva::CANCELADA)
            agregar(r);
    // The stay chosen in the list is the one offered first, even when it is
    // older than the stays listed here.
    int elegida = 0;
    // For example, with `reserva_id` 42 not in the list, it is fetched, appended last, and
    // `elegida` becomes `ids.size() - 1`. A missing or cancelled 42 shows a warning, and no dialog
    // opens.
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
    // An empty list can only be reached without `reserva_id`, because a given id is either found,
    // appended, or has already returned.
    if (ids.empty()) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Facturación"),
                               QStringLiteral("Todavía no hay reservas para facturar."));
        return;
    }
    // The hotel's tax data are read once, when the dialog opens. Changes made elsewhere show only
    // after the dialog is reopened.
    const DatosFiscalesHotel fiscal = datos_fiscales_hotel();
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Solicitar factura"), 720, 720);
    d.win->setObjectName("solicitudFacturaDialogo");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Emisor: ") +
                          q(fiscal.razon_social.empty() ? std::string("(sin datos fiscales)")
                                                        : fiscal.razon_social) +
                          QStringLiteral(" · ") +
                          q(std::string(nombre_condicion_emisor(fiscal.condicion))),
                      13)
        ->setObjectName("emisorLabel");
    QComboBox* reserva = opcion(d.cuerpo, QStringLiteral("Reserva"), etiquetas);
    reserva->setObjectName("reservaComboBox");
    QLineEdit* receptor = entrada(d.cuerpo, QStringLiteral("Nombre / razón social"));
    receptor->setObjectName("receptorLineEdit");
    QStringList nombres_condicion;
    for (const CondicionIvaReceptor& c : CONDICIONES_IVA_RECEPTOR)
        nombres_condicion << q(std::string(c.nombre));
    QComboBox* condicion =
        opcion(d.cuerpo, QStringLiteral("Condición frente al IVA del receptor"), nombres_condicion);
    condicion->setObjectName("condicionIvaComboBox");
    // The items were added in the same order as CONDICIONES_IVA_RECEPTOR, so item i holds entry
    // i's code. Saving, filling and deriving the letter all work from this code, not from the
    // shown name.
    for (int i = 0; i < condicion->count(); ++i)
        condicion->setItemData(i, CONDICIONES_IVA_RECEPTOR[static_cast<std::size_t>(i)].codigo);
    QStringList nombres_doc;
    for (const TipoDocumento& t : TIPOS_DOCUMENTO_FACTURA)
        nombres_doc << q(std::string(t.nombre));
    // The document type is saved by its shown text and matched back by text when the form is
    // filled.
    QComboBox* doc_tipo = opcion(d.cuerpo, QStringLiteral("Tipo de documento"), nombres_doc);
    doc_tipo->setObjectName("docTipoComboBox");
    QLineEdit* documento = entrada(d.cuerpo, QStringLiteral("Número de documento"));
    documento->setObjectName("documentoLineEdit");
    QLineEdit* domicilio = entrada(d.cuerpo, QStringLiteral("Domicilio (obligatorio si supera el "
                                                            "umbral de consumidor final)"));
    domicilio->setObjectName("domicilioLineEdit");
    QLineEdit* email = entrada(d.cuerpo, QStringLiteral("Email del cliente (opcional)"));
    email->setObjectName("emailLineEdit");
    QLineEdit* desde = entrada(d.cuerpo, QStringLiteral("Período facturado desde (dd/mm/aaaa)"));
    desde->setObjectName("periodoDesdeLineEdit");
    QLineEdit* hasta = entrada(d.cuerpo, QStringLiteral("Período facturado hasta (dd/mm/aaaa)"));
    hasta->setObjectName("periodoHastaLineEdit");
    QLineEdit* observaciones = entrada(d.cuerpo, QStringLiteral("Observaciones (opcional)"));
    observaciones->setObjectName("observacionesLineEdit");
    // The derived letter and the amounts stay in sight beside the button.
    auto* resumen = new QWidget(d.pie);
    QLabel* comprobante = v_._finance_texto(resumen, {}, 14);
    comprobante->setObjectName("comprobanteLabel");
    QLabel* importes = v_._finance_texto(resumen, {}, 13);
    importes->setObjectName("importesLabel");
    columna(resumen)->setContentsMargins(0, 0, 0, 0);
    // The footer's first item is removed and deleted, and the summary takes its place with stretch
    // 1. If the footer layout is not a QBoxLayout, the summary is not placed in it.
    if (auto* fila = qobject_cast<QBoxLayout*>(d.pie->layout())) {
        delete fila->takeAt(0); // the footer's stretch: the summary takes the room
        fila->insertWidget(0, resumen, 1);
    }
    columna(d.cuerpo)->addStretch(1);

    // The stay's total, as the form last read it.
    auto total = std::make_shared<std::int64_t>(0);
    ToplevelSeguro* win = d.win;
    auto guardar = [=, this] {
        // A new counter is made on each press. The save block writes the request number into it,
        // and the success callback shows it.
        auto numero = std::make_shared<std::int64_t>(0);
        v_._finance_guardar(
            win,
            [=, this] {
                SolicitudNueva s;
                // The current index selects the id through the parallel lists built by `agregar`.
                s.reserva_id = ids.at(static_cast<std::size_t>(reserva->currentIndex()));
                s.receptor = receptor->text().toStdString();
                s.condicion_iva = condicion->currentData().toInt();
                s.doc_tipo = doc_tipo->currentText().toStdString();
                s.documento = documento->text().toStdString();
                s.domicilio = domicilio->text().toStdString();
                s.email = email->text().toStdString();
                const char* const PERIODO = "Indique las fechas del período facturado.";
                // Both ends use the same message. An empty field is saved empty, which by the rule
                // above stands for the stay's own date.
                s.periodo_desde = fecha_guardada(desde->text(), PERIODO);
                s.periodo_hasta = fecha_guardada(hasta->text(), PERIODO);
                s.observaciones = observaciones->text().toStdString();
                *numero = ops_.solicitar_factura(s);
            },
            [this, numero] {
                // Users who may manage requests land on the invoicing page; everyone else goes
                // back to reservations.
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
    // The "C" in this label is replaced by `derivar` during the first `llenar` below.
    BotonLegible* boton = v_._finance_button(d.pie, QStringLiteral("SOLICITAR FACTURA C"), guardar);
    boton->setObjectName("solicitarButton");

    // The letter follows the recipient's condition; the amounts, the letter.
    const auto derivar = [=] {
        // The letter depends on both the issuer's condition and the recipient's code. The code is
        // read from the item data, not from the text.
        const char letra = letra_factura(fiscal.condicion, condicion->currentData().toInt());
        boton->setText(QStringLiteral("SOLICITAR FACTURA ") + QChar::fromLatin1(letra));
        comprobante->setText(QStringLiteral("Comprobante a emitir: Factura ") +
                             QChar::fromLatin1(letra) + QStringLiteral(" (código ") +
                             QString::number(codigo_factura(letra)) + QStringLiteral(")"));
        importes->setText(texto_importes(letra, *total));
    };
    // A stay chosen fills the form from its holder and its dates.
    const auto llenar = [=, this](int indice) {
        // The combo reports -1 when it has no current item; nothing is filled then.
        if (indice < 0)
            return;
        // If the draft fails, `con_error` shows why, and the fields and total keep their earlier
        // values. `derivar` still runs with those values.
        con_error(win, QStringLiteral("Facturación"), [&] {
            const BorradorSolicitud b =
                ops_.borrador_solicitud(ids.at(static_cast<std::size_t>(indice)));
            *total = b.total_centavos;
            receptor->setText(q(b.datos.receptor));
            // A code not found in the list gives -1, and `std::max` then falls back to the first
            // condition. The document type below works the same way.
            const int c = condicion->findData(b.datos.condicion_iva);
            condicion->setCurrentIndex(std::max(c, 0));
            doc_tipo->setCurrentIndex(std::max(doc_tipo->findText(q(b.datos.doc_tipo)), 0));
            documento->setText(q(b.datos.documento));
            domicilio->setText(q(b.datos.domicilio));
            email->setText(q(b.datos.email));
            desde->setText(q(desde_db(b.datos.periodo_desde)));
            hasta->setText(q(desde_db(b.datos.periodo_hasta)));
        });
        derivar();
    };
    // Both connections use the button as context, so they end when the button is destroyed with
    // the dialog.
    QObject::connect(condicion, &QComboBox::currentIndexChanged, boton, [derivar] { derivar(); });
    QObject::connect(reserva, &QComboBox::currentIndexChanged, boton, llenar);
    // `setCurrentIndex` emits a signal only when the index changes. With `elegida` 0 and the combo
    // already on 0, nothing fires, so `llenar` is called directly. When the index does change, the
    // form is filled twice with the same data.
    reserva->setCurrentIndex(elegida);
    llenar(elegida);
    // Enter in any text field submits, just like a click on the button.
    for (QLineEdit* e : {receptor, documento, domicilio, email, desde, hasta, observaciones})
        QObject::connect(e, &QLineEdit::returnPressed, boton, &QPushButton::click);
    reserva->setFocus();
}

} // namespace quendal

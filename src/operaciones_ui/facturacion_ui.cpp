// Invoice requests: the page listing them, the registration of the voucher
// issued at the tax agency, voiding, the accountant's CSV and PDF, and the
// hotel's own tax data.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/importes.h"
#include "operaciones/datos_fiscales.h"
#include "operaciones/exportar_facturas.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/piezas_operaciones.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace quendal {

namespace {

// A shown date typed in a field as stored; refused with `mensaje`.
std::string fecha_de_campo(const QLineEdit* campo, const char* mensaje) {
    // The text is trimmed and parsed as a shown date, then converted to the stored form. Only
    // `ErrorValidacion` is replaced by `mensaje`; any other exception passes through unchanged.
    try {
        return a_db(parse_fecha(campo->text().trimmed().toStdString()));
    } catch (const ErrorValidacion&) {
        throw ErrorValidacion(mensaje);
    }
}

// "DNI 27111222", "CUIT 30-71234567-1"; older requests show their text as typed.
QString documento_mostrado(const SolicitudFactura& s) {
    // Requests made before `doc_tipo` existed have it empty and show their document exactly as it
    // was typed.
    if (s.doc_tipo.empty())
        return q(s.documento);
    if (s.doc_tipo == DOC_SIN_IDENTIFICAR)
        return QStringLiteral("Sin identificar");
    // Only CUIT and CUIL numbers get dashes; any other type is shown as "type number", for example
    // "DNI 27111222".
    const bool con_guiones = s.doc_tipo == "CUIT" || s.doc_tipo == "CUIL";
    return q(s.doc_tipo) + QStringLiteral(" ") +
           q(con_guiones ? cuit_con_guiones(s.documento) : s.documento);
}

QString guion_si_vacio(const std::string& s) {
    return s.empty() ? QStringLiteral("-") : q(s);
}

} // namespace

// Rebuilds the whole page; the dialogs call it again after a successful save so the list shows
// current data.
void OperacionesUI::mostrar_facturacion() {
    v_.set_titulo(QStringLiteral("Solicitudes de factura"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    v_._finance_texto(area,
                      QStringLiteral("Este módulo prepara y registra solicitudes. NO emite "
                                     "facturas fiscales ni autoriza CAE. La emisión debe "
                                     "realizarse en ARCA hasta configurar la integración oficial."),
                      14);
    QHBoxLayout* arriba = fila_botones(area);
    // The request button appears only with the "facturacion_solicitar" permission, and the
    // tax-data button only for the admin role.
    if (v_._puede("facturacion_solicitar"))
        boton_accion(arriba, QStringLiteral("+ Solicitar factura"), "solicitarFacturaButton", 220,
                     42, [this] { _dialog_solicitud_factura(); });
    if (v_.usuario.rol == ROL_ADMIN)
        boton_accion(
            arriba, QStringLiteral("Datos fiscales del hotel"), "datosFiscalesButton", 230, 42,
            [this] { _dialog_datos_fiscales(); }, QStringLiteral("#3c6868"));
    arriba->addStretch(1);

    ArbolHotel* arbol = v_.crear_tree(area,
                                      {"fecha", "habitacion", "receptor", "documento", "factura",
                                       "importe", "estado", "comprobante", "cae", "vencimiento"},
                                      {{"fecha", QStringLiteral("Fecha")},
                                       {"habitacion", QStringLiteral("Hab.")},
                                       {"receptor", QStringLiteral("Destinatario")},
                                       {"documento", QStringLiteral("Documento")},
                                       {"factura", QStringLiteral("Factura")},
                                       {"importe", QStringLiteral("Importe")},
                                       {"estado", QStringLiteral("Estado")},
                                       {"comprobante", QStringLiteral("Comprobante")},
                                       {"cae", QStringLiteral("CAE")},
                                       {"vencimiento", QStringLiteral("Vto. CAE")}},
                                      {{"fecha", 140},
                                       {"habitacion", 50},
                                       {"receptor", 150},
                                       {"documento", 150},
                                       {"factura", 60},
                                       {"importe", 100},
                                       {"estado", 165},
                                       {"comprobante", 130},
                                       {"cae", 130},
                                       {"vencimiento", 90}},
                                      10);
    arbol->setObjectName("solicitudesTree");
    // One row per request, keyed by the request's id; an empty letter, voucher, CAE or CAE expiry
    // shows as "-".
    for (const SolicitudFactura& s : ops_.solicitudes_factura())
        arbol->insertar(
            QString::number(s.id),
            {q(momento_desde_db(s.fecha)), q(s.habitacion), q(s.receptor), documento_mostrado(s),
             guion_si_vacio(s.letra), q(pesos(s.importe_centavos)), q(s.estado),
             guion_si_vacio(s.comprobante_externo), guion_si_vacio(s.cae),
             s.cae_vencimiento.empty() ? QStringLiteral("-") : q(desde_db(s.cae_vencimiento))});
    // No cell is cut: a column grows to its longest text (the list scrolls sideways).
    const QFontMetrics medida(arbol->font());
    // Each column starts at its configured width and grows to its widest text plus 24 pixels. A
    // 200-pixel text in a 150-pixel column gives 224; a column that is already wider keeps its
    // width.
    for (int c = 0; c < arbol->columnCount(); ++c) {
        int ancho = arbol->columnWidth(c);
        for (int f = 0; f < arbol->topLevelItemCount(); ++f)
            ancho = std::max(ancho, medida.horizontalAdvance(arbol->topLevelItem(f)->text(c)) + 24);
        arbol->setColumnWidth(c, ancho);
    }
    // Enter or a double click on a request opens its registration.
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, [this](QTreeWidgetItem* fila, int) {
        _dialog_registrar_factura(ArbolHotel::iid(fila).toLongLong());
    });
    // The tracked pointer becomes null if the tree is destroyed, for example when the page is
    // cleared, so the buttons' closure never uses a deleted tree.
    QPointer<ArbolHotel> tabla(arbol);
    // The chosen request, or the warning and nothing.
    const auto elegida = [this, tabla]() -> std::optional<std::int64_t> {
        const auto sel = tabla ? tabla->seleccion() : std::nullopt;
        if (!sel) {
            dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                   QStringLiteral("Seleccione una solicitud."));
            return std::nullopt;
        }
        return sel->toLongLong();
    };
    QHBoxLayout* acciones = fila_botones(area);
    boton_accion(acciones, QStringLiteral("Registrar factura emitida"), "registrarFacturaButton",
                 250, 38, [this, elegida] {
                     if (const auto id = elegida())
                         _dialog_registrar_factura(*id);
                 });
    boton_accion(
        acciones, QStringLiteral("Anular solicitud"), "anularSolicitudButton", 180, 38,
        [this, elegida] {
            if (const auto id = elegida())
                _dialog_anular_solicitud(*id);
        },
        QStringLiteral("#9b3b3b"));
    boton_accion(acciones, QStringLiteral("PDF de la solicitud"), "pdfSolicitudButton", 200, 38,
                 [this, elegida] {
                     if (const auto id = elegida())
                         _pdf_solicitud_factura(*id);
                 });
    acciones->addStretch(1);

    // The accountant's CSV: the pending requests, or every request of a period.
    QHBoxLayout* exportar = fila_botones(area);
    // Exports the requests that `solicitudes_pendientes` returns, without asking for dates.
    boton_accion(exportar, QStringLiteral("Exportar pendientes (CSV)"), "exportarPendientesButton",
                 250, 38, [this] {
                     _exportar_solicitudes(ops_.solicitudes_pendientes(),
                                           QStringLiteral("solicitudes_pendientes.csv"));
                 });
    auto* etiqueta = new QLabel(QStringLiteral("Período desde"), area);
    exportar->addWidget(etiqueta);
    const std::string hoy = hoy_db();
    // The start field takes the first eight characters of today's stored date followed by "01",
    // shown in display form; the end field shows today.
    auto* desde = new QLineEdit(q(desde_db(hoy.substr(0, 8) + "01")), area);
    desde->setObjectName("exportarDesdeLineEdit");
    desde->setFixedWidth(110);
    exportar->addWidget(desde);
    exportar->addWidget(new QLabel(QStringLiteral("hasta"), area));
    auto* hasta = new QLineEdit(q(desde_db(hoy)), area);
    hasta->setObjectName("exportarHastaLineEdit");
    hasta->setFixedWidth(110);
    exportar->addWidget(hasta);
    boton_accion(exportar, QStringLiteral("Exportar período (CSV)"), "exportarPeriodoButton", 230,
                 38, [this, desde, hasta] {
                     std::vector<SolicitudFactura> lista;
                     const bool ok = con_error(v_.ventana(), QStringLiteral("Exportar"), [&] {
                         const char* const MENSAJE =
                             "Indique las fechas del período como dd/mm/aaaa.";
                         const std::string d = fecha_de_campo(desde, MENSAJE);
                         const std::string h = fecha_de_campo(hasta, MENSAJE);
                         // Stored dates are compared as strings. A start equal to the end is
                         // allowed and means a one-day period; only an end before the start is
                         // refused.
                         if (h < d)
                             throw ErrorValidacion("El período termina antes de empezar.");
                         lista = ops_.solicitudes_del_periodo(d, h);
                     });
                     // The file dialog opens only when both dates parsed and the query succeeded.
                     if (ok)
                         _exportar_solicitudes(lista, QStringLiteral("solicitudes_factura.csv"));
                 });
    exportar->addStretch(1);
    columna(area)->addStretch(1);
}

void OperacionesUI::_exportar_solicitudes(const std::vector<SolicitudFactura>& solicitudes,
                                          const QString& nombre_sugerido) {
    // An empty list is reported without opening the file dialog.
    if (solicitudes.empty()) {
        dialogos().informacion(v_.ventana(), QStringLiteral("Exportar"),
                               QStringLiteral("No hay solicitudes para exportar."));
        return;
    }
    QString ruta =
        dialogos().archivo_para_guardar(v_.ventana(), QStringLiteral("Exportar"), nombre_sugerido,
                                        QStringLiteral("Archivo CSV (*.csv)"));
    // Cancelling the file dialog gives an empty path and ends the export without a message.
    if (ruta.isEmpty())
        return;
    // ".csv" is added when missing, in any letter case: "libro" becomes "libro.csv", while
    // "libro.CSV" is kept as it is.
    if (!ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".csv");
    // A failed write shows the error and skips the "saved" message.
    try {
        exportar_solicitudes_csv(ruta_de_texto(ruta), solicitudes);
    } catch (const std::exception& e) {
        dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
        return;
    }
    dialogos().informacion(v_.ventana(), QStringLiteral("Exportar"),
                           QStringLiteral("Archivo guardado en:\n") + ruta);
}

void OperacionesUI::_pdf_solicitud_factura(std::int64_t solicitud_id) {
    con_error(v_.ventana(), QStringLiteral("PDF"), [&] {
        // When no application opens the generated file, its path is shown so the user can find it.
        const QString ruta = texto_de_ruta(crear_pdf_solicitud_factura(solicitud_id));
        if (!dialogos().abrir_con_aplicacion(ruta))
            dialogos().informacion(v_.ventana(), QStringLiteral("PDF"), ruta);
    });
}

void OperacionesUI::_dialog_registrar_factura(std::int64_t solicitud_id) {
    // Registering requires the "facturacion_gestionar" permission; the double click on a row also
    // goes through this check.
    if (!v_._autorizar("facturacion_gestionar"))
        return;
    const auto solicitud = ops_.solicitud_factura(solicitud_id);
    if (!solicitud) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Facturación"),
                               QStringLiteral("Solicitud de factura inexistente."));
        return;
    }
    // Read for the point of sale, which pre-fills the field only when it is greater than zero.
    const DatosFiscalesHotel fiscal = datos_fiscales_hotel();
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Registrar factura emitida"), 600);
    d.win->setObjectName("registrarFacturaDialogo");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Solicitud N° %1 · ").arg(solicitud_id) +
                          q(solicitud->receptor) + QStringLiteral(" · ") +
                          q(pesos(solicitud->importe_centavos)),
                      14);
    QComboBox* letra = opcion(d.cuerpo, QStringLiteral("Tipo de comprobante"),
                              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    letra->setObjectName("letraComboBox");
    // The letter derived when the request was made is preselected; older requests have none and
    // keep the combo box's default.
    if (!solicitud->letra.empty())
        letra->setCurrentText(q(solicitud->letra));
    QLineEdit* punto =
        entrada(d.cuerpo, QStringLiteral("Punto de venta"),
                fiscal.punto_venta > 0 ? QString::number(fiscal.punto_venta) : QString());
    punto->setObjectName("puntoVentaLineEdit");
    QLineEdit* numero = entrada(d.cuerpo, QStringLiteral("Número del comprobante"));
    numero->setObjectName("numeroLineEdit");
    QLineEdit* cae = entrada(d.cuerpo, QStringLiteral("CAE (14 dígitos)"));
    cae->setObjectName("caeLineEdit");
    QLineEdit* vencimiento = entrada(d.cuerpo, QStringLiteral("Vencimiento del CAE (dd/mm/aaaa)"));
    vencimiento->setObjectName("caeVencimientoLineEdit");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Sólo registre aquí comprobantes que ya hayan sido "
                                     "autorizados fuera del programa. No genera CAE."),
                      13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    BotonLegible* boton = v_._finance_button(d.pie, QStringLiteral("Registrar factura"), [=, this] {
        v_._finance_guardar(
            win,
            [=, this] {
                // Each number must be digits alone; the range is the service's check.
                const auto entero = [](const QLineEdit* e, const char* mensaje) {
                    bool ok = false;
                    const qlonglong n = e->text().trimmed().toLongLong(&ok);
                    if (!ok)
                        throw ErrorValidacion(mensaje);
                    return static_cast<std::int64_t>(n);
                };
                ComprobanteEmitido c;
                c.letra = letra->currentText().toStdString();
                c.punto_venta = entero(punto, "Indique el punto de venta (de 1 a 99999).");
                c.numero = entero(numero, "Indique el número del comprobante (de 1 a 99999999).");
                c.cae = cae->text().toStdString();
                // The expiry typed as a shown date is stored in database form; the CAE text is
                // passed exactly as typed.
                c.cae_vencimiento =
                    fecha_de_campo(vencimiento, "Indique el vencimiento del CAE como dd/mm/aaaa.");
                // When this lambda throws, nothing is registered; the page-rebuilding lambda is
                // the one `_finance_guardar` gets for the success path.
                ops_.registrar_factura_emitida(solicitud_id, c);
            },
            [this] { mostrar_facturacion(); });
    });
    boton->setObjectName("registrarButton");
    // Pressing Enter in any of the four fields presses the register button.
    for (QLineEdit* e : {punto, numero, cae, vencimiento})
        QObject::connect(e, &QLineEdit::returnPressed, boton, &QPushButton::click);
    // Focus starts on the voucher number because the point of sale is usually pre-filled from the
    // hotel's data.
    numero->setFocus();
}

void OperacionesUI::_dialog_anular_solicitud(std::int64_t solicitud_id) {
    if (!v_._autorizar("facturacion_gestionar"))
        return;
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Anular solicitud de factura"), 380);
    d.win->setObjectName("anularSolicitudDialogo");
    QLineEdit* motivo = entrada(d.cuerpo, QStringLiteral("Motivo de la anulación"));
    motivo->setObjectName("motivoLineEdit");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    BotonLegible* boton = v_._finance_button(d.pie, QStringLiteral("Anular solicitud"), [=, this] {
        // The confirmation defaults to "no"; any answer other than yes leaves the request
        // untouched.
        if (!dialogos().preguntar_si_no(
                win, QStringLiteral("Anular solicitud"),
                QStringLiteral("¿Anular la solicitud de factura N° %1? No se puede deshacer.")
                    .arg(solicitud_id),
                Respuesta::no))
            return;
        v_._finance_guardar(
            win,
            [=, this] {
                // The reason and the current user go to the service, which records who voided the
                // request.
                ops_.anular_solicitud_factura(solicitud_id, motivo->text().toStdString(),
                                              v_.usuario);
            },
            [this] { mostrar_facturacion(); });
    });
    boton->setObjectName("anularButton");
    QObject::connect(motivo, &QLineEdit::returnPressed, boton, &QPushButton::click);
    motivo->setFocus();
}

void OperacionesUI::_dialog_datos_fiscales() {
    // The dialog checks the role itself, so opening it by any other route than the admin-only
    // button is still refused.
    if (v_.usuario.rol != ROL_ADMIN) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Acceso restringido"),
                               QStringLiteral("Sólo el dueño puede cambiar los datos fiscales "
                                              "del hotel."));
        return;
    }
    const DatosFiscalesHotel actuales = datos_fiscales_hotel();
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Datos fiscales del hotel"), 560);
    d.win->setObjectName("datosFiscalesDialogo");
    QLineEdit* razon = entrada(d.cuerpo, QStringLiteral("Razón social"), q(actuales.razon_social));
    razon->setObjectName("razonSocialLineEdit");
    QLineEdit* cuit =
        entrada(d.cuerpo, QStringLiteral("CUIT"),
                actuales.cuit.empty() ? QString() : q(cuit_con_guiones(actuales.cuit)));
    cuit->setObjectName("cuitLineEdit");
    QStringList nombres;
    // The names are listed in `CONDICIONES_EMISOR` order, so the combo box's index maps straight
    // back to an entry when saving.
    for (const NombreCondicionEmisor& c : CONDICIONES_EMISOR)
        nombres << q(std::string(c.nombre));
    QComboBox* condicion = opcion(d.cuerpo, QStringLiteral("Condición frente al IVA"), nombres);
    condicion->setObjectName("condicionComboBox");
    // The current condition is preselected by its name.
    condicion->setCurrentText(q(std::string(nombre_condicion_emisor(actuales.condicion))));
    QLineEdit* punto =
        entrada(d.cuerpo, QStringLiteral("Punto de venta"),
                actuales.punto_venta > 0 ? QString::number(actuales.punto_venta) : QString());
    punto->setObjectName("puntoVentaLineEdit");
    // The threshold is shown with `importe_editable` and read back with `centavos`, so it is kept
    // in cents.
    QLineEdit* umbral = entrada(
        d.cuerpo, QStringLiteral("Umbral de identificación del consumidor final ($, según ARCA)"),
        q(importe_editable(actuales.umbral_consumidor_final_centavos)));
    umbral->setObjectName("umbralLineEdit");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Un consumidor final cuya factura supere el umbral debe "
                                     "indicar nombre, domicilio y documento. ARCA actualiza el "
                                     "importe periódicamente."),
                      13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    BotonLegible* boton = v_._finance_button(d.pie, QStringLiteral("Guardar"), [=, this] {
        v_._finance_guardar(
            win,
            [=, this] {
                DatosFiscalesHotel nuevos;
                nuevos.razon_social = razon->text().toStdString();
                nuevos.cuit = cuit->text().toStdString();
                nuevos.condicion =
                    CONDICIONES_EMISOR.at(static_cast<std::size_t>(condicion->currentIndex()))
                        .condicion;
                bool ok = false;
                // An empty or non-numeric point of sale is refused here; the message's range is
                // not checked on this line.
                nuevos.punto_venta = punto->text().trimmed().toLongLong(&ok);
                if (!ok)
                    throw ErrorValidacion("Indique el punto de venta (de 1 a 99999).");
                nuevos.umbral_consumidor_final_centavos = centavos(umbral->text().toStdString());
                // The current user is passed along with the new data.
                guardar_datos_fiscales(v_.usuario, nuevos);
            },
            [this] {
                dialogos().informacion(
                    v_.ventana(), QStringLiteral("Datos fiscales del hotel"),
                    QStringLiteral("Se guardaron los datos fiscales del hotel."));
            });
    });
    boton->setObjectName("guardarButton");
    for (QLineEdit* e : {razon, cuit, punto, umbral})
        QObject::connect(e, &QLineEdit::returnPressed, boton, &QPushButton::click);
    razon->setFocus();
}

} // namespace quendal

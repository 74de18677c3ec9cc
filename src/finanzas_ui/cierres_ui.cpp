// The closings page: monthly totals, the history of cash boxes, their
// closing reports and the mail that sends them again.
#include "finanzas_ui/finanzas_ui.h"

#include "correo_hotel/correo_hotel.h"
#include "finanzas/finanzas_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/exportar_lista.h"
#include "piezas_ui/piezas_finanzas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

#include <exception>

namespace quendal {

// Builds the page from top to bottom on the cleared area: a panel with one line per month, then
// the row of box buttons, then the box table. Both buttons act on whichever row is selected in
// that table, and each warns when none is.
void FinanzasUI::mostrar_cierres_financieros() {
    v_.set_titulo(QStringLiteral("Cierres e informes de caja"));
    // Clearing first removes the widgets of the page shown before. Without it, calling this again
    // would stack a second copy under the first.
    v_.limpiar_area();
    QWidget* area = v_.area();
    // One service object answers both queries below, the monthly summary and the list of boxes.
    const FinanzasService fin;

    texto(area,
          QStringLiteral("Seleccioná una caja cerrada para generar o recuperar su PDF. Los cierres "
                         "son históricos y no se modifican."),
          15)
        ->setMaximumWidth(780);

    texto(area, QStringLiteral("RESUMEN DE MOVIMIENTOS POR MES"), 18, true);
    auto* panel = new QFrame(area);
    panel->setObjectName("resumenMensualFrame");
    panel->setStyleSheet(
        "QFrame#resumenMensualFrame { background-color: #262626; border-radius: 8px; }");
    columna(panel)->setContentsMargins(14, 10, 14, 10);
    // One label per month returned, with Neto computed here as ingresos minus egresos. For
    // example, ingresos 5000 and egresos 1200 print a Neto of 3800. With no months, the panel
    // stays empty.
    for (const auto& m : fin.resumen_mensual())
        texto(
            panel,
            QStringLiteral("%1   Ingresos: %2   |   Egresos: %3   |   Neto: %4")
                .arg(q(m.mes), plata(m.ingresos), plata(m.egresos), plata(m.ingresos - m.egresos)),
            14, false, "mesLabel", false);
    columna(area)->addWidget(panel);

    columna(area)->addSpacing(8);
    texto(area, QStringLiteral("CAJAS DIARIAS"), 18, true);
    // The row is created before the tree so it sits above it in the column. Its buttons are added
    // later, because their handlers need the tree they read the selection from.
    auto* f = fila(area); // the buttons, above the table and in sight
    ArbolHotel* arbol =
        v_._finance_tree({"fecha", "estado", "ingresos", "egresos", "esperado", "diferencia"},
                         {{"fecha", "Fecha"},
                          {"estado", "Estado"},
                          {"ingresos", "Ingresos"},
                          {"egresos", "Egresos"},
                          {"esperado", "Efectivo esperado"},
                          {"diferencia", "Diferencia"}},
                         {{"fecha", 145},
                          {"estado", 105},
                          {"ingresos", 150},
                          {"egresos", 150},
                          {"esperado", 170},
                          {"diferencia", 150}});
    arbol->setObjectName("cajasTree");
    arbol->tipar({"ingresos", "egresos", "esperado", "diferencia"}, TipoColumna::importe);
    poner_exportar(v_.ventana(), arbol, QStringLiteral("cierres.csv"));
    columna_elastica(arbol, "estado");
    // Each row is keyed by the box id as text. The PDF and resend handlers turn that key back into
    // a number with toLongLong.
    for (const ResumenCaja& r : fin.resumenes_listado_cajas()) {
        const Caja& c = r.caja;
        // An empty diferencia shows an em dash instead of an amount, so it is never printed as
        // zero.
        arbol->insertar(
            QString::number(c.id),
            {fecha_visible(c.fecha), q(c.estado), celda_importe(r.ingresos),
             celda_importe(r.egresos), celda_importe(r.efectivo_esperado),
             r.diferencia ? celda_importe(*r.diferencia) : Celda(QStringLiteral("\u2014"))});
    }

    // One handler serves both the button and row activation, so both paths share the
    // empty-selection warning and the call to _pdf_caja.
    auto ver_pdf = [this, arbol] {
        const std::optional<QString> sel = arbol->seleccion();
        if (!sel) {
            dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                   QStringLiteral("Seleccione una caja."));
            return;
        }
        _pdf_caja(sel->toLongLong());
    };
    en_fila(f, boton(f, OpcionesBoton("VER PDF DEL CIERRE").ancho(245).alto(40).fuente(13, true),
                     "verPdfButton", ver_pdf));
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, ver_pdf);
    // Only users with email_reenvio get the resend button. For everyone else the row holds just
    // the PDF button.
    if (v_._puede("email_reenvio"))
        en_fila(
            f,
            boton(f,
                  OpcionesBoton("ENVIAR EMAIL / REINTENTAR").ancho(270).alto(40).fuente(13, true),
                  "reenviarButton", [this, arbol] {
                      const std::optional<QString> sel = arbol->seleccion();
                      if (!sel) {
                          dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                                 QStringLiteral("Seleccione una caja cerrada."));
                          return;
                      }
                      _reenviar_cierre(sel->toLongLong());
                  }));
    // The stretch takes the spare height, so the content stays packed at the top of the area.
    columna(area)->addStretch(1);
}

// Any std::exception from email_caja shows an error box with mensaje_error's text and returns
// early. The "sent" box appears only when the call returns normally.
void FinanzasUI::_reenviar_cierre(std::int64_t caja_id) {
    try {
        email_caja(caja_id);
    } catch (const std::exception& e) {
        dialogos().error(v_.ventana(), QStringLiteral("Correo"), mensaje_error(e));
        return;
    }
    dialogos().informacion(v_.ventana(), QStringLiteral("Correo"),
                           QStringLiteral("Cierre de caja enviado."));
}

} // namespace quendal

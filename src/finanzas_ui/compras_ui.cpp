// The purchases page, the purchase dialog and the pay-purchase dialog.
#include "finanzas_ui/finanzas_ui.h"

#include "finanzas/finanzas_service.h"
#include "finanzas_ui/etiquetas_proveedor.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_finanzas.h"
#include "piezas_ui/exportar_lista.h"
#include "piezas_ui/piezas_finanzas.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace quendal {

// Builds two button rows and then the purchase table. The pay button and row activation are added
// only when editing is allowed, so a read-only user can browse and export the table but cannot act
// on a row.
void FinanzasUI::mostrar_compras() {
    v_.set_titulo(QStringLiteral("Compras y gastos"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    // editar is read once and gates both the new-purchase button and the pay action. Both dialogs
    // check the permission again through _autorizar when they open.
    const bool editar = v_._puede("compras_editar");

    auto* f = fila(area);
    if (editar)
        en_fila(f, boton(f, OpcionesBoton("+ NUEVA COMPRA").alto(44).ancho(200).fuente(13, true),
                         "nuevaCompraButton", [this] { _dialog_compra(); }));
    // The direct expense needs its own permission, caja_movimientos, and goes through nav_ to the
    // movement dialog with type EGRESO.
    if (v_._puede("caja_movimientos"))
        en_fila(f, boton(f,
                         OpcionesBoton("REGISTRAR GASTO DIRECTO")
                             .ancho(230)
                             .alto(44)
                             .fuente(13, true)
                             .colores("#555555", "#666666"),
                         "gastoDirectoButton",
                         [this] { nav_._dialog_movimiento(QStringLiteral("EGRESO")); }));
    // The second row starts with ACTUALIZAR. When editar holds, the pay button is appended to this
    // same row further down.
    auto* g = fila(area);
    // The refresh goes through nav_.mostrar_compras, which rebuilds the whole page and rereads the
    // purchases.
    en_fila(g, boton(g,
                     OpcionesBoton("ACTUALIZAR")
                         .alto(38)
                         .ancho(140)
                         .fuente(13, true)
                         .colores("#555555", "#666666"),
                     "actualizarButton", [this] { nav_.mostrar_compras(); }));

    ArbolHotel* arbol =
        v_._finance_tree({"fecha", "proveedor", "concepto", "total", "pagado", "pendiente"},
                         {{"fecha", "Fecha"},
                          {"proveedor", "Proveedor"},
                          {"concepto", "Concepto"},
                          {"total", "Total"},
                          {"pagado", "Pagado"},
                          {"pendiente", "Pendiente"}},
                         {{"fecha", 140},
                          {"proveedor", 160},
                          {"concepto", 280},
                          {"total", 120},
                          {"pagado", 120},
                          {"pendiente", 120}});
    arbol->setObjectName("comprasTree");
    arbol->tipar({"total", "pagado", "pendiente"}, TipoColumna::importe);
    poner_exportar(v_.ventana(), arbol, QStringLiteral("compras.csv"));
    // Narrower amounts than 135 leave the description room on a 1366-wide screen.
    columna_elastica(arbol, "concepto");
    // Each row is keyed by the purchase id. Only the first 16 characters of the stored date reach
    // momento_desde_db; a shorter stored value passes whole, because substr stops at the string's
    // end.
    for (const auto& c : FinanzasService().compras())
        arbol->insertar(QString::number(c.id),
                        {q(momento_desde_db(c.fecha.substr(0, 16))), q(c.proveedor),
                         q(c.descripcion), celda_importe(c.total_centavos),
                         celda_importe(c.pagado_centavos), celda_importe(c.saldo_centavos)});

    if (editar) {
        // An empty selection gets a warning; otherwise the key is parsed back to the purchase id
        // and the pay dialog opens for it.
        auto pagar = [this, arbol] {
            const std::optional<QString> sel = arbol->seleccion();
            if (!sel) {
                dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                       QStringLiteral("Seleccione una compra de la tabla."));
                return;
            }
            _dialog_pagar_compra(sel->toLongLong());
        };
        // Beside ACTUALIZAR, above the table, so it is in sight without scrolling.
        en_fila(
            g,
            boton(g,
                  OpcionesBoton("PAGAR COMPRA SELECCIONADA").ancho(290).alto(44).fuente(13, true),
                  "pagarCompraButton", pagar));
        // Row activation (double-click or Enter on a row) runs the same handler as the button, so
        // it has the same checks.
        QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, pagar);
    }
    columna(area)->addStretch(1);
}

void FinanzasUI::_dialog_compra() {
    // The permission is checked again at open time, because this dialog can be reached by other
    // paths than the page's button. A refusal returns without building anything.
    if (!v_._autorizar("compras_editar"))
        return;
    // The supplier list is built once and captured by value in the save handler, so a combo index
    // always refers to the list the combo shows.
    const std::vector<EtiquetaProveedor> opciones =
        etiquetas_proveedores(FinanzasService().proveedores());

    const DialogoModal d = v_._finance_dialog(QStringLiteral("Registrar compra"), 660);
    d.win->setObjectName("compraDialogo");
    // "Sin proveedor" takes index 0, so combo index i means opciones[i - 1]. For example, index 2
    // selects the second supplier.
    QStringList etiquetas{QStringLiteral("Sin proveedor")};
    for (const auto& o : opciones)
        etiquetas << o.etiqueta;
    QComboBox* proveedor = _combo(d.cuerpo, QStringLiteral("Proveedor"), etiquetas);
    proveedor->setObjectName("proveedorComboBox");
    QLineEdit* concepto = _campo(d.cuerpo, QStringLiteral("Concepto / productos comprados *"));
    concepto->setObjectName("conceptoLineEdit");
    QLineEdit* total =
        _campo(d.cuerpo, QStringLiteral("Importe total de compra ($)"), {}, {}, true);
    total->setObjectName("totalLineEdit");
    QLineEdit* pago = _campo(d.cuerpo, QStringLiteral("Pago inicial ($), 0 si queda pendiente"),
                             QStringLiteral("0"), {}, true);
    pago->setObjectName("pagoLineEdit");
    QComboBox* metodo = _combo(d.cuerpo, QStringLiteral("Método de pago inicial"), metodos_pago());
    metodo->setObjectName("metodoComboBox");
    QLineEdit* observaciones = _campo(d.cuerpo, QStringLiteral("Observaciones"));
    observaciones->setObjectName("observacionesLineEdit");
    texto(d.cuerpo,
          QStringLiteral("Sólo se registra un egreso cuando se paga. Si la compra queda pendiente, "
                         "se muestra en Cuentas pendientes."),
          13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    // [=, this] copies the widget pointers and opciones into the handler; the pointers point at
    // widgets inside the dialog win.
    auto* accion = v_._finance_button(d.pie, QStringLiteral("Guardar compra"), [=, this] {
        // The field texts go to registrar_compra as raw strings, so any parsing and checking of
        // the total, the payment and the method happens in the service. The last callback reloads
        // the purchases page through nav_.
        v_._finance_guardar(
            win,
            [=] {
                // Index 0 (no supplier) gives nullopt. Any other index gives the id of the
                // matching entry in opciones.
                const int i = proveedor->currentIndex();
                const std::optional<std::int64_t> id =
                    i > 0
                        ? std::optional<std::int64_t>(opciones[static_cast<std::size_t>(i - 1)].id)
                        : std::nullopt;
                FinanzasService().registrar_compra(
                    id, concepto->text().toStdString(), total->text().toStdString(),
                    observaciones->text().toStdString(), pago->text().toStdString(),
                    metodo->currentText().toStdString());
            },
            [this] { nav_.mostrar_compras(); });
    });
    enter_acciona(win, accion);
    proveedor->setFocus();
}

void FinanzasUI::_dialog_pagar_compra(std::int64_t compra_id) {
    if (!v_._autorizar("compras_editar"))
        return;
    // The list is read again here rather than trusting the table row, so a purchase paid or gone
    // since the page was drawn is caught before the dialog opens.
    const std::vector<Compra> compras = FinanzasService().compras();
    const auto it = std::find_if(compras.begin(), compras.end(),
                                 [compra_id](const Compra& c) { return c.id == compra_id; });
    // An id that is not found and a saldo of zero or less both get the same "already paid"
    // warning, and no dialog opens.
    if (it == compras.end() || it->saldo_centavos <= 0) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Compra"),
                               QStringLiteral("Esta compra ya está pagada."));
        return;
    }
    const Compra compra = *it;
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Pagar compra"), 490);
    d.win->setObjectName("pagarCompraDialogo");
    texto(d.cuerpo,
          q(compra.descripcion) + QStringLiteral("\nSaldo: ") + plata(compra.saldo_centavos), 19,
          true, "compraLabel");
    // The field starts with the whole saldo in editable form, and selectAll below means typing
    // replaces it. Accepting as is pays the full balance.
    QLineEdit* monto = _campo(d.cuerpo, QStringLiteral("Monto a pagar ($)"),
                              q(importe_editable(compra.saldo_centavos)), {}, true);
    monto->setObjectName("montoLineEdit");
    QComboBox* metodo = _combo(d.cuerpo, QStringLiteral("Método"), metodos_pago());
    metodo->setObjectName("metodoComboBox");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    auto* accion = v_._finance_button(d.pie, QStringLiteral("Registrar pago"), [=, this] {
        v_._finance_guardar(
            win,
            [=] {
                // The handler captures only compra_id, not the Compra. The typed amount reaches
                // pagar_compra as raw text, so any check against the saldo happens in the service.
                FinanzasService().pagar_compra(compra_id, monto->text().toStdString(),
                                               metodo->currentText().toStdString());
            },
            [this] { nav_.mostrar_compras(); });
    });
    enter_acciona(win, accion);
    monto->setFocus();
    monto->selectAll();
}

} // namespace quendal

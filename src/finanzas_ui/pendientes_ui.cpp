// The pending accounts: what guests owe the hotel and what the hotel owes
// its suppliers.
#include "finanzas_ui/finanzas_ui.h"

#include "finanzas/finanzas_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/exportar_lista.h"
#include "piezas_ui/piezas_finanzas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>

namespace quendal {

// Rebuilds the work area as two lists read once when the screen opens: reservations with a balance
// to collect and purchases still to pay. Each list gets its action button and row activation only
// when the user holds that list's permission; without it the list still shows.
void FinanzasUI::mostrar_pendientes_financieros() {
    v_.set_titulo(QStringLiteral("Cuentas pendientes"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    // One service object reads both lists.
    const FinanzasService fin;

    texto(area, QStringLiteral("SALDOS POR COBRAR DE HUÉSPEDES"), 18, true);
    // Each table's button goes above it, in sight without scrolling.
    auto* fila_reservas = fila(area);
    // The key list fixes the column order, and each insertar below must give its cells in that
    // same order; the heading and width maps are looked up by key.
    ArbolHotel* reservas =
        v_._finance_tree({"habitacion", "huesped", "llegada", "total", "abonado", "a_cobrar"},
                         {{"habitacion", "Habitación"},
                          {"huesped", "Huésped"},
                          {"llegada", "Llegada"},
                          {"total", "Total"},
                          {"abonado", "Abonado"},
                          {"a_cobrar", "A cobrar"}},
                         {{"habitacion", 105},
                          {"huesped", 190},
                          {"llegada", 125},
                          {"total", 145},
                          {"abonado", 145},
                          {"a_cobrar", 145}});
    reservas->setObjectName("saldosTree");
    reservas->tipar({"total", "abonado", "a_cobrar"}, TipoColumna::importe);
    // Export is attached to this table, with saldos_pendientes.csv as the suggested file name.
    poner_exportar(v_.ventana(), reservas, QStringLiteral("saldos_pendientes.csv"));
    columna_elastica(reservas, "huesped");
    {
        // The guard lives only inside these braces, so it ends right after the last row is
        // inserted.
        const LoteFilas lote(reservas);
        // Each row's key is the reservation id as text, which cobrar turns back into a number. The
        // guest cell joins first name and surname with one space.
        for (const auto& r : fin.reservas_con_saldo())
            reservas->insertar(QString::number(r.id),
                               {q(r.habitacion), q(r.nombre + " " + r.apellido),
                                fecha_visible(r.fecha_entrada), celda_importe(r.total_centavos),
                                celda_importe(r.neto), celda_importe(r.saldo)});
    }
    // Without saldos_ver no button is added and activating a row does nothing.
    if (v_._puede("saldos_ver")) {
        // With no row selected the lambda does nothing.
        auto cobrar = [this, reservas] {
            if (const std::optional<QString> sel = reservas->seleccion())
                nav_.ventana_pagos_reserva(sel->toLongLong());
        };
        en_fila(
            fila_reservas,
            boton(fila_reservas,
                  OpcionesBoton("COBRAR RESERVA SELECCIONADA").ancho(290).alto(40).fuente(13, true),
                  "cobrarReservaButton", cobrar));
        // Activating a row runs the same action as the button. The tree is the connection's
        // context, so the link goes away with the tree.
        QObject::connect(reservas, &QTreeWidget::itemActivated, reservas, cobrar);
    }

    columna(area)->addSpacing(12);
    texto(area, QStringLiteral("COMPRAS PENDIENTES DE PAGO"), 18, true);
    auto* fila_compras = fila(area);
    ArbolHotel* compras = v_._finance_tree(
        {"proveedor", "compra", "total", "abonado", "a_pagar"},
        {{"proveedor", "Proveedor"},
         {"compra", "Compra"},
         {"total", "Total"},
         {"abonado", "Abonado"},
         {"a_pagar", "A pagar"}},
        {{"proveedor", 190}, {"compra", 290}, {"total", 150}, {"abonado", 150}, {"a_pagar", 150}});
    compras->setObjectName("comprasPendientesTree");
    compras->tipar({"total", "abonado", "a_pagar"}, TipoColumna::importe);
    poner_exportar(v_.ventana(), compras, QStringLiteral("compras_pendientes.csv"));
    columna_elastica(compras, "compra");
    // Purchase rows are keyed by purchase id, the value pagar converts back to a number for the
    // payment dialog.
    for (const auto& c : fin.compras(true))
        compras->insertar(QString::number(c.id),
                          {q(c.proveedor), q(c.descripcion), celda_importe(c.total_centavos),
                           celda_importe(c.pagado_centavos), celda_importe(c.saldo_centavos)});
    if (v_._puede("compras_editar")) {
        auto pagar = [this, compras] {
            if (const std::optional<QString> sel = compras->seleccion())
                _dialog_pagar_compra(sel->toLongLong());
        };
        en_fila(
            fila_compras,
            boton(fila_compras,
                  OpcionesBoton("PAGAR COMPRA SELECCIONADA").ancho(280).alto(40).fuente(13, true),
                  "pagarCompraButton", pagar));
        // As above, activating a purchase row opens the same dialog as the button.
        QObject::connect(compras, &QTreeWidget::itemActivated, compras, pagar);
    }
    // The stretch keeps both sections packed at the top of the area.
    columna(area)->addStretch(1);
}

} // namespace quendal

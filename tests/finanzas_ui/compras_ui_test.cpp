/*
 * Exercises the purchases, pending-accounts and supplier pages through the `Quendal` window, using
 * `finanzas_` to seed data and read results back. The `compra` helper opens a fresh purchase
 * dialog and submits it, so each test can check the dialog's fate, the stored purchases and the
 * box movements. Warnings and errors are read from `dialogos_`, which records each shown message
 * as a `Mostrado`. Permission tests call dialog methods directly to show that the checks live
 * there and not only in the absent buttons. A plain test covers `etiquetas_proveedores`, which
 * turns repeated supplier names into distinct combo labels.
 */
#include "finanzas_prueba.h"

#include "finanzas_ui/etiquetas_proveedor.h"
#include "finanzas_ui/finanzas_ui.h"

#include <QComboBox>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class ComprasUI : public pruebas::FinanzasPrueba {
protected:
    static QWidget* dialogo(const char* nombre) { return ventana(nombre); }
    // Fills and saves the purchase dialog opened from the purchases page.
    void compra(Quendal& v, const QString& proveedor, const char* concepto, const char* total,
                const char* pago) {
        v.mostrar_compras();
        pulsar(v.area(), "nuevaCompraButton");
        QWidget* d = dialogo("compraDialogo");
        ASSERT_NE(d, nullptr);
        hijo<QComboBox>(d, "proveedorComboBox")->setCurrentText(proveedor);
        escribir(d, "conceptoLineEdit", concepto);
        escribir(d, "totalLineEdit", total);
        escribir(d, "pagoLineEdit", pago);
        pulsar(d, "accionButton");
    }
};

TEST(EtiquetasProveedor, los_nombres_repetidos_se_numeran_desde_dos) {
    // Entries are id, name, category, then three empty fields and a final 1.
    const std::vector<Proveedor> lista = {
        {1, "Lavadero Sur", "Lavandería", "", "", "", 1},
        {2, "Lavadero Sur", "Lavandería", "", "", "", 1},
        {3, "Gas Norte", "", "", "", "", 1},
        {4, "Lavadero Sur", "Lavandería", "", "", "", 1},
        {5, "Sin proveedor", "", "", "", "", 1},
        {6, "Lavadero Sur · Lavandería (2)", "", "", "", "", 1},
    };
    std::vector<std::pair<std::string, std::int64_t>> r;
    for (const auto& e : etiquetas_proveedores(lista))
        r.emplace_back(e.etiqueta.toStdString(), e.id);
    // The label is "name · category", or just the name when the category is empty. Repeats are
    // numbered from (2) in list order, so id 4 gets (3). "Sin proveedor" gets (2) because the
    // combo already starts with that option. Id 6's name matches the label given to id 2, so it
    // becomes "… (2) (2)".
    EXPECT_EQ(r, (std::vector<std::pair<std::string, std::int64_t>>{
                     {"Lavadero Sur · Lavandería", 1},
                     {"Lavadero Sur · Lavandería (2)", 2},
                     {"Gas Norte", 3},
                     {"Lavadero Sur · Lavandería (3)", 4},
                     {"Sin proveedor (2)", 5},
                     {"Lavadero Sur · Lavandería (2) (2)", 6}}));
}

TEST_F(ComprasUI, una_compra_de_cien_se_paga_cuarenta_y_sesenta_y_no_un_centavo_mas) {
    // A box must be open because the first payment and the later one are both recorded as box
    // expenses.
    finanzas_.abrir_caja(std::int64_t{0});
    // Two identical suppliers make the combo tell them apart, so choosing "(2)" must store the
    // second one's id.
    finanzas_.agregar_proveedor("Lavadero Sur", "Lavandería");
    finanzas_.agregar_proveedor("Lavadero Sur", "Lavandería");
    Quendal v(duenio_);
    v.mostrar_compras();
    pulsar(v.area(), "nuevaCompraButton");
    QWidget* d = dialogo("compraDialogo");
    ASSERT_NE(d, nullptr);
    auto* prov = hijo<QComboBox>(d, "proveedorComboBox");
    QStringList opciones;
    for (int i = 0; i < prov->count(); ++i)
        opciones << prov->itemText(i);
    EXPECT_EQ(opciones, (QStringList{"Sin proveedor", "Lavadero Sur · Lavandería",
                                     "Lavadero Sur · Lavandería (2)"}));
    EXPECT_EQ(prov->currentText(), "Sin proveedor");
    d->close();
    procesar_eventos();

    // A total of 100 with 40 paid up front leaves a balance of 60.
    compra(v, "Lavadero Sur · Lavandería (2)", "Sábanas", "100", "40");
    EXPECT_EQ(dialogo("compraDialogo"), nullptr);
    const auto compras = finanzas_.compras();
    ASSERT_EQ(compras.size(), 1u);
    EXPECT_EQ(compras[0].proveedor_id, finanzas_.proveedores()[1].id); // the second of the two
    EXPECT_EQ(v.titulo(), "Compras y gastos");
    auto* tabla = v.area()->findChild<ArbolHotel*>("comprasTree");
    EXPECT_EQ(filas(tabla), (std::vector<std::string>{
                                "20/06/2024 12:00 | Lavadero Sur | Sábanas | $ 100,00 | $ 40,00 | "
                                "$ 60,00"}));

    // Paid from the pending-accounts page: the rest is offered.
    v.mostrar_pendientes_financieros();
    auto* pendientes = v.area()->findChild<ArbolHotel*>("comprasPendientesTree");
    EXPECT_EQ(filas(pendientes),
              (std::vector<std::string>{"Lavadero Sur | Sábanas | $ 100,00 | $ 40,00 | $ 60,00"}));
    pulsar(v.area(), "pagarCompraButton"); // no selection: nothing happens
    EXPECT_EQ(dialogo("pagarCompraDialogo"), nullptr);
    elegir_fila(pendientes, 0);
    pulsar(v.area(), "pagarCompraButton");
    QWidget* p = dialogo("pagarCompraDialogo");
    ASSERT_NE(p, nullptr);
    // The payment dialog offers the whole balance, 6000 centavos shown as "60,00".
    EXPECT_EQ(etiqueta(p, "compraLabel"), "Sábanas\nSaldo: $ 60,00");
    EXPECT_EQ(hijo<QLineEdit>(p, "montoLineEdit")->text(), "60,00");
    // One centavo over the balance must be refused with a validation error and leave the balance
    // at 6000.
    escribir(p, "montoLineEdit", "60,01");
    pulsar(p, "accionButton");
    ASSERT_FALSE(dialogos_.mostrados().empty());
    EXPECT_EQ(dialogos_.mostrados().back().tipo, "error");
    EXPECT_EQ(dialogos_.mostrados().back().titulo, "Validación");
    EXPECT_EQ(finanzas_.compras()[0].saldo_centavos, 6000);
    escribir(p, "montoLineEdit", "60");
    pulsar(p, "accionButton");
    EXPECT_EQ(dialogo("pagarCompraDialogo"), nullptr);
    EXPECT_EQ(v.titulo(), "Compras y gastos"); // always back to the purchases
    EXPECT_EQ(filas(v.area()->findChild<ArbolHotel*>("comprasTree")),
              (std::vector<std::string>{"20/06/2024 12:00 | Lavadero Sur | Sábanas | $ 100,00 | "
                                        "$ 100,00 | $ 0,00"}));
    v.mostrar_pendientes_financieros();
    EXPECT_TRUE(filas(v.area()->findChild<ArbolHotel*>("comprasPendientesTree")).empty());

    dialogos_.olvidar();
    // `compras` is the snapshot taken before paying, so only its id is still meaningful. Calling
    // the method directly shows that the paid check is inside the dialog method itself.
    v.finanzas_ui()._dialog_pagar_compra(compras[0].id);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Compra", "Esta compra ya está pagada."}}));
    EXPECT_EQ(dialogo("pagarCompraDialogo"), nullptr);
    // Two expenses in today's box, 40 and 60.
    std::vector<std::int64_t> egresos;
    for (const auto& m : finanzas_.movimientos(finanzas_.caja_hoy()->id))
        egresos.push_back(m.importe_centavos);
    // The initial payment and the final one each become an expense in today's box, in that order.
    EXPECT_EQ(egresos, (std::vector<std::int64_t>{4000, 6000}));
}

TEST_F(ComprasUI, con_pago_inicial_y_sin_caja_abierta_no_se_registra_nada) {
    Quendal v(duenio_);
    // No box is opened in this test, so a non-zero first payment cannot be recorded.
    compra(v, "Sin proveedor", "Detergente", "100", "40");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0],
              (Mostrado{"error", "Validación",
                        "Primero debe abrir la caja del día para registrar cobros o pagos."}));
    // After the error the dialog stays open with the typed data, and no purchase is saved.
    QWidget* d = dialogo("compraDialogo");
    ASSERT_NE(d, nullptr); // kept with what was typed
    EXPECT_EQ(hijo<QLineEdit>(d, "conceptoLineEdit")->text(), "Detergente");
    EXPECT_TRUE(finanzas_.compras().empty());

    // Without a first payment it needs no box, and waits in the pending accounts.
    escribir(d, "pagoLineEdit", "0");
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogo("compraDialogo"), nullptr);
    ASSERT_EQ(finanzas_.compras().size(), 1u);
    EXPECT_EQ(finanzas_.compras()[0].proveedor, "Sin proveedor");
    v.mostrar_pendientes_financieros();
    // With 0 paid the full 100 stays pending.
    EXPECT_EQ(
        filas(v.area()->findChild<ArbolHotel*>("comprasPendientesTree")),
        (std::vector<std::string>{"Sin proveedor | Detergente | $ 100,00 | $ 0,00 | $ 100,00"}));
}

TEST_F(ComprasUI, quien_solo_consulta_compras_no_ve_botones_para_cambiarlas) {
    const Usuario u = pruebas::crear_empleado(duenio_, "consulta",
                                              std::set<std::string>{"compras_ver", "pendientes"});
    Quendal v(u);
    v.mostrar_compras();
    EXPECT_NE(v.area()->findChild<ArbolHotel*>("comprasTree"), nullptr);
    // Viewing rights alone build none of the buttons that create or pay purchases.
    for (const char* b : {"nuevaCompraButton", "pagarCompraButton", "gastoDirectoButton"})
        EXPECT_EQ(v.area()->findChild<QPushButton*>(b), nullptr) << b;
    v.mostrar_pendientes_financieros();
    for (const char* b : {"pagarCompraButton", "cobrarReservaButton"})
        EXPECT_EQ(v.area()->findChild<QPushButton*>(b), nullptr) << b;
    dialogos_.olvidar();
    // Calling the dialog method directly still checks the permission and opens nothing.
    v.finanzas_ui()._dialog_compra();
    EXPECT_EQ(dialogos_.mostrados().back().titulo, "Acceso restringido");
    EXPECT_EQ(dialogo("compraDialogo"), nullptr);
}

TEST_F(ComprasUI, los_proveedores_se_agregan_y_la_busqueda_filtra_tras_una_pausa) {
    Quendal v(duenio_);
    v.mostrar_proveedores();
    pulsar(v.area(), "agregarProveedorButton");
    QWidget* d = dialogo("proveedorDialogo");
    ASSERT_NE(d, nullptr);
    // Saving with an empty name must fail validation and leave the dialog open.
    pulsar(d, "accionButton"); // a name is required
    EXPECT_EQ(dialogos_.mostrados().back().titulo, "Validación");
    escribir(d, "nombreLineEdit", "Gas Norte");
    escribir(d, "rubroLineEdit", "Gas");
    escribir(d, "telefonoLineEdit", "3415550000");
    escribir(d, "emailLineEdit", "ventas@gasnorte.test");
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogo("proveedorDialogo"), nullptr);
    finanzas_.agregar_proveedor("Lavadero Sur", "Lavandería", "", "lavadero@sur.test");

    v.mostrar_proveedores();
    auto* tabla = v.area()->findChild<ArbolHotel*>("proveedoresTree");
    EXPECT_EQ(filas(tabla),
              (std::vector<std::string>{"Gas Norte | Gas | 3415550000 | ventas@gasnorte.test | ",
                                        "Lavadero Sur | Lavandería |  | lavadero@sur.test | "}));
    auto* buscar = hijo<QLineEdit>(v.area(), "buscarLineEdit");
    buscar->setText("lav");
    // Setting the text only starts a delayed search, so both rows stay until it fires; the wait
    // allows up to 2000 ms.
    EXPECT_EQ(filas(tabla).size(), 2u); // typing does not search at once
    ASSERT_TRUE(pruebas::esperar_hasta([&] { return filas(tabla).size() == 1u; }, 2000));
    EXPECT_EQ(filas(tabla)[0].rfind("Lavadero Sur", 0), 0u);
    buscar->setText("gasnorte");
    // "gasnorte" has no space but the name "Gas Norte" does, so the row is found even though the
    // name does not contain that text as typed.
    pulsar(v.area(), "buscarButton"); // the button searches without waiting
    EXPECT_EQ(filas(tabla),
              (std::vector<std::string>{"Gas Norte | Gas | 3415550000 | ventas@gasnorte.test | "}));
    buscar->setText("nadie");
    // Pressing Enter runs the search at once, just like the button.
    QMetaObject::invokeMethod(buscar, "returnPressed");
    EXPECT_TRUE(filas(tabla).empty());
}

TEST_F(ComprasUI, la_cuenta_pendiente_de_un_huesped_abre_su_ventana_de_cobro) {
    finanzas_.abrir_caja(std::int64_t{0});
    // Amounts are in centavos: a 5.000,00 stay with 1.000,00 paid leaves 4.000,00 owed.
    const auto r = reservar(habitacion("101"), 2, 4, "Ana Pérez", 500000, 100000);
    Quendal v(duenio_);
    v.mostrar_pendientes_financieros();
    auto* saldos = v.area()->findChild<ArbolHotel*>("saldosTree");
    EXPECT_EQ(filas(saldos),
              (std::vector<std::string>{
                  "101 | Ana Pérez | 22/06/2024 | $ 5.000,00 | $ 1.000,00 | $ 4.000,00"}));
    elegir_fila(saldos, 0);
    pulsar(v.area(), "cobrarReservaButton");
    QWidget* w = ventana("pagosReservaDialogo");
    ASSERT_NE(w, nullptr);
    // Recording the charge right away pays the whole balance, leaving 0. Unlike a purchase
    // payment, the page stays on the pending accounts.
    pulsar(w, "registrarCobroButton"); // the balance, at once
    EXPECT_EQ(finanzas_.balance_reserva(r).saldo, 0);
    EXPECT_EQ(v.titulo(), "Cuentas pendientes");
}

} // namespace

/*
 * Tests for the reservation payments dialog ("pagosReservaDialogo"): charging the balance,
 * rejecting overpayment or a closed box, partial refunds on cancellation, changing the total, and
 * adding or removing charges from the desk and the phone panel with their audit rows. Each test
 * builds a reservation through the fixture, opens the dialog from the reservations page or
 * straight from `Quendal`, types into named widgets and checks the labels, the scripted message
 * boxes and the finance service's figures. A successful action replaces the dialog with a new
 * window holding the new figures, so tests run `procesar_eventos` and fetch it again with
 * `pagos()`. `PagosReservaUI` opens today's box in its setup, and `CargosEnCobros` does not.
 */
#include "finanzas_prueba.h"

#include "database/database.h"
#include "operaciones/operaciones.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture for the payment tests: room 101 and an open box for today, so that charges can be
// registered unless a test closes the box itself.
class PagosReservaUI : public pruebas::FinanzasPrueba {
protected:
    void SetUp() override {
        FinanzasPrueba::SetUp();
        hab_ = habitacion("101");
        // Opened with a fund of zero; the last test shows that without an open box the dialog
        // refuses to register a charge.
        finanzas_.abrir_caja(std::int64_t{0});
    }
    // Looked up again after every action, because a successful action replaces the dialog with a
    // new window and older pointers then refer to the replaced one.
    static QWidget* pagos() { return ventana("pagosReservaDialogo"); }
    // The text of every label named "pagoLabel", which the tests compare with the expected list of
    // payment lines, deposit first.
    static std::vector<std::string> lineas(QWidget* w) {
        std::vector<std::string> r;
        for (auto* l : w->findChildren<QLabel*>("pagoLabel"))
            r.push_back(l->text().toStdString());
        return r;
    }
    std::int64_t hab_ = 0;
};

// Total 1000000 centavos ($ 10.000,00) and deposit 200000 ($ 2.000,00) leave 800000 pending, which
// is what the labels, the prefilled field and the balance checks below expect.
TEST_F(PagosReservaUI, se_cobra_el_saldo_exacto_y_un_centavo_de_mas_se_rechaza) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 1000000, 200000);
    Quendal v(duenio_);
    v.mostrar_reservas();
    // The cobros button acts on the selected reservation, so the first row of the page's tree is
    // selected before it is pressed.
    elegir_fila(v.area()->findChild<ArbolHotel*>(), 0);
    pulsar(v.area(), "cobrosButton");
    QWidget* w = pagos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Cobros de reserva");
    EXPECT_EQ(etiqueta(w, "reservaEncabezadoLabel"), "Habitación 101 · Ana Pérez");
    EXPECT_EQ(etiqueta(w, "cuentaLabel"),
              "Total: $ 10.000,00   |   Pagado neto: $ 2.000,00\nSALDO PENDIENTE: $ 8.000,00");
    EXPECT_EQ(lineas(w),
              (std::vector<std::string>{
                  "20/06/2024 12:00:00   +$ 2.000,00   ·   Efectivo   ·   Seña al reservar"}));
    // The charge field starts filled with the whole pending balance, written with a decimal comma.
    EXPECT_EQ(hijo<QLineEdit>(w, "cobroLineEdit")->text(), "8000,00");
    EXPECT_EQ(hijo<QComboBox>(w, "metodoComboBox")->currentText(), "Efectivo");

    // 8000,01 is 800001 centavos, one above the 800000 pending, so validation must reject it.
    escribir(w, "cobroLineEdit", "8000,01");
    pulsar(w, "registrarCobroButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "El pago supera el saldo pendiente de la reserva."}}));
    // A rejected charge leaves the same window open and the stored balance untouched.
    EXPECT_EQ(pagos(), w); // stays as it was
    EXPECT_EQ(finanzas_.balance_reserva(r).saldo, 800000);

    // A whole amount without decimals is accepted, paying the balance exactly with a different
    // method.
    escribir(w, "cobroLineEdit", "8000");
    hijo<QComboBox>(w, "metodoComboBox")->setCurrentText("Transferencia");
    pulsar(w, "registrarCobroButton");
    // Events are processed so the replacement dialog is actually opened before it is looked up.
    procesar_eventos();
    QWidget* nueva = pagos();
    ASSERT_NE(nueva, nullptr); // opened again with the new figures
    EXPECT_NE(nueva, w);
    EXPECT_EQ(etiqueta(nueva, "cuentaLabel"),
              "Total: $ 10.000,00   |   Pagado neto: $ 10.000,00\nSALDO PENDIENTE: $ 0,00");
    // With a balance of zero the dialog offers no charge field at all.
    EXPECT_EQ(nueva->findChild<QLineEdit*>("cobroLineEdit"), nullptr); // nothing left to pay
    EXPECT_EQ(lineas(nueva).back(),
              "20/06/2024 12:00:00   +$ 8.000,00   ·   Transferencia   ·   Cobro de saldo");
    // The charge is stored as a movement of today's box, linked to the reservation.
    const auto movs = finanzas_.movimientos(finanzas_.caja_hoy()->id);
    EXPECT_EQ(movs.back().importe_centavos, 800000);
    EXPECT_EQ(movs.back().reserva_id, r);
}

// Total 500000 and deposit 300000; a refund may reach at most the 300000 received, so 3000,01 is
// refused and 1000 is accepted.
TEST_F(PagosReservaUI, la_devolucion_parcial_figura_con_signo_menos_y_no_supera_lo_cobrado) {
    const auto r = reservar(hab_, 1, 3, "Luis Gómez", 500000, 300000);
    Quendal v(duenio_);
    // The cancellation is started directly through the reception UI rather than through a page
    // button.
    v.recepcion_ui()._accion_cancelar(r);
    QWidget* d = ventana("cancelarDialogo");
    ASSERT_NE(d, nullptr);
    escribir(d, "devolucionLineEdit", "3000,01");
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back().texto, "La devolución supera lo recibido.");
    EXPECT_EQ(finanzas_.balance_reserva(r).estado, "RESERVADA");

    escribir(d, "devolucionLineEdit", "1000");
    // The scripted boxes answer yes to the confirmation the cancellation asks for.
    dialogos_.responder(Respuesta::si);
    pulsar(d, "accionButton");
    EXPECT_EQ(finanzas_.balance_reserva(r).estado, "CANCELADA");

    v.ventana_pagos_reserva(r);
    QWidget* w = pagos();
    ASSERT_NE(w, nullptr);
    // After the refund the net paid is 300000 − 100000 = 200000 ($ 2.000,00), leaving 500000 −
    // 200000 = 300000 pending.
    EXPECT_EQ(etiqueta(w, "cuentaLabel"),
              "Total: $ 5.000,00   |   Pagado neto: $ 2.000,00\nSALDO PENDIENTE: $ 3.000,00");
    EXPECT_EQ(lineas(w),
              (std::vector<std::string>{
                  "20/06/2024 12:00:00   +$ 3.000,00   ·   Efectivo   ·   Seña al reservar",
                  "20/06/2024 12:00:00   \u2212$ 1.000,00   ·   Efectivo   ·   Devolución por "
                  "cancelación"}));
    // A cancelled stay shows only its figures and its movements.
    EXPECT_EQ(w->findChild<QLineEdit*>("cobroLineEdit"), nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>("nuevoTotalLineEdit"), nullptr);
}

// Which inputs the dialog shows depends on the reservation's state, its balance and the user's
// permissions: the total field only for a RESERVADA stay, the charge field only while something is
// owed, and neither for a user holding just viewing permissions.
TEST_F(PagosReservaUI, las_acciones_siguen_el_estado_el_saldo_y_los_permisos) {
    struct Caso {
        const char* nombre;
        std::int64_t total, sena;
        const char* estado; // reached through the hotel service
        std::optional<std::set<std::string>> permisos;
        bool total_visible, cobro_visible;
    };
    const Caso casos[] = {
        {"reservada con saldo", 100000, 0, "RESERVADA", std::nullopt, true, true},
        {"reservada pagada", 100000, 100000, "RESERVADA", std::nullopt, true, false},
        {"finalizada con saldo", 100000, 0, "FINALIZADA", std::nullopt, false, true},
        {"finalizada pagada", 100000, 100000, "FINALIZADA", std::nullopt, false, false},
        {"sin cobros ni tarifas", 100000, 0, "RESERVADA",
         std::set<std::string>{"saldos_ver", "reservas_ver"}, false, false},
    };
    int n = 0;
    for (const auto& c : casos) {
        // Each case gets its own room ("21", "22", ...) so that the reservations of earlier cases
        // never collide with it.
        const std::int64_t h = habitacion("2" + std::to_string(++n));
        const auto r = reservar(h, 0, 1, "Eva Ruiz", c.total, c.sena);
        // A FINALIZADA stay is reached through check-in and check-out, since reservar only creates
        // RESERVADA stays.
        if (std::string(c.estado) == "FINALIZADA") {
            hotel_.checkin(r, 0, "Efectivo", true);
            hotel_.checkout(r);
        }
        Usuario u = duenio_;
        if (c.permisos) {
            // Users with listed permissions are employees that need an open shift; the shift is
            // closed at the end of the iteration so the next case starts without one.
            u = pruebas::crear_empleado(duenio_, "emp" + std::to_string(n), c.permisos);
            Operaciones().abrir_turno("Emp", u.id);
        }
        Quendal v(u);
        v.ventana_pagos_reserva(r);
        QWidget* w = pagos();
        ASSERT_NE(w, nullptr) << c.nombre;
        EXPECT_EQ(w->findChild<QLineEdit*>("nuevoTotalLineEdit") != nullptr, c.total_visible)
            << c.nombre;
        EXPECT_EQ(w->findChild<QLineEdit*>("cobroLineEdit") != nullptr, c.cobro_visible)
            << c.nombre;
        // Closing must destroy the dialog, so no window of that name remains for the next case.
        pulsar(w, "cerrarButton");
        EXPECT_EQ(pagos(), nullptr) << c.nombre;
        if (c.permisos)
            Operaciones().cerrar_turno("", duenio_);
    }
}

// Total 100000 with 40000 paid; 300 ($ 300,00) is below the net paid and is refused, while 1500
// sets the total to 150000 and leaves 110000 pending, prefilled as "1100,00".
TEST_F(PagosReservaUI, el_total_se_actualiza_y_sin_caja_abierta_no_se_cobra) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 100000, 40000);
    Quendal v(duenio_);
    v.ventana_pagos_reserva(r);
    escribir(pagos(), "nuevoTotalLineEdit", "300");
    pulsar(pagos(), "actualizarTotalButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Validación",
                        "El nuevo total no puede ser menor que los pagos netos ya registrados."}));
    escribir(pagos(), "nuevoTotalLineEdit", "1500");
    pulsar(pagos(), "actualizarTotalButton");
    procesar_eventos();
    EXPECT_EQ(finanzas_.balance_reserva(r).total, 150000);
    EXPECT_EQ(hijo<QLineEdit>(pagos(), "cobroLineEdit")->text(), "1100,00");

    // Closing the box makes the next charge fail validation, whatever the amount in the field.
    finanzas_.cerrar_caja(std::int64_t{40000});
    // Earlier boxes are forgotten so the comparison sees only the message produced by this press.
    dialogos_.olvidar();
    pulsar(pagos(), "registrarCobroButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"error", "Validación",
                                      "Primero debe abrir la caja del día para registrar cobros "
                                      "o pagos."}}));
    // The refused charge leaves the balance at 150000 − 40000 = 110000.
    EXPECT_EQ(finanzas_.balance_reserva(r).saldo, 110000);
}

} // namespace

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture for the charges on the payments dialog: room 101 and no box opened, because adding or
// removing a charge does not need one.
class CargosEnCobros : public pruebas::FinanzasPrueba {
protected:
    void SetUp() override {
        FinanzasPrueba::SetUp();
        hab_ = habitacion("101");
    }
    static QWidget* pagos() { return ventana("pagosReservaDialogo"); }
    // The text of every label named "cargoLabel", compared with the expected charge lines in the
    // order they are listed.
    static std::vector<std::string> cargos(QWidget* w) {
        std::vector<std::string> r;
        for (auto* l : w->findChildren<QLabel*>("cargoLabel"))
            r.push_back(l->text().toStdString());
        return r;
    }
    // The audit actions of the stay, oldest first.
    static std::vector<std::string> auditoria(std::int64_t reserva) {
        // Each audit row is read back as its action followed by its detail; ordering by id keeps
        // the order in which they were written.
        return bloque_lectura([&](ClosingConnection& c) {
            std::vector<std::string> r;
            for (const auto& f : c.consultar("SELECT accion, detalle FROM auditoria_movil WHERE "
                                             "reserva_id = ? ORDER BY id",
                                             {reserva}))
                r.push_back(f.texto("accion") + " " + f.texto("detalle"));
            return r;
        });
    }
    std::int64_t hab_ = 0;
};

TEST_F(CargosEnCobros, los_cargos_del_panel_se_ven_y_el_escritorio_agrega_y_quita_los_suyos) {
    // Total 100000 ($ 1.000,00); the panel's charge of 15 raises the shown total to $ 1.015,00.
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 100000);
    hotel_.checkin(r, 0, "Efectivo", true);
    // The charge is written with origin "MOVIL", which the dialog shows as "Panel celular".
    Operaciones().agregar_cargo(r, "Frigobar", "15", "MOVIL");
    Quendal v(duenio_);
    v.ventana_pagos_reserva(r);
    QWidget* w = pagos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(etiqueta(w, "cuentaLabel"),
              "Total: $ 1.015,00   |   Pagado neto: $ 0,00\nSALDO PENDIENTE: $ 1.015,00");
    EXPECT_EQ(cargos(w), (std::vector<std::string>{
                             "20/06/2024 12:00:00   $ 15,00   ·   Panel celular   ·   Frigobar"}));

    // Added with its concept: the total rises and the audit names the desk.
    escribir(w, "cargoConceptoLineEdit", "  Lavandería ");
    // The concept typed with surrounding spaces is listed and audited as "Lavandería"; 250,50
    // becomes 25050 centavos and the total 101500 + 25050 = 126550.
    escribir(w, "cargoImporteLineEdit", "250,50");
    pulsar(w, "agregarCargoButton");
    procesar_eventos();
    QWidget* nueva = pagos();
    ASSERT_NE(nueva, nullptr);
    EXPECT_NE(nueva, w);
    EXPECT_EQ(etiqueta(nueva, "cuentaLabel"),
              "Total: $ 1.265,50   |   Pagado neto: $ 0,00\nSALDO PENDIENTE: $ 1.265,50");
    EXPECT_EQ(cargos(nueva),
              (std::vector<std::string>{
                  "20/06/2024 12:00:00   $ 15,00   ·   Panel celular   ·   Frigobar",
                  "20/06/2024 12:00:00   $ 250,50   ·   Escritorio   ·   Lavandería"}));
    const auto lista = Operaciones().listar_cargos(r);
    ASSERT_EQ(lista.size(), 2u);
    // A charge added in the dialog is stored with origin ESCRITORIO.
    EXPECT_EQ(lista[1].origen, "ESCRITORIO");
    // The audit detail carries the amount in centavos: 15 is 1500, 250,50 is 25050.
    EXPECT_EQ(auditoria(r),
              (std::vector<std::string>{"AGREGAR_CARGO_MOVIL Frigobar 1500 centavos",
                                        "AGREGAR_CARGO_ESCRITORIO Lavandería 25050 centavos"}));

    // A charge without concept is refused by the service, the window stays.
    dialogos_.olvidar();
    // The replacement window starts with an empty concept, so only the amount is filled in and the
    // service rejects the charge.
    escribir(nueva, "cargoImporteLineEdit", "10");
    pulsar(nueva, "agregarCargoButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Ingrese una descripción y un importe mayor a cero."}}));
    EXPECT_EQ(pagos(), nueva);

    // Removing lowers what the guest owes: asked, and Enter would say no.
    dialogos_.olvidar();
    // One remove button per charge; the first belongs to Frigobar, the first line listed.
    auto quitar = nueva->findChildren<QPushButton*>("quitarCargoButton");
    ASSERT_EQ(quitar.size(), 2);
    // The first answer is no: the question is shown once with no as its default and both charges
    // remain.
    dialogos_.responder(Respuesta::no);
    quitar[0]->click();
    procesar_eventos();
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0],
              (Mostrado{"si_no", "Quitar cargo",
                        "¿Quitar el cargo \"Frigobar\" de $ 15,00?\n\nEl total de la estadía baja "
                        "en ese importe."}));
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
    EXPECT_EQ(Operaciones().listar_cargos(r).size(), 2u);
    dialogos_.responder(Respuesta::si);
    quitar[0]->click();
    procesar_eventos();
    ASSERT_NE(pagos(), nullptr);
    EXPECT_EQ(cargos(pagos()),
              (std::vector<std::string>{
                  "20/06/2024 12:00:00   $ 250,50   ·   Escritorio   ·   Lavandería"}));
    // With Frigobar removed the total is 100000 + 25050 = 125050.
    EXPECT_EQ(finanzas_.balance_reserva(r).total, 125050);
    // The removal is audited under the ESCRITORIO action although the charge itself came from the
    // panel.
    EXPECT_EQ(auditoria(r).back(), "QUITAR_CARGO_ESCRITORIO Frigobar 1500");
}

// Charges stay visible but cannot be added or removed for an employee with "saldos_ver" and
// "cobros" only, nor on a finalized stay.
TEST_F(CargosEnCobros, sin_tarifas_o_con_la_estadia_cerrada_los_cargos_solo_se_ven) {
    struct Caso {
        const char* nombre;
        bool finalizada;
        std::optional<std::set<std::string>> permisos;
    };
    const Caso casos[] = {
        {"sin tarifas", false, std::set<std::string>{"saldos_ver", "cobros"}},
        {"finalizada", true, std::nullopt},
    };
    int n = 0;
    for (const auto& c : casos) {
        // Each case gets its own room and its own reservation of 100000, checked in so a panel
        // charge can be added.
        const auto r = reservar(habitacion("2" + std::to_string(++n)), 0, 1, "Eva Ruiz", 100000);
        hotel_.checkin(r, 0, "Efectivo", true);
        Operaciones().agregar_cargo(r, "Cochera", "800", "MOVIL");
        if (c.finalizada)
            hotel_.checkout(r);
        Usuario u = duenio_;
        if (c.permisos) {
            u = pruebas::crear_empleado(duenio_, "emp" + std::to_string(n), c.permisos);
            // The employee case opens a box and a shift for the employee before the window is
            // shown.
            finanzas_.abrir_caja(std::int64_t{0});
            Operaciones().abrir_turno("Emp", u.id);
        }
        Quendal v(u);
        v.ventana_pagos_reserva(r);
        QWidget* w = pagos();
        ASSERT_NE(w, nullptr) << c.nombre;
        EXPECT_EQ(cargos(w).size(), 1u) << c.nombre;
        // None of the controls for adding or removing charges may exist in either case.
        for (const char* nombre :
             {"cargoConceptoLineEdit", "agregarCargoButton", "quitarCargoButton"})
            EXPECT_EQ(w->findChild<QWidget*>(nombre), nullptr) << c.nombre << " " << nombre;
        pulsar(w, "cerrarButton");
        if (c.permisos)
            Operaciones().cerrar_turno("", duenio_);
    }
}

} // namespace

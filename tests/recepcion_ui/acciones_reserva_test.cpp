/*
 * Drives the reception screen's reservation actions end to end and checks both what the user is
 * shown and what gets stored. The actions covered are check-in with one or two payments, check-out
 * with debt and room-review questions, cancellation with a partial refund, opening the ticket, and
 * the reservation detail text. Each test builds rooms and reservations through the
 * pruebas::Recepcion helpers and opens a Quendal window as some user. It then calls a recepcion_ui
 * action and fills dialog widgets found by object name. Answers are queued in dialogos_ before the
 * action, in the order the questions will come. The tests then compare the recorded dialogs with
 * the state read back from hotel_ and finanzas_.
 */
#include "soporte/recepcion_prueba.h"

#include "hotel_service/reserva.h"
#include "operaciones/operaciones.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture for actions on a single room, 101, with the cash box opened at 0 before any test records
// a payment.
class AccionesReserva : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        hab_ = habitacion("101");
        finanzas_.abrir_caja(0);
    }
    // Dereferences the lookup directly, so it is only called with ids the test has just created.
    std::string estado(std::int64_t reserva) { return hotel_.obtener_reserva(reserva)->estado; }
    static QLineEdit* campo(QWidget* w, const char* nombre) {
        return w->findChild<QLineEdit*>(nombre);
    }

    std::int64_t hab_ = 0;
};

// The 100000-centavo total shows as a $ 1.000,00 balance. The dialog pre-fills the whole balance
// in the first amount, with Efectivo and Transferencia as the two methods.
TEST_F(AccionesReserva, un_saldo_de_mil_pesos_se_cobra_en_dos_metodos_sin_autorizacion) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 100000);
    Quendal v(duenio_);
    v.recepcion_ui()._accion_checkin(r);
    auto* d = ventana("checkinDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Check-in y cobro");
    EXPECT_EQ(d->findChild<QLabel*>("saldoLabel")->text(),
              "SALDO A COBRAR AL INGRESAR: $ 1.000,00");
    EXPECT_EQ(campo(d, "importeLineEdit")->text(), "1000,00");
    EXPECT_EQ(d->findChild<QComboBox*>("metodoComboBox")->currentText(), "Efectivo");
    EXPECT_EQ(d->findChild<QComboBox*>("metodo2ComboBox")->currentText(), "Transferencia");
    // 600 plus 400 equals the 1000,00 balance exactly, so nothing is left owing and the debt
    // checkbox can stay unticked.
    campo(d, "importeLineEdit")->setText("600");
    campo(d, "importe2LineEdit")->setText("400");
    // The queued "yes" answers the confirmation that the accept button raises.
    dialogos_.responder(Respuesta::si);
    pulsar(d, "accionButton");

    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"si_no", "Confirmar ingreso",
                                      "Primer cobro: $ 600,00 (Efectivo)\nSegundo cobro: $ 400,00 "
                                      "(Transferencia)\nSaldo que quedaría pendiente: $ 0,00\n\n"
                                      "¿Confirmar check-in?"}}));
    EXPECT_EQ(estado(r), "CHECK-IN");
    // Payments are stored in centavos in the order entered: 600 becomes 60000 in Efectivo, and 400
    // becomes 40000 in Transferencia.
    const auto pagos = finanzas_.pagos_reserva(r);
    ASSERT_EQ(pagos.size(), 2u);
    EXPECT_EQ(pagos[0].importe_centavos, 60000);
    EXPECT_EQ(pagos[0].metodo, "Efectivo");
    EXPECT_EQ(pagos[1].importe_centavos, 40000);
    EXPECT_EQ(pagos[1].metodo, "Transferencia");
    // A confirmed check-in closes the dialog and leaves the main window on the map.
    EXPECT_EQ(ventana("checkinDialogo"), nullptr);
    EXPECT_EQ(v.titulo(), "Mapa del hotel");
}

TEST_F(AccionesReserva, el_check_in_rechaza_importes_que_no_cierran_y_pide_autorizar_la_deuda) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 100000);
    Quendal v(duenio_);
    struct Caso {
        const char* primero;
        const char* segundo;
        const char* error;
    };
    // 600 plus 0 leaves 400 owing without authorisation. 700 plus 400 is 1100, which exceeds 1000.
    // 1000,01 alone exceeds the balance by one centavo, so an empty second field still gives the
    // sum error.
    const Caso casos[] = {
        {"600", "0", "Debe cobrar el saldo completo o autorizar el ingreso con deuda."},
        {"700", "400", "La suma de los importes no puede superar el saldo."},
        {"1000,01", "", "La suma de los importes no puede superar el saldo."},
    };
    v.recepcion_ui()._accion_checkin(r);
    auto* d = ventana("checkinDialogo");
    ASSERT_NE(d, nullptr);
    for (const auto& c : casos) {
        // Clears the record so each case compares only its own error.
        dialogos_.olvidar();
        campo(d, "importeLineEdit")->setText(c.primero);
        campo(d, "importe2LineEdit")->setText(c.segundo);
        pulsar(d, "accionButton");
        EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"error", "Check-in", c.error}}))
            << c.primero;
        EXPECT_EQ(estado(r), "RESERVADA");
        // A rejected amount keeps the same dialog open for another try.
        EXPECT_NE(ventana("checkinDialogo"), nullptr);
    }
    // 600 with the debt authorised; a "no" first keeps the dialog open.
    campo(d, "importeLineEdit")->setText("600");
    campo(d, "importe2LineEdit")->setText("0");
    d->findChild<QCheckBox*>("autorizarCheckBox")->setChecked(true);
    dialogos_.responder(Respuesta::no);
    pulsar(d, "accionButton");
    EXPECT_EQ(estado(r), "RESERVADA");
    ASSERT_NE(ventana("checkinDialogo"), nullptr);
    dialogos_.responder(Respuesta::si);
    pulsar(d, "accionButton");
    EXPECT_EQ(estado(r), "CHECK-IN");
    // 100000 minus the 60000 collected leaves 40000 owing after the authorised entry.
    EXPECT_EQ(finanzas_.balance_reserva(r).saldo, 40000);

    dialogos_.olvidar();
    // Asking again once the guest is in gives a warning and opens no dialog.
    v.recepcion_ui()._accion_checkin(r);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"advertencia", "Check-in", "La reserva no está pendiente de check-in."}}));
    EXPECT_EQ(ventana("checkinDialogo"), nullptr);
}

// The employee has mapa and checkin but no collecting permission, so the amount starts at 0. Any
// non-zero amount is refused, even with the debt authorised.
TEST_F(AccionesReserva, quien_no_cobra_ve_cero_y_solo_entra_con_la_deuda_autorizada) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 100000);
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"mapa", "checkin"});
    Operaciones().abrir_turno(e.nombre, e.id); // her own open shift
    Quendal v(e);
    v.recepcion_ui()._accion_checkin(r);
    auto* d = ventana("checkinDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(campo(d, "importeLineEdit")->text(), "0");
    campo(d, "importeLineEdit")->setText("100");
    d->findChild<QCheckBox*>("autorizarCheckBox")->setChecked(true);
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Check-in",
                        "Este usuario puede registrar el ingreso, pero no cobrar dinero."}));
    // The checkbox is still ticked from before, so 0 with authorised debt lets the guest in while
    // the full 100000 stays owed.
    campo(d, "importeLineEdit")->setText("0");
    dialogos_.responder(Respuesta::si);
    pulsar(d, "accionButton");
    EXPECT_EQ(estado(r), "CHECK-IN");
    EXPECT_EQ(finanzas_.balance_reserva(r).saldo, 100000);
}

TEST_F(AccionesReserva, el_check_out_pregunta_y_puede_dejar_la_habitacion_en_revision) {
    struct Caso {
        std::int64_t pagado;
        bool revision;
        std::vector<std::string> titulos;
        const char* estado_habitacion;
    };
    // Paying 30000 of 100000 leaves 70000 unpaid, which is the $ 700,00 debt question that comes
    // first in the third case.
    const Caso casos[] = {
        {100000, true, {"Check-out", "Pendiente de revisión"}, "PENDIENTE_REVISION"},
        {100000, false, {"Check-out", "Pendiente de revisión"}, "DISPONIBLE"},
        {30000,
         true,
         {"Saldo pendiente", "Check-out", "Pendiente de revisión"},
         "PENDIENTE_REVISION"},
    };
    for (const auto& c : casos) {
        // The case index &c - casos gives each case its own room: "110", "111" and "112".
        const auto hab = habitacion("1" + std::to_string(10 + (&c - casos)));
        const auto r = reservar(hab, 0, 2, "Ana Pérez", 100000, c.pagado);
        hotel_.checkin(r, 0, "Efectivo", c.pagado < 100000);
        Quendal v(duenio_);
        dialogos_.olvidar();
        // Answers are queued in asking order: yes to the debt question only when three dialogs are
        // expected, then yes to the check-out, then the review choice.
        if (c.titulos.size() == 3)
            dialogos_.responder(Respuesta::si);
        dialogos_.responder(Respuesta::si);
        dialogos_.responder(c.revision ? Respuesta::si : Respuesta::no);
        v.recepcion_ui()._accion_checkout(r);
        std::vector<std::string> titulos;
        for (const auto& m : dialogos_.mostrados())
            titulos.push_back(m.titulo);
        EXPECT_EQ(titulos, c.titulos);
        EXPECT_EQ(estado(r), "FINALIZADA");
        // Answering yes to review leaves the room PENDIENTE_REVISION, while no makes it
        // DISPONIBLE.
        EXPECT_EQ(hotel_.estado_habitacion_hoy(hab).codigo, c.estado_habitacion);
        if (c.titulos.size() == 3) {
            EXPECT_EQ(dialogos_.mostrados()[0].texto,
                      "ATENCIÓN: la estadía tiene $ 700,00 sin cobrar.\n\n¿Autoriza el check-out "
                      "dejando la deuda registrada?");
        }
        // Only a "yes" to review creates the review record, with the fixed reason and notes.
        if (c.revision) {
            const auto rev = hotel_.detalle_revision_actual(hab);
            ASSERT_TRUE(rev.has_value());
            EXPECT_EQ(rev->motivo, "Limpieza posterior al check-out");
            EXPECT_EQ(rev->observaciones,
                      "Pendiente de limpieza y revisión luego de la salida del huésped.");
        }
    }
}

// No amounts are given, so there is no debt question. The check-out confirmation is the only
// dialog, and refusing it keeps the guest checked in.
TEST_F(AccionesReserva, decir_que_no_a_la_salida_no_cambia_nada) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez");
    hotel_.checkin(r);
    Quendal v(duenio_);
    dialogos_.responder(Respuesta::no);
    v.recepcion_ui()._accion_checkout(r);
    EXPECT_EQ(estado(r), "CHECK-IN");
    EXPECT_EQ(dialogos_.mostrados().size(), 1u);
}

// 30000 centavos received shows as $ 300,00. A refund of 300,01 exceeds it by one centavo and is
// refused with the reservation untouched.
TEST_F(AccionesReserva, la_cancelacion_devuelve_parte_y_retiene_el_resto) {
    const auto r = reservar(hab_, 1, 3, "Ana Pérez", 100000, 30000);
    Quendal v(duenio_);
    v.recepcion_ui()._accion_cancelar(r);
    auto* d = ventana("cancelarDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Cancelar reserva y seña");
    EXPECT_EQ(d->findChild<QLabel*>("recibidoLabel")->text(),
              "Dinero recibido: $ 300,00\nAl cancelar, puede devolver todo, parte o retener la "
              "seña.");
    campo(d, "devolucionLineEdit")->setText("300,01");
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Error", "La devolución supera lo recibido."}));
    EXPECT_EQ(estado(r), "RESERVADA");

    // Refunding 100 of 300 keeps 200. The confirmation states both figures and defaults to No, so
    // only the queued yes cancels.
    campo(d, "devolucionLineEdit")->setText("100");
    d->findChild<QComboBox*>("metodoComboBox")->setCurrentText("Transferencia");
    dialogos_.responder(Respuesta::si);
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"si_no", "Confirmar cancelación",
                        "¿Cancelar la reserva?\nDevolución: $ 100,00\nRetenido: $ 200,00"}));
    EXPECT_EQ(dialogos_.mostrados().back().predeterminada, Respuesta::no);
    EXPECT_EQ(estado(r), "CANCELADA");
    // Net paid drops from 30000 to 20000. The refund is a second DEVOLUCION payment after the
    // original deposit.
    EXPECT_EQ(finanzas_.balance_reserva(r).pagado, 20000);
    const auto pagos = finanzas_.pagos_reserva(r);
    ASSERT_EQ(pagos.size(), 2u);
    EXPECT_EQ(pagos[1].tipo, "DEVOLUCION");
    EXPECT_EQ(pagos[1].metodo, "Transferencia");
    EXPECT_EQ(ventana("cancelarDialogo"), nullptr);

    dialogos_.olvidar();
    // A cancelled reservation is no longer pending, so cancelling again is an error.
    v.recepcion_ui()._accion_cancelar(r);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Cancelar", "La reserva no está pendiente; no puede cancelarse."}}));
}

TEST_F(AccionesReserva, el_ticket_se_abre_y_se_informa_donde_quedo) {
    const auto r = reservar(hab_, 0, 2, "Ana Pérez", 100000);
    Quendal v(duenio_);
    // Windows reports a failed opening, so it tells the path only then; other
    // systems may fail silently and always tell it, after trying to open it.
#ifdef _WIN32
    const bool siempre = false;
#else
    const bool siempre = true;
#endif
    // Runs once with the opening succeeding and once with it failing, over the same reservation.
    for (const bool falla : {false, true}) {
        SCOPED_TRACE(falla);
        dialogos_.olvidar();
        dialogos_.apertura_falla(falla);
        v.recepcion_ui()._abrir_ticket(r);
        const auto& m = dialogos_.mostrados();
        // The first record is the attempt to open the file, and its text is a path that must
        // exist. The informational path message follows when the opening failed or on systems
        // other than Windows.
        ASSERT_EQ(m.size(), falla || siempre ? 2u : 1u);
        EXPECT_EQ(m[0].tipo, "aplicacion");
        EXPECT_TRUE(std::filesystem::exists(m[0].texto));
        if (m.size() == 2) {
            EXPECT_EQ(m[1], (Mostrado{"informacion", "Ticket común",
                                      "Ticket interno guardado en:\n" + m[0].texto}));
        }
    }

    dialogos_.olvidar();
    // An unknown id gives only an error and no file.
    v.recepcion_ui()._abrir_ticket(9999);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"error", "Ticket", "Reserva inexistente."}}));
}

// Day offsets 1 and 3 from the fixture's today give planned dates of 21/06/2024 and 23/06/2024.
// The economic block shows 1000 total, 300 paid and 700 still owed.
TEST_F(AccionesReserva, la_vista_de_la_reserva_muestra_sus_datos_y_su_cuenta) {
    const auto r = reservar(hab_, 1, 3, "Ana Pérez", 100000, 30000);
    Quendal v(duenio_);
    v.recepcion_ui().ver_reserva(r);
    auto* w = ventana("detalleReservaVentana");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QPlainTextEdit*>("detalleTextEdit")->toPlainText().toStdString(),
              "Estado: RESERVADA\nHabitación: 101 - Piso 1\nTipo: Doble\n\n"
              "Titular: Ana Pérez\nDNI: -\nCelular: -\nEmail: -\n\n"
              "Check-in previsto: 21/06/2024\nCheck-out previsto: 23/06/2024\n"
              "Cantidad de personas: 1\nCheck-in real: -\nCheck-out real: -\n\n"
              "Huéspedes:\n• Ana Pérez - DNI: - (Titular)\n\n"
              "INFORMACIÓN ECONÓMICA\nTotal de estadía: $ 1.000,00\nPagado neto: $ 300,00\n"
              "Saldo pendiente: $ 700,00\nCargos adicionales: ninguno\n\nObservaciones: -");
    // The detail window must offer payments, ticket and room change.
    for (const char* b : {"pagosButton", "ticketButton", "cambiarHabitacionButton"})
        EXPECT_NE(w->findChild<QPushButton*>(b), nullptr) << b;
}

} // namespace

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// No shared setup: each test creates the rooms it needs, starting from the map.
class AccionesDesdeElMapa : public pruebas::Recepcion {};

TEST_F(AccionesDesdeElMapa, el_check_in_desde_el_detalle_cierra_el_detalle_y_rehace_el_mapa) {
    const auto hab = habitacion("103");
    finanzas_.abrir_caja(0);
    const auto r = reservar(hab, 0, 2, "Bruno Díaz");
    Quendal v(duenio_);
    // Clicking the tile opens the room detail, and processing events lets that window appear
    // before it is looked up.
    v.area()->findChild<QPushButton*>("habitacion103Button")->click();
    procesar_eventos();
    pulsar(ventana("detalleHabitacionVentana"), "checkinButton");
    QWidget* d = ventana("checkinDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->findChild<QLabel*>("sinImporteLabel"), nullptr); // total 0
    dialogos_.responder(Respuesta::si);
    pulsar(d, "accionButton");
    EXPECT_EQ(hotel_.obtener_reserva(r)->estado, "CHECK-IN");
    // A check-in started from the detail closes the detail. The 103 tile is rebuilt as occupied
    // with the guest's name, and newlines are replaced so the tile text compares on one line.
    EXPECT_EQ(ventana("detalleHabitacionVentana"), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("habitacion103Button")->text().replace('\n', ' '),
              "Habitación 103 Ocupada Bruno Díaz");
}

TEST_F(AccionesDesdeElMapa, la_vista_muestra_los_cambios_de_habitacion_cuando_los_hubo) {
    const auto h1 = habitacion("101");
    const auto h2 = habitacion("102");
    const auto r = reservar(h1, 1, 3, "Ana Pérez");
    Operaciones().cambiar_habitacion(r, h2, "Ruido");
    Quendal v(duenio_);
    v.recepcion_ui().ver_reserva(r);
    auto* w = ventana("detalleReservaVentana");
    ASSERT_NE(w, nullptr);
    const QString texto = w->findChild<QPlainTextEdit*>("detalleTextEdit")->toPlainText();
    // The change line begins with a varying timestamp, so the regex accepts any prefix before ':'.
    // It also requires the history to sit just before the economic section.
    EXPECT_TRUE(texto.contains(QRegularExpression(
        "\n\nHISTORIAL DE CAMBIOS DE HABITACIÓN\n[^\n]+: Hab\\. 101 → Hab\\. 102\nMotivo: Ruido\n\n"
        "INFORMACIÓN ECONÓMICA\n")))
        << texto.toStdString();
}

// The employee has booking, editing and check-in permissions but no open shift of their own.
TEST_F(AccionesDesdeElMapa, sin_turno_propio_no_se_reserva_ni_se_hace_check_in_pero_se_edita) {
    const auto r = reservar(habitacion("101"), 1, 3, "Ana Pérez");
    const Usuario e = pruebas::crear_empleado(
        duenio_, "ana",
        std::set<std::string>{"reservas_ver", "reservas_crear", "reservas_editar", "checkin"});
    Quendal v(e);
    const Mostrado turno{"advertencia", "Turno necesario",
                         "El empleado sólo puede operar su turno abierto. Los turnos se abren en "
                         "TURNOS Y NOVEDADES."};
    // Both the new-reservation form and check-in are refused with the same shift warning, in call
    // order. Editing an existing reservation is still allowed.
    v.recepcion_ui().form_reserva();
    v.recepcion_ui()._accion_checkin(r);
    EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{turno, turno}));
    EXPECT_EQ(ventana("nuevaReservaVentana"), nullptr);
    EXPECT_EQ(ventana("checkinDialogo"), nullptr);
    v.recepcion_ui().form_editar_reserva(r);
    EXPECT_NE(ventana("editarReservaVentana"), nullptr);
}

} // namespace

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// A guest checked in owing 700 of 1000 pesos.
class SalidaConSaldo : public pruebas::Recepcion {
protected:
    // 30000 paid of 100000, with the check-in passing true as its last argument, leaves the guest
    // in with 70000 owing.
    void SetUp() override {
        Recepcion::SetUp();
        finanzas_.abrir_caja(0);
        hab_ = habitacion("101");
        r_ = reservar(hab_, 0, 2, "Ana Pérez", 100000, 30000);
        hotel_.checkin(r_, 0, "Efectivo", true);
    }
    std::string estado() { return hotel_.obtener_reserva(r_)->estado; }
    static QWidget* pagos() { return ventana("pagosReservaDialogo"); }

    std::int64_t hab_ = 0;
    std::int64_t r_ = 0;
};

// The toolkit's own box, answered by pressing Enter where the keyboard focus is.
TEST_F(SalidaConSaldo, enter_en_la_pregunta_del_saldo_responde_no_y_el_huesped_no_sale) {
    // Uses the toolkit's real message boxes instead of the recorder, to check which button Enter
    // actually triggers.
    Quendal v(duenio_);
    DialogosQt reales;
    fijar_dialogos(&reales);
    QString texto, predeterminado;
    QStringList botones, otras;
    bool cerro_con_enter = false;
    // The box is modal, so _accion_checkout waits inside its event loop. The 10 ms timer fires
    // from that loop and handles the box while it is showing.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Only the first box is inspected. Any later box means the flow went on after Enter, so it
        // is logged in otras and closed.
        if (!texto.isEmpty()) { // any further box is noted and closed
            otras << box->windowTitle();
            box->reject();
            return;
        }
        texto = box->text();
        for (auto* b : box->buttons())
            botones << b->text();
        if (box->defaultButton())
            predeterminado = box->defaultButton()->text();
        // Enter goes to whatever holds keyboard focus in the box, falling back to the box itself,
        // as a user's keypress would.
        QWidget* destino = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(destino, Qt::Key_Return);
        cerro_con_enter = !box->isVisible();
        if (!cerro_con_enter)
            box->reject(); // never leave the test waiting on the box
    });
    espera.start();
    v.recepcion_ui()._accion_checkout(r_);
    espera.stop();
    // Puts the recorder back before the remaining checks and the fixture's teardown.
    fijar_dialogos(&dialogos_);

    EXPECT_TRUE(cerro_con_enter);
    EXPECT_TRUE(otras.isEmpty()) << otras.join(", ").toStdString();
    EXPECT_EQ(texto, "ATENCIÓN: la estadía tiene $ 700,00 sin cobrar.\n\n¿Autoriza el check-out "
                     "dejando la deuda registrada?");
    // Sorting makes the check independent of the order the platform lays out the buttons.
    botones.sort();
    EXPECT_EQ(botones, (QStringList{"Cobrar ahora", "No", "Sí"}));
    // With No as the default, Enter refuses: the guest stays in, the payments window never opens
    // and the room stays OCUPADA.
    EXPECT_EQ(predeterminado, "No");
    EXPECT_EQ(estado(), "CHECK-IN");
    EXPECT_EQ(pagos(), nullptr);
    EXPECT_EQ(hotel_.estado_habitacion_hoy(hab_).codigo, "OCUPADA");
}

// Respuesta::otra picks the extra "Cobrar ahora" option. This opens the payments window while the
// reservation stays CHECK-IN.
TEST_F(SalidaConSaldo, cobrar_ahora_abre_los_cobros_y_al_cerrarlos_sigue_la_salida) {
    const Mostrado saldo{"con_opcion", "Saldo pendiente",
                         "ATENCIÓN: la estadía tiene $ 700,00 sin cobrar.\n\n¿Autoriza el "
                         "check-out dejando la deuda registrada?"};
    Quendal v(duenio_);
    dialogos_.responder(Respuesta::otra);
    v.recepcion_ui()._accion_checkout(r_);
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0], saldo);
    EXPECT_EQ(dialogos_.mostrados()[0].opcion, "Cobrar ahora");
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
    QWidget* w = pagos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(estado(), "CHECK-IN");

    // Part of it paid: the window shows the new figures; closing it asks again.
    w->findChild<QLineEdit*>("cobroLineEdit")->setText("500");
    // Collecting 500 of the 700 owed leaves 70000 - 50000 = 20000 centavos.
    pulsar(w, "registrarCobroButton");
    w = pagos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(finanzas_.balance_reserva(r_).saldo, 20000);
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::otra);
    // Closing the window asks the debt question again with the new $ 200,00. Answering otra again
    // keeps the payments window open.
    pulsar(w, "cerrarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].texto,
              "ATENCIÓN: la estadía tiene $ 200,00 sin cobrar.\n\n¿Autoriza el check-out dejando "
              "la deuda registrada?");
    EXPECT_EQ(estado(), "CHECK-IN");

    // All of it paid, closed by its title bar: no more talk of a debt.
    w = pagos();
    ASSERT_NE(w, nullptr);
    pulsar(w, "registrarCobroButton"); // the field starts at the balance
    w = pagos();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(finanzas_.balance_reserva(r_).saldo, 0);
    dialogos_.olvidar();
    // With the balance at 0, closing skips the debt question and goes straight to the check-out
    // and review questions.
    dialogos_.responder(Respuesta::si); // "Check-out"
    dialogos_.responder(Respuesta::no); // "Pendiente de revisión"
    w->close();
    procesar_eventos();
    std::vector<std::string> titulos;
    for (const auto& m : dialogos_.mostrados())
        titulos.push_back(m.titulo);
    EXPECT_EQ(titulos, (std::vector<std::string>{"Check-out", "Pendiente de revisión"}));
    EXPECT_EQ(estado(), "FINALIZADA");
    EXPECT_EQ(pagos(), nullptr);
}

// Without the collecting permission the question is a plain yes/no with No as the default.
// Answering no keeps the guest checked in.
TEST_F(SalidaConSaldo, quien_no_cobra_responde_si_o_no_y_el_no_es_lo_predeterminado) {
    const Usuario e = pruebas::crear_empleado(
        duenio_, "ana", std::set<std::string>{"checkout", "saldos_ver", "mapa"});
    Operaciones().abrir_turno("Ana", e.id);
    Quendal v(e);
    dialogos_.responder(Respuesta::no);
    v.recepcion_ui()._accion_checkout(r_);
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].tipo, "si_no"); // no "Cobrar ahora" without `cobros`
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
    EXPECT_EQ(estado(), "CHECK-IN");
}

TEST_F(SalidaConSaldo, el_detalle_de_la_habitacion_muestra_el_saldo_de_la_estadia) {
    // Room 102 is fully paid, 50000 of 50000, and contrasts with 101's 70000 still owed. Each
    // label must carry its own colour in the style sheet.
    const auto pagada = reservar(habitacion("102"), 0, 2, "Luis Gómez", 50000, 50000);
    hotel_.checkin(pagada);
    Quendal v(duenio_);
    const struct {
        const char* tile;
        const char* saldo;
        const char* color;
    } casos[] = {{"habitacion101Button", "Saldo pendiente de la estadía: $ 700,00", "#f87171"},
                 {"habitacion102Button", "Saldo pendiente de la estadía: $ 0,00", "#86efac"}};
    for (const auto& c : casos) {
        // The map is re-shown each round because the previous detail window is destroyed at the
        // end of the loop.
        v.mostrar_mapa();
        v.area()->findChild<QPushButton*>(c.tile)->click();
        procesar_eventos();
        QWidget* d = ventana("detalleHabitacionVentana");
        ASSERT_NE(d, nullptr) << c.tile;
        auto* l = d->findChild<QLabel*>("saldoLabel");
        ASSERT_NE(l, nullptr) << c.tile;
        EXPECT_EQ(l->text(), c.saldo);
        EXPECT_TRUE(l->styleSheet().contains(c.color)) << l->styleSheet().toStdString();
        // The detail is destroyed and events processed so the next round's lookup cannot find this
        // window.
        static_cast<ToplevelSeguro*>(d)->destroy();
        procesar_eventos();
    }
}

// The two charges raise the total to 1000 + 15 + 2,50 = 1017,50 and the balance to 1017,50 - 300 =
// 717,50. The origin MOVIL is listed as "Panel celular" and ORIGEN_ESCRITORIO as "Escritorio".
TEST_F(SalidaConSaldo, la_vista_de_la_reserva_lista_los_cargos_con_su_origen) {
    Operaciones().agregar_cargo(r_, "Frigobar", "15", "MOVIL");
    Operaciones().agregar_cargo(r_, "Lavandería", "2,50", ORIGEN_ESCRITORIO);
    Quendal v(duenio_);
    v.recepcion_ui().ver_reserva(r_);
    auto* w = ventana("detalleReservaVentana");
    ASSERT_NE(w, nullptr);
    const QString texto = w->findChild<QPlainTextEdit*>("detalleTextEdit")->toPlainText();
    EXPECT_TRUE(texto.contains("Total de estadía: $ 1.017,50\nPagado neto: $ 300,00\n"
                               "Saldo pendiente: $ 717,50\n"
                               "Cargos adicionales (incluidos en el total):\n"
                               "• Frigobar · $ 15,00 · Panel celular · 20/06/2024 12:00:00\n"
                               "• Lavandería · $ 2,50 · Escritorio · 20/06/2024 12:00:00\n\n"
                               "Observaciones: -"))
        << texto.toStdString();
}

} // namespace

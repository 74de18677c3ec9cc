// The end of the day at the desk: "MARCAR NO-SHOW" in the reservation list
// and view, the day's checklist with its actions and "Revisado" marks, and
// the closing of today's box going through the checklist first.
#include "main/teclado_prueba.h"
#include "soporte/recepcion_prueba.h"

#include "cierre_dia/cierre_dia.h"
#include "copias/copias.h"
#include "operaciones/operaciones.h"
#include "piezas_ui/arbol_hotel.h"
#include "soporte/lector_pdf.h"
#include "ventanas_seguras/ruta_texto.h"

#include <QLabel>

#include <chrono>
#include <map>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// The hotel on 20/06/2024 at 23:30 with the five things a night clerk must
// settle: Diego Paz, due today with a $ 300 deposit, did not come (101);
// Bruno Díaz should have left today and is still in 102; Carla Sosa left
// 103 today owing $ 500; the owner's shift is open; 104 waits for its
// revision. A checked copy was taken this morning.
class CierreDiaUI : public pruebas::Recepcion {
protected:
    // The scenario is built in time order, with the fixed clock moved before each step so that
    // every action is dated on its own day. The 102 stay is checked in two days back. The 103 stay
    // is checked in yesterday and checked out today. Today's box and the owner's shift are opened
    // in the morning, before the 101 booking, and a later test finds that booking's 30000-cent
    // income in today's box.
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101");
        h102_ = habitacion("102");
        h103_ = habitacion("103");
        h104_ = habitacion("104");
        a_las(-2, 10);
        // The stay runs from two days back (offset -2) to today (offset 0). Once it is checked in
        // and not checked out, it becomes the one departure still pending at night.
        salida_ = reservar(h102_, -2, 0, "Bruno Díaz");
        hotel_.checkin(salida_);
        a_las(-1, 10);
        // The stay runs from yesterday to tomorrow, with 50000 cents due. After today's checkout
        // at the next step, it is the stay that leaves owing $ 500,00.
        con_saldo_ = reservar(h103_, -1, 1, "Carla Sosa", 50000);
        hotel_.checkin(con_saldo_, 0, "Efectivo", true);
        a_las(0, 9);
        finanzas_.abrir_caja(std::int64_t{0});
        // The shift is opened for the owner's user id. For a user without that id, the checklist
        // offers the shifts page instead of closing the shift (see the permissions test).
        turno_ = Operaciones().abrir_turno("Marta", duenio_.id);
        // The booking runs from today to two days ahead, at 90000 cents with 30000 paid in
        // advance. That is the $ 300,00 which the no-show questions say is kept.
        vencida_ = reservar(h101_, 0, 2, "Diego Paz", 90000, 30000);
        // The checkout is dated today because the clock was moved back to 9:00. This makes the
        // stay one of today's departures with a balance.
        hotel_.checkout(con_saldo_);
        hotel_.poner_pendiente_revision(h104_, "Cambiar colchón");
        // The verified daily copy is what leaves the "copia" item LISTO. The assertion is fatal,
        // so every test stops here if the copy does not verify.
        ASSERT_TRUE(copia_automatica(MotivoCopia::diaria).verificada);
        // The clock is left at 23:30 of today. The audit timestamps "23:30:00", the "Revisado"
        // lines and the PDF file name all read this instant.
        a_las(0, 23, 30);
    }

    // Today plus `dias`, at hh:mm.
    static void a_las(int dias, int hora, int minuto = 0) {
        using namespace std::chrono;
        // The time point is the start of the stored day `dias` away from today, plus hours and
        // minutes. The injected clock always returns that same instant, so time never moves
        // between calls until a_las is called again.
        const auto t = system_clock::time_point(sys_days{fecha_desde_db(dia(dias))} + hours{hora} +
                                                minutes{minuto});
        fijar_reloj([t] { return t; });
    }

    // Each item's state label, by its code.
    static std::map<std::string, std::string> estados(Quendal& v) {
        // For each checklist item, this looks up the label named "estado" + CamelCase code +
        // "Label". For example, "llegadas_vencidas" is looked up as "estadoLlegadasVencidasLabel".
        // A missing label yields "(sin estado)", so a map comparison fails with a readable value
        // instead of dereferencing null.
        std::map<std::string, std::string> r;
        for (ItemCierre i : ITEMS_CIERRE) {
            const std::string codigo(codigo_item(i));
            auto* l = v.area()->findChild<QLabel*>(
                QString::fromStdString("estado" + camel(codigo) + "Label"));
            r[codigo] = l ? l->text().toStdString() : "(sin estado)";
        }
        return r;
    }
    // Underscores are dropped and the next character is upper-cased. The first character is also
    // upper-cased, so "turnos_cajas" becomes "TurnosCajas". Repeated or leading underscores add
    // nothing. The cast to unsigned char keeps std::toupper defined for non-ASCII bytes.
    static std::string camel(const std::string& codigo) {
        std::string r;
        bool mayuscula = true;
        for (char c : codigo) {
            if (c == '_') {
                mayuscula = true;
                continue;
            }
            r += mayuscula ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            mayuscula = false;
        }
        return r;
    }
    static std::map<std::string, std::string> todos(const std::string& estado) {
        std::map<std::string, std::string> r;
        for (ItemCierre i : ITEMS_CIERRE)
            r[std::string(codigo_item(i))] = estado;
        return r;
    }
    // Builds per-row button names from an action and an id. For example, boton("noShow", 7) gives
    // "noShow7Button".
    static QString boton(const char* accion, std::int64_t id) {
        return QStringLiteral("%1%2Button").arg(accion).arg(id);
    }
    // A failed ASSERT here only leaves this helper. Callers that must stop wrap it in
    // ASSERT_NO_FATAL_FAILURE. Events are processed after the click so that the dialogs and the
    // rebuilt page are in place before the next check.
    static void pulsar_nombre(Quendal& v, const QString& nombre) {
        auto* b = v.area()->findChild<QPushButton*>(nombre);
        ASSERT_NE(b, nullptr) << nombre.toStdString();
        b->click();
        procesar_eventos();
    }
    // The checklist, reached from the cash page.
    static void abrir_lista(Quendal& v) {
        // The checklist is reached through the cash page's button, as a clerk would reach it. The
        // title check confirms the page actually changed.
        v.mostrar_caja();
        pulsar(v.area(), "cierreDiaButton");
        ASSERT_EQ(v.titulo(), "Cierre del día");
    }
    // The state is read back from the service on every call, so it reflects actions taken through
    // the UI. The id must belong to an existing reservation.
    std::string estado(std::int64_t id) const { return hotel_.obtener_reserva(id)->estado; }

    // Ids are filled in by SetUp. They stay zero until then.
    std::int64_t h101_ = 0, h102_ = 0, h103_ = 0, h104_ = 0;
    std::int64_t vencida_ = 0, salida_ = 0, con_saldo_ = 0, turno_ = 0;
};

// SetUp leaves exactly five items pending. Invoices have nothing to settle, and the copy is LISTO
// because of the verified copy taken in SetUp.
const std::map<std::string, std::string> CINCO_PENDIENTES = {{"llegadas_vencidas", "PENDIENTE"},
                                                             {"salidas_pendientes", "PENDIENTE"},
                                                             {"saldos", "PENDIENTE"},
                                                             {"turnos_cajas", "PENDIENTE"},
                                                             {"habitaciones", "PENDIENTE"},
                                                             {"facturas", "LISTO"},
                                                             {"copia", "LISTO"}};

TEST_F(CierreDiaUI, la_lista_muestra_los_cinco_pendientes_y_cada_uno_se_resuelve_desde_ella) {
    Quendal v(duenio_);
    ASSERT_NO_FATAL_FAILURE(abrir_lista(v));
    EXPECT_EQ(estados(v), CINCO_PENDIENTES);
    EXPECT_EQ(v.area()->findChild<QLabel*>("resumenCierreLabel")->text(),
              "Quedan 5 puntos pendientes.");
    EXPECT_EQ(v.area()->findChild<QLabel*>("tituloLlegadasVencidasLabel")->text(),
              "Llegadas de hoy y anteriores sin check-in (1)");
    // Every row of the service's list is on the page, with its actions.
    QStringList textos;
    for (QLabel* l : v.area()->findChildren<QLabel*>())
        textos << l->text();
    for (const ItemLista& i : lista_cierre_dia().items)
        for (const FilaCierre& f : i.filas)
            EXPECT_TRUE(textos.contains(QString::fromStdString(f.texto))) << f.texto;
    // The overdue arrival gets four actions, the pending departure two, and the balance, shift and
    // room one each.
    for (const QString& nombre :
         {boton("checkin", vencida_), boton("fechas", vencida_), boton("cancelar", vencida_),
          boton("noShow", vencida_), boton("checkout", salida_), boton("fechas", salida_),
          boton("cobros", con_saldo_), boton("cerrarTurno", turno_), boton("revision", h104_)})
        EXPECT_NE(v.area()->findChild<QPushButton*>(nombre), nullptr) << nombre.toStdString();

    // The arrival that did not come: the question names it and keeps the deposit.
    dialogos_.responder(Respuesta::si);
    ASSERT_NO_FATAL_FAILURE(pulsar_nombre(v, boton("noShow", vencida_)));
    const Mostrado pregunta = dialogos_.de_tipo("si_no").back();
    EXPECT_EQ(pregunta.titulo, "Marcar no-show");
    EXPECT_EQ(pregunta.texto,
              "¿Marcar como no-show la reserva de Diego Paz?\nHabitación 101 · llegada 20/06/2024 "
              "· salida 22/06/2024\n\nLa habitación queda libre para esas fechas. Lo cobrado "
              "($ 300,00) queda registrado en la cuenta de la estadía y en la caja: no se "
              "devuelve.");
    // No is the default answer, so Enter alone on the question changes nothing. The mass-marking
    // test relies on this.
    EXPECT_EQ(pregunta.predeterminada, Respuesta::no);
    EXPECT_EQ(estado(vencida_), "NO-SHOW");
    ASSERT_EQ(v.titulo(), "Cierre del día") << "the list stays after each action";
    EXPECT_EQ(estados(v)["llegadas_vencidas"], "LISTO");

    // The guest still in the house checks out (nothing owed): confirm, no revision.
    dialogos_.responder(Respuesta::si);
    dialogos_.responder(Respuesta::no);
    ASSERT_NO_FATAL_FAILURE(pulsar_nombre(v, boton("checkout", salida_)));
    EXPECT_EQ(estado(salida_), "FINALIZADA");
    ASSERT_EQ(v.titulo(), "Cierre del día");
    EXPECT_EQ(estados(v)["salidas_pendientes"], "LISTO");

    // The balance is paid in the stay's payments window; closing it brings
    // the list back up to date.
    ASSERT_NO_FATAL_FAILURE(pulsar_nombre(v, boton("cobros", con_saldo_)));
    QWidget* pagos = ventana("pagosReservaDialogo");
    ASSERT_NE(pagos, nullptr);
    // The field is prefilled with the full 50000-cent balance, written as "500,00".
    EXPECT_EQ(pagos->findChild<QLineEdit*>("cobroLineEdit")->text(), "500,00");
    pulsar(pagos, "registrarCobroButton");
    // After the payment is registered, the window is shown again with the new figures. It is
    // looked up again rather than reusing the old pointer.
    pagos = ventana("pagosReservaDialogo"); // it opens again on the new figures
    ASSERT_NE(pagos, nullptr);
    pulsar(pagos, "cerrarButton");
    EXPECT_EQ(finanzas_.balance_reserva(con_saldo_).saldo, 0);
    ASSERT_EQ(v.titulo(), "Cierre del día");
    EXPECT_EQ(estados(v)["saldos"], "LISTO");

    // The shift closes with its report.
    ASSERT_NO_FATAL_FAILURE(pulsar_nombre(v, boton("cerrarTurno", turno_)));
    QWidget* turno = ventana("cerrarTurnoDialogo");
    ASSERT_NE(turno, nullptr);
    // The yes is queued for the confirmation that the action button asks for.
    dialogos_.responder(Respuesta::si);
    pulsar(turno, "accionButton");
    EXPECT_FALSE(Operaciones().turno_activo());
    ASSERT_EQ(v.titulo(), "Cierre del día");
    EXPECT_EQ(estados(v)["turnos_cajas"], "LISTO");

    // The room goes to the revision page, where it is enabled.
    ASSERT_NO_FATAL_FAILURE(pulsar_nombre(v, boton("revision", h104_)));
    // The revision action leaves the checklist. The room is enabled through the service, and the
    // checklist is shown again directly.
    EXPECT_NE(v.titulo(), "Cierre del día");
    hotel_.habilitar_revision(h104_);
    v.mostrar_cierre_dia();
    EXPECT_EQ(estados(v), todos("LISTO"));
    EXPECT_EQ(v.area()->findChild<QLabel*>("resumenCierreLabel")->text(),
              "✔ Nada pendiente: el día está listo para cerrar.");
    EXPECT_TRUE(dialogos_.de_tipo("error").empty());
    // Marked from the checklist, and audited so.
    const auto auditados = auditoria_no_show("2024-06-20");
    ASSERT_EQ(auditados.size(), 1u);
    EXPECT_EQ(auditados[0].origen, "CIERRE_DIA");
    EXPECT_EQ(auditados[0].usuario, "Dueña Marta");
}

TEST_F(CierreDiaUI, marcar_todas_como_no_show_libera_las_habitaciones_y_conserva_las_senas) {
    // A second overdue arrival is added in 105, from yesterday to two days ahead, at 40000 cents
    // and with nothing paid. That is why the total kept in the question is only the 101 deposit of
    // $ 300,00.
    const auto h105 = habitacion("105");
    a_las(-1, 10);
    const auto ayer = reservar(h105, -1, 2, "Eva Luna", 40000);
    a_las(0, 23, 30);
    // A later stay in the same room, from offset 3 to 4, is booked after the clock returns to
    // tonight. Marking all must leave it untouched.
    const auto futura = reservar(h105, 3, 4, "Gala Ríos");
    Quendal v(duenio_);
    ASSERT_NO_FATAL_FAILURE(abrir_lista(v));
    EXPECT_EQ(v.area()->findChild<QLabel*>("tituloLlegadasVencidasLabel")->text(),
              "Llegadas de hoy y anteriores sin check-in (2)");

    // The first answer refuses. It still counts as one of the two si_no questions checked below.
    dialogos_.responder(Respuesta::no); // Enter's answer: nothing changes
    pulsar(v.area(), "marcarTodasNoShowButton");
    EXPECT_EQ(estado(vencida_), "RESERVADA");
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "marcarTodasNoShowButton");
    const auto preguntas = dialogos_.de_tipo("si_no");
    ASSERT_EQ(preguntas.size(), 2u);
    EXPECT_EQ(preguntas[1].titulo, "Marcar todas como no-show");
    // The yesterday arrival is listed before today's, in order of arrival.
    EXPECT_EQ(preguntas[1].texto,
              "¿Marcar como no-show las 2 reservas que no llegaron?\n"
              "• Hab. 105 · Eva Luna · llegada 19/06/2024, salida 22/06/2024\n"
              "• Hab. 101 · Diego Paz · llegada 20/06/2024, salida 22/06/2024\n\n"
              "Las habitaciones quedan libres para esas fechas. Lo cobrado ($ 300,00 en total) "
              "queda registrado en la cuenta de cada estadía y en la caja: no se devuelve.");
    EXPECT_EQ(preguntas[1].predeterminada, Respuesta::no);
    EXPECT_EQ(estado(vencida_), "NO-SHOW");
    EXPECT_EQ(estado(ayer), "NO-SHOW");
    EXPECT_EQ(estado(futura), "RESERVADA") << "a stay still to come is left alone";
    EXPECT_EQ(estados(v)["llegadas_vencidas"], "LISTO");

    // The rooms are free for those dates again.
    EXPECT_NO_THROW(reservar(h101_, 0, 2, "Fabio Ruiz"));
    EXPECT_NO_THROW(reservar(h105, 0, 2, "Hugo Mar"));
    // The deposits stay in the stays' accounts and in the boxes.
    EXPECT_EQ(finanzas_.balance_reserva(vencida_).pagado, 30000);
    // All INGRESO movements of today's box tied to the 101 stay are added up. They must still
    // total the 30000-cent deposit after the no-show.
    std::int64_t en_caja = 0;
    for (const Movimiento& m : finanzas_.movimientos(finanzas_.caja_hoy()->id))
        if (m.reserva_id == vencida_ && m.tipo == "INGRESO")
            en_caja += m.importe_centavos;
    EXPECT_EQ(en_caja, 30000);
    // Who marked them, when and from where.
    const auto auditados = auditoria_no_show("2024-06-20");
    ASSERT_EQ(auditados.size(), 2u);
    for (const NoShowAuditado& a : auditados) {
        EXPECT_EQ(a.usuario, "Dueña Marta");
        EXPECT_EQ(a.usuario_id, duenio_.id);
        EXPECT_EQ(a.origen, "CIERRE_DIA");
        // Both marks carry the instant of the fixed clock, because a_las returns a constant time.
        EXPECT_EQ(a.fecha_hora, "2024-06-20 23:30:00");
    }
}

TEST_F(CierreDiaUI, el_no_show_se_marca_desde_la_lista_y_el_detalle_de_reservas) {
    const auto manana = reservar(h104_, 1, 2, "Gala Ríos");
    Quendal v(duenio_);
    // From the list: the selected stay, after the question.
    v.mostrar_reservas();
    auto* tabla = v.area()->findChild<ArbolHotel*>();
    ASSERT_NE(tabla, nullptr);
    // Scans the top-level rows for the one whose iid equals the id as text, and selects it. If no
    // row matches, the selection is unchanged.
    const auto seleccionar = [&](std::int64_t id) {
        for (int i = 0; i < tabla->topLevelItemCount(); ++i)
            if (ArbolHotel::iid(tabla->topLevelItem(i)) == QString::number(id))
                tabla->setCurrentItem(tabla->topLevelItem(i));
    };
    // A stay arriving tomorrow is refused with a warning, and no question is asked.
    seleccionar(manana);
    pulsar(v.area(), "noShowButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"advertencia", "Marcar no-show",
                        "La reserva llega el 21/06/2024: sólo puede marcarse como no-show desde "
                        "el día de llegada."}));
    tabla = v.area()->findChild<ArbolHotel*>();
    // A stay that already has a check-in is refused with its own warning.
    seleccionar(salida_);
    pulsar(v.area(), "noShowButton");
    EXPECT_EQ(dialogos_.mostrados().back().texto,
              "Sólo puede marcarse como no-show una reserva que todavía no hizo check-in.");
    // Answering no to the question leaves the stay RESERVADA.
    dialogos_.responder(Respuesta::no);
    seleccionar(vencida_);
    pulsar(v.area(), "noShowButton");
    EXPECT_EQ(estado(vencida_), "RESERVADA");

    // From the view: only for a stay whose arrival day has come; the view
    // closes once it is marked.
    v.recepcion_ui().ver_reserva(manana);
    procesar_eventos();
    // The detail view of tomorrow's arrival shows no no-show button. It is destroyed before the
    // next view opens so that the lookup by name finds the new one.
    EXPECT_EQ(ventana("detalleReservaVentana")->findChild<QPushButton*>("noShowButton"), nullptr);
    ventana<ToplevelSeguro>("detalleReservaVentana")->destroy();
    procesar_eventos();
    v.recepcion_ui().ver_reserva(vencida_);
    procesar_eventos();
    QWidget* vista = ventana("detalleReservaVentana");
    ASSERT_NE(vista, nullptr);
    // Confirming from the view marks the stay, closes the view and leaves the reservations page
    // showing.
    dialogos_.responder(Respuesta::si);
    pulsar(vista, "noShowButton");
    EXPECT_EQ(estado(vencida_), "NO-SHOW");
    EXPECT_EQ(ventana("detalleReservaVentana"), nullptr);
    EXPECT_EQ(v.titulo(), "Reservas");
    // The lookup is made without a date filter. It still finds a single mark, with origin
    // MOSTRADOR because it was made from the desk screens.
    const auto auditados = auditoria_no_show();
    ASSERT_EQ(auditados.size(), 1u);
    EXPECT_EQ(auditados[0].origen, "MOSTRADOR");
    EXPECT_EQ(auditados[0].reserva_id, vencida_);
}

TEST_F(CierreDiaUI, sin_el_permiso_de_no_show_no_hay_ninguna_accion_de_no_show) {
    // The user may cancel, check in, check out and close shifts, but holds no no-show permission.
    const Usuario ana = pruebas::crear_empleado(
        duenio_, "ana",
        std::set<std::string>{"reservas_ver", "reservas_cancelar", "checkin", "checkout",
                              "caja_ver", "turnos", "turnos_cerrar"});
    Quendal v(ana);
    v.mostrar_reservas();
    EXPECT_NE(v.area()->findChild<QPushButton*>("cancelarButton"), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("noShowButton"), nullptr);
    v.recepcion_ui().ver_reserva(vencida_);
    procesar_eventos();
    ASSERT_NE(ventana("detalleReservaVentana"), nullptr);
    EXPECT_EQ(ventana("detalleReservaVentana")->findChild<QPushButton*>("noShowButton"), nullptr);
    v.mostrar_cierre_dia();
    ASSERT_EQ(v.titulo(), "Cierre del día");
    // Cancel still appears on the checklist row, but both the per-row no-show and the mark-all
    // button are gone.
    EXPECT_NE(v.area()->findChild<QPushButton*>(boton("cancelar", vencida_)), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>(boton("noShow", vencida_)), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("marcarTodasNoShowButton"), nullptr);
    // Another user's shift: no closing of it here, the shifts page instead.
    EXPECT_EQ(v.area()->findChild<QPushButton*>(boton("cerrarTurno", turno_)), nullptr);
    EXPECT_NE(v.area()->findChild<QPushButton*>(boton("turnos", turno_)), nullptr);
    // What the page offers the owner, for comparison.
    Quendal duenio(duenio_);
    duenio.mostrar_cierre_dia();
    EXPECT_NE(duenio.area()->findChild<QPushButton*>(boton("noShow", vencida_)), nullptr);
    EXPECT_NE(duenio.area()->findChild<QPushButton*>("marcarTodasNoShowButton"), nullptr);
}

TEST_F(CierreDiaUI, cerrar_la_caja_pasa_por_la_lista_y_sigue_con_cada_punto_revisado) {
    // Closing the shift first leaves "turnos_cajas" LISTO. Four points remain, each with a count
    // of 1, as the warning lists.
    Operaciones().cerrar_turno("Sin novedades");
    Quendal v(duenio_);
    v.mostrar_caja();
    pulsar(v.area(), "cerrarCajaButton");
    ASSERT_EQ(v.titulo(), "Cierre del día");
    EXPECT_EQ(ventana("cerrarCajaDialogo"), nullptr);
    EXPECT_NE(v.area()->findChild<QFrame*>("avisoCierreFrame"), nullptr);
    auto* seguir = v.area()->findChild<QPushButton*>("cerrarCajaHoyButton");
    ASSERT_NE(seguir, nullptr);
    EXPECT_EQ(seguir->text(), "CONTINUAR CON EL CIERRE DE CAJA");

    // With points still open it says which, and stays.
    seguir->click();
    procesar_eventos();
    EXPECT_EQ(ventana("cerrarCajaDialogo"), nullptr);
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"advertencia", "Cierre del día",
                        "Antes de cerrar la caja, resolvé con su acción o marcá como «Revisado» "
                        "cada punto pendiente:\n"
                        "• Llegadas de hoy y anteriores sin check-in (1)\n"
                        "• Salidas de hoy y anteriores sin check-out (1)\n"
                        "• Estadías con saldo (salidas de hoy y en la casa) (1)\n"
                        "• Habitaciones por revisar (1)"}));

    // Each open point marked "Revisado": who and when show under it.
    for (const char* item : {"LlegadasVencidas", "SalidasPendientes", "Saldos", "Habitaciones"}) {
        pulsar_nombre(v, QStringLiteral("revisado%1Button").arg(item));
        EXPECT_EQ(v.area()->findChild<QLabel*>(QStringLiteral("revision%1Label").arg(item))->text(),
                  "Revisado por Dueña Marta el 20/06/2024 23:30:00 (pendientes entonces: 1).");
    }
    EXPECT_EQ(estados(v), (std::map<std::string, std::string>{{"llegadas_vencidas", "REVISADO"},
                                                              {"salidas_pendientes", "REVISADO"},
                                                              {"saldos", "REVISADO"},
                                                              {"turnos_cajas", "LISTO"},
                                                              {"habitaciones", "REVISADO"},
                                                              {"facturas", "LISTO"},
                                                              {"copia", "LISTO"}}));
    // With every open point marked REVISADO, the same button now opens the closing dialog, titled
    // with today's date.
    pulsar(v.area(), "cerrarCajaHoyButton");
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 20/06/2024");
}

TEST_F(CierreDiaUI, salir_cerrando_la_caja_pasa_por_la_lista_y_termina_tras_el_cierre) {
    Operaciones().cerrar_turno("");
    Quendal v(duenio_);
    v.show();
    // Answering yes to the open-box question on close sends the window to the checklist instead of
    // ending it, so it is not yet destroyed.
    dialogos_.responder(Respuesta::si); // "Caja del día aún abierta": close it and leave
    v.close();
    EXPECT_FALSE(v.destruida());
    ASSERT_EQ(v.titulo(), "Cierre del día");
    for (const char* item : {"LlegadasVencidas", "SalidasPendientes", "Saldos", "Habitaciones"})
        pulsar_nombre(v, QStringLiteral("revisado%1Button").arg(item));
    pulsar(v.area(), "cerrarCajaHoyButton");
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    // The counted amount is typed in before the confirmation is queued, so the action button
    // closes the box at once.
    cierre->findChild<QLineEdit*>("contadoLineEdit")->setText("300");
    dialogos_.responder(Respuesta::si); // "Confirmar cierre"
    pulsar(cierre, "accionButton");
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "CERRADA");
    // The close was asked for from quitting, so the program ends only after the box is closed.
    EXPECT_TRUE(v.destruida()) << "the program ends once the box is closed";
}

TEST_F(CierreDiaUI, con_todo_resuelto_cerrar_caja_abre_el_cierre_sin_la_lista) {
    Operaciones().cerrar_turno("");
    // Every point is settled through the services before the window exists. The cash page then
    // goes straight to the closing dialog, and the page stays "Caja diaria".
    marcar_no_shows_vencidos(duenio_);
    hotel_.checkout(salida_);
    finanzas_.registrar_pago_reserva(con_saldo_, std::int64_t{50000}, "Efectivo");
    hotel_.habilitar_revision(h104_);
    Quendal v(duenio_);
    v.mostrar_caja();
    pulsar(v.area(), "cerrarCajaButton");
    EXPECT_NE(ventana("cerrarCajaDialogo"), nullptr);
    EXPECT_EQ(v.titulo(), "Caja diaria");
}

TEST_F(CierreDiaUI, imprimir_parte_escribe_el_parte_del_dia_con_cada_fila_y_lo_abre) {
    Quendal v(duenio_);
    ASSERT_NO_FATAL_FAILURE(abrir_lista(v));
    pulsar(v.area(), "imprimirParteButton");
    // Opening the written file is recorded as an "aplicacion" dialog whose text is the file's
    // path.
    const auto abiertos = dialogos_.de_tipo("aplicacion");
    ASSERT_EQ(abiertos.size(), 1u);
    const std::filesystem::path ruta = ruta_de_texto(QString::fromStdString(abiertos[0].texto));
    // The file name comes from the fixed clock, as date and time with dashes.
    EXPECT_EQ(ruta.filename(), "parte_2024-06-20_23-30-00.pdf");
    const std::string texto = pruebas::unidas(pruebas::leer_pdf(ruta).lineas);
    // Every row that the service lists must appear in the PDF text under its heading.
    EXPECT_NE(texto.find("ORVESSA - PARTE DIARIO"), std::string::npos);
    for (const ItemLista& i : lista_cierre_dia().items)
        for (const FilaCierre& f : i.filas)
            EXPECT_NE(texto.find(f.texto), std::string::npos) << f.texto;
}

// The keyboard works the page as it works every page: Tab follows the
// reading order, Enter presses the focused button, and after each action the
// focus comes back where the clerk was.
TEST_F(CierreDiaUI, la_lista_se_recorre_y_se_resuelve_con_el_teclado) {
    using namespace pruebas;
    Quendal v(duenio_);
    v.show();
    v.activateWindow();
    procesar_eventos();
    v.mostrar_caja();
    procesar_eventos();
    auto* abrir = v.area()->findChild<QPushButton*>("cierreDiaButton");
    ASSERT_NE(abrir, nullptr);
    abrir->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_EQ(v.titulo(), "Cierre del día");
    // At most 60 Tabs are sent, so the loop ends even if the focus never reaches the button. The
    // assertion then reports it.
    for (int i = 0; i < 60 && nombre_foco() != "revisadoLlegadasVencidasButton"; ++i)
        tecla(Qt::Key_Tab);
    ASSERT_EQ(nombre_foco(), "revisadoLlegadasVencidasButton");
    // The item's row follows its heading, left to right.
    std::vector<std::string> recorrido;
    // Four Tabs after the item's "Revisado" button walk the row of the 101 arrival left to right.
    for (int i = 0; i < 4; ++i) {
        tecla(Qt::Key_Tab);
        recorrido.push_back(nombre_foco());
    }
    const std::string n = std::to_string(vencida_);
    EXPECT_EQ(recorrido,
              (std::vector<std::string>{"checkin" + n + "Button", "fechas" + n + "Button",
                                        "cancelar" + n + "Button", "noShow" + n + "Button"}));
    // Enter on the focused no-show button asks the question, and the queued yes confirms it.
    dialogos_.responder(Respuesta::si);
    tecla(Qt::Key_Return); // the no-show, confirmed
    EXPECT_EQ(estado(vencida_), "NO-SHOW");
    ASSERT_EQ(v.titulo(), "Cierre del día");
    // Its item is settled: the keyboard goes on to the next item's first button.
    EXPECT_EQ(nombre_foco(), "revisadoSalidasPendientesButton");
    tecla(Qt::Key_Return); // "Revisado"
    EXPECT_EQ(estados(v)["salidas_pendientes"], "REVISADO");
    // After the "Revisado" mark, focus moves on to the first action of the same item's row, the
    // checkout of the pending departure.
    EXPECT_EQ(nombre_foco(), "checkout" + std::to_string(salida_) + "Button");
}

} // namespace

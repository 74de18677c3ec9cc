/*
 * Drives the new-booking form through the reception UI and checks what it saves to the hotel and
 * finance stores. The FormReserva fixture seeds two first-floor rooms and fills widgets by object
 * name. Each test opens the form, either from a Quendal window or from the room map, presses
 * buttons, and compares the dialogs recorded by dialogos_ with the expected kinds, titles and
 * texts. Answers queued with dialogos_.responder go to the next yes/no questions in order.
 * dialogos_.olvidar clears the record, so a check sees only the dialogs of one step.
 */
#include "soporte/recepcion_prueba.h"

#include "operaciones/operaciones.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class FormReserva : public pruebas::Recepcion {
protected:
    // Every test starts with room 101 for two people and 102 for four, both on floor 1, and the
    // cash opened with 0.
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101", "1", 2);
        h102_ = habitacion("102", "1", 4);
        finanzas_.abrir_caja(0);
    }
    // Finds the booking window by its object name; the tests expect null once a save or a close
    // has removed it.
    static QWidget* form() { return ventana("nuevaReservaVentana"); }
    // A failed ASSERT here only returns from this helper, so the calling test keeps running with
    // the field left as it was.
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
    // Has no null check on the label, so it may only be called while the form is open.
    static QString elegida(QWidget* w) {
        return w->findChild<QLabel*>("habitacionElegidaLabel")->text();
    }
    // The padded first name is expected back as "Ana" in the first test, so the form trims it
    // before saving.
    void titular(QWidget* w, const char* personas) {
        escribir(w, "nombreLineEdit", "  Ana ");
        escribir(w, "apellidoLineEdit", "Pérez");
        escribir(w, "dniLineEdit", "30111222");
        escribir(w, "personasLineEdit", personas);
    }

    std::int64_t h101_ = 0;
    std::int64_t h102_ = 0;
};

TEST_F(FormReserva, una_reserva_con_sena_elige_tarjeta_suma_un_acompanante_y_cobra) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva();
    QWidget* w = form();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Nueva reserva");
    // Three people means the holder plus up to two companions, which is why the counter later says
    // "se esperan hasta 2" and three guests end up stored.
    titular(w, "3");
    pulsar(w, "buscarButton");
    EXPECT_EQ(w->findChild<QPushButton*>("tarjeta101Button"), nullptr); // capacity 2
    auto* tarjeta = w->findChild<QPushButton*>("tarjeta102Button");
    ASSERT_NE(tarjeta, nullptr);
    EXPECT_EQ(tarjeta->text(), "Habitación 102\nPiso 1 · Doble\nCapacidad: 4");
    EXPECT_EQ(elegida(w), "Habitación seleccionada: ninguna");
    pulsar(w, "tarjeta102Button");
    EXPECT_EQ(elegida(w), "Habitación seleccionada: Habitación 102 - Piso 1");
    // Selecting a card restyles it; the check only looks for the highlight color inside its
    // stylesheet.
    EXPECT_TRUE(tarjeta->styleSheet().contains("#1f6aa5"));

    pulsar(w, "agregarAcompananteButton");
    QWidget* a = ventana("acompananteVentana");
    ASSERT_NE(a, nullptr);
    // An empty companion is refused with an error and the dialog stays open, so the same window is
    // filled in next.
    pulsar(a, "agregarButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Acompañante", "Nombre y apellido son obligatorios."}));
    escribir(a, "nombreLineEdit", "Luis");
    escribir(a, "apellidoLineEdit", "Pérez");
    escribir(a, "dniLineEdit", "40111222");
    // The queued "no" answers the "add another?" question, so the dialog closes instead of
    // reopening for a second companion.
    dialogos_.responder(Respuesta::no);
    pulsar(a, "agregarButton");
    EXPECT_EQ(
        dialogos_.mostrados().back(),
        (Mostrado{"si_no", "Acompañantes",
                  "Acompañante agregado correctamente.\n\n¿Desea agregar otro acompañante?"}));
    EXPECT_EQ(ventana("acompananteVentana"), nullptr);
    EXPECT_EQ(w->findChild<QLabel*>("acompananteLabel")->text(), "1. Luis Pérez · DNI 40111222");
    EXPECT_EQ(w->findChild<QLabel*>("contadorLabel")->text(),
              "Acompañantes agregados: 1 · Según la cantidad total, se esperan hasta 2");
    pulsar(w, "agregarAcompananteButton");
    a = ventana("acompananteVentana");
    ASSERT_NE(a, nullptr);
    escribir(a, "nombreLineEdit", "Sol");
    escribir(a, "apellidoLineEdit", "Pérez");
    // This second companion reaches the expected two, so the form only informs and closes the
    // dialog instead of asking; no answer is queued for this step.
    pulsar(a, "agregarButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"informacion", "Acompañantes",
                        "Se completó la cantidad de acompañantes indicada."}));
    EXPECT_EQ(ventana("acompananteVentana"), nullptr);

    // The typed 1000 total and 300 deposit are expected as 100000 and 30000 cents in the balance
    // and the payment.
    escribir(w, "totalLineEdit", "1000");
    escribir(w, "senaLineEdit", "300");
    w->findChild<QComboBox*>("metodoComboBox")->setCurrentText("Tarjeta");
    // Clearing first lets the check below require exactly one dialog, so neither the
    // missing-companion nor the zero-price question may appear.
    dialogos_.olvidar();
    pulsar(w, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Reserva", "Reserva creada correctamente."}}));
    EXPECT_EQ(form(), nullptr);
    // After a successful save the main window switches to the bookings view.
    EXPECT_EQ(v.titulo(), "Reservas");
    const auto lista = hotel_.listar_reservas();
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].habitacion_id, h102_);
    EXPECT_EQ(lista[0].nombre, "Ana");
    // No dates were typed, so the stored stay is expected to run from dia(0) to dia(1).
    EXPECT_EQ(lista[0].fecha_entrada, dia(0));
    EXPECT_EQ(lista[0].fecha_salida, dia(1));
    // Ana plus Luis and Sol.
    EXPECT_EQ(hotel_.huespedes_de_reserva(lista[0].id).size(), 3u);
    const auto pagos = finanzas_.pagos_reserva(lista[0].id);
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0].importe_centavos, 30000);
    EXPECT_EQ(pagos[0].metodo, "Tarjeta");
    EXPECT_EQ(finanzas_.balance_reserva(lista[0].id).total, 100000);
}

TEST_F(FormReserva, el_dialogo_de_acompanante_deja_margen_alrededor_de_sus_campos) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva();
    QWidget* w = form();
    ASSERT_NE(w, nullptr);
    escribir(w, "personasLineEdit", "2");
    pulsar(w, "agregarAcompananteButton");
    QWidget* a = ventana("acompananteVentana");
    ASSERT_NE(a, nullptr);
    // Events are processed so the layout has given the dialog's children their final geometry
    // before it is measured.
    procesar_eventos();
    // No label, entry or button touches the window's edges.
    const auto campos = a->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Only direct children are checked, at least nine of them; hidden ones are skipped because
    // they take no place on screen.
    ASSERT_GE(campos.size(), 9);
    for (const QWidget* c : campos) {
        if (!c->isVisible())
            continue;
        const QRect g = c->geometry();
        // Margins are 16 pixels left and right and 12 at the top; the bottom edge is not checked.
        EXPECT_GE(g.left(), 16) << c->objectName().toStdString();
        EXPECT_GE(g.top(), 12) << c->objectName().toStdString();
        EXPECT_LE(g.right(), a->width() - 16) << c->objectName().toStdString();
    }
}

TEST_F(FormReserva, faltan_acompanantes_y_reserva_sin_importe_se_preguntan_y_el_no_corta) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva();
    QWidget* w = form();
    ASSERT_NE(w, nullptr);
    // Two people with no companion registered and no total typed, so saving raises both questions.
    titular(w, "2");
    pulsar(w, "buscarButton");
    pulsar(w, "tarjeta101Button");
    const Mostrado faltan{"si_no", "Faltan acompañantes",
                          "Indicó 2 personas, pero faltan registrar 1 acompañante(s).\n\n¿Desea "
                          "guardar la reserva de todas formas?"};
    const Mostrado sin_importe{"si_no", "Reserva sin importe",
                               "El total de la estadía quedó en $0.\n\n¿Desea guardar la reserva "
                               "sin precio?"};
    struct Caso {
        std::vector<Respuesta> respuestas;
        std::vector<Mostrado> preguntas;
        std::size_t reservas;
    };
    // The three cases share one form. Each save consumes the queued answers in order: "no" stops
    // at the first question, "yes, no" stops at the zero-price question, and "yes, yes" saves and
    // shows the confirmation.
    const Caso casos[] = {
        {{Respuesta::no}, {faltan}, 0},
        {{Respuesta::si, Respuesta::no}, {faltan, sin_importe}, 0},
        {{Respuesta::si, Respuesta::si},
         {faltan, sin_importe, {"informacion", "Reserva", "Reserva creada correctamente."}},
         1},
    };
    for (const auto& c : casos) {
        dialogos_.olvidar();
        for (auto r : c.respuestas)
            dialogos_.responder(r);
        pulsar(w, "guardarButton");
        EXPECT_EQ(dialogos_.mostrados(), c.preguntas);
        EXPECT_EQ(hotel_.listar_reservas().size(), c.reservas);
        // A stay without price is never saved by Enter.
        for (const auto& m : dialogos_.mostrados()) {
            if (m.titulo != "Reserva") {
                // The zero-price question must default to no; the missing-companion question
                // defaults to yes.
                EXPECT_EQ(m.predeterminada,
                          m.titulo == "Reserva sin importe" ? Respuesta::no : Respuesta::si)
                    << m.titulo;
            }
        }
    }
    // The booking saved in the third case kept its zero total.
    EXPECT_EQ(hotel_.listar_reservas().at(0).total_centavos, 0);
}

TEST_F(FormReserva, las_comprobaciones_del_guardado_van_en_orden) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva();
    QWidget* w = form();
    ASSERT_NE(w, nullptr);
    // Each call clears the record, presses save and expects exactly one error, so the order of the
    // calls below fixes the order of the checks.
    const auto error = [&](const char* texto) {
        dialogos_.olvidar();
        pulsar(w, "guardarButton");
        EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"error", "Error", texto}}));
    };
    // With nothing filled in, the missing room is reported before anything else.
    error("Busque disponibilidad y seleccione una habitación.");
    pulsar(w, "buscarButton");
    pulsar(w, "tarjeta101Button");
    escribir(w, "personasLineEdit", "0");
    // A count of 0 is rejected before the empty holder name is looked at.
    error("Ingrese una cantidad de personas válida.");
    escribir(w, "personasLineEdit", "1");
    error("Nombre y apellido del titular son obligatorios.");
    titular(w, "1");
    escribir(w, "totalLineEdit", "100");
    escribir(w, "senaLineEdit", "200");
    // A deposit of 200 over a total of 100 is refused; none of these four attempts saved a
    // booking.
    error("La seña no puede superar el importe total de la estadía.");
    EXPECT_TRUE(hotel_.listar_reservas().empty());

    dialogos_.olvidar();
    // A booking for one person has no place for companions, so only an informational message shows
    // and no dialog opens.
    pulsar(w, "agregarAcompananteButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Acompañantes",
                                      "La reserva está configurada para una sola persona."}}));
    EXPECT_EQ(ventana("acompananteVentana"), nullptr);

    dialogos_.olvidar();
    // Asking to open the form again while it is shown only warns; no second window opens.
    v.recepcion_ui().form_reserva();
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Ventana abierta",
                                      "Ya se encuentra una ventana de nueva reserva abierta."}}));
}

TEST_F(FormReserva, quien_no_cobra_reserva_sin_sena_pero_no_con_ella) {
    // The employee may see and create bookings; the error below shows that charging a deposit
    // needs more than these two permissions.
    const Usuario e = pruebas::crear_empleado(
        duenio_, "ana", std::set<std::string>{"reservas_ver", "reservas_crear"});
    Operaciones().abrir_turno(e.nombre, e.id);
    Quendal v(e);
    v.recepcion_ui().form_reserva();
    QWidget* w = form();
    ASSERT_NE(w, nullptr);
    titular(w, "1");
    pulsar(w, "buscarButton");
    pulsar(w, "tarjeta101Button");
    escribir(w, "totalLineEdit", "1000");
    escribir(w, "senaLineEdit", "100");
    pulsar(w, "guardarButton");
    EXPECT_EQ(
        dialogos_.mostrados().back(),
        (Mostrado{"error", "Error", "Tu usuario puede crear reservas, pero no cobrar señas."}));
    EXPECT_TRUE(hotel_.listar_reservas().empty());
    // With a deposit of 0 there is nothing to charge, and the same form saves.
    escribir(w, "senaLineEdit", "0");
    pulsar(w, "guardarButton");
    EXPECT_EQ(hotel_.listar_reservas().size(), 1u);
}

TEST_F(FormReserva, desde_el_mapa_la_habitacion_llega_elegida_o_se_avisa_que_no_esta_libre) {
    Quendal v(duenio_);
    // The tile of the free room opens its detail window. Its new-booking button closes the detail
    // and opens the form with 101 already chosen and no dialog shown.
    auto* baldosa = v.area()->findChild<QPushButton*>("habitacion101Button");
    ASSERT_NE(baldosa, nullptr);
    baldosa->click();
    procesar_eventos();
    pulsar(ventana("detalleHabitacionVentana"), "nuevaReservaButton");
    EXPECT_EQ(ventana("detalleHabitacionVentana"), nullptr);
    QWidget* w = form();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(elegida(w), "Habitación seleccionada: Habitación 101 - Piso 1");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    // Closing through the window's own close callback and processing events removes it, so the
    // next form_reserva is not refused as already open.
    ventana<ToplevelSeguro>("nuevaReservaVentana")->cierre()();
    procesar_eventos();

    // Once 101 is booked for the same night, opening the form for it leaves no room chosen and
    // explains why, since 102 is still free.
    reservar(h101_, 0, 1, "Otra Persona");
    v.recepcion_ui().form_reserva(h101_);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(elegida(form()), "Habitación seleccionada: ninguna");
    EXPECT_EQ(dialogos_.mostrados().back().titulo, "Habitación no disponible");
    ventana<ToplevelSeguro>("nuevaReservaVentana")->cierre()();
    procesar_eventos();

    // With both rooms taken, the form shows a no-free-rooms label and only the warning, not the
    // unavailable-room message.
    reservar(h102_, 0, 1, "Tercera Persona");
    dialogos_.olvidar();
    v.recepcion_ui().form_reserva(h101_);
    ASSERT_NE(form(), nullptr);
    EXPECT_NE(form()->findChild<QLabel*>("sinLibresLabel"), nullptr);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Sin disponibilidad",
                                      "La habitación seleccionada en el mapa no puede reservarse "
                                      "en esas fechas. Revise sus reservas ya existentes o "
                                      "cambie el período."}}));
}

} // namespace

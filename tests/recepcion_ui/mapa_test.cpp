/*
 * Checks the room map shown by the Quendal main window: each room's tile, the day's summary
 * counters, the floor headings and the room detail window. The Mapa fixture builds one room for
 * each state of the day, with bookings placed by day offsets from today. Each test builds a fresh
 * Quendal after setting up the hotel, finds tiles and labels by object name, and reads tile texts
 * with their line breaks flattened by leido.
 */
#include "soporte/recepcion_prueba.h"

#include "botones_legibles/boton_legible.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// What a tile reads, with the button's own line breaks taken out.
QString leido(const QPushButton* b) {
    // Each line break becomes one space, so the expected tile texts below are written as single
    // lines.
    return b->text().replace('\n', ' ');
}

class Mapa : public pruebas::Recepcion {
protected:
    // One room in every state of the day, on the floors 1, 2, 10 and PB.
    void hotel_completo() {
        habitacion("101");
        const auto ocupada = habitacion("102");
        const auto hoy = habitacion("103");
        habitacion("104");
        const auto uno = habitacion("201", "2");
        const auto dos = habitacion("202", "2");
        const auto futura = habitacion("203", "2");
        habitacion("PB1", "PB");
        const auto revision = habitacion("PB2", "PB");
        habitacion("1001", "10");
        finanzas_.abrir_caja(0);
        // 102 is checked in for two nights from today and shows as occupied. 103 arrives today.
        // 201 and 202 arrive in one and two days and show as near. 203 arrives in ten days and
        // shows as future.
        hotel_.checkin(reservar(ocupada, 0, 2, "Ana Pérez"));
        reservar(hoy, 0, 1, "Bruno Díaz");
        reservar(uno, 1, 3, "Carla Gómez");
        reservar(dos, 2, 4, "Dario Luna");
        reservar(futura, 10, 12, "Elsa Ruiz");
        // PB2 has an arrival today but is then put under review; the map reports it as pending,
        // with an arrival-today alert. 101, 104, PB1 and 1001 stay free.
        reservar(revision, 0, 2, "Fabio Sosa");
        hotel_.poner_pendiente_revision(revision, "Pérdida de agua", "Revisar la canilla");
    }
    static QPushButton* tile(const Quendal& v, const QString& numero) {
        // Tiles are named "habitacion" + number + "Button", e.g. habitacionPB2Button.
        return v.area()->findChild<QPushButton*>("habitacion" + numero + "Button");
    }
    static QPlainTextEdit* detalle() {
        auto* w = ventana("detalleHabitacionVentana");
        // Returns null when the detail window is not open, so tests assert on it before using it.
        return w ? w->findChild<QPlainTextEdit*>("detalleTextEdit") : nullptr;
    }
};

TEST_F(Mapa, cada_estado_del_dia_tiene_su_color_y_su_texto) {
    hotel_completo();
    Quendal v(duenio_);
    ASSERT_EQ(v.titulo(), "Mapa del hotel");
    struct Caso {
        const char* numero;
        const char* texto;
        const char* color;
    };
    // 104 and 1001 are not listed and are free like 101. Note "faltan 1 día" in the singular
    // against "2 días". Each case checks the flattened text and that the stylesheet contains the
    // state's color.
    const Caso casos[] = {
        {"101", "Habitación 101 Disponible", "#1f9d55"},
        {"102", "Habitación 102 Ocupada Ana Pérez", "#b8322a"},
        {"103", "Habitación 103 Reserva para hoy Bruno Díaz", "#c56a12"},
        {"201", "Habitación 201 Reserva próxima Ingreso: 21/06/2024 · faltan 1 día", "#b7791f"},
        {"202", "Habitación 202 Reserva próxima Ingreso: 22/06/2024 · faltan 2 días", "#b7791f"},
        {"203", "Habitación 203 Reserva futura Ingreso: 30/06/2024", "#315a8a"},
        {"PB1", "Habitación PB1 Disponible", "#1f9d55"},
        {"PB2", "Habitación PB2 Pendiente de revisión ⚠ LLEGADA HOY", "#6b7280"},
    };
    for (const auto& c : casos) {
        auto* b = tile(v, c.numero);
        ASSERT_NE(b, nullptr) << c.numero;
        EXPECT_EQ(leido(b).toStdString(), c.texto);
        EXPECT_TRUE(b->styleSheet().contains(c.color)) << c.numero;
    }
}

TEST_F(Mapa, el_resumen_los_pisos_y_la_alerta_de_revision_salen_del_dia) {
    hotel_completo();
    Quendal v(duenio_);
    const auto numero = [&](const char* nombre) {
        return v.area()->findChild<QLabel*>(nombre)->text();
    };
    // Ten rooms in total. The seven available are 101, 104, 1001 and PB1 plus the near and future
    // bookings 201, 202 and 203.
    EXPECT_EQ(numero("resumenTotalLabel"), "10");
    EXPECT_EQ(numero("resumenDisponiblesLabel"), "7"); // free, near and future
    EXPECT_EQ(numero("resumenOcupadasLabel"), "1");
    // Arrivals count the check-in already done today (Ana); pending review counts PB2.
    EXPECT_EQ(numero("resumenLlegadasLabel"), "1");
    EXPECT_EQ(numero("resumenPendientesLabel"), "1");
    QStringList pisos;
    for (auto* l : v.area()->findChildren<QLabel*>("pisoLabel"))
        pisos << l->text();
    // Floors come as 1, 2, 10, PB: 10 follows 2, not 1 as plain text ordering would put it, and PB
    // goes last.
    EXPECT_EQ(pisos, (QStringList{"Piso 1", "Piso 2", "Piso 10", "Piso PB"}));
    auto* alerta = v.area()->findChild<QLabel*>("alertaRevisionLabel");
    ASSERT_NE(alerta, nullptr);
    // The alert counts the rooms under review with an arrival today and names each room with its
    // guest.
    EXPECT_EQ(alerta->text(), "⚠ 1 habitación(es) PENDIENTES DE REVISIÓN con llegada HOY\n"
                              "Hab. PB2 · Fabio Sosa");
}

TEST_F(Mapa, junto_a_las_llegadas_de_hoy_muestra_las_que_faltan_llegar) {
    hotel_completo(); // due today: Bruno (103) and Fabio (PB2); Ana already in
    // A booking for today that was cancelled must count neither as an arrival nor as still to
    // come.
    const auto cancelada = reservar(habitacion("105"), 0, 1, "Gala Paz");
    hotel_.cancelar_reserva(cancelada);
    struct Caso {
        const char* paso;
        const char* llegadas;
        const char* por_llegar;
    };
    const auto leer = [](const Quendal& v, const char* nombre) {
        auto* l = v.area()->findChild<QLabel*>(nombre);
        return l ? l->text().toStdString() : std::string("(sin etiqueta)");
    };
    const auto bruno = hotel_.listar_reservas(false, "Bruno").front().id;
    // Before any new check-in there is one arrival (Ana) and two still to come (Bruno and Fabio).
    // After Bruno checks in, the counts are 2 and 1. A new Quendal is built on each pass so the
    // counters are read from the current hotel state.
    for (const Caso& c : {Caso{"antes", "1", "Por llegar hoy: 2"},
                          Caso{"Bruno ingresa", "2", "Por llegar hoy: 1"}}) {
        SCOPED_TRACE(c.paso);
        // The check-in happens inside the loop, so the second pass sees the first pass's hotel
        // plus Bruno's arrival.
        if (std::string_view(c.paso) == "Bruno ingresa")
            hotel_.checkin(bruno);
        Quendal v(duenio_);
        EXPECT_EQ(leer(v, "resumenLlegadasLabel"), c.llegadas);
        EXPECT_EQ(leer(v, "resumenPorLlegarLabel"), c.por_llegar);
        // In the same card as "Llegadas hoy".
        auto* tarjeta = v.area()->findChild<QWidget*>("resumenLlegadasFrame");
        ASSERT_NE(tarjeta, nullptr);
        EXPECT_NE(tarjeta->findChild<QLabel*>("resumenPorLlegarLabel"), nullptr);
    }
}

TEST_F(Mapa, sin_habitaciones_el_resumen_queda_en_cero_y_lo_dice) {
    Quendal v(duenio_);
    // With no rooms the total is 0, the note about upcoming bookings is still shown, an empty-map
    // message appears, and there is no review alert.
    EXPECT_EQ(v.area()->findChild<QLabel*>("resumenTotalLabel")->text(), "0");
    EXPECT_NE(v.area()->findChild<QLabel*>("notaProximasLabel"), nullptr);
    auto* vacio = v.area()->findChild<QLabel*>("sinHabitacionesLabel");
    ASSERT_NE(vacio, nullptr);
    EXPECT_EQ(vacio->text(), "Todavía no hay habitaciones cargadas.\nIngresá a 'Agregar "
                             "habitaciones' para crear el mapa del hotel.");
    EXPECT_EQ(v.area()->findChild<QLabel*>("alertaRevisionLabel"), nullptr);
}

TEST_F(Mapa, las_baldosas_por_fila_dependen_del_ancho_de_la_ventana) {
    for (const char* n : {"101", "102", "103", "104"})
        habitacion(n);
    struct Caso {
        int ancho;
        int fila;
        int columna;
    };
    // Four tiles fit in a row from a width of 1180. At 1179, tile 104 wraps to row 1, column 0; at
    // 1180 it stays in row 0, column 3.
    for (const Caso c : {Caso{1179, 1, 0}, Caso{1180, 0, 3}}) {
        Quendal v(duenio_);
        // The map is shown again after resizing and events are processed, so it is laid out at the
        // new width before the grid is read.
        v.resize(c.ancho, 840);
        ASSERT_EQ(v.width(), c.ancho);
        v.mostrar_mapa();
        procesar_eventos();
        auto* b = tile(v, "104");
        ASSERT_NE(b, nullptr);
        // The tile grid is taken as the second item of the layout of the tile's parent widget.
        auto* grilla = qobject_cast<QGridLayout*>(b->parentWidget()->layout()->itemAt(1)->layout());
        ASSERT_NE(grilla, nullptr);
        int fila = -1, columna = -1, f2 = 0, c2 = 0;
        grilla->getItemPosition(grilla->indexOf(b), &fila, &columna, &f2, &c2);
        EXPECT_EQ(fila, c.fila) << c.ancho;
        EXPECT_EQ(columna, c.columna) << c.ancho;
    }
}

TEST_F(Mapa, el_detalle_de_una_habitacion_ocupada_ofrece_el_check_out_segun_el_permiso) {
    hotel_completo();
    const Usuario sin_checkout =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"mapa", "reservas_crear"});
    struct Caso {
        Usuario usuario;
        bool checkout;
    };
    // The owner gets a check-out button; an employee allowed only the map and creating bookings
    // does not. Either way an occupied room offers no new booking, and close removes the window.
    for (const auto& c : {Caso{duenio_, true}, Caso{sin_checkout, false}}) {
        Quendal v(c.usuario);
        tile(v, "102")->click();
        procesar_eventos();
        ASSERT_NE(detalle(), nullptr);
        const QString texto = detalle()->toPlainText();
        // Only the start of the detail is compared. A holder with no DNI or phone shows "-" for
        // both.
        EXPECT_TRUE(
            texto.startsWith("HUÉSPED ALOJADO ACTUALMENTE\n================================\n"
                             "Titular: Ana Pérez\nDNI: -\nCelular: -\n"
                             "Ingreso previsto: 20/06/2024\nSalida prevista: 22/06/2024\n"
                             "Cantidad de personas: 1\n\nHuéspedes registrados:\n"
                             "- Ana Pérez (Titular)\n\nObservaciones: -\n"))
            << texto.toStdString();
        auto* win = ventana("detalleHabitacionVentana");
        EXPECT_EQ(win->windowTitle(), "Habitación 102");
        EXPECT_EQ(win->findChild<QPushButton*>("checkoutButton") != nullptr, c.checkout);
        EXPECT_EQ(win->findChild<QPushButton*>("nuevaReservaButton"), nullptr);
        EXPECT_NE(win->findChild<QPushButton*>("cerrarButton"), nullptr);
        pulsar(win, "cerrarButton");
        EXPECT_EQ(ventana("detalleHabitacionVentana"), nullptr);
    }
}

TEST_F(Mapa, una_habitacion_en_revision_con_llegada_hoy_se_habilita_desde_su_detalle) {
    hotel_completo();
    Quendal v(duenio_);
    tile(v, "PB2")->click();
    procesar_eventos();
    ASSERT_NE(detalle(), nullptr);
    // The arrival-today warning comes before the review section and its reason.
    EXPECT_TRUE(detalle()->toPlainText().startsWith(
        "⚠ ATENCIÓN: ESTA HABITACIÓN TIENE UNA RESERVA CON INGRESO HOY.\n"
        "Debe revisarla y habilitarla antes de realizar el check-in.\n\n"
        "HABITACIÓN PENDIENTE DE REVISIÓN\n================================\n"
        "Motivo: Pérdida de agua\n"))
        << detalle()->toPlainText().toStdString();
    EXPECT_TRUE(detalle()->toPlainText().contains("\n\nObservación:\nRevisar la canilla\n\n"
                                                  "ATENCIÓN: NO ASIGNAR EN LAS FECHAS QUE "
                                                  "FIGURAN ABAJO."));
    auto* win = ventana("detalleHabitacionVentana");
    // A room under review offers no new booking.
    EXPECT_EQ(win->findChild<QPushButton*>("nuevaReservaButton"), nullptr);
    const auto pb2 = hotel_.listar_habitaciones("PB2").at(0).id;

    // Answering no to the confirmation keeps the room pending and the window open.
    dialogos_.responder(Respuesta::no);
    pulsar(win, "revisadaButton");
    EXPECT_EQ(hotel_.estado_habitacion_hoy(pb2).codigo, "PENDIENTE_REVISION");
    ASSERT_NE(ventana("detalleHabitacionVentana"), nullptr);

    // Answering yes clears the review. The room falls back to its booking for today, the window
    // closes, and the tile on the same Quendal is redrawn.
    dialogos_.responder(Respuesta::si);
    pulsar(win, "revisadaButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"si_no", "Habitación revisada",
                        "¿Confirmar que la habitación PB2 ya fue revisada/limpiada y puede volver "
                        "a utilizarse?"}));
    EXPECT_EQ(hotel_.estado_habitacion_hoy(pb2).codigo, "RESERVADA_HOY");
    EXPECT_EQ(ventana("detalleHabitacionVentana"), nullptr);
    EXPECT_EQ(leido(tile(v, "PB2")).toStdString(), "Habitación PB2 Reserva para hoy Fabio Sosa");
}

TEST_F(Mapa, una_habitacion_libre_sin_reservas_lo_dice_y_ofrece_nueva_reserva) {
    const auto id = habitacion("101");
    Quendal v(duenio_);
    // The detail can also be opened directly by room id, without clicking a tile.
    v.recepcion_ui().detalle_habitacion(id);
    ASSERT_NE(detalle(), nullptr);
    EXPECT_EQ(detalle()->toPlainText(),
              "La habitación está disponible y no tiene reservas pendientes.");
    auto* win = ventana("detalleHabitacionVentana");
    EXPECT_EQ(win->findChild<QLabel*>("estadoLabel")->text(), "Estado actual: Disponible");
    // A free room offers a new booking but no check-in.
    EXPECT_NE(win->findChild<QPushButton*>("nuevaReservaButton"), nullptr);
    EXPECT_EQ(win->findChild<QPushButton*>("checkinButton"), nullptr);
}

} // namespace

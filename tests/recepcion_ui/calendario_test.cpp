/*
 * Drives the occupancy calendar page and checks the results. This covers how stays are drawn as
 * bars or same-day marks, what a cell reports in its tooltip, and opening reservations or the
 * new-reservation form by mouse and keyboard. It also covers out-of-service blocks, how bar text
 * is fitted to its width, moving and resizing the shown period, and the permission gate. The
 * fixture shows a real window at a fixed size so that cell geometry from centro_de and celda_en
 * matches what is painted. Cells are addressed by room id and a dia(offset) date from the
 * fixture's today, 20/06/2024 in the expected texts. The tests act with QTest and then inspect
 * opened windows, recorded dialogs and the stored hotel state.
 */
#include "soporte/recepcion_prueba.h"

#include "recepcion_ui/vista_calendario.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class CalendarioPagina : public pruebas::Recepcion {
protected:
    // Rooms 101 and 102 on floor 1, 201 on floor 2; a stay in 101 from tomorrow.
    void hotel_chico() {
        h101_ = habitacion("101");
        h102_ = habitacion("102");
        h201_ = habitacion("201", "2");
        // A stay from day 1 to day 4 totalling 90000 centavos, shown as a $ 900,00 balance since
        // nothing is paid.
        reserva_ = reservar(h101_, 1, 4, "Ana Pérez", 90000);
    }
    // The window on a laptop's screen, showing the calendar.
    static void abrir(Quendal& v) {
        // A fixed laptop-sized window gives the view a known layout, so pixel positions taken from
        // it are valid.
        v.resize(1366, 768);
        v.show();
        v.mostrar_calendario();
        procesar_eventos();
    }
    static VistaCalendario* vista(const Quendal& v) {
        return v.area()->findChild<VistaCalendario*>("calendarioVista");
    }
    // A failed ASSERT here only returns from the helper, so the calling test keeps running after
    // the failure is reported.
    static void doble_clic(VistaCalendario* c, std::int64_t habitacion, const std::string& fecha) {
        ASSERT_NE(c, nullptr);
        const auto punto = c->centro_de(habitacion, fecha);
        // centro_de has no value when it finds no cell for that room and date.
        ASSERT_TRUE(punto) << fecha;
        QTest::mouseDClick(c->viewport(), Qt::LeftButton, Qt::NoModifier, *punto);
        procesar_eventos();
    }

    std::int64_t h101_ = 0, h102_ = 0, h201_ = 0, reserva_ = 0;
};

// Days 1 and 3 of the day 1 to 4 stay belong to its bar. Day 4 is the departure day and is free.
TEST_F(CalendarioPagina, doble_clic_en_una_barra_abre_la_reserva) {
    hotel_chico();
    Quendal v(duenio_);
    abrir(v);
    EXPECT_EQ(v.titulo(), "Calendario de ocupación");
    auto* c = vista(v);
    ASSERT_NE(c, nullptr);
    // Every day of the stay belongs to its bar; the departure day is free.
    for (int d : {1, 3}) {
        const auto celda = c->celda_en(*c->centro_de(h101_, dia(d)));
        ASSERT_TRUE(celda && celda->reserva) << d;
        EXPECT_EQ(celda->reserva->id, reserva_);
        EXPECT_TRUE(c->texto_ayuda(*celda).startsWith("Ana Pérez\nHabitación 101 · Reservada\n"
                                                      "Check-in: 21/06/2024\nCheck-out: "
                                                      "24/06/2024\nPersonas: 1\nSaldo: $ 900,00"))
            << c->texto_ayuda(*celda).toStdString();
    }
    EXPECT_EQ(c->celda_en(*c->centro_de(h101_, dia(4)))->reserva, nullptr);

    // Double-clicking an occupied day opens the reservation's detail, not a new-reservation form.
    doble_clic(c, h101_, dia(2));
    auto* detalle = ventana("detalleReservaVentana");
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(detalle->findChild<QPlainTextEdit*>("detalleTextEdit")
                    ->toPlainText()
                    .contains("Ana Pérez"));
    EXPECT_EQ(ventana("nuevaReservaVentana"), nullptr);
}

TEST_F(CalendarioPagina, quien_se_fue_el_dia_que_llego_se_dibuja_como_marca_sin_tapar_la_noche) {
    const auto h = habitacion("101");
    // A stay checked in and out on day 0 has no night, while the other stay occupies day 0's night
    // in the same room.
    const auto de_paso = reservar(h, 0, 2, "Ana Paso");
    hotel_.checkin(de_paso);
    hotel_.checkout(de_paso); // the same day
    const auto noche = reservar(h, 0, 3, "Bruno Noche");
    hotel_.checkin(noche);
    Quendal v(duenio_);
    abrir(v);
    auto* c = vista(v);
    ASSERT_NE(c, nullptr);

    // The night's bar comes first and the same-day mark second, and their rectangles must not
    // overlap.
    const auto dibujos = c->dibujos(h);
    ASSERT_EQ(dibujos.size(), 2u);
    const auto& barra = dibujos[0];
    const auto& marca = dibujos[1];
    ASSERT_FALSE(barra.marca);
    ASSERT_TRUE(marca.marca);
    EXPECT_EQ(barra.estadia->id, noche);
    EXPECT_EQ(marca.estadia->id, de_paso);
    EXPECT_FALSE(barra.zona.intersects(marca.zona));
    // The mark sits in today's cell, under the night's bar.
    const QPoint hoy = *c->centro_de(h, dia(0));
    // The mark's centre lies within 2 pixels horizontally of today's cell centre, and its top is
    // at or below the bar's bottom.
    EXPECT_LT(std::abs(marca.zona.center().x() - hoy.x()), 2);
    EXPECT_GE(marca.zona.top(), barra.zona.bottom());

    // Both are painted with their own colours.
    const QImage imagen = c->viewport()->grab().toImage();
    EXPECT_EQ(imagen.pixelColor(barra.zona.right() - 6, barra.zona.center().y()),
              QColor(VistaCalendario::color_barra(*barra.estadia, dia(0))));
    EXPECT_EQ(imagen.pixelColor(marca.zona.center()), QColor(VistaCalendario::color_marca()));

    // Pointing at the mark tells and opens the stay that left; the cell's night is the guest's.
    const auto celda = c->celda_en(marca.zona.center());
    ASSERT_TRUE(celda);
    EXPECT_EQ(celda->reserva->id, noche);
    ASSERT_NE(celda->marca, nullptr);
    EXPECT_EQ(celda->marca->id, de_paso);
    EXPECT_TRUE(c->texto_ayuda(*celda).startsWith(
        "Ana Paso\nHabitación 101 · Finalizada sin noche\nLlegó y se retiró el 20/06/2024"))
        << c->texto_ayuda(*celda).toStdString();
    EXPECT_TRUE(c->texto_ayuda(*c->celda_en(hoy))
                    .contains("Bruno Noche\nHabitación 101 · Alojado (check-in)"));
    EXPECT_TRUE(c->texto_ayuda(*c->celda_en(hoy)).endsWith("Entró y salió el mismo día: Ana Paso"));
    // Double-clicking the mark opens the stay that left that day, not the night's stay.
    QTest::mouseDClick(c->viewport(), Qt::LeftButton, Qt::NoModifier, marca.zona.center());
    procesar_eventos();
    auto* detalle = ventana("detalleReservaVentana");
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(
        detalle->findChild<QPlainTextEdit*>("detalleTextEdit")->toPlainText().contains("Paso"));
}

TEST_F(CalendarioPagina, enter_en_un_dia_libre_abre_la_nueva_reserva_con_habitacion_y_llegada) {
    hotel_chico();
    Quendal v(duenio_);
    abrir(v);
    auto* c = vista(v);
    ASSERT_NE(c, nullptr);
    // The first room and today start selected; the arrows move to 102, three days on.
    ASSERT_TRUE(c->seleccionada());
    EXPECT_EQ(c->seleccionada()->habitacion_id, h101_);
    EXPECT_EQ(c->seleccionada()->fecha, dia(0));
    c->setFocus();
    // Down moves to 102. The five horizontal keys net three days right, Right three times then
    // Left then Right, ending on day 3.
    for (auto tecla :
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right})
        QTest::keyClick(c, tecla);
    EXPECT_EQ(c->seleccionada()->habitacion_id, h102_);
    EXPECT_EQ(c->seleccionada()->fecha, dia(3));
    QTest::keyClick(c, Qt::Key_Return);
    procesar_eventos();

    auto* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    // Return on a free day opens the form with that room, arrival on day 3 and departure one day
    // later on day 4.
    EXPECT_EQ(form->findChild<SelectorFecha*>("entradaSelectorFecha")->get_db(), dia(3));
    EXPECT_EQ(form->findChild<SelectorFecha*>("salidaSelectorFecha")->get_db(), dia(4));
    EXPECT_EQ(form->findChild<QLabel*>("habitacionElegidaLabel")->text(),
              "Habitación seleccionada: Habitación 102 - Piso 1");

    // The single-instance rule holds as from the map: a second request raises the first form.
    doble_clic(c, h201_, dia(5));
    EXPECT_EQ(dialogos_.de_tipo("informacion").back(),
              (Mostrado{"informacion", "Ventana abierta",
                        "Ya se encuentra una ventana de nueva reserva abierta."}));
}

// Room 102 is out of service from day 2 to day 6, so day 4 is blocked. Day -1 for 201 is in the
// past.
TEST_F(CalendarioPagina, un_dia_bloqueado_o_pasado_no_abre_el_formulario) {
    hotel_chico();
    hotel_.poner_fuera_servicio(h102_, dia(2), dia(6), "Pintura");
    Quendal v(duenio_);
    abrir(v);
    // A week back, so that yesterday is shown.
    v.area()->findChild<QPushButton*>("semanaAnteriorButton")->click();
    procesar_eventos();
    auto* c = vista(v);
    const struct {
        std::int64_t habitacion;
        std::string fecha;
        Mostrado aviso;
    } casos[] = {
        {h102_,
         dia(4),
         {"advertencia", "Fuera de servicio",
          "La habitación está fuera de servicio ese día: Pintura"}},
        {h201_,
         dia(-1),
         {"advertencia", "Fecha pasada",
          "No se puede reservar con ingreso en un día que ya pasó."}},
    };
    for (const auto& caso : casos) {
        dialogos_.olvidar();
        doble_clic(c, caso.habitacion, caso.fecha);
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{caso.aviso}) << caso.fecha;
        EXPECT_EQ(ventana("nuevaReservaVentana"), nullptr);
    }
}

TEST_F(CalendarioPagina, el_texto_de_una_barra_es_el_apellido_entero_las_iniciales_o_nada) {
    const QFontMetrics m(VistaCalendario::fuente_barra());
    BarraCalendario b;
    b.nombre = "Ana";
    b.apellido = "Ibáñez";
    BarraCalendario sin_nombre = b;
    sin_nombre.nombre = "";
    const struct {
        const BarraCalendario* barra;
        int ancho;
        const char* texto;
    } casos[] = {
        {&b, m.horizontalAdvance("Ibáñez"), "Ibáñez"},
        {&b, m.horizontalAdvance("Ibáñez") - 1, "A.I."}, // where "Ibá…" used to be
        {&b, m.horizontalAdvance("A.I."), "A.I."},
        {&b, m.horizontalAdvance("A.I.") - 1, ""},
        {&sin_nombre, m.horizontalAdvance("Ibáñez") - 1, "I."},
    };
    // Rules shown by the cases: the full surname when it fits, otherwise initials when they fit,
    // otherwise nothing. With no first name only the surname's initial remains.
    for (const auto& c : casos)
        EXPECT_EQ(VistaCalendario::texto_barra(*c.barra, m, c.ancho), QString::fromUtf8(c.texto))
            << c.ancho;

    // On the page: a one-night bar in the 30-day view, beside a long stay.
    const auto h = habitacion("101");
    const auto corta = reservar(h, 1, 2, "Ana Ibáñez Larralde");
    const auto larga = reservar(h, 3, 9, "Bruno Ibáñez Larralde");
    Quendal v(duenio_);
    abrir(v);
    // Index 1 of the period box selects the 30-day view, which is narrow enough to squeeze the
    // one-night bar.
    v.area()->findChild<QComboBox*>("diasComboBox")->setCurrentIndex(1);
    procesar_eventos();
    auto* c = vista(v);
    const auto dibujos = c->dibujos(h);
    ASSERT_EQ(dibujos.size(), 2u);
    for (const auto& d : dibujos) {
        SCOPED_TRACE(d.texto.toStdString());
        EXPECT_TRUE(d.texto == "Ibáñez Larralde" ||
                    d.texto == (d.estadia->id == corta ? "A.I." : "B.I.") || d.texto.isEmpty());
        // Whatever text is chosen must fit within the bar less a 10-pixel margin.
        EXPECT_LE(m.horizontalAdvance(d.texto), d.zona.width() - 10);
    }
    EXPECT_EQ(dibujos[0].estadia->id, corta);
    EXPECT_NE(dibujos[0].texto, "Ibáñez Larralde"); // too narrow for the whole surname
    EXPECT_EQ(dibujos[1].estadia->id, larga);
    EXPECT_EQ(dibujos[1].texto, "Ibáñez Larralde");
    // The tooltip holds the whole name.
    EXPECT_TRUE(
        c->texto_ayuda(*c->celda_en(*c->centro_de(h, dia(1)))).startsWith("Ana Ibáñez Larralde\n"));
}

TEST_F(CalendarioPagina, el_dia_elegido_pone_su_habitacion_fuera_de_servicio_y_lo_termina) {
    hotel_chico();
    Quendal v(duenio_);
    abrir(v);
    auto* c = vista(v);
    // Selecting room 102 on day 3 makes the out-of-service dialog start on that room and date.
    ASSERT_TRUE(c->seleccionar(h102_, dia(3)));
    pulsar(v.area(), "fueraServicioButton");
    QWidget* d = ventana("fueraServicioDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>("habitacionLabel")->text(), "Habitación 102 · Piso 1");
    EXPECT_EQ(d->findChild<SelectorFecha*>("desdeSelectorFecha")->get_db(), dia(3));
    d->findChild<QLineEdit*>("motivoLineEdit")->setText("Obra");
    pulsar(d, "accionButton");
    EXPECT_EQ(ventana("fueraServicioDialogo"), nullptr);
    EXPECT_TRUE(dialogos_.mostrados().empty());
    // The calendar shows it at once, from that day on without end.
    for (int dd : {2, 3, 13}) {
        const auto celda = c->celda_en(*c->centro_de(h102_, dia(dd)));
        ASSERT_TRUE(celda);
        EXPECT_EQ(celda->bloqueo != nullptr, dd >= 3) << dd;
    }
    // Ending the block asks one yes/no question that lists it. The queued yes removes it from the
    // calendar and from the stored list.
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "terminarFueraServicioButton");
    ASSERT_EQ(dialogos_.de_tipo("si_no").size(), 1u);
    EXPECT_TRUE(QString::fromStdString(dialogos_.de_tipo("si_no")[0].texto)
                    .contains("• desde el 23/06/2024, sin fecha de fin: Obra"));
    EXPECT_EQ(c->celda_en(*c->centro_de(h102_, dia(3)))->bloqueo, nullptr);
    EXPECT_TRUE(hotel_.listar_fuera_servicio().empty());

    // Without the permission the buttons are not there.
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"reservas_ver"});
    Quendal sin(e);
    abrir(sin);
    EXPECT_EQ(sin.area()->findChild<QPushButton*>("fueraServicioButton"), nullptr);
    EXPECT_EQ(sin.area()->findChild<QPushButton*>("terminarFueraServicioButton"), nullptr);
}

TEST_F(CalendarioPagina, los_botones_mueven_el_periodo_y_cambian_su_largo) {
    hotel_chico();
    Quendal v(duenio_);
    abrir(v);
    auto* c = vista(v);
    auto* rango = v.area()->findChild<QLabel*>("rangoLabel");
    const auto pulsar_boton = [&](const char* nombre) {
        v.area()->findChild<QPushButton*>(nombre)->click();
        procesar_eventos();
    };
    // The default 14-day period runs from day 0 to day 14, with day 14 excluded. That is why the
    // label ends at 03/07/2024, which is day 13.
    EXPECT_EQ(c->datos().desde, dia(0));
    EXPECT_EQ(c->datos().hasta, dia(14));
    EXPECT_EQ(rango->text(), "Del 20/06/2024 al 03/07/2024");
    // Each week button moves 7 days: two forward reach day 14, one back returns to day 7.
    pulsar_boton("semanaSiguienteButton");
    pulsar_boton("semanaSiguienteButton");
    EXPECT_EQ(c->datos().desde, dia(14));
    pulsar_boton("semanaAnteriorButton");
    EXPECT_EQ(c->datos().desde, dia(7));
    v.area()->findChild<QComboBox*>("diasComboBox")->setCurrentIndex(1);
    procesar_eventos();
    // Switching to 30 days keeps the start at day 7 and sets the end to 7 + 30 = 37.
    EXPECT_EQ(c->datos().desde, dia(7));
    EXPECT_EQ(c->datos().hasta, dia(37));
    v.area()->findChild<SelectorFecha*>("irSelectorFecha")->set_fecha(fecha_desde_db(dia(60)));
    procesar_eventos();
    EXPECT_EQ(c->datos().desde, dia(60));
    // "Hoy" goes back to day 0 and keeps the 30-day length, so the end is day 30.
    pulsar_boton("hoyButton");
    EXPECT_EQ(c->datos().desde, dia(0));
    EXPECT_EQ(c->datos().hasta, dia(30));
}

// Without reservas_ver there is no calendar button. Calling the page directly changes nothing but
// a restricted-access warning.
TEST_F(CalendarioPagina, sin_reservas_ver_no_hay_boton_ni_pagina) {
    hotel_chico();
    const Usuario sin_permiso =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"mapa", "reservas_crear"});
    Quendal v(sin_permiso);
    EXPECT_EQ(v.findChild<QPushButton*>("calendarioButton"), nullptr);
    const QString antes = v.titulo();
    v.mostrar_calendario();
    EXPECT_EQ(v.titulo(), antes);
    EXPECT_EQ(vista(v), nullptr);
    ASSERT_FALSE(dialogos_.de_tipo("advertencia").empty());
    EXPECT_EQ(dialogos_.de_tipo("advertencia").back().titulo, "Acceso restringido");

    Quendal con_permiso(duenio_);
    auto* boton = con_permiso.findChild<QPushButton*>("calendarioButton");
    ASSERT_NE(boton, nullptr);
    boton->click();
    procesar_eventos();
    EXPECT_EQ(con_permiso.titulo(), "Calendario de ocupación");
}

} // namespace

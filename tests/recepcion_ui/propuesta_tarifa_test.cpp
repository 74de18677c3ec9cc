// The booking form's proposal from the rate table: it fills the total while
// the field is empty or holds the last proposal, follows the room, dates and
// persons, never overwrites a typed total, and the reservation keeps the
// quote beside the agreed total. The availability cards show each room's quote.
#include "soporte/recepcion_prueba.h"

#include "campos_numericos/importe_texto.h"
#include "soporte/archivo.h"
#include "tarifas/csv_tarifas.h"
#include "tarifas/tarifas.h"
#include "utils/csv.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Today is Thursday 20/06/2024: night 1 is a Friday, 2 a Saturday, 3 a Sunday.
class PropuestaTarifaPrueba : public pruebas::Recepcion {
protected:
    // SetUp creates three four-person rooms. 103 is typed Triple, which gets no rate. Amounts are
    // in centavos, so 4800000 is $ 48.000,00.
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101", "1", 4);
        h102_ = habitacion("102", "1", 4);
        hotel_.guardar_habitacion("103", "1", std::string("Triple"), std::int64_t{4});
        finanzas_.abrir_caja(0);
        // Doble: $ 48.000 for two, $ 10.000 per extra person, $ 55.000 on
        // Friday and Saturday nights; room 102 its own $ 40.000 (+ $ 5.000).
        // "Temporada alta" from Monday 24/06 to Sunday 30/06: Doble $ 65.000.
        guardar_tarifa({0, "Doble", std::nullopt, 2, 4800000, 1000000, 5500000, {}}, duenio_);
        guardar_tarifa({0, std::nullopt, h102_, 2, 4000000, 500000, std::nullopt, {}}, duenio_);
        // The season spans days 4..10 and prices Doble at 6500000. Room 102 is also Doble, so
        // later traces show the season reaching it.
        guardar_temporada({0,
                           "Temporada alta",
                           "2024-06-24",
                           "2024-06-30",
                           0,
                           std::nullopt,
                           0,
                           {},
                           {{"Doble", 6500000}}},
                          duenio_);
    }

    // EXPECT_NE only records the failure and still returns null, so every caller asserts on the
    // result.
    QWidget* abrir_form(Quendal& v) {
        v.recepcion_ui().form_reserva();
        QWidget* w = ventana("nuevaReservaVentana");
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QLineEdit* campo(QWidget* w, const char* nombre) {
        return w->findChild<QLineEdit*>(nombre);
    }
    static QString texto(QWidget* w, const char* etiqueta) {
        return w->findChild<QLabel*>(etiqueta)->text();
    }
    // Events are processed after setting the dates, so the proposal is recomputed before the test
    // reads it.
    static void fechas(QWidget* w, int desde, int hasta) {
        w->findChild<SelectorFecha*>("entradaSelectorFecha")->set_fecha(fecha_desde_db(dia(desde)));
        w->findChild<SelectorFecha*>("salidaSelectorFecha")->set_fecha(fecha_desde_db(dia(hasta)));
        procesar_eventos();
    }
    // The search builds the room cards; clicking a card then picks that room.
    static void elegir(QWidget* w, const char* numero) {
        pulsar(w, "buscarButton");
        pulsar(w, QStringLiteral("tarjeta%1Button").arg(numero).toUtf8().constData());
    }
    // Fills the titular's first and last name, used by the tests that save.
    void titular(QWidget* w) {
        campo(w, "nombreLineEdit")->setText("Ana");
        campo(w, "apellidoLineEdit")->setText("Pérez");
    }

    // Room ids kept from SetUp for the rate and quote calls.
    std::int64_t h101_ = 0;
    std::int64_t h102_ = 0;
};

TEST_F(PropuestaTarifaPrueba, propone_el_total_y_lo_sigue_con_habitacion_fechas_y_personas) {
    Quendal v(duenio_);
    QWidget* w = abrir_form(v);
    ASSERT_NE(w, nullptr);
    QLineEdit* total = campo(w, "totalLineEdit");
    EXPECT_EQ(texto(w, "propuestaLabel"),
              "Elija una habitación y las fechas para ver la tarifa propuesta.");
    EXPECT_EQ(total->text(), "");

    // Sunday at the base rate, Monday and Tuesday in the season.
    fechas(w, 3, 6);
    // Nights 3, 4 and 5 cost 48.000 + 65.000 + 65.000 = 178.000 for two persons.
    campo(w, "personasLineEdit")->setText("2");
    elegir(w, "101");
    EXPECT_EQ(texto(w, "propuestaLabel"), "Tarifa propuesta: $ 178.000,00 por 3 noches");
    EXPECT_EQ(texto(w, "detallePropuestaLabel"),
              "1 noche × $ 48.000,00 + 2 noches × $ 65.000,00 Temporada alta");
    // The field takes the proposal in the form "178000,00".
    EXPECT_EQ(total->text(), "178000,00");
    // The label's tooltip lists each night with its source and price.
    const QString noches = w->findChild<QLabel*>("propuestaLabel")->toolTip();
    EXPECT_TRUE(noches.contains("Dom 23/06/2024 · Tarifa base · $ 48.000,00"))
        << noches.toStdString();
    EXPECT_TRUE(noches.contains("Lun 24/06/2024 · Temporada alta · $ 65.000,00"))
        << noches.toStdString();

    struct Paso {
        const char* que;
        std::function<void()> cambio;
        const char* total;
    };
    // Each step changes one input and the total follows. A third person adds 3 × 10.000 = 208.000.
    // Nights 3..4 give 48.000 + 65.000 + 2 × 10.000 = 133.000. Room 102 gives 45.000 + 70.000 =
    // 115.000, its own 5.000 extra being added to the season night.
    const Paso pasos[] = {
        // A third person: $ 10.000 more each night.
        {"personas", [&] { campo(w, "personasLineEdit")->setText("3"); }, "208000,00"},
        // Two nights: Sunday and Monday.
        {"fechas", [&] { fechas(w, 3, 5); }, "133000,00"},
        // Room 102's own rate ($ 40.000 + $ 5.000); the season still reaches its type.
        {"habitación", [&] { pulsar(w, "tarjeta102Button"); }, "115000,00"},
        // Friday and Saturday at the weekend rate of the type.
        {"fin de semana",
         [&] {
             // Nights 1 and 2 on room 101 cost 2 × (55.000 + 10.000) = 130.000.
             fechas(w, 1, 3);
             pulsar(w, "tarjeta101Button");
         },
         "130000,00"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.cambio();
        EXPECT_EQ(total->text(), p.total);
    }
    EXPECT_TRUE(
        w->findChild<QLabel*>("propuestaLabel")
            ->toolTip()
            .contains(
                "Vie 21/06/2024 · Fin de semana · $ 55.000,00 + 1 persona extra $ 10.000,00"));

    // A total typed by hand stays whatever changes; the proposal still shows.
    total->setText("120000");
    // The typed total is kept. The label still shows the proposal: two persons on Friday and
    // Saturday, 2 × 55.000 = 110.000.
    campo(w, "personasLineEdit")->setText("2");
    EXPECT_EQ(total->text(), "120000");
    EXPECT_EQ(texto(w, "propuestaLabel"), "Tarifa propuesta: $ 110.000,00 por 2 noches");
    fechas(w, 3, 6);
    EXPECT_EQ(total->text(), "120000");
    // Emptied, the field takes the proposal again.
    total->clear();
    // With the field emptied, the next change refills it. One person, at or under the two-person
    // base, costs the same 178.000 for nights 3..5.
    campo(w, "personasLineEdit")->setText("1");
    EXPECT_EQ(total->text(), "178000,00");

    // A room of a type without rate: the proposal leaves the field, which it held.
    elegir(w, "103");
    // Triple has no rate, and the field held the proposal, so it is cleared.
    EXPECT_EQ(texto(w, "propuestaLabel"),
              "La habitación no tiene tarifa cargada: escriba el total acordado.");
    EXPECT_EQ(total->text(), "");
    // A new search forgets the room and its proposal.
    pulsar(w, "tarjeta101Button");
    // Picking 101 again restores 178.000. The new search then forgets the room, clearing both the
    // field and the label.
    EXPECT_EQ(total->text(), "178000,00");
    pulsar(w, "buscarButton");
    EXPECT_EQ(total->text(), "");
    EXPECT_EQ(texto(w, "propuestaLabel"),
              "Elija una habitación y las fechas para ver la tarifa propuesta.");
}

TEST_F(PropuestaTarifaPrueba, la_reserva_guarda_el_total_acordado_y_el_cotizado) {
    Quendal v(duenio_);
    // Every case books nights 3..5 for the titular, then compares the stored agreed total with the
    // stored quote.
    struct Caso {
        const char* que;
        const char* habitacion;
        const char* total; // typed; nullptr: the proposal as it is
        std::int64_t acordado;
        std::optional<CotizacionAcordada> cotizado;
    };
    // Room 102 quotes 40.000 + 2 × 65.000 = 170.000 while 150.000 is agreed. Room 103 has no rate,
    // so no quote is stored.
    const Caso casos[] = {
        {"la propuesta tal cual", "101", nullptr, 17800000,
         CotizacionAcordada{17800000,
                            "1 noche × $ 48.000,00 + 2 noches × $ 65.000,00 Temporada alta"}},
        {"con descuento", "102", "150000", 15000000,
         CotizacionAcordada{17000000,
                            "1 noche × $ 40.000,00 + 2 noches × $ 65.000,00 Temporada alta"}},
        {"sin tarifa", "103", "90000", 9000000, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QWidget* w = abrir_form(v);
        ASSERT_NE(w, nullptr);
        titular(w);
        fechas(w, 3, 6);
        elegir(w, c.habitacion);
        if (c.total)
            campo(w, "totalLineEdit")->setText(c.total);
        dialogos_.olvidar();
        pulsar(w, "guardarButton");
        ASSERT_EQ(
            dialogos_.mostrados(),
            (std::vector<Mostrado>{{"informacion", "Reserva", "Reserva creada correctamente."}}));
        // Each pass adds one reservation, so the case's own is found by its room number.
        const auto lista = hotel_.listar_reservas();
        const auto r = std::find_if(lista.begin(), lista.end(), [&](const ReservaListada& x) {
            return x.habitacion == c.habitacion;
        });
        ASSERT_NE(r, lista.end());
        EXPECT_EQ(r->total_centavos, c.acordado);
        EXPECT_EQ(cotizacion_de_reserva(r->id), c.cotizado);
    }
}

TEST_F(PropuestaTarifaPrueba, editar_la_estadia_cotiza_de_nuevo_y_deja_el_total_acordado) {
    // Nights 3..4 for two persons quote 48.000 + 65.000 = 113.000, while 90.000 is agreed.
    const auto id = hotel_.crear_reserva(h101_, DatosHuesped("Ana", "Pérez"), dia(3), dia(5), 2, "",
                                         {}, 9000000, 0, "Efectivo",
                                         cotizacion_acordada(cotizar(h101_, dia(3), dia(5), 2)));
    ASSERT_EQ(cotizacion_de_reserva(id)->total_centavos, 11300000);
    Quendal v(duenio_);
    // Reopens the edit form, sets the dates and notes and saves. The form must close.
    const auto editar = [&](int desde, int hasta, const char* observacion) {
        v.recepcion_ui().form_editar_reserva(id);
        QWidget* w = ventana("editarReservaVentana");
        ASSERT_NE(w, nullptr);
        fechas(w, desde, hasta);
        w->findChild<QPlainTextEdit*>("observacionesTextEdit")->setPlainText(observacion);
        pulsar(w, "guardarButton");
        ASSERT_EQ(ventana("editarReservaVentana"), nullptr);
    };
    // One more night in the season: quoted again; the agreed total stays.
    editar(3, 6, "Llega tarde");
    // Adding night 5 re-quotes 178.000, while the agreed 90.000 stays.
    EXPECT_EQ(cotizacion_de_reserva(id),
              (CotizacionAcordada{
                  17800000, "1 noche × $ 48.000,00 + 2 noches × $ 65.000,00 Temporada alta"}));
    EXPECT_EQ(hotel_.obtener_reserva(id)->total_centavos, 9000000);
    // Only the notes: the quote kept is not touched, even after a rate change.
    guardar_tarifa({0, "Doble", std::nullopt, 2, 1, 1, std::nullopt, {}}, duenio_);
    // The Doble rate is now nearly zero, yet saving with only the notes changed keeps the stored
    // quote.
    editar(3, 6, "Llega temprano");
    EXPECT_EQ(cotizacion_de_reserva(id)->total_centavos, 17800000);
}

TEST_F(PropuestaTarifaPrueba, ver_noches_muestra_cada_noche_y_exporta_el_detalle) {
    Quendal v(duenio_);
    QWidget* w = abrir_form(v);
    ASSERT_NE(w, nullptr);
    // Nights 2, 3 and 4 for three persons cost (55.000 + 10.000) + (48.000 + 10.000) + (65.000 +
    // 10.000) = 198.000.
    fechas(w, 2, 5);
    campo(w, "personasLineEdit")->setText("3");
    elegir(w, "101");
    pulsar(w, "verNochesButton");
    QWidget* n = ventana("nochesVentana");
    ASSERT_NE(n, nullptr);
    auto* arbol = n->findChild<QTreeWidget*>("nochesTree");
    ASSERT_NE(arbol, nullptr);
    ASSERT_EQ(arbol->topLevelItemCount(), 3);
    const QStringList esperadas[] = {
        {"Sáb 22/06/2024", "Fin de semana", "$ 55.000,00", "1", "$ 10.000,00", "$ 65.000,00"},
        {"Dom 23/06/2024", "Tarifa base", "$ 48.000,00", "1", "$ 10.000,00", "$ 58.000,00"},
        {"Lun 24/06/2024", "Temporada alta", "$ 65.000,00", "1", "$ 10.000,00", "$ 75.000,00"},
    };
    for (int i = 0; i < 3; ++i) {
        QStringList fila;
        for (int c = 0; c < arbol->columnCount(); ++c)
            fila << arbol->topLevelItem(i)->text(c);
        EXPECT_EQ(fila, esperadas[i]);
    }
    EXPECT_EQ(n->findChild<QLabel*>("totalNochesLabel")->text(), "Total: $ 198.000,00");

    // The save dialog is answered with a path in the test folder. The bytes must equal the CSV
    // text of a fresh quote for the same stay.
    const auto ruta = carpeta_.ruta() / "detalle.csv";
    dialogos_.elegir_archivo(QString::fromStdString(ruta.string()));
    dialogos_.olvidar();
    pulsar(n, "exportarButton");
    EXPECT_EQ(dialogos_.mostrados().back().titulo, "Exportar");
    EXPECT_EQ(pruebas::leer_bytes(ruta),
              texto_csv(csv_cotizacion(cotizar(h101_, dia(2), dia(5), 3))));
    // Read back by a Python CSV reader, the fifth row is the total, with empty middle columns.
    const auto filas = pruebas::filas_leidas_por_python(ruta);
    ASSERT_EQ(filas.size(), 5u);
    EXPECT_EQ(filas[4], (std::vector<std::string>{"Total", "", "", "", "", "198000,00"}));
}

TEST_F(PropuestaTarifaPrueba,
       las_tarjetas_de_disponibilidad_muestran_la_tarifa_de_cada_habitacion) {
    // The holiday covers only day 3, prices Doble at 70.000 and, as the card warns, asks for three
    // nights.
    guardar_temporada(
        {0, "Feriado", "2024-06-23", "2024-06-23", 1, std::nullopt, 3, {}, {{"Doble", 7000000}}},
        duenio_);
    Quendal v(duenio_);
    v.mostrar_disponibilidad();
    v.area()->findChild<SelectorFecha*>("entradaSelectorFecha")->set_fecha(fecha_desde_db(dia(3)));
    v.area()->findChild<SelectorFecha*>("salidaSelectorFecha")->set_fecha(fecha_desde_db(dia(5)));
    pulsar(v.area(), "buscarDisponibilidadButton");
    // Gives the card text on one line, or a marker when the room has no card.
    const auto tarjeta = [&](const char* numero) {
        auto* b = v.area()->findChild<QPushButton*>(QStringLiteral("tarjeta%1Button").arg(numero));
        return b ? b->text().replace('\n', ' ') : QString("(sin tarjeta)");
    };
    // Sunday in the one-day holiday that asks for three nights, Monday in the season.
    EXPECT_EQ(tarjeta("101"),
              "Habitación 101 Piso 1 · Doble Capacidad: 4 personas $ 135.000,00 por 2 noches ⚠ "
              "«Feriado» pide un mínimo de 3 noches.");
    // 101 quotes 70.000 + 65.000 = 135.000 for nights 3..4 and is still offered despite the
    // minimum. 102 shows the same sum, so both prices apply to it too.
    EXPECT_TRUE(tarjeta("102").contains("$ 135.000,00 por 2 noches"))
        << tarjeta("102").toStdString();
    EXPECT_EQ(tarjeta("103"),
              "Habitación 103 Piso 1 · Triple Capacidad: 4 personas Sin tarifa cargada");
    const QString detalle = v.area()->findChild<QPushButton*>("tarjeta101Button")->toolTip();
    EXPECT_TRUE(detalle.startsWith("1 noche × $ 70.000,00 Feriado + 1 noche × $ 65.000,00 "
                                   "Temporada alta"))
        << detalle.toStdString();

    // The card's form opens with the proposal in the total.
    v.area()->findChild<QPushButton*>("tarjeta101Button")->click();
    // The card's form opens with 135.000 already in the total.
    procesar_eventos();
    QWidget* w = ventana("nuevaReservaVentana");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(campo(w, "totalLineEdit")->text(), "135000,00");
}

TEST_F(PropuestaTarifaPrueba, una_suma_fuera_de_64_bits_no_se_propone_y_se_dice_por_que) {
    // Two nights of room 102 add up beyond 64 bits.
    guardar_tarifa({0, std::nullopt, h102_, 2, INT64_MAX / 2 + 1, 0, std::nullopt, {}}, duenio_);
    // Two nights at INT64_MAX / 2 + 1 exceed INT64_MAX, so room 102's sum cannot be represented.
    const QString motivo = QString::fromUtf8(MENSAJE_IMPORTE_INVALIDO);
    Quendal v(duenio_);
    v.mostrar_disponibilidad();
    // Entry stays on day 0, so nights 0 and 1 are quoted.
    v.area()->findChild<SelectorFecha*>("salidaSelectorFecha")->set_fecha(fecha_desde_db(dia(2)));
    pulsar(v.area(), "buscarDisponibilidadButton");
    auto* error = v.area()->findChild<QLabel*>("errorCotizacionLabel");
    ASSERT_NE(error, nullptr);
    // A single label reports the failure with the invalid-amount message.
    EXPECT_EQ(error->text(),
              "No se pudieron calcular las tarifas de algunas habitaciones: " + motivo);
    // Every room is still offered; the others keep their quotes.
    const auto tarjeta = [&](const char* numero) {
        auto* b = v.area()->findChild<QPushButton*>(QStringLiteral("tarjeta%1Button").arg(numero));
        return (b ? b->text().replace('\n', ' ') : QString("(sin tarjeta)")).toStdString();
    };
    // Thursday at the base rate, Friday at the weekend's.
    EXPECT_EQ(tarjeta("102"),
              "Habitación 102 Piso 1 · Doble Capacidad: 4 personas Tarifa no calculable");
    // Room 101 is still quoted: Thursday 48.000 + Friday 55.000 = 103.000.
    EXPECT_EQ(tarjeta("101"),
              "Habitación 101 Piso 1 · Doble Capacidad: 4 personas $ 103.000,00 por 2 noches");

    // In the form, room 102 shows the failure and leaves the total empty.
    QWidget* w = abrir_form(v);
    ASSERT_NE(w, nullptr);
    titular(w);
    fechas(w, 0, 2);
    elegir(w, "102");
    EXPECT_EQ(texto(w, "propuestaLabel"), "No se pudo calcular la tarifa propuesta.");
    EXPECT_EQ(texto(w, "detallePropuestaLabel"), motivo);
    EXPECT_EQ(campo(w, "totalLineEdit")->text(), "");
    // The stay can still be booked at a typed total, without a quote.
    campo(w, "totalLineEdit")->setText("100000");
    // A typed total can still be saved, with no quote stored.
    dialogos_.olvidar();
    pulsar(w, "guardarButton");
    ASSERT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Reserva", "Reserva creada correctamente."}}));
    // This is the only reservation, so front() is the one just saved.
    const auto r = hotel_.listar_reservas().front();
    EXPECT_EQ(r.total_centavos, 10000000);
    EXPECT_EQ(cotizacion_de_reserva(r.id), std::nullopt);
}

TEST_F(PropuestaTarifaPrueba, sin_ninguna_tarifa_las_tarjetas_no_cambian) {
    // Every rate is deleted, so with the default dates the cards show only the room data and no
    // tooltip.
    for (const auto& t : leer_tarifas(duenio_).tarifas)
        eliminar_tarifa(t.id, duenio_);
    Quendal v(duenio_);
    v.mostrar_disponibilidad();
    pulsar(v.area(), "buscarDisponibilidadButton");
    auto* b = v.area()->findChild<QPushButton*>("tarjeta101Button");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text().replace('\n', ' '), "Habitación 101 Piso 1 · Doble Capacidad: 4 personas");
    EXPECT_EQ(b->toolTip(), "");
}

} // namespace

/*
 * Tests the occupancy calendar that hotel.calendario_ocupacion builds: which stays become bars in
 * which room row, which become one-day marks, and how out-of-service periods and revision reasons
 * appear. It also checks how room changes split one stay across rows. The Calendario fixture
 * writes some rows straight to the database, and it flattens a row's bars into tuples so a whole
 * row compares in one EXPECT_EQ. CambiosEnElCalendario sets the clock with fijar_hoy before each
 * booking, check-in, move and check-out, so every step happens at a known moment. tramos_estadia
 * is also tested alone on a table of cases.
 */
#include "hotel_prueba.h"

#include "database/database.h"
#include "operaciones/operaciones.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <tuple>

namespace quendal {

// gtest finds PrintTo by argument-dependent lookup, so it must sit in the type's own namespace. It
// prints both the stay's dates and the nights drawn, because the tests compare both.
void PrintTo(const BarraCalendario& b, std::ostream* os) {
    *os << "{reserva " << b.id << ", " << b.fecha_entrada << " a " << b.fecha_salida
        << ", noches del " << b.desde << " al " << b.hasta << ", " << b.estado << ", " << b.nombre
        << " " << b.apellido << "}";
}

// Same lookup rule as above, so failed comparisons of segment vectors print readable values.
void PrintTo(const TramoEstadia& t, std::ostream* os) {
    *os << "{habitacion " << t.habitacion_id << ", " << t.desde << " a " << t.hasta << "}";
}

} // namespace quendal

namespace quendal::pruebas {
namespace {

// What a bar shows on the calendar: which stay, from and to which day, in which state.
using Tramo = std::tuple<std::int64_t, std::string, std::string, std::string>;

// Fixture for calendar tests. Its helpers skip the hotel services so tests can set up states those
// services might refuse or not offer.
class Calendario : public HotelPrueba {
protected:
    // Inserts an out-of-service row directly, so a test can create inactive periods (activo 0) or
    // open-ended ones. A missing hasta becomes a default Valor, which the open-ended case later
    // reads back as fecha_hasta == nullopt.
    void periodo(std::int64_t habitacion_id, const std::string& desde,
                 const std::optional<std::string>& hasta, int activo = 1) {
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                         " motivo, activo) VALUES (?, ?, ?, 'Pintura', ?)",
                         {habitacion_id, desde, hasta ? Valor(*hasta) : Valor(), activo});
        });
    }
    // Finishes a stay with any real check-out moment, without calling hotel.checkout. The moment
    // can be before, on or after the planned departure, or even on the arrival day.
    void salida_real(std::int64_t reserva_id, const std::string& momento) {
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkout_real = ?"
                         " WHERE id = ?",
                         {momento, reserva_id});
        });
    }
    // Keeps each bar's id, the stay's own entry and departure dates, and its state. It does not
    // keep the nights clipped to the row, so a stay that started before the period still shows its
    // real entry date.
    static std::vector<Tramo> tramos(const FilaCalendario& f) {
        std::vector<Tramo> r;
        for (const auto& b : f.reservas)
            r.emplace_back(b.id, b.fecha_entrada, b.fecha_salida, b.estado);
        return r;
    }
    // The nights each bar of a row holds: the holder's name, first night, first free day.
    static std::vector<std::tuple<std::string, std::string, std::string>>
    noches(const FilaCalendario& f) {
        std::vector<std::tuple<std::string, std::string, std::string>> r;
        for (const auto& b : f.reservas)
            r.emplace_back(b.nombre, b.desde, b.hasta);
        return r;
    }
};

// dia(0) is the first day of the period. The expected bars trace as follows. antes leaves on
// dia(0) and so has no night inside. cruza began at dia(-3) and still shows. The back-to-back
// stays both show. The cancelled and no-show stays are left out. al_final runs past the end and
// still shows. Room 102's stay arrives on the exclusive end day, so its row is present but empty.
TEST_F(Calendario, las_barras_del_periodo_respetan_sus_bordes_y_los_estados) {
    const auto h = habitacion("101");
    // Fourteen days from today: 10/03 included to 24/03 excluded.
    const auto antes = reservar(h, dia(-6), dia(0)); // leaves on the first day
    forzar_estado(antes, "FINALIZADA");
    const auto cruza = reservar(h, dia(-3), dia(2)); // in the room since before the period
    forzar_estado(cruza, "CHECK-IN");
    const auto pegada1 = reservar(h, dia(2), dia(5), 0, {"Bea", "Luna"});
    const auto pegada2 = reservar(h, dia(5), dia(7), 0, {"Ciro", "Sosa"});
    const auto cancelada = reservar(h, dia(7), dia(9));
    hotel.cancelar_reserva(cancelada);
    const auto ausente = reservar(h, dia(9), dia(10));
    hotel.marcar_no_show(ausente);
    const auto al_final = reservar(h, dia(13), dia(20)); // crosses the period's end
    reservar(habitacion("102"), dia(14), dia(16));       // arrives the day after the period

    // hasta is the exclusive end: 2026-03-10 plus 14 days gives 2026-03-24.
    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    EXPECT_EQ(c.desde, "2026-03-10");
    EXPECT_EQ(c.hasta, "2026-03-24");
    ASSERT_EQ(c.filas.size(), 2u);
    EXPECT_TRUE(c.filas[1].reservas.empty());
    EXPECT_EQ(tramos(c.filas[0]), (std::vector<Tramo>{
                                      {cruza, dia(-3), dia(2), "CHECK-IN"},
                                      {pegada1, dia(2), dia(5), "RESERVADA"},
                                      {pegada2, dia(5), dia(7), "RESERVADA"},
                                      {al_final, dia(13), dia(20), "RESERVADA"},
                                  }));
    // reservas[1] is pegada1, booked for Bea Luna, which shows that the holder's name travels with
    // the bar.
    EXPECT_EQ(c.filas[0].reservas[1].apellido, "Luna");
}

// Each case finishes at a set moment. 101 leaves on dia(1), so its bar ends there. 103 leaves
// late, but its bar keeps the planned dia(2). 104 leaves on its arrival day, so it gets no bar,
// only a mark. 105 left at dia(-1), before the period, so it shows nothing at all.
TEST_F(Calendario, una_estadia_terminada_antes_de_lo_previsto_libera_los_dias_que_dejo) {
    const struct {
        const char* numero;
        std::string entrada, salida, check_out;
        std::optional<std::string> fin; // nothing: not drawn
    } casos[] = {
        {"101", dia(-2), dia(4), dia(1) + " 10:00:00", dia(1)}, // left three days early
        {"102", dia(-1), dia(3), dia(3) + " 10:15:00", dia(3)}, // left on its day
        {"103", dia(-1), dia(2), dia(5) + " 09:00:00", dia(2)}, // late check-out keeps the plan
        {"104", dia(2), dia(5), dia(2) + " 18:00:00", dia(2)},  // left the day it came: no night
        {"105", dia(-5), dia(3), dia(-1) + " 11:00:00", std::nullopt}, // gone before the period
    };
    std::vector<std::int64_t> ids;
    for (const auto& caso : casos) {
        // Each case gets its own room, so row i must match case i. The size check and the index
        // loop below depend on this.
        ids.push_back(reservar(habitacion(caso.numero), caso.entrada, caso.salida));
        salida_real(ids.back(), caso.check_out);
    }
    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    ASSERT_EQ(c.filas.size(), std::size(casos));
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        std::vector<Tramo> esperado;
        if (casos[i].fin)
            esperado.emplace_back(ids[i], casos[i].entrada, *casos[i].fin, "FINALIZADA");
        // A stay without a night is a day mark, not a bar.
        const bool sin_noche = casos[i].fin == casos[i].entrada;
        EXPECT_EQ(tramos(c.filas[i]), sin_noche ? std::vector<Tramo>{} : esperado)
            << casos[i].numero;
        std::vector<Tramo> marcas;
        for (const auto& m : c.filas[i].marcas_dia)
            marcas.emplace_back(m.id, m.desde, m.hasta, m.estado);
        std::vector<Tramo> marca_esperada;
        // Case 104 is the only case without a night, and it arrived on dia(2). That is why the
        // expected mark is fixed at dia(2) for both ends.
        if (sin_noche)
            marca_esperada.emplace_back(ids[i], dia(2), dia(2), "FINALIZADA");
        EXPECT_EQ(marcas, marca_esperada) << casos[i].numero;
    }
}

// From the expected values, Ana's stay starts today and she is checked out the same day. The
// result is a zero-length mark on dia(0). It sits beside Bruno's bar in the same row, and neither
// hides the other.
TEST_F(Calendario, quien_se_fue_el_dia_que_llego_es_una_marca_que_no_tapa_al_huesped_de_la_noche) {
    const auto h = habitacion("101");
    const auto de_paso = alojar(h, dia(2), {"Ana", "Paso"});
    hotel.checkout(de_paso); // the same day
    const auto noche = alojar(h, dia(3), {"Bruno", "Noche"});

    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    ASSERT_EQ(c.filas.size(), 1u);
    EXPECT_EQ(tramos(c.filas[0]), (std::vector<Tramo>{{noche, dia(0), dia(3), "CHECK-IN"}}));
    ASSERT_EQ(c.filas[0].marcas_dia.size(), 1u);
    const BarraCalendario& marca = c.filas[0].marcas_dia[0];
    EXPECT_EQ(marca.id, de_paso);
    EXPECT_EQ(marca.estado, "FINALIZADA");
    EXPECT_EQ(marca.desde, dia(0));
    EXPECT_EQ(marca.hasta, dia(0)); // no night
    EXPECT_EQ(marca.fecha_salida, dia(0));
    EXPECT_EQ(marca.apellido, "Paso");
    // A mark on a day outside the period is not returned.
    EXPECT_TRUE(hotel.calendario_ocupacion(dia(1), 14).filas[0].marcas_dia.empty());
}

// 101 goes out of service on the 7th with no end, and 102 is set for the 15th to the 18th. Both
// are enabled on the 12th. 101's bar then stops on the 11th, the day before enabling. 102's period
// had not yet begun, so nothing is drawn for it.
TEST_F(Calendario, un_periodo_habilitado_se_dibuja_hasta_el_dia_anterior) {
    const auto h101 = habitacion("101");
    const auto h102 = habitacion("102");
    hotel.poner_fuera_servicio(h101, "2026-03-07", "", "Humedad"); // today is the 10th
    hotel.poner_fuera_servicio(h102, "2026-03-15", "2026-03-18", "Pintura");
    fijar_hoy("2026-03-12");
    hotel.habilitar_revision(h101);
    hotel.habilitar_revision(h102);
    const auto c = hotel.calendario_ocupacion("2026-03-06", 14);
    EXPECT_EQ(c.filas[0].fuera_servicio,
              (std::vector<BloqueoCalendario>{{1, "2026-03-07", "2026-03-11", "Humedad"}}));
    EXPECT_TRUE(c.filas[1].fuera_servicio.empty()) << "habilitada antes de empezar";
}

// Rooms changed during March 2026: each stay is booked on the 1st, checked
// in at 14:00 on its arrival day, moved and checked out through the services.
class CambiosEnElCalendario : public Calendario {
protected:
    // Books on 03-01 with a total of 0, so no cash box is needed, then checks in at 14:00 on the
    // arrival day. Check-in is refused before the arrival date, so the clock must reach it first.
    std::int64_t llega(const char* nombre, std::int64_t hab, const std::string& entrada,
                       const std::string& salida) {
        fijar_hoy("2026-03-01", "09:00:00");
        const auto id = reservar(hab, entrada, salida, 0, {nombre, "Paz"});
        fijar_hoy(entrada, "14:00:00");
        hotel.checkin(id);
        return id;
    }
    // Moves the stay at the given moment. The default 11:00 comes before llega's 14:00 check-in
    // time, so the hour only matters when a test moves a stay on its arrival day.
    void mueve(std::int64_t reserva, std::int64_t hab, const std::string& dia,
               const std::string& hora = "11:00:00") {
        fijar_hoy(dia, hora);
        Operaciones().cambiar_habitacion(reserva, hab, "Ruido");
    }
    void sale(std::int64_t reserva, const std::string& dia) {
        fijar_hoy(dia, "10:00:00");
        hotel.checkout(reserva);
    }
    // Looks a row up by room number and throws when it is missing, so a lost row fails the test
    // instead of reading out of range. The returned reference points into c, so c must outlive it.
    static const FilaCalendario& fila(const CalendarioOcupacion& c, const std::string& numero) {
        for (const auto& f : c.filas)
            if (f.habitacion.numero == numero)
                return f;
        throw std::logic_error("sin fila " + numero);
    }
    using Noches = std::vector<std::tuple<std::string, std::string, std::string>>;
};

// Gael's check-out runs at 10:00 on the 4th, before Elsa's 11:00 move into 202. From that night
// on, Elsa's nights belong to 202.
TEST_F(CambiosEnElCalendario, cada_noche_se_dibuja_en_la_habitacion_en_que_se_durmio) {
    // Elsa in 201 from the 1st to the 6th, moved to 202 on the 4th, when Gael left it.
    const auto h201 = habitacion("201");
    const auto h202 = habitacion("202");
    const auto elsa = llega("Elsa", h201, "2026-03-01", "2026-03-06");
    const auto gael = llega("Gael", h202, "2026-03-01", "2026-03-04");
    sale(gael, "2026-03-04");
    mueve(elsa, h202, "2026-03-04");
    sale(elsa, "2026-03-06");

    const auto c = hotel.calendario_ocupacion("2026-03-01", 14);
    // Elsa sleeps in 201 on the nights of the 1st, 2nd and 3rd, so that bar ends on the 4th, its
    // first free day.
    EXPECT_EQ(noches(fila(c, "201")), (Noches{{"Elsa", "2026-03-01", "2026-03-04"}}));
    EXPECT_EQ(noches(fila(c, "202")),
              (Noches{{"Gael", "2026-03-01", "2026-03-04"}, {"Elsa", "2026-03-04", "2026-03-06"}}));
    // Both bars of Elsa's stay keep its own dates.
    const BarraCalendario& en_202 = fila(c, "202").reservas[1];
    EXPECT_EQ(en_202.id, elsa);
    EXPECT_EQ(en_202.fecha_entrada, "2026-03-01");
    EXPECT_EQ(en_202.fecha_salida, "2026-03-06");
}

// Elsa's two moves cut her stay at the 3rd and the 5th, giving three bars. Ciro is moved at 20:00
// on his arrival day, after his 14:00 check-in but before his first night, so 401 gets nothing.
// Dora is moved before she ever checks in, so all her nights go to 502.
TEST_F(CambiosEnElCalendario,
       dos_cambios_dan_tres_barras_y_el_cambio_del_dia_de_llegada_lleva_la_primera_noche) {
    const auto h301 = habitacion("301");
    const auto h302 = habitacion("302");
    const auto h303 = habitacion("303");
    const auto h401 = habitacion("401");
    const auto h402 = habitacion("402");
    const auto h501 = habitacion("501");
    const auto h502 = habitacion("502");
    // Elsa: 301, then 302 on the 3rd, then 303 on the 5th.
    const auto elsa = llega("Elsa", h301, "2026-03-01", "2026-03-07");
    mueve(elsa, h302, "2026-03-03");
    mueve(elsa, h303, "2026-03-05");
    sale(elsa, "2026-03-07");
    // Ciro: moved on the evening of his arrival, before his first night.
    const auto ciro = llega("Ciro", h401, "2026-03-02", "2026-03-04");
    mueve(ciro, h402, "2026-03-02", "20:00:00");
    // Dora: moved on the 5th, before she came on the 8th.
    fijar_hoy("2026-03-01");
    const auto dora = reservar(h501, "2026-03-08", "2026-03-10", 0, {"Dora", "Paz"});
    mueve(dora, h502, "2026-03-05");

    const auto c = hotel.calendario_ocupacion("2026-03-01", 14);
    const struct {
        const char* numero;
        Noches noches;
    } casos[] = {
        {"301", {{"Elsa", "2026-03-01", "2026-03-03"}}},
        {"302", {{"Elsa", "2026-03-03", "2026-03-05"}}},
        {"303", {{"Elsa", "2026-03-05", "2026-03-07"}}},
        {"401", {}},
        {"402", {{"Ciro", "2026-03-02", "2026-03-04"}}},
        {"501", {}},
        {"502", {{"Dora", "2026-03-08", "2026-03-10"}}},
    };
    // Rooms with empty expectations must still have a row, or fila throws.
    for (const auto& caso : casos)
        EXPECT_EQ(noches(fila(c, caso.numero)), caso.noches) << caso.numero;
}

// The first argument, 9, is the stay's current room. Each change lists the room left, the room
// entered and the moment, as "un cambio el 4" shows: nights before the 4th stay in 1, the rest go
// to 9. A change before check-in, or with no check-in while still RESERVADA, leaves every night in
// 9. A FINALIZADA stay with no check-in moment still splits by date. A change on the departure day
// leaves every night in the room left. A stay with no nights keeps one empty segment in 9.
TEST(TramosEstadia, cada_cambio_mueve_las_noches_desde_su_dia) {
    using Tramos = std::vector<TramoEstadia>;
    const std::optional<std::string> alojada_el_1 = "2026-03-01 14:00:00";
    const struct {
        const char* caso;
        std::string estado;
        std::string fin;
        std::optional<std::string> checkin;
        std::vector<CambioEstadia> cambios;
        Tramos tramos;
    } casos[] = {
        {"sin cambios",
         "FINALIZADA",
         "2026-03-06",
         alojada_el_1,
         {},
         {{9, "2026-03-01", "2026-03-06"}}},
        {"un cambio el 4",
         "FINALIZADA",
         "2026-03-06",
         alojada_el_1,
         {{1, 9, "2026-03-04 11:00:00"}},
         {{1, "2026-03-01", "2026-03-04"}, {9, "2026-03-04", "2026-03-06"}}},
        {"dos cambios",
         "CHECK-IN",
         "2026-03-06",
         alojada_el_1,
         {{1, 2, "2026-03-02 11:00:00"}, {2, 9, "2026-03-04 11:00:00"}},
         {{1, "2026-03-01", "2026-03-02"},
          {2, "2026-03-02", "2026-03-04"},
          {9, "2026-03-04", "2026-03-06"}}},
        {"cambio el día de llegada",
         "CHECK-IN",
         "2026-03-06",
         alojada_el_1,
         {{1, 9, "2026-03-01 20:00:00"}},
         {{9, "2026-03-01", "2026-03-06"}}},
        {"cambio antes del check-in",
         "CHECK-IN",
         "2026-03-06",
         "2026-03-02 09:00:00",
         {{1, 9, "2026-03-01 20:00:00"}},
         {{9, "2026-03-01", "2026-03-06"}}},
        {"cambio de una reserva que no llegó",
         "RESERVADA",
         "2026-03-06",
         std::nullopt,
         {{1, 9, "2026-03-03 10:00:00"}},
         {{9, "2026-03-01", "2026-03-06"}}},
        {"sin momento de check-in, alojada",
         "FINALIZADA",
         "2026-03-06",
         std::nullopt,
         {{1, 9, "2026-03-03 10:00:00"}},
         {{1, "2026-03-01", "2026-03-03"}, {9, "2026-03-03", "2026-03-06"}}},
        {"cambio el día de salida",
         "CHECK-IN",
         "2026-03-06",
         alojada_el_1,
         {{1, 9, "2026-03-06 09:00:00"}},
         {{1, "2026-03-01", "2026-03-06"}}},
        {"sin noches",
         "FINALIZADA",
         "2026-03-01",
         alojada_el_1,
         {{1, 9, "2026-03-01 16:00:00"}},
         {{9, "2026-03-01", "2026-03-01"}}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tramos_estadia(9, c.estado, "2026-03-01", c.fin, c.checkin, c.cambios), c.tramos)
            << c.caso;
}

// Rows come back ordered by floor: "1", "2", "10", then "PB". Floor 10 sorts after floor 2, so the
// order is not plain text order. The deactivated 102 gets no row. For 101, only the painting
// inside the period shows. The one that ended before, the inactive one and the one starting on the
// exclusive end day are all left out.
TEST_F(Calendario, filas_en_el_orden_del_mapa_con_bloqueos_revision_y_saldo) {
    const auto pb = habitacion("PB1", "PB");
    const auto diez = habitacion("1001", "10");
    const auto dos = habitacion("201", "2");
    const auto uno = habitacion("101", "1");
    const auto baja = habitacion("102", "1");
    hotel.cancelar_reserva(reservar(baja, dia(1), dia(2)));
    hotel.eliminar_habitacion(baja); // deactivated: it had a reservation

    periodo(uno, dia(3), dia(5));         // a week of painting inside the period
    periodo(uno, dia(-9), dia(-1));       // over before the period
    periodo(uno, dia(6), dia(8), 0);      // closed by enabling the room
    periodo(diez, dia(10), std::nullopt); // no end
    periodo(pb, dia(14), dia(20));        // begins after the period
    hotel.poner_pendiente_revision(dos, "Pérdida de agua");

    abrir_caja();
    // A total of 100000 with 30000 paid at booking leaves a saldo of 70000, which the bar reports
    // along with the 3 guests.
    const auto pagada = hotel.crear_reserva(dos, {"Ana", "García"}, dia(1), dia(4), 3, "", {},
                                            100000, 30000, "Efectivo");

    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    std::vector<std::string> orden;
    for (const auto& f : c.filas)
        orden.push_back(f.habitacion.numero);
    EXPECT_EQ(orden, (std::vector<std::string>{"101", "201", "1001", "PB1"}));

    EXPECT_EQ(c.filas[0].fuera_servicio,
              (std::vector<BloqueoCalendario>{{1, dia(3), dia(5), "Pintura"}}));
    EXPECT_FALSE(c.filas[0].motivo_revision);
    EXPECT_EQ(c.filas[1].motivo_revision, "Pérdida de agua");
    ASSERT_EQ(c.filas[1].reservas.size(), 1u);
    const BarraCalendario& b = c.filas[1].reservas[0];
    EXPECT_EQ(b.id, pagada);
    EXPECT_EQ(b.cantidad_personas, 3);
    EXPECT_EQ(b.total_centavos, 100000);
    EXPECT_EQ(b.pagado, 30000);
    EXPECT_EQ(b.saldo, 70000);
    ASSERT_EQ(c.filas[2].fuera_servicio.size(), 1u);
    EXPECT_EQ(c.filas[2].fuera_servicio[0].fecha_hasta, std::nullopt);
    EXPECT_TRUE(c.filas[3].fuera_servicio.empty());
}

// The period length must be between 1 and 366. The values 0, -1 and 367 are rejected, while 366
// works and gives an exclusive end 366 days later.
TEST_F(Calendario, un_periodo_fuera_de_rango_es_rechazado) {
    habitacion("101");
    for (int dias : {0, -1, 367})
        EXPECT_EQ(mensaje_de([&] { hotel.calendario_ocupacion(dia(0), dias); }),
                  "El calendario muestra entre 1 y 366 días.")
            << dias;
    EXPECT_EQ(hotel.calendario_ocupacion(dia(0), 366).hasta, sumar_dias(dia(0), 366));
}

} // namespace
} // namespace quendal::pruebas

/*
 * Tests the daily room state: the code and booking data estado_habitacion_hoy returns, the
 * whole-hotel map and summary, and the pending and next-booking queries. As the tests trace it,
 * review or out-of-service today shows PENDIENTE_REVISION ahead of everything. A checked-in stay
 * shows OCUPADA even when someone arrives today. Otherwise arrival today, within three days, or
 * later gives RESERVADA_HOY, RESERVA_CERCANA or RESERVADA_FUTURA. The fixture writes review and
 * out-of-service rows straight to the tables, skipping the service methods.
 */
#include "hotel_prueba.h"

#include "database/database.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class EstadoDia : public HotelPrueba {
protected:
    // Shorthand for tests that need only the state code and not its booking data.
    std::string codigo(std::int64_t habitacion_id) const {
        return hotel.estado_habitacion_hoy(habitacion_id).codigo;
    }
    // A record written as a room change or an old database may leave it.
    void revision_directa(std::int64_t habitacion_id) {
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO revision_habitaciones (habitacion_id) VALUES (?)",
                         {habitacion_id});
        });
    }
    // Unlike the availability fixture, this period always has a closed end date and leaves the
    // active column to the table.
    void periodo(std::int64_t habitacion_id, const std::string& desde, const std::string& hasta) {
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                         " motivo) VALUES (?, ?, ?, 'Obra')",
                         {habitacion_id, desde, hasta});
        });
    }
};

// With arrival at dia(4): 5 or 4 days before gives FUTURA, 3 down to 1 gives CERCANA, and 0 gives
// HOY. dias_faltan always equals the days left.
TEST_F(EstadoDia, la_cercania_de_la_llegada_da_el_estado_sin_escribir_nada) {
    const auto h = habitacion("101");
    const auto llegada = dia(4);
    const auto id = reservar(h, llegada, sumar_dias(llegada, 2), 0, {"Eva", "Paz"});
    const struct {
        int dias_antes;
        std::string codigo;
    } casos[] = {
        {5, "RESERVADA_FUTURA"}, {4, "RESERVADA_FUTURA"}, {3, "RESERVA_CERCANA"},
        {1, "RESERVA_CERCANA"},  {0, "RESERVADA_HOY"},
    };
    for (const auto& c : casos) {
        // Only the clock moves. llegada was computed once against the original today, so the
        // booking dates stay fixed.
        fijar_hoy(sumar_dias(llegada, -c.dias_antes));
        const auto e = hotel.estado_habitacion_hoy(h);
        EXPECT_EQ(e.codigo, c.codigo) << c.dias_antes << " días antes";
        ASSERT_TRUE(e.datos);
        EXPECT_EQ(*e.datos, (DatosEstadoHabitacion{id, "Eva", "Paz", llegada,
                                                   sumar_dias(llegada, 2), c.dias_antes}));
    }
    // The day after arrival, with no check-in, the room reads as free and carries no booking data.
    fijar_hoy(sumar_dias(llegada, 1));
    EXPECT_EQ(hotel.estado_habitacion_hoy(h), (EstadoHabitacion{"DISPONIBLE", std::nullopt}));
}

TEST_F(EstadoDia, una_habitacion_ocupada_sigue_ocupada_aunque_llegue_alguien_hoy) {
    const auto h = habitacion("101");
    // The guest checked in and leaves today, and a new booking arrives today. The state still
    // reports the resident stay, with no dias_faltan.
    const auto alojada = reservar(h, dia(-3), dia(0), 0, {"Ana", "García"});
    hotel.checkin(alojada);
    reservar(h, dia(0), dia(2), 0, {"Otro", "Huésped"});
    EXPECT_EQ(hotel.estado_habitacion_hoy(h),
              (EstadoHabitacion{"OCUPADA", DatosEstadoHabitacion{alojada, "Ana", "García", dia(-3),
                                                                 dia(0), std::nullopt}}));
}

// Each room is occupied until dia(2). A review row and an out-of-service period covering only
// today both give PENDIENTE_REVISION, without booking data. A period that ended yesterday changes
// nothing, so the room stays OCUPADA.
TEST_F(EstadoDia, la_revision_y_el_fuera_de_servicio_de_hoy_superan_a_la_ocupacion) {
    const auto revisada = habitacion("101");
    const auto bloqueada = habitacion("102");
    const auto vencida = habitacion("103");
    alojar(revisada, dia(2));
    alojar(bloqueada, dia(2));
    alojar(vencida, dia(2));
    revision_directa(revisada);
    periodo(bloqueada, dia(0), dia(0));
    periodo(vencida, dia(-3), dia(-1));
    EXPECT_EQ(hotel.estado_habitacion_hoy(revisada),
              (EstadoHabitacion{"PENDIENTE_REVISION", std::nullopt}));
    EXPECT_EQ(codigo(bloqueada), "PENDIENTE_REVISION");
    EXPECT_EQ(codigo(vencida), "OCUPADA");
}

TEST_F(EstadoDia, una_llegada_pasada_sin_ingreso_no_cuenta_pero_sigue_pendiente) {
    const auto h = habitacion("101");
    // The fourth titular field is the mobile number, which the pending row carries in its celular
    // field.
    const auto id = reservar(h, dia(-1), dia(1), 0, {"Tito", "Luna", "", "11-22"});
    // A missed arrival no longer sets the state or counts as the next booking, yet the pending
    // list still holds it as RESERVADA for 1 person.
    EXPECT_EQ(codigo(h), "DISPONIBLE");
    EXPECT_FALSE(hotel.proxima_reserva_habitacion(h));
    const auto pendientes = hotel.reservas_pendientes_habitacion(h);
    ASSERT_EQ(pendientes.size(), 1u);
    EXPECT_EQ(pendientes[0],
              (ReservaPendiente{id, dia(-1), dia(1), 1, "RESERVADA", "Tito", "Luna", "11-22"}));
}

// The pending list drops the ended stay, the checked-in one and the cancelled one. It keeps
// hoy_sale, which departs today without check-in. Results are sorted by arrival (-1, 3, 6), not by
// creation order, and the limit truncates: 2 gives two rows and 0 gives none.
TEST_F(EstadoDia, las_reservas_pendientes_van_por_llegada_y_respetan_el_limite) {
    const auto h = habitacion("101");
    reservar(h, dia(-4), dia(-1)); // ended
    const auto hoy_sale = reservar(h, dia(-1), dia(0));
    const auto c = reservar(h, dia(6), dia(8));
    const auto b = reservar(h, dia(3), dia(5));
    const auto alojada = reservar(h, dia(0), dia(2));
    hotel.checkin(alojada);
    const auto cancelada = reservar(h, dia(9), dia(10));
    hotel.cancelar_reserva(cancelada);
    std::vector<std::int64_t> ids;
    for (const auto& p : hotel.reservas_pendientes_habitacion(h))
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{hoy_sale, b, c}));
    EXPECT_EQ(hotel.reservas_pendientes_habitacion(h, 2).size(), 2u);
    EXPECT_EQ(hotel.reservas_pendientes_habitacion(h, 0).size(), 0u);
}

TEST_F(EstadoDia, la_proxima_reserva_es_la_llegada_mas_cercana_desde_hoy) {
    const auto h = habitacion("101");
    EXPECT_FALSE(hotel.proxima_reserva_habitacion(h));
    reservar(h, dia(8), dia(9));
    // Created after the dia(8) booking but arriving sooner, with 3 people. The nearest arrival
    // wins, and dias_faltan is 2.
    const auto id = hotel.crear_reserva(h, {"Leo", "Mar"}, dia(2), dia(5), 3);
    const auto p = hotel.proxima_reserva_habitacion(h);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (ProximaReserva{id, dia(2), dia(5), 3, "Leo", "Mar", 2}));
}

// One room per state, listed in number order. The map from habitaciones_hoy must give the same
// codes in the same order as asking room by room.
TEST_F(EstadoDia, el_resumen_cuenta_una_habitacion_en_cada_estado) {
    habitacion("1");
    const auto ocupada = habitacion("2");
    const auto hoy = habitacion("3");
    const auto cercana = habitacion("4");
    const auto futura = habitacion("5");
    const auto revision = habitacion("6");
    alojar(ocupada, dia(3));
    reservar(hoy, dia(0), dia(1));
    reservar(cercana, dia(2), dia(3));
    reservar(futura, dia(10), dia(12));
    hotel.poner_pendiente_revision(revision);
    const std::vector<std::string> esperados = {"DISPONIBLE",       "OCUPADA",
                                                "RESERVADA_HOY",    "RESERVA_CERCANA",
                                                "RESERVADA_FUTURA", "PENDIENTE_REVISION"};
    std::vector<std::string> codigos;
    for (const auto& h : hotel.listar_habitaciones())
        codigos.push_back(codigo(h.id));
    // ASSERT stops here, so the map and summary checks below run only when the per-room codes are
    // right.
    ASSERT_EQ(codigos, esperados);
    codigos.clear();
    for (const auto& h : hotel.habitaciones_hoy())
        codigos.push_back(h.estado.codigo);
    EXPECT_EQ(codigos, esperados);
    // The stay due today has not arrived yet: one still to come.
    EXPECT_EQ(hotel.resumen_hoy(), (ResumenHoy{6, 3, 1, 1, 1, 1, 1}));
}

// Each map entry must match the single-room state and the stored room. Room 7 is deactivated and
// left out of the map.
TEST_F(EstadoDia, el_mapa_entero_da_a_cada_habitacion_el_mismo_estado_que_por_separado) {
    // Today is 2026-03-10.
    const auto libre = habitacion("1");
    const auto doble_ingreso = habitacion("2");
    const auto empate = habitacion("3");
    const auto revisada = habitacion("4");
    const auto vencido = habitacion("5");
    const auto futura = habitacion("6");
    const auto vieja = habitacion("7");
    reservar(libre, "2026-03-07", "2026-03-09");
    // Two stays left in CHECK-IN: the latest check-in counts.
    const auto primera = reservar(doble_ingreso, "2026-03-04", "2026-03-06");
    // The first stay is checked in with the clock on its own arrival day, and then the clock
    // returns to 10 March.
    fijar_hoy("2026-03-04");
    hotel.checkin(primera);
    fijar_hoy("2026-03-10");
    const auto segunda =
        reservar(doble_ingreso, "2026-03-10", "2026-03-12", 0, {"Dos", "Ingresos"});
    // Direct SQL leaves a second CHECK-IN row for the same room, with a check-in time today. Being
    // the latest check-in, it is what room 2 must report.
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE reservas SET estado = 'CHECK-IN', checkin_real = ? WHERE id = ?",
                     {"2026-03-10 09:00:00", segunda});
    });
    // Equal arrivals: the lower id is the next one.
    const auto antes = reservar(empate, "2026-03-12", "2026-03-13", 0, {"Primero", "Id"});
    const auto despues = reservar(empate, "2026-03-20", "2026-03-21", 0, {"Segundo", "Id"});
    // The update moves the later booking onto the same dates as the earlier one, bypassing the
    // overlap check that reservar applies. The arrival is two days off, so the state is CERCANA
    // and the lower id wins the tie.
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE reservas SET fecha_entrada = '2026-03-12',"
                     " fecha_salida = '2026-03-13' WHERE id = ?",
                     {despues});
    });
    reservar(revisada, "2026-03-11", "2026-03-12");
    hotel.poner_pendiente_revision(revisada);
    // Room 5 has a missed arrival and a period that ended yesterday, so neither affects it and it
    // reads DISPONIBLE.
    reservar(vencido, "2026-03-09", "2026-03-11"); // arrival passed, never checked in
    periodo(vencido, "2026-03-07", "2026-03-09");
    reservar(futura, "2026-04-09", "2026-04-10");
    hotel.cancelar_reserva(reservar(vieja, "2026-04-19", "2026-04-20"));
    hotel.eliminar_habitacion(vieja);

    const auto mapa = hotel.habitaciones_hoy();
    std::vector<std::string> codigos;
    for (const auto& h : mapa) {
        codigos.push_back(h.habitacion.numero + " " + h.estado.codigo);
        EXPECT_EQ(h.estado, hotel.estado_habitacion_hoy(h.habitacion.id)) << h.habitacion.numero;
        EXPECT_EQ(h.habitacion, *hotel.obtener_habitacion(h.habitacion.id));
    }
    EXPECT_EQ(codigos, (std::vector<std::string>{"1 DISPONIBLE", "2 OCUPADA", "3 RESERVA_CERCANA",
                                                 "4 PENDIENTE_REVISION", "5 DISPONIBLE",
                                                 "6 RESERVADA_FUTURA"}));
    EXPECT_EQ(mapa[1].estado.datos->id, segunda);
    EXPECT_EQ(mapa[2].estado.datos->id, antes);
}

TEST_F(EstadoDia, las_llegadas_de_hoy_cuentan_ingresos_registrados_hoy_aunque_ya_salieran) {
    // Today is 2026-03-10.
    const auto a = habitacion("101");
    const auto b = habitacion("102");
    const auto c = habitacion("103");
    const auto d = habitacion("104");
    const auto ayer = reservar(a, "2026-03-09", "2026-03-13");
    const auto ida_y_vuelta = reservar(b, "2026-03-10", "2026-03-12");
    const auto en_curso = reservar(c, "2026-03-09", "2026-03-12");
    const auto manana = reservar(d, "2026-03-10", "2026-03-12");
    // Check-ins are registered at 9 March 23:59:59, 10 March 00:00:00 and 11 March 00:00:00, then
    // again at 10 March 23:59:59. Only 102 and 103 were checked in on the 10th, so reservadas_hoy
    // is 2 although 102 has already left. 101, 103 and 104 remain checked in, giving 3 occupied
    // rooms, and 102 is the only free room.
    fijar_hoy("2026-03-09", "23:59:59");
    hotel.checkin(ayer);
    fijar_hoy("2026-03-10", "00:00:00");
    hotel.checkin(ida_y_vuelta);
    hotel.checkout(ida_y_vuelta);
    fijar_hoy("2026-03-11", "00:00:00");
    hotel.checkin(manana);
    fijar_hoy("2026-03-10", "23:59:59");
    hotel.checkin(en_curso);
    const auto r = hotel.resumen_hoy();
    EXPECT_EQ(r.reservadas_hoy, 2);
    EXPECT_EQ(r.ocupadas, 3);
    EXPECT_EQ(r.disponibles, 1);
}

// por_llegar_hoy counts only 101 and 102: due today, still not checked in, and not cancelled. 103
// checked in today and so counts in reservadas_hoy instead.
TEST_F(EstadoDia, por_llegar_hoy_cuenta_las_reservas_de_hoy_todavia_sin_ingreso) {
    fijar_hoy("2026-03-10");
    const auto a = habitacion("101");
    const auto b = habitacion("102");
    const auto c = habitacion("103");
    const auto d = habitacion("104");
    reservar(a, "2026-03-10", "2026-03-12");                         // due today: counts
    reservar(b, "2026-03-10", "2026-03-11");                         // due today: counts
    hotel.checkin(reservar(c, "2026-03-10", "2026-03-12"));          // already in
    hotel.cancelar_reserva(reservar(d, "2026-03-10", "2026-03-11")); // cancelled
    reservar(d, "2026-03-09", "2026-03-10");                         // was due yesterday
    reservar(d, "2026-03-11", "2026-03-12");                         // due tomorrow
    const auto r = hotel.resumen_hoy();
    EXPECT_EQ(r.por_llegar_hoy, 2);
    EXPECT_EQ(r.reservadas_hoy, 1);
}

// All four rooms are on floor PB. Rooms A1, B1 and D1 go into review, and C1 gets an
// out-of-service period today.
TEST_F(EstadoDia, solo_la_revision_con_llegada_hoy_pide_preparar_la_habitacion) {
    const auto b = habitacion("B1", "PB");
    const auto a = habitacion("A1", "PB");
    const auto bloqueada = habitacion("C1", "PB");
    const auto manana = habitacion("D1", "PB");
    reservar(b, dia(0), dia(1), 0, {"Beto", "Uno"});
    reservar(a, dia(0), dia(2), 0, {"Ana", "Dos"});
    reservar(bloqueada, dia(0), dia(2), 0, {"Ceci", "Tres"});
    reservar(manana, dia(1), dia(2), 0, {"Dino", "Cuatro"});
    for (auto id : {a, b, manana})
        hotel.poner_pendiente_revision(id);
    // A period whose last day is the arrival day passes the booking test.
    hotel.poner_fuera_servicio(bloqueada, dia(0), dia(0), "Pintura");
    // C1 shows the review code but has no review record, so it is left out of the list below.
    EXPECT_EQ(codigo(bloqueada), "PENDIENTE_REVISION");
    // Only review rooms arriving today appear, ordered by number (A1 before B1) even though B1 was
    // created first. D1 arrives tomorrow. After habilitar_revision clears A1, one entry remains.
    EXPECT_EQ(
        hotel.pendientes_revision_con_llegada_hoy(),
        (std::vector<LlegadaPendienteRevision>{{a, "A1", "Ana", "Dos"}, {b, "B1", "Beto", "Uno"}}));
    hotel.habilitar_revision(a);
    EXPECT_EQ(hotel.pendientes_revision_con_llegada_hoy().size(), 1u);
}

} // namespace
} // namespace quendal::pruebas

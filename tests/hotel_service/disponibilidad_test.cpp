/*
 * Tests room availability, checking that overlap detection, the free-room list and out-of-service
 * periods agree on which rooms a date range can take. The fixture adds two helpers. libres reduces
 * habitaciones_disponibles to room numbers in the order returned. periodo writes an out-of-service
 * row straight into the table, so a test can set the active flag and an open or empty end date.
 * Rooms and bookings come from the shared HotelPrueba helpers, whose clock starts at 2026-03-10.
 */
#include "hotel_prueba.h"

#include "database/database.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class Disponibilidad : public HotelPrueba {
protected:
    // Keeping only the numbers lets expectations compare as plain string vectors while the
    // service's order is kept. personas filters by capacity, and excluir names a booking id to
    // ignore.
    std::vector<std::string> libres(const std::string& entrada, const std::string& salida,
                                    std::int64_t personas = 1,
                                    std::optional<std::int64_t> excluir = std::nullopt) const {
        std::vector<std::string> r;
        for (const auto& h : hotel.habitaciones_disponibles(entrada, salida, personas, excluir))
            r.push_back(h.numero);
        return r;
    }
    void periodo(std::int64_t habitacion_id, const std::string& desde,
                 const std::optional<std::string>& hasta, int activo = 1) {
        bloque([&](ClosingConnection& con) {
            // The row always has motivo 'Obra'. The tests below treat a missing or empty hasta as
            // an open-ended period and activo 0 as a period that never blocks.
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                         " motivo, activo) VALUES (?, ?, ?, 'Obra', ?)",
                         {habitacion_id, desde, hasta, activo});
        });
    }
};

// The booked nights are 10 and 11, so ranges behave as half-open. 12→14 starts on the departure
// day and 8→10 ends on the arrival day, so neither clashes. 11→12 sits inside the stay and 1→30
// covers all of it, so both clash.
TEST_F(Disponibilidad, la_superposicion_deja_libre_el_dia_de_salida) {
    const auto h = habitacion("101");
    reservar(h, "2026-04-10", "2026-04-12");
    const struct {
        std::string entrada, salida;
        bool choca;
    } casos[] = {
        {"2026-04-12", "2026-04-14", false}, {"2026-04-08", "2026-04-10", false},
        {"2026-04-11", "2026-04-13", true},  {"2026-04-09", "2026-04-11", true},
        {"2026-04-10", "2026-04-12", true},  {"2026-04-01", "2026-04-30", true},
        {"2026-04-11", "2026-04-12", true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(hotel.hay_superposicion(h, c.entrada, c.salida), c.choca)
            << c.entrada << " a " << c.salida;
        // Room 101 is the only room, so the free list is empty exactly when the range clashes.
        EXPECT_EQ(libres(c.entrada, c.salida).empty(), c.choca) << c.entrada << " a " << c.salida;
    }
}

// Back-to-back stays 10→12 and 12→14 are both accepted. 11→13 overlaps both and is rejected before
// any row is written, so the count stays at 2.
TEST_F(Disponibilidad, estadias_seguidas_se_aceptan_y_una_encimada_se_rechaza) {
    const auto h = habitacion("101");
    reservar(h, "2026-04-10", "2026-04-12");
    reservar(h, "2026-04-12", "2026-04-14");
    EXPECT_EQ(mensaje_de([&] { reservar(h, "2026-04-11", "2026-04-13"); }),
              "La habitación ya tiene una reserva/estadía que se superpone.");
    EXPECT_EQ(contar("reservas"), 2);
}

TEST_F(Disponibilidad, las_reservas_cerradas_nunca_bloquean) {
    const auto h = habitacion("101");
    // Each pass books the same dates again, which only works because the previous booking was
    // forced closed. That is why three rows remain at the end.
    for (const std::string estado : {"CANCELADA", "NO-SHOW", "FINALIZADA"}) {
        const auto r = reservar(h, "2026-04-10", "2026-04-12");
        EXPECT_TRUE(hotel.hay_superposicion(h, "2026-04-10", "2026-04-12")) << estado;
        // forzar_estado writes the state with direct SQL and skips the service's transition rules.
        forzar_estado(r, estado);
        EXPECT_FALSE(hotel.hay_superposicion(h, "2026-04-10", "2026-04-12")) << estado;
        EXPECT_EQ(libres("2026-04-10", "2026-04-12"), std::vector<std::string>{"101"}) << estado;
    }
    EXPECT_EQ(contar("reservas"), 3);
}

TEST_F(Disponibilidad, la_propia_reserva_excluida_no_cuenta_y_cero_no_excluye) {
    const auto h = habitacion("101");
    const auto r = reservar(h, "2026-04-10", "2026-04-12");
    // Excluding the booking's own id ignores it even though the new range extends past it. 0 and r
    // + 1 match no booking, so nothing is excluded.
    EXPECT_FALSE(hotel.hay_superposicion(h, "2026-04-10", "2026-04-15", r));
    EXPECT_TRUE(hotel.hay_superposicion(h, "2026-04-10", "2026-04-15", 0));
    EXPECT_TRUE(hotel.hay_superposicion(h, "2026-04-10", "2026-04-15", r + 1));
    EXPECT_EQ(libres("2026-04-10", "2026-04-15", 1, r), std::vector<std::string>{"101"});
    EXPECT_TRUE(libres("2026-04-10", "2026-04-15", 1, 0).empty());
}

// 101 is out for the single day 12, 102 from the 20th with no end, 103 from the 20th with an empty
// end, and 104 has an inactive period. Unlike booking overlap, the period touches both ends of a
// stay. 10→12 departs on the 12th and 12→13 arrives on it, and both lose 101. 18→20 departs on the
// 20th and loses 102 and 103. 104 is never blocked.
TEST_F(Disponibilidad, un_periodo_fuera_de_servicio_toca_sus_dos_extremos) {
    const auto h = habitacion("101");
    periodo(h, "2026-04-12", "2026-04-12");
    const auto otra = habitacion("102");
    periodo(otra, "2026-04-20", std::nullopt);
    const auto vacia = habitacion("103");
    periodo(vacia, "2026-04-20", "");
    const auto cerrada = habitacion("104");
    periodo(cerrada, "2026-04-01", std::nullopt, 0);
    const struct {
        std::string entrada, salida;
        std::vector<std::string> libres;
    } casos[] = {
        {"2026-04-10", "2026-04-12", {"102", "103", "104"}},
        {"2026-04-12", "2026-04-13", {"102", "103", "104"}},
        {"2026-04-10", "2026-04-11", {"101", "102", "103", "104"}},
        {"2026-04-13", "2026-04-15", {"101", "102", "103", "104"}},
        {"2026-04-18", "2026-04-20", {"101", "104"}},
        {"2026-05-01", "2026-05-03", {"101", "104"}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(libres(c.entrada, c.salida), c.libres) << c.entrada << " a " << c.salida;
        // esta_fuera_servicio for 101 must be true exactly when 101 is missing from the expected
        // free list.
        EXPECT_EQ(hotel.esta_fuera_servicio(h, c.entrada, c.salida),
                  std::find(c.libres.begin(), c.libres.end(), "101") == c.libres.end());
    }
}

// The period covers dia(1) to dia(2). With no dates the check looks at today, so it is false until
// the clock moves to dia(1). A single date checks just that day.
TEST_F(Disponibilidad, fuera_de_servicio_sin_fechas_mira_hoy_y_una_sola_fecha_mira_ese_dia) {
    const auto h = habitacion("101");
    periodo(h, dia(1), dia(2));
    EXPECT_FALSE(hotel.esta_fuera_servicio(h));
    EXPECT_TRUE(hotel.esta_fuera_servicio(h, dia(2)));
    EXPECT_FALSE(hotel.esta_fuera_servicio(h, dia(3)));
    fijar_hoy(dia(1));
    EXPECT_TRUE(hotel.esta_fuera_servicio(h));
}

TEST_F(Disponibilidad, una_habitacion_en_revision_no_se_ofrece_hoy_pero_si_manana) {
    const auto h = habitacion("101");
    habitacion("102");
    // Review blocks only check-ins today. A range starting today skips 101, while one starting
    // tomorrow offers it and can be booked (id > 0).
    hotel.poner_pendiente_revision(h);
    EXPECT_TRUE(hotel.esta_pendiente_revision(h));
    EXPECT_EQ(libres(dia(0), dia(2)), std::vector<std::string>{"102"});
    EXPECT_EQ(libres(dia(1), dia(2)), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(mensaje_de([&] { reservar(h, dia(0), dia(2)); }),
              "La habitación está pendiente de revisión y no puede recibir un check-in hoy.");
    EXPECT_GT(reservar(h, dia(1), dia(2)), 0);
}

// Capacities are PB 6, 10 → 2, 9 → 3, 201 → 4 and 301 → 8. The result follows the listing order:
// numeric floors first, number compared as text so "10" precedes "9", and PB last. 301 is
// deactivated, so a request for 7 people finds no room.
TEST_F(Disponibilidad, se_filtran_capacidad_y_habitaciones_inactivas_en_el_orden_de_la_lista) {
    habitacion("PB", "PB", 6);
    habitacion("10", "1", 2);
    habitacion("9", "1", 3);
    habitacion("201", "2", 4);
    const auto vieja = habitacion("301", "3", 8);
    // The cancelled booking gives 301 a history, so removal deactivates it instead of deleting it.
    hotel.cancelar_reserva(reservar(vieja, dia(40), dia(41)));
    hotel.eliminar_habitacion(vieja);
    EXPECT_EQ(libres(dia(1), dia(2), 1), (std::vector<std::string>{"10", "9", "201", "PB"}));
    EXPECT_EQ(libres(dia(1), dia(2), 3), (std::vector<std::string>{"9", "201", "PB"}));
    EXPECT_EQ(libres(dia(1), dia(2), 5), (std::vector<std::string>{"PB"}));
    EXPECT_TRUE(libres(dia(1), dia(2), 7).empty());
}

} // namespace
} // namespace quendal::pruebas

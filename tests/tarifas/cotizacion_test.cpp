// The quote of a stay from the rate table.
#include "campos_numericos/importe_texto.h"
#include "database/database.h"
#include "tarifas_prueba.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <climits>

namespace quendal {
namespace {

using pruebas::mensaje_de;

// Shares the rate-table fixture. Every test starts from its owner and employee, rooms 101 to 104,
// three rates and three seasons.
class Cotizar : public pruebas::TarifasPrueba {};

// Expected result for one quoted night: its date, the label of the rate that priced it, and the
// night's total in centavos.
struct NocheEsperada {
    std::string fecha;
    std::string origen;
    std::int64_t total;
};

// One row of the stay table. It holds the room number, the check-in and check-out dates (the
// check-out night is not charged), the guest count, the expected nights in order, the expected
// total in centavos and the expected one-line summary.
struct Caso {
    std::string nombre;
    std::string habitacion;
    std::string entrada, salida;
    std::int64_t personas;
    std::vector<NocheEsperada> noches;
    std::int64_t total;
    std::string resumen;
};

TEST_F(Cotizar, tabla_de_estadias) {
    // Maps the room numbers used by the cases to the ids the fixture created; at() throws on any
    // number not listed here.
    const std::map<std::string, std::int64_t> habitaciones = {
        {"101", h101_}, {"102", h102_}, {"103", h103_}, {"104", h104_}};
    // Case 1: 2025-01-30 and 01-31 fall in Temporada alta (Doble 6.500.000), which beats Friday's
    // weekend rate, and 02-01 is a Saturday past the season at 5.500.000, so 2 × 6.500.000 +
    // 5.500.000 = 18.500.000. Case 3: 01-10 to 01-12 lie in Fin de semana largo, priority 1 over
    // Temporada alta. Its 20 % applies to the night's base rate, not to the other season: Friday
    // and Saturday 5.500.000 × 1,2 = 6.600.000, Sunday 4.800.000 × 1,2 = 5.760.000.
    const Caso casos[] = {
        {"la estadía cruza el fin de la temporada alta y termina en un sábado",
         "101",
         "2025-01-30",
         "2025-02-02",
         2,
         {{"2025-01-30", "Temporada alta", 6500000},
          {"2025-01-31", "Temporada alta", 6500000},
          {"2025-02-01", "Fin de semana", 5500000}},
         18500000,
         "2 noches × $ 65.000,00 Temporada alta + 1 noche × $ 55.000,00 Fin de semana"},
        {"la estadía entra en la temporada alta desde la tarifa base",
         "101",
         "2024-12-30",
         "2025-01-02",
         2,
         {{"2024-12-30", "Tarifa base", 4800000},
          {"2024-12-31", "Tarifa base", 4800000},
          {"2025-01-01", "Temporada alta", 6500000}},
         16100000,
         "2 noches × $ 48.000,00 + 1 noche × $ 65.000,00 Temporada alta"},
        {"la temporada de mayor prioridad gana donde se superponen (20 % sobre la base)",
         "101",
         "2025-01-09",
         "2025-01-13",
         2,
         {{"2025-01-09", "Temporada alta", 6500000},
          {"2025-01-10", "Fin de semana largo", 6600000},
          {"2025-01-11", "Fin de semana largo", 6600000},
          {"2025-01-12", "Fin de semana largo", 5760000}},
         25460000,
         "1 noche × $ 65.000,00 Temporada alta + 2 noches × $ 66.000,00 Fin de semana largo + 1 "
         "noche × $ 57.600,00 Fin de semana largo"},
        {"viernes y sábado cobran la tarifa de fin de semana",
         "101",
         "2025-02-05",
         "2025-02-10",
         2,
         {{"2025-02-05", "Tarifa base", 4800000},
          {"2025-02-06", "Tarifa base", 4800000},
          {"2025-02-07", "Fin de semana", 5500000},
          {"2025-02-08", "Fin de semana", 5500000},
          {"2025-02-09", "Tarifa base", 4800000}},
         25400000,
         "3 noches × $ 48.000,00 + 2 noches × $ 55.000,00 Fin de semana"},
        {"el 29 de febrero es una noche más de la temporada",
         "101",
         "2024-02-27",
         "2024-03-02",
         2,
         {{"2024-02-27", "Tarifa base", 4800000},
          {"2024-02-28", "Carnaval", 7000000},
          {"2024-02-29", "Carnaval", 7000000},
          {"2024-03-01", "Carnaval", 7000000}},
         25800000,
         "1 noche × $ 48.000,00 + 3 noches × $ 70.000,00 Carnaval"},
        {"dos personas extra pagan cada una su importe",
         "101",
         "2025-02-05",
         "2025-02-06",
         4,
         {{"2025-02-05", "Tarifa base", 6800000}},
         6800000,
         "1 noche × $ 68.000,00"},
        {"el porcentaje de la temporada alcanza también a las personas extra",
         "101",
         "2025-01-12",
         "2025-01-13",
         4,
         {{"2025-01-12", "Fin de semana largo", 8160000}},
         8160000,
         "1 noche × $ 81.600,00 Fin de semana largo"},
        {"la tarifa propia de la habitación manda sobre la de su tipo",
         "102",
         "2025-02-05",
         "2025-02-06",
         3,
         {{"2025-02-05", "Tarifa base", 4500000}},
         4500000,
         "1 noche × $ 45.000,00"},
        {"la temporada llega a la habitación con tarifa propia por su tipo",
         "102",
         "2025-01-02",
         "2025-01-03",
         3,
         {{"2025-01-02", "Temporada alta", 7000000}},
         7000000,
         "1 noche × $ 70.000,00 Temporada alta"},
        {"una temporada sin tarifa para el tipo deja la tarifa base",
         "104",
         "2025-01-02",
         "2025-01-03",
         2,
         {{"2025-01-02", "Tarifa base", 9000000}},
         9000000,
         "1 noche × $ 90.000,00"},
    };
    // Summaries group nights by price and label, not by adjacency. Case 4 has base nights on the
    // 5th, 6th and 9th and prints them as one "3 noches" group. Base nights carry no label, and
    // the two Fin de semana largo prices stay separate groups. In case 5, 2024-02-29 counts as a
    // Carnaval night like the others: 4.800.000 + 3 × 7.000.000.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Case 6: four guests on a two-person rate cost 4.800.000 + 2 × 1.000.000. Case 7: the
        // season's 20 % covers the extras too, (4.800.000 + 2.000.000) × 1,2 = 8.160.000. Case 9:
        // room 102 gets the season's Doble 6.500.000 plus one extra at its own 500.000. Case 10:
        // Temporada alta has no Suite rate, so 9.000.000 stays.
        const Cotizacion q =
            cotizar(habitaciones.at(c.habitacion), c.entrada, c.salida, c.personas);
        // ASSERT returns from the whole test, so a size mismatch also skips the remaining cases,
        // but it keeps the indexing below inside q.noches.
        ASSERT_EQ(q.noches.size(), c.noches.size());
        for (std::size_t i = 0; i < c.noches.size(); ++i) {
            EXPECT_EQ(q.noches[i].fecha, c.noches[i].fecha);
            // The date is streamed so a failure names the night it concerns.
            EXPECT_EQ(q.noches[i].origen, c.noches[i].origen) << q.noches[i].fecha;
            EXPECT_EQ(q.noches[i].total_centavos, c.noches[i].total) << q.noches[i].fecha;
            EXPECT_TRUE(q.noches[i].con_tarifa);
        }
        EXPECT_EQ(q.total_centavos, c.total);
        EXPECT_TRUE(q.completa);
        EXPECT_EQ(resumen_cotizacion(q), c.resumen);
        // For a complete quote, the agreed pair is exactly the quote's total and its summary text.
        EXPECT_EQ(cotizacion_acordada(q), (CotizacionAcordada{c.total, c.resumen}));
    }
}

TEST_F(Cotizar, cada_noche_separa_la_tarifa_y_las_personas_extra) {
    // 2025-01-11 is a Saturday inside Fin de semana largo; three guests on the two-person Doble
    // rate leave one extra person.
    const Cotizacion q = cotizar(h101_, "2025-01-11", "2025-01-12", 3);
    ASSERT_EQ(q.noches.size(), 1u);
    const NocheCotizada& n = q.noches[0];
    EXPECT_EQ(n.tarifa_centavos, 6600000); // Saturday's $ 55.000 plus 20 %
    EXPECT_EQ(n.personas_extra, 1);
    EXPECT_EQ(n.extra_centavos, 1200000); // $ 10.000 plus 20 %
    // 6.600.000 + 1.200.000: the rate and the extra each carry the season's 20 % on their own.
    EXPECT_EQ(n.total_centavos, 7800000);
    // The night records the season that priced it.
    ASSERT_TRUE(n.temporada_id.has_value());
}

TEST_F(Cotizar, las_noches_sin_tarifa_dejan_la_cotizacion_incompleta_y_se_nombran) {
    // Room 103 is Triple and no rate names Triple, so neither night has a rate.
    const Cotizacion q = cotizar(h103_, "2025-02-05", "2025-02-07", 2);
    EXPECT_FALSE(q.completa);
    // An incomplete quote totals 0 rather than the sum of the nights that were priced.
    EXPECT_EQ(q.total_centavos, 0);
    EXPECT_EQ(q.noches_sin_tarifa, (std::vector<std::string>{"2025-02-05", "2025-02-06"}));
    ASSERT_EQ(q.noches.size(), 2u);
    EXPECT_FALSE(q.noches[0].con_tarifa);
    // Dates are printed as DD/MM/YYYY, with the plural wording for two or more nights.
    EXPECT_EQ(mensaje_incompleta(q), "Sin tarifa para las noches del 05/02/2025, 06/02/2025.");
    EXPECT_EQ(resumen_cotizacion(q), "2 noches sin tarifa");
    EXPECT_EQ(cotizacion_acordada(q), std::nullopt) << "an incomplete quote is not kept";

    const Cotizacion una = cotizar(h103_, "2025-02-05", "2025-02-06", 2);
    // With one missing night the wording switches to the singular.
    EXPECT_EQ(mensaje_incompleta(una), "Sin tarifa para la noche del 05/02/2025.");
    // A complete quote gives an empty message.
    EXPECT_EQ(mensaje_incompleta(cotizar(h101_, "2025-02-05", "2025-02-06", 2)), "");
}

TEST_F(Cotizar, el_minimo_de_noches_avisa_sin_rechazar) {
    // Pascua is priority 0, 10 % over the base and asks for at least 3 nights; it overlaps no
    // fixture season.
    guardar_temporada({0, "Pascua", "2025-04-17", "2025-04-20", 0, 10, 3, {}, {}}, dueno_);
    // Two nights (the 18th and 19th) fall short of the minimum, yet the quote stays complete and
    // only carries a warning.
    const Cotizacion corta = cotizar(h101_, "2025-04-18", "2025-04-20", 2);
    EXPECT_TRUE(corta.completa);
    EXPECT_EQ(corta.avisos, (std::vector<std::string>{"«Pascua» pide un mínimo de 3 noches."}));
    // Three nights, 17th to 19th, meet the minimum and give no warning.
    EXPECT_TRUE(cotizar(h101_, "2025-04-17", "2025-04-20", 2).avisos.empty());
}

TEST_F(Cotizar, importes_cerca_del_limite_de_64_bits_se_rechazan_con_el_mensaje_de_importe) {
    // 2^62: one night is representable, but twice it is 2^63, one past INT64_MAX.
    const std::int64_t mitad = INT64_MAX / 2 + 1;
    const auto lujo = habitacion("201", "Lujo");
    // One-person Lujo rate whose night and extra-person amounts are both 2^62.
    guardar_tarifa({0, "Lujo", std::nullopt, 1, mitad, mitad, std::nullopt, {}}, dueno_);
    // One night for one person fits.
    EXPECT_EQ(cotizar(lujo, "2025-02-05", "2025-02-06", 1).total_centavos, mitad);
    // Two nights: the sum leaves 64 bits.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { cotizar(lujo, "2025-02-05", "2025-02-07", 1); }),
              MENSAJE_IMPORTE_INVALIDO);
    // Three extra persons: the product leaves 64 bits.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { cotizar(lujo, "2025-02-05", "2025-02-06", 4); }),
              MENSAJE_IMPORTE_INVALIDO);
    // A season's percentage over the largest rate.
    guardar_tarifa({0, "Lujo", std::nullopt, 1, INT64_MAX, 0, std::nullopt, {}}, dueno_);
    // Saving Lujo again replaces the first rate. On a plain night with no extra charge the quote
    // is INT64_MAX itself.
    EXPECT_EQ(cotizar(lujo, "2025-02-05", "2025-02-06", 1).total_centavos, INT64_MAX);
    // 2025-01-10 is in Fin de semana largo, so 20 % over INT64_MAX overflows.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { cotizar(lujo, "2025-01-10", "2025-01-11", 1); }),
              MENSAJE_IMPORTE_INVALIDO);
    // The page of many rooms refuses the same way.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] {
                  // One overflowing room makes the whole multi-room call throw, although h101_
                  // alone quotes fine.
                  cotizar_habitaciones({h101_, lujo}, "2025-01-10", "2025-01-11", 1);
              }),
              MENSAJE_IMPORTE_INVALIDO);
}

TEST_F(Cotizar, datos_invalidos_se_rechazan) {
    // Each call is paired with the exact ErrorValidacion text. A check-out equal to check-in
    // counts as invalid because it gives zero nights, and dates must be zero-padded YYYY-MM-DD.
    const std::pair<std::function<void()>, std::string> casos[] = {
        {[&] { cotizar(9999, "2025-02-05", "2025-02-06", 2); }, "La habitación no existe."},
        {[&] { cotizar(h101_, "2025-02-06", "2025-02-06", 2); },
         "La fecha de salida debe ser posterior a la fecha de entrada."},
        {[&] { cotizar(h101_, "2025-02-07", "2025-02-06", 2); },
         "La fecha de salida debe ser posterior a la fecha de entrada."},
        {[&] { cotizar(h101_, "2025-02-05", "2025-02-06", 0); },
         "La cantidad de personas debe ser mayor a cero."},
        {[&] { cotizar(h101_, "05/02/2025", "2025-02-06", 2); }, "Fecha inválida: 05/02/2025."},
    };
    for (const auto& [f, mensaje] : casos)
        EXPECT_EQ(mensaje_de<ErrorValidacion>(f), mensaje);
    // A well-formed but nonexistent day is rejected too, echoing the text as given.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { cotizar(h101_, "2025-02-30", "2025-03-02", 2); }),
              "Fecha inválida: 2025-02-30.");
    // A date carrying a time part is refused, not cut down to its date.
    EXPECT_EQ(mensaje_de<ErrorValidacion>(
                  [&] { cotizar(h101_, "2025-02-05 10:00:00", "2025-03-02", 2); }),
              "Fecha inválida: 2025-02-05 10:00:00.");
}

TEST_F(Cotizar, varias_habitaciones_en_una_llamada_dan_lo_mismo_que_una_por_una) {
    // Ids in mixed order, including one that does not exist.
    const std::vector<std::int64_t> ids = {h104_, h101_, 9999, h103_, h102_};
    const auto todas = cotizar_habitaciones(ids, "2025-01-09", "2025-01-13", 3);
    // 9999 is dropped and the other rooms keep the order they were given in.
    ASSERT_EQ(todas.size(), 4u) << "a room that does not exist is left out";
    const std::int64_t esperadas[] = {h104_, h101_, h103_, h102_};
    for (std::size_t i = 0; i < 4; ++i) {
        const Cotizacion sola = cotizar(esperadas[i], "2025-01-09", "2025-01-13", 3);
        EXPECT_EQ(todas[i].habitacion_id, esperadas[i]);
        // Compares nights with NocheCotizada's ==; PrintTo shows both sides on failure.
        EXPECT_EQ(todas[i].noches, sola.noches);
        EXPECT_EQ(todas[i].total_centavos, sola.total_centavos);
        EXPECT_EQ(todas[i].completa, sola.completa);
    }
}

// --- What the reservation keeps ----------------------------------------------------

TEST_F(Cotizar, la_reserva_guarda_el_total_cotizado_junto_al_acordado) {
    const Cotizacion q = cotizar(h101_, "2025-01-30", "2025-02-02", 2);
    const auto acordada = cotizacion_acordada(q);
    ASSERT_TRUE(acordada);
    // The agreed total of 17.000.000 differs from the quoted 18.500.000, and the reservation keeps
    // both.
    const auto con_cotizacion = reservar(h101_, "2025-01-30", "2025-02-02", 2, 17000000, acordada);
    // An empty optional means the reservation is made without a quote.
    const auto sin_cotizacion = reservar(h102_, "2025-01-30", "2025-02-02", 2, 12000000, {});
    EXPECT_EQ(cotizacion_de_reserva(con_cotizacion), acordada);
    // total_centavos holds the amount passed to reservar, not the quote's total.
    EXPECT_EQ(hotel_.obtener_reserva(con_cotizacion)->total_centavos, 17000000);
    EXPECT_EQ(cotizacion_de_reserva(sin_cotizacion), std::nullopt);
    // A reservation that does not exist yields nullopt rather than an error.
    EXPECT_EQ(cotizacion_de_reserva(9999), std::nullopt);
}

TEST_F(Cotizar, un_cambio_de_tarifas_no_toca_las_reservas_guardadas) {
    const auto acordada = cotizacion_acordada(cotizar(h101_, "2025-01-30", "2025-02-02", 2));
    const auto id = reservar(h101_, "2025-01-30", "2025-02-02", 2, 17000000, acordada);
    // Snapshot of the whole reservation row before the rate table changes.
    const auto antes = bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT * FROM reservas WHERE id = ?", {id});
    });

    // Replaces the Doble rate with new amounts.
    guardar_tarifa({0, "Doble", std::nullopt, 2, 5000000, 1000000, 6000000, {}}, dueno_);
    // Id 1 is Temporada alta, the fixture's first season; this extends it through February and
    // raises its Doble rate to 8.000.000.
    guardar_temporada({1,
                       "Temporada alta",
                       "2025-01-01",
                       "2025-02-28",
                       0,
                       std::nullopt,
                       0,
                       {},
                       {{"Doble", 8000000}}},
                      dueno_);
    // Id 2 is Fin de semana largo.
    eliminar_temporada(2, dueno_);

    // Guard: if the new table quoted the same total, the row comparison below would prove nothing.
    EXPECT_NE(cotizar(h101_, "2025-01-30", "2025-02-02", 2).total_centavos,
              acordada->total_centavos)
        << "the table did change";
    const auto despues = bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT * FROM reservas WHERE id = ?", {id});
    });
    ASSERT_TRUE(antes && despues);
    // Every column is compared as text or null and named on failure, so a change to any stored
    // column is caught.
    for (const std::string& columna : antes->columnas())
        EXPECT_EQ(antes->texto_o_nulo(columna), despues->texto_o_nulo(columna)) << columna;
    EXPECT_EQ(cotizacion_de_reserva(id), acordada);
}

TEST_F(Cotizar, editar_la_reserva_reemplaza_la_cotizacion_solo_cuando_se_da) {
    const auto primera = cotizacion_acordada(cotizar(h101_, "2025-02-05", "2025-02-07", 2));
    // Two nights with an agreed total of 9.000.000 and the first quote stored.
    const auto id = reservar(h101_, "2025-02-05", "2025-02-07", 2, 9000000, primera);
    // Extends the stay to three nights without passing a quote.
    hotel_.actualizar_reserva(id, h101_, "2025-02-05", "2025-02-08", 2, "una noche más");
    EXPECT_EQ(cotizacion_de_reserva(id), primera) << "kept when no new quote is given";
    const auto segunda = cotizacion_acordada(cotizar(h101_, "2025-02-05", "2025-02-08", 2));
    // Passing a new quote replaces the stored one.
    hotel_.actualizar_reserva(id, h101_, "2025-02-05", "2025-02-08", 2, "una noche más", segunda);
    EXPECT_EQ(cotizacion_de_reserva(id), segunda);
    EXPECT_EQ(hotel_.obtener_reserva(id)->total_centavos, 9000000) << "the agreed total stays";
}

TEST_F(Cotizar, una_cotizacion_negativa_no_se_guarda_y_la_reserva_no_se_crea) {
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] {
                  // A negative quoted total is refused, and the count below shows the reservation
                  // row was not written either.
                  reservar(h101_, "2025-02-05", "2025-02-07", 2, 100, CotizacionAcordada{-1, ""});
              }),
              "El total cotizado no puede ser negativo.");
    // The fixture creates no reservations, so any row here would come from the refused call.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM reservas"), 0);
}

} // namespace
} // namespace quendal

// The monthly occupancy survey: a month worked out by hand, the breaches it
// lists, the closed ranges of the hotel and the consistency rules over
// random hotels.
#include "estadisticas/cierres_hotel.h"
#include "estadisticas/encuesta.h"

#include "arranque/arranque.h"
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/operaciones.h"
#include "seguridad/usuarios.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace quendal {

// Google Test finds this PrintTo by argument-dependent lookup in namespace quendal and uses it
// when an EXPECT_EQ on DiaEncuesta fails. It prints occupied over available rooms, then
// bed-places, person-nights, arrivals and departures.
void PrintTo(const DiaEncuesta& d, std::ostream* os) {
    *os << "{" << d.fecha << ": hab " << d.habitaciones_ocupadas << "/"
        << d.habitaciones_disponibles << ", plazas " << d.plazas_disponibles << ", pern "
        << d.pernoctaciones << ", lleg " << d.llegadas << ", sal " << d.salidas << "}";
}

// Residents get " (AR)" after the name. An empty average, the case of a row with no travellers,
// prints as "-" rather than a number.
void PrintTo(const FilaResidencia& f, std::ostream* os) {
    *os << "{" << f.residencia << (f.residente ? " (AR)" : "") << ": " << f.viajeros
        << " viajeros, " << f.pernoctaciones << " pernoctaciones, media "
        << (f.estadia_media_centesimos ? std::to_string(*f.estadia_media_centesimos) : "-") << "}";
}

// The stay ids in reservas are left out, so a failing comparison shows only rule, date and text.
void PrintTo(const InfraccionEncuesta& i, std::ostream* os) {
    *os << "{" << i.regla << " " << i.fecha << ": " << i.detalle << "}";
}

} // namespace quendal

namespace quendal::pruebas {
namespace {

// Pins the program's clock to 12:00 of the given "YYYY-MM-DD" day. Every later read of the clock
// sees that day until the next fijar_dia, or until restablecer_reloj in TearDown.
void fijar_dia(const std::string& fecha) {
    using namespace std::chrono;
    const auto instante = system_clock::time_point(sys_days(fecha_desde_db(fecha)) + hours{12});
    // The lambda holds its own copy of the instant, so it stays valid after this function returns.
    fijar_reloj([instante] { return instante; });
}

// Builds a guest with surname "Prueba". An empty nationality falls back to the country of
// residence, so only a case like persona("Ken", "ES", "", "AR") gives a guest whose nationality
// differs from where they live.
DatosHuesped persona(const std::string& nombre, const std::string& pais,
                     const std::string& provincia = "", const std::string& nacionalidad = "") {
    DatosHuesped d{nombre, "Prueba"};
    d.registro.pais_residencia = pais;
    d.registro.provincia_residencia = provincia;
    d.registro.nacionalidad = nacionalidad.empty() ? pais : nacionalidad;
    return d;
}

// Base fixture for the survey tests: a fresh program folder from BaseTemporal with an admin owner.
// Every survey and closed range is asked for in the owner's name.
class Encuesta : public BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // The clock is at 1 January when the derived fixtures add their rooms, so those rooms
        // count as available from the year's first day.
        fijar_dia("2026-01-01");
        const auto id = crear_usuario("dueno", "Dueño", "clave del dueño 1234", ROL_ADMIN);
        // Built by hand from the new id and the admin role. It is kept as an optional so it can go
        // where the calls take an optional user.
        dueno_ = Usuario{id, "dueno", "Dueño", std::string(ROL_ADMIN)};
    }
    void TearDown() override {
        // The clock is freed before the base teardown, so no later test inherits a pinned day.
        restablecer_reloj();
        BaseTemporal::TearDown();
    }

    // A room on the list since the clock's day.
    std::int64_t habitacion(const std::string& numero, int capacidad) {
        // Floor "1" and type "Doble" are fixed. Only the capacity varies, and it sets the
        // bed-places a room adds on each available day. The lookup by number needs room numbers to
        // be unique within a test.
        hotel_.guardar_habitacion(numero, "1", std::string("Doble"), capacidad);
        return bloque_lectura([&](ClosingConnection& con) {
            return con.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
                ->entero("id");
        });
    }
    // A stay booked on 20 May 2026 and finished on its days (in at 14:00,
    // out at 10:00 on its departure day).
    std::int64_t finalizada(std::int64_t hab, const std::string& entrada, const std::string& salida,
                            std::int64_t total, const DatosHuesped& titular,
                            const std::vector<DatosHuesped>& acompanantes = {}) {
        // Leaves the clock at 20 May. Callers that need a finished month move the clock forward
        // afterwards, as the June SetUp does with 10 July.
        fijar_dia("2026-05-20");
        // The person count is always the holder plus the companions: 1 for a lone guest, 2 for
        // Lucía and Tomás.
        const auto id = hotel_.crear_reserva(hab, titular, entrada, salida,
                                             1 + static_cast<std::int64_t>(acompanantes.size()), "",
                                             acompanantes, total);
        // Marks the stay finished straight in the table, with real times at 14:00 on arrival and
        // 10:00 on departure. This avoids walking the clock through check-in and check-out.
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkin_real = ?,"
                         " checkout_real = ? WHERE id = ?",
                         {entrada + " 14:00:00", salida + " 10:00:00", id});
        });
        return id;
    }
    void fuera_de_servicio(std::int64_t hab, const std::string& desde, const std::string& hasta) {
        // Both ends are inclusive: 2026-06-08 to 2026-06-14 takes room 103 out for 7 days, which
        // the June figures rely on.
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                         " motivo, activo) VALUES (?, ?, ?, 'Pintura', 1)",
                         {hab, desde, hasta});
        });
    }
    EncuestaMes encuesta(int anio, int mes) { return encuesta_mes(dueno_, anio, mes); }

    HotelService hotel_;
    std::optional<Usuario> dueno_;
};

// June 2026, by hand. Rooms 101 and 102 (3 bed-places each) and 103 (2),
// on the list since 1 January; 103 out of service from the 8th to the 14th;
// the hotel closed from the 20th to the 22nd.
//
// Stays (nights in June, persons):
//   A 101, 29/5 to 3/6, Lucía (Córdoba) + Tomás (Uruguay): nights 1, 2; 2 persons;
//     arrived in May, so no traveller in June. Total 50000 over 5 nights: 10000 each.
//   B 102, 5/6 to 10/6, moved to 101 on the 7th: Marta (Buenos Aires), Sol (Mendoza),
//     Ken (an Argentine living in Spain): nights 5, 6 in 102 and 7, 8, 9 in 101;
//     3 persons. Total 75000 over 5 nights: 15000 each.
//   F 101, 5/6 to 7/6, Nora (Neuquén): nights 5, 6, in the room B moves into on
//     the 7th; 1 person. Total 16000: 8000 each.
//   C 103, 15/6 to 18/6, John (a US citizen living in Salta): nights 15, 16, 17; 1 person.
//     Total 30000: 10000 each.
//   E 101, 24/6 to 26/6, Ana (Córdoba): nights 24, 25; 1 person. Total 20000.
//   D 102, 28/6 to 2/7, Pierre + Marie (France): nights 28, 29, 30 (and 1/7); 2 persons.
//     Total 40001 over 4 nights: 10001, 10000, 10000, 10000.
//   A cancelled stay in 103 from the 25th to the 27th counts for nothing.
class EncuestaJunio : public Encuesta {
protected:
    void SetUp() override {
        Encuesta::SetUp();
        h101_ = habitacion("101", 3);
        h102_ = habitacion("102", 3);
        h103_ = habitacion("103", 2);
        fuera_de_servicio(h103_, "2026-06-08", "2026-06-14");
        fijar_dia("2026-06-01"); // the closed range is set within June
        // An inclusive range of three days, 20 to 22, which leaves June with 27 open days.
        agregar_cierre_hotel(dueno_, "2026-06-20", "2026-06-22", "Vacaciones del personal");

        // A arrives on 29 May, so its first three nights and both travellers belong to May. June
        // only gets nights 1 and 2.
        a_ = finalizada(h101_, "2026-05-29", "2026-06-03", 50000, persona("Lucía", "AR", "Córdoba"),
                        {persona("Tomás", "UY")});
        // F leaves 101 on the 7th, the same day B moves in, so no night of 101 is counted twice.
        f_ = finalizada(h101_, "2026-06-05", "2026-06-07", 16000, persona("Nora", "AR", "Neuquén"));
        // B: booked, checked in on the 5th, moved on the 7th, out on the 10th.
        fijar_dia("2026-05-20");
        // B goes through the real desk steps. The clock is moved to each step's day, so check-in,
        // room change and check-out carry the dates the figures expect.
        b_ = hotel_.crear_reserva(
            h102_, persona("Marta", "AR", "Buenos Aires"), "2026-06-05", "2026-06-10", 3, "",
            {persona("Sol", "AR", "Mendoza"), persona("Ken", "ES", "", "AR")}, 75000);
        fijar_dia("2026-06-05");
        hotel_.checkin(b_, 0, "Efectivo", true);
        fijar_dia("2026-06-07");
        // The change on the 7th splits B's nights: the 5th and 6th stay in 102, and the 7th to 9th
        // count in 101.
        Operaciones().cambiar_habitacion(b_, h101_, "Pérdida de agua");
        fijar_dia("2026-06-10");
        hotel_.checkout(b_);

        // John lives in Salta with US nationality. He is counted by residence, under Salta and
        // among the residents.
        c_ = finalizada(h103_, "2026-06-15", "2026-06-18", 30000,
                        persona("John", "AR", "Salta", "US"));
        e_ = finalizada(h101_, "2026-06-24", "2026-06-26", 20000, persona("Ana", "AR", "Córdoba"));
        // D runs into July. June takes only the nights of the 28th to 30th, with 10001 + 10000 +
        // 10000 of the total.
        d_ = finalizada(h102_, "2026-06-28", "2026-07-02", 40001, persona("Pierre", "FR"),
                        {persona("Marie", "FR")});
        fijar_dia("2026-05-20");
        // Rita's booking is created and cancelled at once, and it must add nothing to any figure.
        hotel_.cancelar_reserva(hotel_.crear_reserva(h103_, persona("Rita", "AR", "Chaco"),
                                                     "2026-06-25", "2026-06-27", 1, "", {}, 9000));
        // On 10 July June is a finished month, and the survey is read from that day.
        fijar_dia("2026-07-10");
    }

    std::int64_t h101_ = 0, h102_ = 0, h103_ = 0;
    std::int64_t a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0, f_ = 0;
};

TEST_F(EncuestaJunio, el_mes_da_las_cifras_calculadas_a_mano) {
    const EncuestaMes m = encuesta(2026, 6);
    // The month runs from its first day up to the first day of the next, which is excluded.
    EXPECT_EQ(m.desde, "2026-06-01");
    EXPECT_EQ(m.hasta, "2026-07-01");
    EXPECT_EQ(m.hotel, "Hotel");
    EXPECT_EQ(m.habitaciones, 3);
    EXPECT_EQ(m.plazas, 8);        // 3 + 3 + 2
    EXPECT_EQ(m.dias_abierto, 27); // 30 - 3 closed
    // Rooms available: 1-7: 3 × 7 = 21; 8-14 (103 out): 2 × 7 = 14; 15-19: 3 × 5 = 15;
    // 20-22 closed: 0; 23-30: 3 × 8 = 24. 21 + 14 + 15 + 24 = 74.
    EXPECT_EQ(m.habitaciones_disponibles, 74);
    // Bed-places: 8 × 7 = 56; 6 × 7 = 42; 8 × 5 = 40; 0; 8 × 8 = 64. 56 + 42 + 40 + 64 = 202.
    EXPECT_EQ(m.plazas_disponibles, 202);
    // Room-nights: A 2 + B 5 + F 2 + C 3 + E 2 + D 3 = 17.
    EXPECT_EQ(m.habitaciones_ocupadas, 17);
    // Person-nights: A 2 × 2 + B 5 × 3 + F 2 × 1 + C 3 × 1 + E 2 × 1 + D 3 × 2
    //              = 4 + 15 + 2 + 3 + 2 + 6 = 32.
    EXPECT_EQ(m.pernoctaciones, 32);
    // Travellers: B 3 + F 1 + C 1 + E 1 + D 2 = 8 (A arrived in May).
    EXPECT_EQ(m.viajeros, 8);
    // The _bp fields count hundredths of a percent: 17 / 74 = 0.22973, and 0.22973 × 10000 = 2297.
    EXPECT_EQ(m.ocupacion_habitaciones_bp, 2297); // 17 / 74 = 22,973 %
    EXPECT_EQ(m.ocupacion_plazas_bp, 1584);       // 32 / 202 = 15,842 %
    // Hundredths of a night: 400 is an average stay of 4.00 nights.
    EXPECT_EQ(m.estadia_media_centesimos, 400);   // 32 / 8 = 4
    // Revenue: A 2 × 10000 + B 75000 + F 16000 + C 30000 + E 20000 + D 10001 + 10000 + 10000
    //        = 20000 + 75000 + 16000 + 30000 + 20000 + 30001 = 191001.
    EXPECT_EQ(m.ingresos_habitaciones, 191001);
    EXPECT_EQ(m.tarifa_media, 11235); // 191001 / 17 = 11235,35
    // A month recorded entirely through the desk breaks no rule.
    EXPECT_EQ(m.infracciones, std::vector<InfraccionEncuesta>{});

    // Argentina by province in the provinces' order, then abroad by name.
    EXPECT_EQ(m.residencias, (std::vector<FilaResidencia>{
                                 {"Buenos Aires", true, 1, 5, 500}, // Marta
                                 {"Córdoba", true, 1, 4, 400},      // Lucía 2 (May) + Ana 2
                                 {"Mendoza", true, 1, 5, 500},      // Sol
                                 {"Neuquén", true, 1, 2, 200},      // Nora
                                 {"Salta", true, 1, 3, 300},        // John, a resident foreigner
                                 {"España", false, 1, 5, 500},      // Ken, an Argentine abroad
                                 {"Francia", false, 2, 6, 300},     // Pierre and Marie, 3 each
                                 {"Uruguay", false, 0, 2, std::nullopt}, // Tomás, from May
                             }));
    // 5 + 4 + 5 + 2 + 3 = 19 over 5 travellers: 3,8.
    EXPECT_EQ(m.residentes, (FilaResidencia{"Residentes en Argentina", true, 5, 19, 380}));
    // Ken 5 + Pierre 3 + Marie 3 + Tomás 2 = 13 person-nights over 3 travellers, so 433. Tomás's
    // nights count although he arrived in May.
    EXPECT_EQ(m.no_residentes, (FilaResidencia{"No residentes", false, 3, 13, 433})); // 13 / 3
    // The total row carries false for residente. Its average is all person-nights over all
    // travellers: 32 / 8 = 4.00.
    EXPECT_EQ(m.total, (FilaResidencia{"Total", false, 8, 32, 400}));

    // One entry per day of June, in order, so day d sits at index d - 1.
    ASSERT_EQ(m.dias.size(), 30u);
    // Fields in order: date, rooms available, rooms occupied, bed-places, person-nights, arrivals
    // (persons), departures (persons). On the 5th, B's 3 persons and F's 1 give both 4
    // person-nights and 4 arrivals.
    const std::map<int, DiaEncuesta> dias = {
        {1, {"2026-06-01", 3, 1, 8, 2, 0, 0}}, // A
        {3, {"2026-06-03", 3, 0, 8, 0, 0, 2}}, // A left
        {5, {"2026-06-05", 3, 2, 8, 4, 4, 0}}, // B arrived in 102, F in 101
        {6, {"2026-06-06", 3, 2, 8, 4, 0, 0}},
        {7, {"2026-06-07", 3, 1, 8, 3, 0, 1}},  // F left, B in 101 now
        {8, {"2026-06-08", 2, 1, 6, 3, 0, 0}},  // 103 out of service
        {10, {"2026-06-10", 2, 0, 6, 0, 0, 3}}, // B left
        {15, {"2026-06-15", 3, 1, 8, 1, 1, 0}}, // C
        {18, {"2026-06-18", 3, 0, 8, 0, 0, 1}},
        {20, {"2026-06-20", 0, 0, 0, 0, 0, 0}}, // closed
        {22, {"2026-06-22", 0, 0, 0, 0, 0, 0}},
        {23, {"2026-06-23", 3, 0, 8, 0, 0, 0}},
        {24, {"2026-06-24", 3, 1, 8, 1, 1, 0}}, // E
        {28, {"2026-06-28", 3, 1, 8, 2, 2, 0}}, // D
        {30, {"2026-06-30", 3, 1, 8, 2, 0, 0}},
    };
    // Only the days listed are checked. The dia after << names the day in a failure message.
    for (const auto& [dia, esperado] : dias)
        EXPECT_EQ(m.dias[static_cast<std::size_t>(dia - 1)], esperado) << dia;
}

TEST_F(EncuestaJunio, los_meses_vecinos_se_llevan_su_parte_de_las_estadias_que_cruzan) {
    // May: A's nights 29, 30, 31 (2 persons), Lucía and Tomás travellers of May.
    const EncuestaMes mayo = encuesta(2026, 5);
    // A's 3 May nights × 2 persons = 6, and its revenue is 3 × 10000.
    EXPECT_EQ(mayo.pernoctaciones, 6);
    EXPECT_EQ(mayo.viajeros, 2);
    EXPECT_EQ(mayo.ingresos_habitaciones, 30000);
    EXPECT_EQ(mayo.dias.back(), (DiaEncuesta{"2026-05-31", 3, 1, 8, 2, 0, 0}));
    // July: D's last night (2 persons), no traveller; the day of its departure.
    const EncuestaMes julio = encuesta(2026, 7);
    // July keeps D's night of 1 July for 2 persons and 10000 of revenue. D's departure on the 2nd
    // sits at index 1.
    EXPECT_EQ(julio.pernoctaciones, 2);
    EXPECT_EQ(julio.viajeros, 0);
    EXPECT_EQ(julio.ingresos_habitaciones, 10000);
    EXPECT_EQ(julio.dias[1].salidas, 2);
    // July has no arrivals, so the average has no denominator and stays empty instead of dividing
    // by zero.
    EXPECT_EQ(julio.total.estadia_media_centesimos, std::nullopt);
}

TEST_F(Encuesta, cada_regla_rota_se_lista_con_sus_estadias) {
    // The three rooms go on the list on 1 March, so both March and April count all three as
    // available except where a range removes one.
    fijar_dia("2026-03-01");
    const auto h1 = habitacion("1", 2);
    const auto h2 = habitacion("2", 2);
    const auto h3 = habitacion("3", 2);
    fuera_de_servicio(h3, "2026-03-10", "2026-03-12");
    fijar_dia("2026-04-01");
    // Set on 1 April, while April is not yet a finished month.
    agregar_cierre_hotel(dueno_, "2026-04-20", "2026-04-21", "");
    // Well recorded, but for the residence.
    const auto sin_pais = finalizada(h1, "2026-04-02", "2026-04-04", 0, persona("Eva", ""));
    // Argentina without a province is a breach of its own kind and lands in the
    // ARGENTINA_SIN_PROVINCIA row.
    const auto sin_provincia =
        finalizada(h2, "2026-04-02", "2026-04-03", 0, persona("Leo", "AR", ""));
    // Written by another tool: a stay in a room out of service, one in the
    // closed range, two in one room, one without persons.
    const auto escribir = [](const std::string& sql, std::int64_t hab, const std::string& desde,
                             const std::string& hasta) {
        // Writes the rows straight into the tables, with none of the checks the desk makes. Each
        // stay has one holder, Iris of Jujuy, and one linked person. A non-empty sql runs
        // afterwards with the new stay's id as its only parameter.
        return bloque([&](ClosingConnection& con) {
            const auto titular = con.insertar(
                "INSERT INTO huespedes (nombre, apellido, pais_residencia, provincia_residencia)"
                " VALUES ('Iris', 'Paz', 'AR', 'Jujuy')");
            const auto id = con.insertar(
                "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
                " fecha_salida, cantidad_personas, estado, checkin_real, checkout_real)"
                " VALUES (?, ?, '2026-03-01 10:00:00', ?, ?, 1, 'FINALIZADA', ?, ?)",
                {hab, titular, desde, hasta, desde + " 14:00:00", hasta + " 10:00:00"});
            con.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                         " VALUES (?, ?, 1)",
                         {id, titular});
            if (!sql.empty())
                con.ejecutar(sql, {id});
            return id;
        });
    };
    // Nights 9 and 10 March in room 3. Only the 10th falls in its out-of-service range, so the
    // breach is dated and worded for the 10th alone.
    const auto en_obra = escribir("", h3, "2026-03-09", "2026-03-11");
    // Nights 19 and 20 April. The 21st is the departure day and no night, so only the 20th meets
    // the closure.
    const auto en_cierre = escribir("", h1, "2026-04-19", "2026-04-21");
    // Nights 5 to 7 April in room 2. The next stay's night of the 6th falls inside them, so both
    // stays are listed under one rule.
    const auto primera = escribir("", h2, "2026-04-05", "2026-04-08");
    const auto segunda = escribir("", h2, "2026-04-06", "2026-04-07");
    // Deleting the link leaves a stay with no persons. Its room counts as occupied on 10 April
    // with 0 person-nights.
    const auto vacia = escribir("DELETE FROM reserva_huespedes WHERE reserva_id = ?", h1,
                                "2026-04-10", "2026-04-11");
    // From 2 May both March and April are finished months.
    fijar_dia("2026-05-02");

    const EncuestaMes marzo = encuesta(2026, 3);
    EXPECT_EQ(marzo.infracciones,
              (std::vector<InfraccionEncuesta>{
                  {REGLA_DISPONIBLES,
                   "2026-03-10",
                   "La habitación 3 tuvo huéspedes del 10/03/2026 al 10/03/2026 y estaba fuera "
                   "de servicio.",
                   {en_obra}}}));

    const EncuestaMes abril = encuesta(2026, 4);
    // Grouping into sets ignores the order of the breaches and how many entries each rule
    // produces.
    std::map<std::string, std::set<std::int64_t>> por_regla;
    for (const auto& i : abril.infracciones)
        por_regla[i.regla].insert(i.reservas.begin(), i.reservas.end());
    EXPECT_EQ(por_regla, (std::map<std::string, std::set<std::int64_t>>{
                             {REGLA_DISPONIBLES, {en_cierre}},
                             {REGLA_DOS_ESTADIAS, {primera, segunda}},
                             {REGLA_SIN_PERSONAS, {vacia}},
                             {REGLA_RESIDENCIA, {sin_pais, sin_provincia}},
                         }));
    // The closed nights: 0 rooms available and 1 occupied; the stay of
    // nobody: a room occupied with 0 overnight stays.
    std::set<std::string> del_cierre;
    // The closure yields two entries on the 20th under the same rule, one for the day's totals and
    // one for the stay.
    for (const auto& i : abril.infracciones)
        if (i.regla == std::string(REGLA_DISPONIBLES) && i.fecha == "2026-04-20")
            del_cierre.insert(i.detalle);
    EXPECT_EQ(del_cierre,
              (std::set<std::string>{
                  "El 20/04/2026 hubo 1 habitaciones ocupadas y sólo 0 disponibles.",
                  "La habitación 1 tuvo huéspedes del 20/04/2026 al 20/04/2026 y el hotel estaba "
                  "cerrado."}));
    // Room 1 is occupied by the stay of nobody: 3 rooms and 6 bed-places are available, and there
    // are 0 person-nights.
    EXPECT_EQ(abril.dias[9], (DiaEncuesta{"2026-04-10", 3, 1, 6, 0, 0, 0}));
    // Those without a residence still count, in rows of their own.
    EXPECT_EQ(abril.residencias.back(), (FilaResidencia{SIN_RESIDENCIA, false, 1, 2, 200})); // Eva
    bool leo = false;
    // Leo's row is found by value and not by position, because its place among the Argentine rows
    // is not asserted.
    for (const auto& f : abril.residencias)
        leo = leo || f == FilaResidencia{ARGENTINA_SIN_PROVINCIA, true, 1, 1, 100};
    EXPECT_TRUE(leo);
    // Eva is in the total but in neither group, while Leo, flagged as resident, is among the
    // residents.
    EXPECT_EQ(abril.total.viajeros,
              abril.residentes.viajeros + abril.no_residentes.viajeros + 1); // + Eva
}

TEST_F(Encuesta, sin_el_permiso_de_las_cifras_no_hay_encuesta_y_los_meses_se_validan) {
    const auto e = crear_usuario("ana", "Ana", "clave de ana 12345", ROL_EMPLEADO, dueno_);
    const Usuario empleada{e, "ana", "Ana", std::string(ROL_EMPLEADO)};
    // An employee has no access to the figures, and neither has a call with no user at all.
    EXPECT_THROW(encuesta_mes(empleada, 2026, 6), ErrorPermiso);
    EXPECT_THROW(encuesta_mes(std::nullopt, 2026, 6), ErrorPermiso);
    // Month 0, month 13 and a year as early as 1800 are refused. These calls go through the owner,
    // so the failure is the validation and not the permission.
    for (const auto& [anio, mes] :
         std::vector<std::pair<int, int>>{{2026, 0}, {2026, 13}, {1800, 1}})
        EXPECT_THROW(encuesta(anio, mes), ErrorValidacion) << anio << "-" << mes;
}

TEST_F(Encuesta, los_cierres_del_hotel_no_tocan_meses_terminados) {
    const auto e = crear_usuario("ana", "Ana", "clave de ana 12345", ROL_EMPLEADO, dueno_);
    const Usuario empleada{e, "ana", "Ana", std::string(ROL_EMPLEADO)};
    // On 15 June May is finished and June is not, which decides which ranges below are accepted.
    fijar_dia("2026-06-15");
    EXPECT_THROW(agregar_cierre_hotel(empleada, "2026-07-01", "2026-07-10", ""), ErrorPermiso);
    // The reason is stored trimmed: "  Obra  " comes back as "Obra".
    const auto julio = agregar_cierre_hotel(dueno_, "2026-07-01", "2026-07-10", "  Obra  ");
    // Allowed because on 15 June the month is still running.
    const auto junio = agregar_cierre_hotel(dueno_, "2026-06-01", "2026-06-02", "");
    const struct {
        const char* desde;
        const char* hasta;
        const char* mensaje;
    } rechazos[] = {
        {"2026-05-31", "2026-06-03",
         "Un cierre no puede tocar un mes terminado: sus cifras ya no cambian."},
        {"2026-07-10", "2026-07-12", "El cierre se superpone con otro cierre del hotel."},
        {"2026-08-02", "2026-08-01", "El cierre debe terminar en su primer día o después."},
        {"2026-02-30", "2026-03-01", "Las fechas del cierre no son válidas."},
        {"'; DROP TABLE cierres_hotel; --", "2026-09-01", "Las fechas del cierre no son válidas."},
    };
    // Each case must throw ErrorValidacion with its exact message. A call that succeeds is
    // reported with the range's first day. The overlap case shows that both ends of a stored range
    // count, since 10 July is the last day of the July range.
    for (const auto& r : rechazos) {
        try {
            agregar_cierre_hotel(dueno_, r.desde, r.hasta, "");
            ADD_FAILURE() << r.desde << ": aceptado";
        } catch (const ErrorValidacion& ex) {
            EXPECT_STREQ(ex.what(), r.mensaje) << r.desde;
        }
    }
    const auto cierres = listar_cierres_hotel();
    // June's range comes first although it was added second.
    ASSERT_EQ(cierres.size(), 2u);
    EXPECT_EQ(cierres[1].motivo, "Obra");
    EXPECT_EQ(cierres[0].id, junio);

    // In July, June is finished: its range stays; July's may go.
    fijar_dia("2026-07-02");
    EXPECT_THROW(eliminar_cierre_hotel(empleada, julio), ErrorPermiso);
    // By 2 July June is finished, so its range can no longer be removed.
    EXPECT_THROW(eliminar_cierre_hotel(dueno_, junio), ErrorValidacion);
    eliminar_cierre_hotel(dueno_, julio);
    // Removing an id that is already gone is a validation error, not a silent success.
    EXPECT_THROW(eliminar_cierre_hotel(dueno_, julio), ErrorValidacion);
    EXPECT_EQ(listar_cierres_hotel().size(), 1u);
}

TEST_F(Encuesta, ingresos_que_superan_los_64_bits_se_rechazan_con_una_frase_clara) {
    fijar_dia("2026-03-01");
    const auto h1 = habitacion("1", 2);
    const auto h2 = habitacion("2", 2);
    constexpr std::int64_t MAXIMO = std::numeric_limits<std::int64_t>::max();
    // MAXIMO - 5 plus 10 exceeds the largest std::int64_t by 5. Summing June's revenue must report
    // this instead of wrapping around.
    finalizada(h1, "2026-06-10", "2026-06-11", MAXIMO - 5, persona("Ana", "AR", "Salta"));
    finalizada(h2, "2026-06-10", "2026-06-11", 10, persona("Luis", "AR", "Salta"));
    fijar_dia("2026-07-02");
    try {
        encuesta(2026, 6);
        ADD_FAILURE() << "sin error";
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(),
                     "Las cifras de la encuesta superan el máximo que el programa puede sumar.");
    }
    // The error belongs only to the month whose sum overflows. May has no stays and still gives 0.
    EXPECT_EQ(encuesta(2026, 5).ingresos_habitaciones, 0); // another month still adds up
}

TEST_F(Encuesta, una_base_anterior_gana_la_tabla_de_cierres_tras_una_copia) {
    fijar_dia("2026-03-01");
    habitacion("1", 2);
    // Removing the table leaves a file as an earlier version of the program would have left it.
    bloque([](ClosingConnection& con) { con.ejecutar_script("DROP TABLE cierres_hotel"); });
    const auto antes = copias().size();
    // preparar_tablas sees the missing table, makes one copy of the file and adds the table back.
    // The room row survives.
    preparar_tablas();
    EXPECT_EQ(copias().size(), antes + 1);
    EXPECT_TRUE(
        bloque_lectura([](ClosingConnection& con) { return con.tabla_existe("cierres_hotel"); }));
    EXPECT_EQ(bloque_lectura([](ClosingConnection& con) {
                  return con.consultar_uno("SELECT count(*) AS n FROM habitaciones")->entero("n");
              }),
              1);
    // A current file: nothing to copy.
    preparar_tablas();
    EXPECT_EQ(copias().size(), antes + 1);
}

// Random hotels: rooms added on different days, out-of-service periods,
// closed ranges, stays with companions of any residence, early check-outs
// and room changes, all kept apart as the desk keeps them. The survey of
// every month must agree with what the generator itself counts.
class HotelAlAzar : public Encuesta, public ::testing::WithParamInterface<unsigned> {
protected:
    // Day indexes run 0 to 150, counted from INICIO.
    static constexpr int DIAS = 151; // 1 January to 31 May 2026
    static constexpr const char* INICIO = "2026-01-01";

    // The generator's model of one room: its id, capacity, first day on the list, and libre, one
    // flag per day, where 1 is a free night. libre starts as availability, then each stay clears
    // the nights it takes.
    struct Cuarto {
        std::int64_t id = 0;
        int capacidad = 0;
        int alta = 0; // first day on the list
        std::vector<char> libre;
    };

    // Both ends are included, as uniform_int_distribution does: entre(2, 6) can give 2 or 6.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar_); }
    static std::string dia(int d) { return sumar_dias(INICIO, d); }

    // The seed fixes every draw, so the same seed rebuilds the same hotel. There are 2 to 6 rooms.
    // The first two are on the list from day 0, and the rest join on a day from 0 to 60, with the
    // clock set to that day so the program records it.
    void generar(unsigned semilla) {
        azar_.seed(semilla);
        const int n = entre(2, 6);
        for (int i = 0; i < n; ++i) {
            Cuarto c;
            c.capacidad = entre(1, 4);
            c.alta = i < 2 ? 0 : entre(0, 60);
            fijar_dia(dia(c.alta));
            c.id = habitacion(std::to_string(100 + i), c.capacidad);
            c.libre.assign(DIAS, 1);
            for (int d = 0; d < c.alta; ++d)
                c.libre[static_cast<std::size_t>(d)] = 0;
            cuartos_.push_back(c);
        }
        cerrado_.assign(DIAS, 0);
        // Closures and out-of-service ranges are inserted directly, so they may overlap one
        // another. A start of at most DIAS - 10 and a length of at most 8 keep every day inside
        // the 151.
        bloque([&](ClosingConnection& con) {
            for (int k = entre(0, 2); k > 0; --k) {
                const int d = entre(0, DIAS - 10), largo = entre(1, 6);
                con.insertar("INSERT INTO cierres_hotel (fecha_desde, fecha_hasta, motivo,"
                             " creado_en) VALUES (?, ?, '', '2025-12-01 10:00:00')",
                             {dia(d), dia(d + largo - 1)});
                for (int x = d; x < d + largo; ++x)
                    cerrado_[static_cast<std::size_t>(x)] = 1;
            }
            for (Cuarto& c : cuartos_)
                for (int k = entre(0, 2); k > 0; --k) {
                    const int d = entre(0, DIAS - 10), largo = entre(1, 8);
                    con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde,"
                                 " fecha_hasta, motivo, activo) VALUES (?, ?, ?, 'Obra', 1)",
                                 {c.id, dia(d), dia(d + largo - 1)});
                    for (int x = d; x < d + largo; ++x)
                        c.libre[static_cast<std::size_t>(x)] = 0;
                }
            // A closed day takes every room off, whatever its own ranges are.
            for (std::size_t d = 0; d < DIAS; ++d)
                if (cerrado_[d])
                    for (Cuarto& c : cuartos_)
                        c.libre[d] = 0;
            // What counts as available is fixed now; stays only take nights.
            for (const Cuarto& c : cuartos_)
                disponible_.push_back(c.libre);
            // 60 attempts. An attempt whose room is not free for all its nights, or that would
            // arrive before 1 January, adds nothing.
            for (int k = 0; k < 60; ++k)
                estadia(con);
        });
    }

    // The range is half-open, [desde, hasta). A day outside 0 to 150 counts as not free.
    bool libres(const Cuarto& c, int desde, int hasta) const {
        for (int d = desde; d < hasta; ++d)
            if (d < 0 || d >= DIAS || !c.libre[static_cast<std::size_t>(d)])
                return false;
        return true;
    }
    // Takes the nights from desde to hasta - 1, adding 1 occupied room and the persons to each
    // night's expected counts.
    void ocupar(Cuarto& c, int desde, int hasta, int personas) {
        for (int d = desde; d < hasta; ++d) {
            c.libre[static_cast<std::size_t>(d)] = 0;
            noches_[d] += 1;
            personas_[d] += personas;
        }
    }

    // Out of 20 equal draws: 10 give Argentina with a province, 8 a foreign country, 1 Argentina
    // with no province, and 1 (s == 19) leaves both fields empty, so the guest has no residence.
    DatosRegistro residencia() {
        static const char* const PAISES[] = {"UY", "BR", "CL", "ES", "US", "DE"};
        static const char* const PROVS[] = {
            "Córdoba", "Buenos Aires", "Salta", "Neuquén",
            "Tierra del Fuego, Antártida e Islas del Atlántico Sur"};
        DatosRegistro r;
        const int s = entre(0, 19);
        if (s < 10) {
            r.pais_residencia = "AR";
            r.provincia_residencia = PROVS[entre(0, 4)];
        } else if (s < 18) {
            r.pais_residencia = PAISES[entre(0, 5)];
        } else if (s == 18) {
            r.pais_residencia = "AR"; // no province
        }
        return r;
    }

    // The arrival is drawn from -5 so that some attempts fall before the hotel's days. The
    // departure is capped at DIAS.
    void estadia(ClosingConnection& con) {
        Cuarto& c =
            cuartos_[static_cast<std::size_t>(entre(0, static_cast<int>(cuartos_.size()) - 1))];
        const int llega = entre(-5, DIAS - 2);
        int sale = std::min(llega + entre(1, 9), DIAS);
        if (!libres(c, std::max(llega, 0), sale) || llega < 0)
            return;
        const int personas = entre(1, 3);
        const auto titular = con.insertar("INSERT INTO huespedes (nombre, apellido) VALUES"
                                          " ('Titular', 'Azar')");
        // Stays of two or more nights leave early one time in five. reservada keeps the booked
        // departure for fecha_salida, while sale becomes the real one. For example, booked 10 to
        // 15, the guest can leave on any day from 11 to 14, and only the nights up to then are
        // taken.
        const bool corta = sale - llega > 1 && entre(0, 4) == 0; // left early
        const int reservada = sale;
        if (corta)
            sale = llega + entre(1, sale - llega - 1);
        const auto id = con.insertar(
            "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
            " fecha_salida, cantidad_personas, estado, checkin_real, checkout_real,"
            " total_centavos) VALUES (?, ?, '2025-12-01 10:00:00', ?, ?, ?, 'FINALIZADA', ?, ?, ?)",
            {c.id, titular, dia(llega), dia(reservada), std::int64_t{personas},
             dia(llega) + " 14:00:00", dia(sale) + " 09:00:00", std::int64_t{entre(0, 90000)}});
        // Each person gets a guest row with a residence of its own. The holder's row is reused for
        // the first person, and only that one is linked with es_titular 1.
        for (int p = 0; p < personas; ++p) {
            const auto g = p == 0 ? titular
                                  : con.insertar("INSERT INTO huespedes (nombre, apellido) VALUES"
                                                 " ('Acompañante', 'Azar')");
            const DatosRegistro r = residencia();
            // NULLIF turns an empty draw into NULL, so a guest with no residence has no value
            // stored in either column.
            con.ejecutar("UPDATE huespedes SET pais_residencia = NULLIF(?, ''),"
                         " provincia_residencia = NULLIF(?, '') WHERE id = ?",
                         {r.pais_residencia, r.provincia_residencia, g});
            con.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                         " VALUES (?, ?, ?)",
                         {id, g, std::int64_t{p == 0 ? 1 : 0}});
        }
        // Arrivals are counted in persons on the arrival day, like llegadas in the survey.
        viajeros_[llega] += personas;
        // A room change on a later night, into a room free for the rest.
        const int cambio = sale - llega > 1 ? entre(llega + 1, sale - 1) : -1;
        Cuarto* otro = nullptr;
        for (Cuarto& o : cuartos_)
            if (cambio > 0 && &o != &c && libres(o, cambio, sale) && entre(0, 1) == 0)
                otro = &o;
        if (otro) {
            ocupar(c, llega, cambio, personas);
            ocupar(*otro, cambio, sale, personas);
            con.insertar("INSERT INTO cambios_habitacion (reserva_id, habitacion_anterior_id,"
                         " habitacion_nueva_id, fecha_hora, motivo) VALUES (?, ?, ?, ?, 'Azar')",
                         {id, c.id, otro->id, dia(cambio) + " 11:00:00"});
            // The stay's row is left on the new room. Its nights before the change are placed in
            // the old room only by the cambios_habitacion row.
            con.ejecutar("UPDATE reservas SET habitacion_id = ? WHERE id = ?", {otro->id, id});
            ++cambios_;
        } else {
            ocupar(c, llega, sale, personas);
        }
    }

    std::mt19937 azar_;
    std::vector<Cuarto> cuartos_;
    std::vector<std::vector<char>> disponible_;
    std::vector<char> cerrado_;
    // Keyed by day index. Reading a missing day with operator[] yields 0, which the test relies on
    // for days with nothing.
    std::map<int, std::int64_t> noches_, personas_, viajeros_; // by day
    int cambios_ = 0;
};

TEST_P(HotelAlAzar, cada_mes_cumple_las_reglas_y_coincide_con_lo_generado) {
    {
        generar(GetParam());
        // On 15 July every month from January to May is finished.
        fijar_dia("2026-07-15");
        // The hotel has what the rules are about.
        EXPECT_GT(cambios_, 0);
        EXPECT_GT(viajeros_.size(), 10u);

        // The previous day carries over from one month to the next, so the chain is also checked
        // on each month's first day.
        std::optional<DiaEncuesta> anterior;
        for (int mes = 1; mes <= 5; ++mes) { // the generated days: January to May
            SCOPED_TRACE("mes " + std::to_string(mes));
            const EncuestaMes m = encuesta(2026, mes);
            // The index of the month's first day in the generator's day counts.
            const int d0 = dias_entre(INICIO, m.desde);
            std::int64_t disp = 0, plazas = 0, ocup = 0, pern = 0, viaj = 0, abiertos = 0;
            for (std::size_t i = 0; i < m.dias.size(); ++i) {
                const int d = d0 + static_cast<int>(i);
                const DiaEncuesta& x = m.dias[i];
                std::int64_t disp_dia = 0, plazas_dia = 0;
                for (std::size_t k = 0; k < cuartos_.size(); ++k)
                    if (disponible_[k][static_cast<std::size_t>(d)]) {
                        ++disp_dia;
                        plazas_dia += cuartos_[k].capacidad;
                    }
                EXPECT_EQ(x.habitaciones_disponibles, disp_dia) << x.fecha;
                EXPECT_EQ(x.plazas_disponibles, plazas_dia) << x.fecha;
                EXPECT_EQ(x.habitaciones_ocupadas, noches_[d]) << x.fecha;
                EXPECT_EQ(x.pernoctaciones, personas_[d]) << x.fecha;
                // The chain, across the month's first day too.
                if (anterior) {
                    // Person-nights follow from yesterday's plus today's arrivals minus today's
                    // departures. In June: day 6 has 4, and on day 7 4 + 0 - 1 = 3.
                    EXPECT_EQ(x.pernoctaciones, anterior->pernoctaciones + x.llegadas - x.salidas)
                        << x.fecha;
                }
                EXPECT_LE(x.habitaciones_ocupadas, x.habitaciones_disponibles) << x.fecha;
                // Every generated stay has at least one person, so an occupied room always brings
                // person-nights, and the reverse also holds.
                EXPECT_EQ(x.habitaciones_ocupadas == 0, x.pernoctaciones == 0) << x.fecha;
                anterior = x;
                disp += x.habitaciones_disponibles;
                plazas += x.plazas_disponibles;
                ocup += x.habitaciones_ocupadas;
                pern += x.pernoctaciones;
                viaj += x.llegadas;
                // A day counts as open when at least one room is available, and the survey's open
                // days must match that.
                abiertos += x.habitaciones_disponibles > 0 ? 1 : 0;
                EXPECT_EQ(x.llegadas, viajeros_[d]) << x.fecha;
            }
            EXPECT_EQ(m.habitaciones_disponibles, disp);
            EXPECT_EQ(m.plazas_disponibles, plazas);
            EXPECT_EQ(m.habitaciones_ocupadas, ocup);
            EXPECT_EQ(m.pernoctaciones, pern);
            EXPECT_EQ(m.viajeros, viaj);
            EXPECT_EQ(m.dias_abierto, abiertos);
            // The residence table adds up to the totals, and the groups to the whole.
            FilaResidencia suma{"", false, 0, 0, {}}, sin{"", false, 0, 0, {}};
            for (const auto& f : m.residencias) {
                suma.viajeros += f.viajeros;
                suma.pernoctaciones += f.pernoctaciones;
                if (f.residencia == SIN_RESIDENCIA)
                    sin = f;
            }
            EXPECT_EQ(suma.viajeros, m.total.viajeros);
            EXPECT_EQ(suma.pernoctaciones, m.pernoctaciones);
            EXPECT_EQ(m.residentes.viajeros + m.no_residentes.viajeros + sin.viajeros, m.viajeros);
            EXPECT_EQ(m.residentes.pernoctaciones + m.no_residentes.pernoctaciones +
                          sin.pernoctaciones,
                      m.pernoctaciones);
            // Rates are ratios of the sums.
            if (disp > 0) {
                // Rounded half up from the sums: with 17 occupied of 74 available, (340000 + 74) /
                // 148 = 2297.
                EXPECT_EQ(m.ocupacion_habitaciones_bp, (ocup * 10000 * 2 + disp) / (2 * disp));
            }
            // Only the residences may be missing: every other rule holds.
            bool falta_residencia = false;
            for (const auto& f : m.residencias)
                falta_residencia = falta_residencia || (f.residencia == SIN_RESIDENCIA ||
                                                        f.residencia == ARGENTINA_SIN_PROVINCIA);
            bool infraccion_residencia = false;
            for (const auto& i : m.infracciones) {
                EXPECT_EQ(i.regla, std::string(REGLA_RESIDENCIA)) << i.detalle;
                EXPECT_FALSE(i.reservas.empty());
                infraccion_residencia = true;
            }
            EXPECT_EQ(infraccion_residencia, falta_residencia);
        }
    }
}

// Six seeds, each building and checking its own hotel.
INSTANTIATE_TEST_SUITE_P(Semillas, HotelAlAzar,
                         ::testing::Values(1u, 7u, 42u, 2026u, 99991u, 314159u));

} // namespace
} // namespace quendal::pruebas

/*
 * Tests guest search and guest editing in the hotel service, each test on a fresh database with
 * the fixture's fixed clock. The Huespedes fixture adds helpers that read a guest row straight
 * from the huespedes table, link an existing guest to another stay as a companion, and reduce
 * buscar_huespedes results to "surname name" strings in the order returned. Most tests book stays
 * through the fixture, sometimes force states or insert rows directly, then check which persons
 * the search returns, in what order, and which single stay each row carries.
 */
#include "hotel_prueba.h"

#include "database/database.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class Huespedes : public HotelPrueba {
protected:
    // "apellido nombre" of each row, in order.
    std::vector<std::string> personas(const std::string& termino) const {
        // Keeps the service's row order, so comparing this vector also checks the ordering.
        std::vector<std::string> r;
        for (const auto& h : hotel.buscar_huespedes(termino))
            r.push_back(h.apellido + " " + h.nombre);
        return r;
    }
    // Reads the stored row directly rather than through the service, so a test sees exactly the
    // trimmed values written; no matching row gives nullopt.
    std::optional<Huesped> leer(std::int64_t id) const {
        return bloque_lectura([&](ClosingConnection& con) -> std::optional<Huesped> {
            const auto f = con.consultar_uno("SELECT * FROM huespedes WHERE id = ?", {id});
            if (!f)
                return std::nullopt;
            // Field order follows the Huesped aggregate: id, nombre, apellido, dni, celular,
            // email, observaciones, creado_en.
            return Huesped{f->entero("id"),           f->texto("nombre"),   f->texto("apellido"),
                           f->texto("dni"),           f->texto("celular"),  f->texto("email"),
                           f->texto("observaciones"), f->texto("creado_en")};
        });
    }
    // Lets one guest belong to a second stay as a non-holder, a link that booking through the
    // service does not make because each booking inserts new guest rows.
    void vincular(std::int64_t reserva_id, std::int64_t huesped_id) {
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                         " VALUES (?, ?, 0)",
                         {reserva_id, huesped_id});
        });
    }
    std::int64_t titular_de(std::int64_t reserva_id) const {
        return hotel.obtener_reserva(reserva_id)->titular_id;
    }
};

// Padding on every field is trimmed before storing, and creado_en takes the fixed clock's time.
TEST_F(Huespedes, crear_recorta_y_exige_nombre_y_apellido) {
    const auto id =
        hotel.crear_huesped(" Ana ", " García ", " 30111222 ", " 11 5555 ", " ana@x.com ", " VIP ");
    EXPECT_EQ(*leer(id), (Huesped{id, "Ana", "García", "30111222", "11 5555", "ana@x.com", "VIP",
                                  "2026-03-10 10:00:00"}));
    // Each pair is empty on one side once trimmed, so each is refused and the guest count stays at
    // the single guest made above.
    for (const auto& [nombre, apellido] :
         {std::pair{"", "García"}, std::pair{"Ana", "  "}, std::pair{" ", ""}})
        EXPECT_EQ(mensaje_de([&] { hotel.crear_huesped(nombre, apellido); }),
                  "Nombre y apellido son obligatorios.");
    EXPECT_EQ(contar("huespedes"), 1);
}

// All six fields are overwritten with trimmed values, so empty arguments clear dni, email and
// observaciones; creado_en is kept.
TEST_F(Huespedes, actualizar_escribe_los_seis_campos_recortados) {
    const auto id = hotel.crear_huesped("Ana", "García", "1", "2", "3", "4");
    hotel.actualizar_huesped(id, " Ana María ", " García ", "", " 11 ", "", "");
    EXPECT_EQ(*leer(id),
              (Huesped{id, "Ana María", "García", "", "11", "", "", "2026-03-10 10:00:00"}));
    // An unknown id raises no error and inserts nothing.
    hotel.actualizar_huesped(id + 50, "X", "Y");
    EXPECT_EQ(contar("huespedes"), 1);
}

// Only a companion's phone holds "5555", yet the whole group of that stay comes back: the holder
// first with es_titular 1, then the companions sorted by surname. The stay in room 102 has no
// match and is absent.
TEST_F(Huespedes, el_telefono_de_un_acompanante_trae_todo_el_grupo_con_el_titular_primero) {
    const auto h101 = habitacion("101");
    const auto h102 = habitacion("102");
    reservar(h101, dia(2), dia(4), 0, {"Ana", "García"},
             {{"Luis", "Pérez", "", "11-5555-0001"}, {"Sofía", "García"}});
    reservar(h102, dia(2), dia(4), 0, {"Carlos", "Díaz", "", "11-4444-0002"});
    EXPECT_EQ(personas("5555"),
              (std::vector<std::string>{"García Ana", "García Sofía", "Pérez Luis"}));
    const auto filas = hotel.buscar_huespedes("5555");
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].es_titular, 1);
    EXPECT_EQ(filas[1].es_titular, 0);
    // Every row of the group carries the same stay data; a booked stay not yet checked in has
    // prioridad 1, no current room, and its own arrival and room as the next ones.
    for (const auto& f : filas) {
        EXPECT_EQ(f.numero_habitacion, "101");
        EXPECT_EQ(f.piso_habitacion, "1");
        EXPECT_EQ(f.estado_reserva, "RESERVADA");
        EXPECT_EQ(f.fecha_entrada, dia(2));
        EXPECT_EQ(f.prioridad, 1);
        EXPECT_EQ(f.habitacion_actual, std::nullopt);
        EXPECT_EQ(f.proxima_llegada, dia(2));
        EXPECT_EQ(f.proxima_habitacion, "101");
    }
}

// The term is trimmed and matched as a substring of name, surname, dni, phone or e-mail, or of the
// room number, ignoring case and accents; "NGEL" matches inside the accented first name and "1112"
// inside the dni. An empty term lists every person with a current or coming stay.
TEST_F(Huespedes, la_busqueda_mira_cinco_campos_de_las_personas_y_el_numero_de_habitacion) {
    const auto h101 = habitacion("101");
    const auto h205 = habitacion("205", "2");
    reservar(h101, dia(1), dia(3), 0, {"Ángel", "Ruiz", "30111222", "", "angel@correo.com"});
    reservar(h205, dia(1), dia(3), 0, {"Marta", "Sosa", "", "351-777"});
    const struct {
        std::string termino;
        std::vector<std::string> esperados;
    } casos[] = {
        {"", {"Ruiz Ángel", "Sosa Marta"}},
        {"  ruiz ", {"Ruiz Ángel"}},
        {"ángel", {"Ruiz Ángel"}}, // case and accents do not matter
        {"ANGEL", {"Ruiz Ángel"}},
        {"NGEL", {"Ruiz Ángel"}},
        {"1112", {"Ruiz Ángel"}},
        {"CORREO", {"Ruiz Ángel"}},
        {"351", {"Sosa Marta"}},
        {"205", {"Sosa Marta"}},
        {"mar", {"Sosa Marta"}},
        {"xyz", {}},
    };
    // The streamed term names the failing case in the output.
    for (const auto& c : casos)
        EXPECT_EQ(personas(c.termino), c.esperados) << "término \"" << c.termino << "\"";
}

// A stay leaving today is out while one arriving today is in; a CHECK-IN stay whose departure date
// already passed is still shown; CANCELADA, NO-SHOW and FINALIZADA stays are left out even when in
// the future. The checked-in guest also sorts first.
TEST_F(Huespedes, solo_cuentan_estadias_en_curso_o_por_venir) {
    const auto h = habitacion("101");
    const auto h2 = habitacion("102");
    const auto h3 = habitacion("103");
    const auto h4 = habitacion("104");
    reservar(h, dia(-2), dia(0), 0, {"Sale", "Hoy"});
    reservar(h, dia(0), dia(1), 0, {"Sale", "Mañana"});
    const auto alojado = reservar(h2, dia(-5), dia(-1), 0, {"Sigue", "Alojado"});
    forzar_estado(alojado, "CHECK-IN");
    // An initializer_list of three ids, closed below in the same order as estados.
    const auto cerradas = {reservar(h3, dia(3), dia(4), 0, {"Ya", "Cancelado"}),
                           reservar(h3, dia(5), dia(6), 0, {"No", "Vino"}),
                           reservar(h4, dia(3), dia(4), 0, {"Ya", "Fue"})};
    const std::string estados[] = {"CANCELADA", "NO-SHOW", "FINALIZADA"};
    int i = 0;
    for (auto id : cerradas)
        forzar_estado(id, estados[i++]);
    EXPECT_EQ(personas(""), (std::vector<std::string>{"Alojado Sigue", "Mañana Sale"}));
}

// A person in several stays appears once, with the checked-in stay if there is one, else the one
// arriving soonest, and that stay's whole group comes with them, holder first.
TEST_F(Huespedes, cada_persona_aparece_con_una_sola_estadia_la_alojada_o_la_mas_cercana) {
    const auto h101 = habitacion("101");
    const auto h102 = habitacion("102");
    const auto h103 = habitacion("103");
    const auto lejana = reservar(h101, dia(10), dia(12), 0, {"Eva", "Luna"});
    const auto cercana = reservar(h102, dia(3), dia(5), 0, {"Raúl", "Mar"});
    const auto eva = titular_de(lejana);
    // The guest is now in the stay arriving on day 3 and holds the one on day 10; the day-3 stay
    // wins, so the row shows it with es_titular 0.
    vincular(cercana, eva);
    auto filas = hotel.buscar_huespedes("Luna");
    // Eva counts with the nearer stay, and so she comes with Raúl's group.
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].nombre, "Raúl");
    EXPECT_EQ(filas[1].nombre, "Eva");
    EXPECT_EQ(filas[1].reserva_id, cercana);
    EXPECT_EQ(filas[1].es_titular, 0);

    // Runs from today to day 20 and is checked in below, so it outranks the day-3 stay.
    const auto en_curso = reservar(h103, dia(0), dia(20), 0, {"Pía", "Sol"});
    vincular(en_curso, eva);
    hotel.checkin(en_curso);
    filas = hotel.buscar_huespedes("Luna");
    // Raúl's group still has Eva among its persons, but she is shown with her
    // stay in the hotel, which comes first.
    ASSERT_EQ(filas.size(), 3u);
    // The checked-in group sorts ahead of the group arriving on day 3.
    EXPECT_EQ(filas[2].nombre, "Raúl");
    EXPECT_EQ(filas[0].nombre, "Pía");
    EXPECT_EQ(filas[1].nombre, "Eva");
    EXPECT_EQ(filas[1].reserva_id, en_curso);
    EXPECT_EQ(filas[1].estado_reserva, "CHECK-IN");
    EXPECT_EQ(filas[1].habitacion_actual, "103");
    // A checked-in row has a current room and neither a next arrival nor a next room.
    EXPECT_EQ(filas[1].proxima_llegada, std::nullopt);
    EXPECT_EQ(filas[1].proxima_habitacion, std::nullopt);
}

// Checked-in stays lead; then rows sort by floor, room number and arrival. Floor "a" before "B"
// shows the floor comparison ignores case, and the two stays in A1 go by arrival, day 1 before day
// 5.
TEST_F(Huespedes, el_orden_pone_alojados_primero_y_luego_piso_numero_y_llegada) {
    const auto b = habitacion("b2", "B");
    const auto a = habitacion("A1", "a");
    const auto p10 = habitacion("10", "1");
    const auto p9 = habitacion("9", "1");
    reservar(b, dia(1), dia(2), 0, {"Uno", "Zeta"});
    reservar(a, dia(5), dia(6), 0, {"Dos", "Zeta"});
    reservar(a, dia(1), dia(2), 0, {"Tres", "Zeta"});
    reservar(p9, dia(1), dia(2), 0, {"Cuatro", "Zeta"});
    alojar(p10, dia(3), {"Cinco", "Zeta"});
    std::vector<std::string> nombres;
    for (const auto& f : hotel.buscar_huespedes("zeta"))
        nombres.push_back(f.nombre);
    EXPECT_EQ(nombres, (std::vector<std::string>{"Cinco", "Cuatro", "Tres", "Dos", "Uno"}));
}

TEST_F(Huespedes, el_limite_corta_en_quinientas_personas_y_los_nombres_deciden_en_el_borde) {
    // 498 single stays, then a group at the 499th place whose two companions
    // tie up to their names, then a later stay: only "Alba Bruno" fits.
    bloque([&](ClosingConnection& c) {
        // All stays share this room; each lasts one night on its own day, so they never overlap
        // and sort by arrival.
        const auto h = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('7', '1')");
        auto persona = [&](const std::string& nombre, const std::string& apellido) {
            return c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES (?, ?)",
                              {nombre, apellido});
        };
        // The first person is written as holder (es_titular 1) and the rest as companions;
        // fecha_reserva is today for every stay.
        auto estadia = [&](int desde, const std::vector<std::int64_t>& personas) {
            const auto r = c.insertar(
                "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
                " fecha_salida) VALUES (?, ?, ?, ?, ?)",
                {h, personas.front(), dia(0), dia(desde), dia(desde + 1)});
            for (std::size_t i = 0; i < personas.size(); ++i)
                c.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                           " VALUES (?, ?, ?)",
                           {r, personas[i], std::int64_t{i == 0}});
        };
        // Single stays on days 1 to 498 fill places 0 to 497 of the result.
        for (int i = 0; i < 498; ++i)
            estadia(i + 1, {persona("Solo", "Huésped " + std::to_string(i))});
        // Arriving on day 600, after all single stays, the group starts at place 498 with its
        // holder; its companions then sort by surname, so only the one whose surname sorts first
        // fits at place 499.
        estadia(600,
                {persona("Ana", "Titular"), persona("Carla", "Zeta"), persona("Bruno", "Alba")});
        // Arrives after the group, so the cut at 500 rows drops it.
        estadia(700, {persona("Luego", "Tarde")});
    });
    // With "e" each single stay matches through its accented surname and the group comes in
    // through a companion who contains it, so both terms must give the same 500 rows.
    for (const std::string termino : {"", "e"}) {
        const auto filas = personas(termino);
        ASSERT_EQ(filas.size(), 500u) << termino;
        EXPECT_EQ(filas[497], "Huésped 497 Solo");
        EXPECT_EQ(filas[498], "Titular Ana");
        EXPECT_EQ(filas[499], "Alba Bruno") << termino;
    }
}

} // namespace
} // namespace quendal::pruebas

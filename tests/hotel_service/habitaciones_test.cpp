/*
 * Tests room upkeep: listing order and search, how guardar_habitacion trims and validates its
 * input on create and update, the occupancy checks, and removal. Removal deletes a room with no
 * booking history and otherwise only deactivates it. A deactivated room drops out of the listing,
 * availability and the summary. It still keeps its number taken and stays readable by id. The
 * numeros helper reduces listar_habitaciones to room numbers, with an optional search term.
 */
#include "hotel_prueba.h"

#include "database/database.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class Habitaciones : public HotelPrueba {
protected:
    // An empty term lists every active room.
    std::vector<std::string> numeros(const std::string& termino = "") const {
        std::vector<std::string> r;
        for (const auto& h : hotel.listar_habitaciones(termino))
            r.push_back(h.numero);
        return r;
    }
};

// Floor "3B" sorts as floor 3, between 2 and 10. Floors with no leading number come last, Altillo
// before PB. Within floor 10, "10" precedes "9" because numbers compare as text.
TEST_F(Habitaciones, se_listan_por_numero_de_piso_y_luego_por_numero_como_texto) {
    habitacion("PB1", "PB");
    habitacion("9", "10");
    habitacion("10", "10");
    habitacion("201", "2");
    habitacion("102", "1");
    habitacion("101", "1");
    habitacion("A1", "Altillo");
    habitacion("3B", "3B");
    EXPECT_EQ(numeros(),
              (std::vector<std::string>{"101", "102", "201", "3B", "10", "9", "A1", "PB1"}));
}

// The term is trimmed and matched case-insensitively as a substring of number, floor, type or
// observations. Capacity is not searched: "2" finds 102 and 201 but not 101, whose capacity is 2,
// and "02" finds only 102.
TEST_F(Habitaciones, la_busqueda_mira_numero_piso_tipo_y_observaciones_de_las_activas) {
    hotel.guardar_habitacion("101", "1", "Suite", "2", "Vista al mar");
    hotel.guardar_habitacion("102", "1", "Doble", "2", "");
    hotel.guardar_habitacion("201", "2", "Triple", "3", "");
    const struct {
        std::string termino;
        std::vector<std::string> esperados;
    } casos[] = {
        {"", {"101", "102", "201"}}, {"  suite ", {"101"}}, {"MAR", {"101"}}, {"02", {"102"}},
        {"2", {"102", "201"}},       {"trip", {"201"}},     {"nada", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(numeros(c.termino), c.esperados) << "término \"" << c.termino << "\"";
}

// Both std::nullopt and "" become "Estándar", while "   " trims to an empty type that is stored as
// is. Capacity is accepted as a padded string or as an integer. A new room is active with price
// 0.0.
TEST_F(Habitaciones, al_guardar_se_recortan_los_textos_y_el_tipo_vacio_es_estandar) {
    hotel.guardar_habitacion(" 101 ", " 1 ", std::nullopt, " 3 ", "  nota  ");
    hotel.guardar_habitacion("102", "1", "", "2");
    hotel.guardar_habitacion("103", "1", "   ", "2");
    hotel.guardar_habitacion("104", "1", " Suite ", std::int64_t{2});
    const auto hs = hotel.listar_habitaciones();
    ASSERT_EQ(hs.size(), 4u);
    EXPECT_EQ(hs[0].numero, "101");
    EXPECT_EQ(hs[0].piso, "1");
    EXPECT_EQ(hs[0].tipo, "Estándar");
    EXPECT_EQ(hs[0].capacidad, 3);
    EXPECT_EQ(hs[0].observaciones, "nota");
    EXPECT_EQ(hs[0].activa, 1);
    EXPECT_EQ(hs[0].precio, 0.0);
    EXPECT_EQ(hs[1].tipo, "Estándar");
    EXPECT_EQ(hs[2].tipo, "");
    EXPECT_EQ(hs[3].tipo, "Suite");
}

// Checks run in order. Missing number or floor wins even over a bad capacity like "x". Next the
// capacity must be all digits, which rejects decimals, signs, words, empty text and a 20-digit
// value. Last it must be above zero, so " 00 " trims and parses to 0 and fails there. No case
// leaves a row behind.
TEST_F(Habitaciones, datos_invalidos_se_rechazan_en_orden_y_no_guardan_nada) {
    const std::string obligatorios = "Número de habitación y piso son obligatorios.";
    const std::string solo_numeros = "La capacidad de personas debe contener solamente números.";
    const std::string mayor_a_cero = "La capacidad de personas debe ser mayor a cero.";
    const struct {
        std::string numero, piso, capacidad, mensaje;
    } casos[] = {
        {"", "1", "x", obligatorios},
        {"101", "  ", "2", obligatorios},
        {"101", "1", "3.5", solo_numeros},
        {"101", "1", "-1", solo_numeros},
        {"101", "1", "tres", solo_numeros},
        {"101", "1", "", solo_numeros},
        {"101", "1", "99999999999999999999", solo_numeros},
        {"101", "1", "0", mayor_a_cero},
        {"101", "1", " 00 ", mayor_a_cero},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje_de([&] { hotel.guardar_habitacion(c.numero, c.piso, "", c.capacidad); }),
                  c.mensaje)
            << "capacidad \"" << c.capacidad << "\"";
    // The integer overload reports a negative capacity with the same digits-only message.
    EXPECT_EQ(mensaje_de([&] { hotel.guardar_habitacion("101", "1", "", std::int64_t{-1}); }),
              solo_numeros);
    EXPECT_EQ(contar("habitaciones"), 0);
}

TEST_F(Habitaciones, un_cambio_conserva_activa_y_precio_y_un_id_desconocido_no_hace_nada) {
    const auto id = habitacion("101");
    // Updating by id overwrites number, floor, type, capacity and notes but keeps activa and
    // precio.
    hotel.guardar_habitacion("111", "2", "Suite", "5", "reformada", id);
    const auto h = hotel.obtener_habitacion(id);
    ASSERT_TRUE(h);
    EXPECT_EQ(*h, (Habitacion{id, "111", "2", "Suite", 5, 0.0, 1, "reformada"}));
    // An id that matches no room neither inserts nor throws.
    hotel.guardar_habitacion("999", "9", "", "1", "", id + 100);
    EXPECT_EQ(contar("habitaciones"), 1);
    EXPECT_FALSE(hotel.obtener_habitacion(id + 100));
}

// A checked-in guest blocks any change, and the capacity stays at the helper's 4. A room with only
// a future booking can be changed, even down to capacity 1.
TEST_F(Habitaciones, una_habitacion_ocupada_no_se_modifica_y_una_con_reservas_futuras_si) {
    const auto ocupada = habitacion("101");
    const auto reservada = habitacion("102");
    alojar(ocupada, dia(2));
    reservar(reservada, dia(5), dia(7));
    EXPECT_EQ(mensaje_de([&] { hotel.guardar_habitacion("101", "1", "", "1", "", ocupada); }),
              "La habitación está ocupada. No se puede modificar mientras tenga un huésped "
              "alojado.");
    hotel.guardar_habitacion("102", "1", "", "1", "", reservada);
    EXPECT_EQ(hotel.obtener_habitacion(ocupada)->capacidad, 4);
    EXPECT_EQ(hotel.obtener_habitacion(reservada)->capacidad, 1);
}

// habitacion_ocupada is true only for CHECK-IN. The active-booking check covers both a new booking
// and CHECK-IN. FINALIZADA clears both.
TEST_F(Habitaciones, ocupada_y_con_reserva_activa_miran_el_estado_de_sus_reservas) {
    const auto h = habitacion("101");
    EXPECT_FALSE(hotel.habitacion_ocupada(h));
    EXPECT_FALSE(hotel.habitacion_con_reserva_activa(h));
    const auto r = reservar(h, dia(30), dia(32));
    EXPECT_FALSE(hotel.habitacion_ocupada(h));
    EXPECT_TRUE(hotel.habitacion_con_reserva_activa(h));
    forzar_estado(r, "CHECK-IN");
    EXPECT_TRUE(hotel.habitacion_ocupada(h));
    EXPECT_TRUE(hotel.habitacion_con_reserva_activa(h));
    forzar_estado(r, "FINALIZADA");
    EXPECT_FALSE(hotel.habitacion_ocupada(h));
    EXPECT_FALSE(hotel.habitacion_con_reserva_activa(h));
}

TEST_F(Habitaciones, eliminar_sin_historia_borra_y_con_estadias_cerradas_desactiva) {
    const auto nueva = habitacion("101");
    const auto usada = habitacion("102");
    const auto r = reservar(usada, dia(0), dia(1));
    // Even a cancelled booking counts as history, so this room is deactivated rather than deleted.
    hotel.cancelar_reserva(r);
    // What the removal will do, as the rooms page asks it before.
    EXPECT_FALSE(hotel.habitacion_con_historial(nueva));
    EXPECT_TRUE(hotel.habitacion_con_historial(usada));

    hotel.eliminar_habitacion(nueva);
    hotel.eliminar_habitacion(usada);

    EXPECT_FALSE(hotel.obtener_habitacion(nueva));
    const auto desactivada = hotel.obtener_habitacion(usada);
    ASSERT_TRUE(desactivada);
    EXPECT_EQ(desactivada->activa, 0);
    EXPECT_TRUE(hotel.listar_habitaciones().empty());
    EXPECT_TRUE(hotel.habitaciones_disponibles(dia(10), dia(11)).empty());
    EXPECT_EQ(hotel.resumen_hoy().total, 0);
    // The deactivated room still holds number 102, so saving it again fails the uniqueness
    // constraint.
    EXPECT_THROW(hotel.guardar_habitacion("102", "1", "", "2"), ErrorIntegridad);
    // Its stay keeps its room.
    EXPECT_EQ(hotel.obtener_reserva(r)->habitacion, "102");
}

// A review record references the room, so deletion fails on the foreign key and the room stays
// listed.
TEST_F(Habitaciones, eliminar_con_un_registro_de_revision_falla_por_clave_foranea) {
    const auto h = habitacion("101");
    hotel.poner_pendiente_revision(h);
    EXPECT_THROW(hotel.eliminar_habitacion(h), ErrorIntegridad);
    EXPECT_TRUE(hotel.obtener_habitacion(h));
    EXPECT_EQ(hotel.listar_habitaciones().size(), 1u);
}

// An occupied room and a missed arrival both block removal, each with its own message. Once the
// missed booking is marked no-show, removal goes ahead but only deactivates, because the booking
// remains as history.
TEST_F(Habitaciones, eliminar_se_rechaza_mientras_haya_un_huesped_o_una_reserva_viva) {
    const auto ocupada = habitacion("101");
    const auto vencida = habitacion("102");
    alojar(ocupada, dia(2));
    // Arrival passed without check-in: still holds the room.
    const auto r = reservar(vencida, dia(0), dia(3));
    fijar_hoy(dia(1));
    EXPECT_EQ(mensaje_de([&] { hotel.eliminar_habitacion(ocupada); }),
              "La habitación está ocupada. No se puede eliminar ni desactivar mientras tenga un "
              "huésped alojado.");
    EXPECT_EQ(mensaje_de([&] { hotel.eliminar_habitacion(vencida); }),
              "La habitación tiene una reserva activa. Cancele o reasigne la reserva antes de "
              "eliminarla.");
    EXPECT_EQ(hotel.listar_habitaciones().size(), 2u);
    hotel.marcar_no_show(r);
    hotel.eliminar_habitacion(vencida);
    EXPECT_EQ(hotel.obtener_habitacion(vencida)->activa, 0);
}

} // namespace
} // namespace quendal::pruebas

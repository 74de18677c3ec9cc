/*
 * Tests the closed-stay history, its sort order, search fields and row contents. SetUp books five
 * stays on rooms 101 and 305 and drives four of them to FINALIZADA, CANCELADA and NO-SHOW by
 * moving the fixed clock between steps. The fifth booking stays open and never shows in the
 * history.
 */
#include "hotel_prueba.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class Historial : public HotelPrueba {
protected:
    // Ids of the four closed bookings, filled in by SetUp.
    std::int64_t a = 0, b = 0, c = 0, e = 0;
    void SetUp() override {
        HotelPrueba::SetUp();
        const auto h101 = habitacion("101");
        const auto h305 = habitacion("305", "3");
        fijar_hoy("2026-03-01");
        a = reservar(h101, "2026-03-01", "2026-03-03", 0,
                     {"Ana", "Abril", "111", "11-1", "ana@mail.com"}, {{"Compa", "Ñero"}});
        b = reservar(h101, "2026-03-05", "2026-03-06", 0, {"Beto", "Bravo"});
        c = reservar(h305, "2026-03-07", "2026-03-09", 0, {"Ceci", "Cruz"});
        e = reservar(h101, "2026-03-08", "2026-03-10", 0, {"Eli", "Estrada"});
        reservar(h305, "2026-03-20", "2026-03-22", 0, {"Fede", "Vivo"});
        hotel.checkin(a);
        fijar_hoy("2026-03-04", "11:00:00");
        hotel.checkout(a); // a day after its departure date
        hotel.cancelar_reserva(b);
        fijar_hoy("2026-03-08");
        hotel.checkin(e);
        fijar_hoy("2026-03-09", "09:00:00");
        hotel.checkout(e);
        hotel.marcar_no_show(c);
    }
    std::vector<std::int64_t> ids(const std::string& termino) const {
        std::vector<std::int64_t> r;
        for (const auto& f : hotel.historial(termino))
            r.push_back(f.id);
        return r;
    }
};

// Sort key is the check-out time, falling back to departure date: e "2026-03-09 09:00:00", c
// "2026-03-09", b "2026-03-06", a "2026-03-04 11:00:00". a sorts by its late check-out, not its 3
// March departure.
TEST_F(Historial, ordena_por_salida_registrada_o_fecha_de_salida_la_mas_reciente_primero) {
    // On the 9th the check-out moment sorts after the bare departure date.
    EXPECT_EQ(ids(""), (std::vector<std::int64_t>{e, c, b, a}));
}

// "111" matches the DNI and "11-1" the mobile number. The companion's surname and the still-open
// booking are never found. "101" returns that room's three closed stays in sort order.
TEST_F(Historial, busca_por_datos_del_titular_o_numero_de_habitacion_y_no_por_acompanantes) {
    const struct {
        std::string termino;
        std::vector<std::int64_t> esperadas;
    } casos[] = {
        {"305", {c}}, {"abril", {a}}, {"ANA@", {a}}, {"11-1", {a}},
        {"111", {a}}, {"Ñero", {}},   {"Vivo", {}},  {"101", {e, b, a}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ids(caso.termino), caso.esperadas) << caso.termino;
}

TEST_F(Historial, cada_fila_trae_la_habitacion_y_el_titular) {
    const auto filas = hotel.historial("Abril");
    ASSERT_EQ(filas.size(), 1u);
    const auto& f = filas[0];
    EXPECT_EQ(f.estado, "FINALIZADA");
    EXPECT_EQ(f.checkout_real, "2026-03-04 11:00:00");
    EXPECT_EQ(f.fecha_salida, "2026-03-03");
    EXPECT_EQ(f.habitacion, "101");
    EXPECT_EQ(f.piso, "1");
    EXPECT_EQ(f.nombre, "Ana");
    EXPECT_EQ(f.apellido, "Abril");
    EXPECT_EQ(f.dni, "111");
    EXPECT_EQ(f.celular, "11-1");
    EXPECT_EQ(f.email, "ana@mail.com");
}

} // namespace
} // namespace quendal::pruebas

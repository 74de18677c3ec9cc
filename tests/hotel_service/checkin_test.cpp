/*
 * Tests hotel.checkin and hotel.checkout. It covers when a check-in needs an open cash box, and
 * how up to two payments at check-in become payments and cash movements. It also checks when a
 * remaining debt needs explicit authorisation, and that any rejected payment rolls back the whole
 * check-in. Date and room-state refusals are checked along with the order they are tested in, and
 * so is the check-out of a stay that still owes money. The Checkin fixture creates room 101 for
 * every test. checkin_real reads back the recorded check-in moment. All amounts are in centavos.
 */
#include "hotel_prueba.h"

#include "database/database.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class Checkin : public HotelPrueba {
protected:
    std::int64_t h = 0;
    // Runs the base set-up first, so the hotel exists before room 101 is created and its id is
    // stored in h.
    void SetUp() override {
        HotelPrueba::SetUp();
        h = habitacion("101");
    }
    // Reads the recorded check-in moment of a reservation the test has already created.
    std::optional<std::string> checkin_real(std::int64_t id) const {
        return hotel.obtener_reserva(id)->checkin_real;
    }
};

// The 100000 total is settled as 60000 in cash plus 40000 by transfer. The second payment gets its
// own concept, and each payment adds one INGRESO movement tied to the reservation, so the saldo
// ends at 0.
TEST_F(Checkin, un_saldo_pagado_con_dos_metodos_deja_dos_pagos_y_dos_movimientos) {
    abrir_caja();
    const auto id = reservar(h, dia(0), dia(2), 100000);
    fijar_hoy(dia(0), "14:30:00");
    // Arguments by position: first amount, its method, debt authorisation, second amount, second
    // method.
    hotel.checkin(id, 60000, "Efectivo", false, 40000, "Transferencia");
    EXPECT_EQ(estado(id), "CHECK-IN");
    EXPECT_EQ(checkin_real(id), "2026-03-10 14:30:00");
    const auto pagos = finanzas.pagos_reserva(id);
    ASSERT_EQ(pagos.size(), 2u);
    EXPECT_EQ(pagos[0].concepto, "Cobro al check-in");
    EXPECT_EQ(pagos[0].metodo, "Efectivo");
    EXPECT_EQ(pagos[0].importe_centavos, 60000);
    EXPECT_EQ(pagos[1].concepto, "Cobro combinado al check-in");
    EXPECT_EQ(pagos[1].metodo, "Transferencia");
    EXPECT_EQ(pagos[1].importe_centavos, 40000);
    const auto caja = finanzas.caja_hoy();
    ASSERT_TRUE(caja);
    const auto movs = finanzas.movimientos(caja->id);
    ASSERT_EQ(movs.size(), 2u);
    for (const auto& m : movs) {
        EXPECT_EQ(m.tipo, "INGRESO");
        EXPECT_EQ(m.reserva_id, id);
    }
    EXPECT_EQ(finanzas.balance_reserva(id).saldo, 0);
}

// With a total of 0 there is nothing to collect, so check-in succeeds and no cash box for today is
// ever opened.
TEST_F(Checkin, una_estadia_sin_total_ingresa_sin_caja) {
    const auto id = reservar(h, dia(0), dia(1), 0);
    hotel.checkin(id);
    EXPECT_EQ(estado(id), "CHECK-IN");
    EXPECT_FALSE(finanzas.caja_hoy());
}

// Paying 30000 of 100000 without authorisation is refused, and no payment row is written. Passing
// true for the authorisation lets the guest in with 70000 still owed.
TEST_F(Checkin, la_deuda_necesita_autorizacion_y_queda_registrada) {
    abrir_caja();
    const auto id = reservar(h, dia(0), dia(2), 100000);
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(id, 30000); }),
              "Hay saldo pendiente: debe cobrarlo o autorizar explícitamente el ingreso con "
              "deuda.");
    EXPECT_EQ(estado(id), "RESERVADA");
    EXPECT_EQ(contar("pagos_reserva"), 0);
    hotel.checkin(id, 30000, "Efectivo", true);
    EXPECT_EQ(estado(id), "CHECK-IN");
    EXPECT_EQ(finanzas.balance_reserva(id).saldo, 70000);
}

// With debt authorised and nothing collected, no cash box is needed.
TEST_F(Checkin, una_deuda_autorizada_sin_cobro_no_necesita_caja) {
    const auto id = reservar(h, dia(0), dia(2), 100000);
    hotel.checkin(id, 0, "Efectivo", true);
    EXPECT_EQ(estado(id), "CHECK-IN");
    EXPECT_EQ(finanzas.balance_reserva(id).saldo, 100000);
}

// Each reservation owes 70000, the 100000 total minus a 30000 deposit. 70001 alone, or 40000 plus
// 30001, goes over the saldo. A negative amount in either slot gets the same message. 70000, or
// 35000 plus 35000, is accepted.
TEST_F(Checkin, los_cobros_no_pueden_superar_el_saldo_ni_ser_negativos) {
    abrir_caja();
    const std::string excede = "La suma de cobros no puede superar el saldo pendiente.";
    const struct {
        std::int64_t pago, pago2;
        std::string mensaje;
    } casos[] = {
        {70001, 0, excede}, {40000, 30001, excede},    {-1, 0, excede},
        {0, -5, excede},    {70000, 0, "(sin error)"}, {35000, 35000, "(sin error)"},
    };
    int n = 0;
    for (const auto& c : casos) {
        // Each case uses a fresh room, C1 to C6, so an accepted check-in cannot occupy the room
        // the next case needs.
        const auto habitacion_caso = habitacion("C" + std::to_string(++n));
        // Total 1.000 pesos with a deposit of 300: 700 owed.
        const auto id = hotel.crear_reserva(habitacion_caso, {"Ana", "García"}, dia(0), dia(1), 1,
                                            "", {}, 100000, 30000);
        EXPECT_EQ(mensaje_de([&] { hotel.checkin(id, c.pago, "Efectivo", false, c.pago2); }),
                  c.mensaje)
            << c.pago << " + " << c.pago2;
        const bool aceptado = c.mensaje == "(sin error)";
        EXPECT_EQ(estado(id), aceptado ? "CHECK-IN" : "RESERVADA");
        // pagado is the deposit plus whatever was accepted. For example, 30000 + 35000 + 35000 =
        // 100000, while a rejected case stays at 30000.
        EXPECT_EQ(finanzas.balance_reserva(id).pagado, 30000 + (aceptado ? c.pago + c.pago2 : 0));
    }
}

// Collecting money is refused both with no cash box and after one has been opened and closed. The
// state, check-in moment, payments and movements must all stay untouched.
TEST_F(Checkin, un_cobro_sin_caja_abierta_deshace_todo_el_ingreso) {
    const auto id = reservar(h, dia(0), dia(2), 100000);
    const auto sin_caja = "Primero debe abrir la caja del día para registrar cobros o pagos.";
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(id, 100000); }), sin_caja);
    abrir_caja();
    finanzas.cerrar_caja(std::int64_t{0});
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(id, 100000); }), sin_caja);
    EXPECT_EQ(estado(id), "RESERVADA");
    EXPECT_EQ(checkin_real(id), std::nullopt);
    EXPECT_EQ(contar("pagos_reserva"), 0);
    EXPECT_EQ(contar("movimientos_caja"), 0);
}

// The first payment is valid, but the second uses an unknown method. The failure also undoes the
// first 50000 and the state change.
TEST_F(Checkin, un_segundo_cobro_rechazado_deshace_tambien_el_primero) {
    abrir_caja();
    const auto id = reservar(h, dia(0), dia(2), 100000);
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(id, 50000, "Efectivo", false, 50000, "Bitcoin"); }),
              "Método de pago inválido.");
    EXPECT_EQ(estado(id), "RESERVADA");
    EXPECT_EQ(contar("pagos_reserva"), 0);
    EXPECT_EQ(contar("movimientos_caja"), 0);
}

// A reservation for tomorrow is refused. A past reservation whose departure has already gone by is
// still accepted. After the clock moves two days ahead, tomorrow's reservation is accepted late.
TEST_F(Checkin, se_rechaza_antes_de_la_llegada_y_se_acepta_dias_despues_aun_pasada_la_salida) {
    const auto manana = reservar(h, dia(1), dia(3));
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(manana); }),
              "La fecha de entrada de esta reserva aún no llegó.");
    const auto otra = habitacion("102");
    const auto vieja = reservar(otra, dia(-5), dia(-2));
    hotel.checkin(vieja);
    EXPECT_EQ(estado(vieja), "CHECK-IN");
    fijar_hoy(dia(2));
    hotel.checkin(manana);
    EXPECT_EQ(estado(manana), "CHECK-IN");
}

// On the next day the first guest is still checked in, so the second reservation for the same room
// is refused. Only after checkout, which returns the room id, can it check in.
TEST_F(Checkin, una_habitacion_aun_ocupada_rechaza_el_siguiente_ingreso) {
    const auto primera = reservar(h, dia(0), dia(1));
    hotel.checkin(primera);
    fijar_hoy(dia(1));
    const auto siguiente = reservar(h, dia(0), dia(2));
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(siguiente); }),
              "La habitación ya se encuentra ocupada.");
    EXPECT_EQ(hotel.checkout(primera), h);
    hotel.checkin(siguiente);
    EXPECT_EQ(estado(siguiente), "CHECK-IN");
}

// Each case would fail several checks at once, and the expected message shows which check runs
// first. The revision room's stay arrives tomorrow, yet it gets the revision message, not the
// arrival-date one. The blocked room has an out-of-service row for today, inserted without an
// activo value.
TEST_F(Checkin, las_negativas_siguen_su_orden) {
    const auto revision = habitacion("102");
    const auto bloqueada = habitacion("103");
    const auto r_revision = reservar(revision, dia(1), dia(2));
    const auto r_bloqueada = reservar(bloqueada, dia(0), dia(2));
    // The period is stored beside the stay, as an old database may have it.
    bloque([&](ClosingConnection& con) {
        con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta, motivo)"
                     " VALUES (?, ?, ?, 'Caño roto')",
                     {bloqueada, dia(0), dia(0)});
    });
    hotel.poner_pendiente_revision(revision);
    const auto finalizada = reservar(h, dia(0), dia(1));
    forzar_estado(finalizada, "FINALIZADA");
    const struct {
        std::int64_t reserva;
        std::string mensaje;
    } casos[] = {
        {finalizada + 100, "Reserva inexistente."},
        {finalizada, "Sólo se puede hacer check-in de una reserva confirmada."},
        // Revision is tested before the arrival date.
        {r_revision, "Habitación pendiente de revisión. Debe habilitarla antes del ingreso."},
        {r_bloqueada, "La habitación no se encuentra habilitada para el ingreso."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje_de([&] { hotel.checkin(c.reserva, 0, "Efectivo", true); }), c.mensaje);
}

TEST_F(Checkin, un_segundo_ingreso_de_la_misma_reserva_se_rechaza) {
    const auto id = reservar(h, dia(0), dia(1));
    hotel.checkin(id);
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(id); }),
              "Sólo se puede hacer check-in de una reserva confirmada.");
}

// Checkout before check-in is refused, and so is checkout of an unknown id. After a check-in with
// debt, checkout at 09:15 on the next day succeeds. The stay is FINALIZADA with that moment
// recorded, the planned departure is unchanged, the 100000 is still owed, and the room is not left
// pending revision. A second checkout is refused.
TEST_F(Checkin, la_salida_con_deuda_se_acepta_y_devuelve_la_habitacion) {
    const auto id = reservar(h, dia(0), dia(3), 100000);
    EXPECT_EQ(mensaje_de([&] { hotel.checkout(id); }),
              "La habitación no tiene un check-in activo.");
    EXPECT_EQ(mensaje_de([&] { hotel.checkout(id + 100); }), "Reserva inexistente.");
    hotel.checkin(id, 0, "Efectivo", true);
    fijar_hoy(dia(1), "09:15:00");
    EXPECT_EQ(hotel.checkout(id), h);
    const auto r = hotel.obtener_reserva(id);
    EXPECT_EQ(r->estado, "FINALIZADA");
    EXPECT_EQ(r->checkout_real, "2026-03-11 09:15:00");
    EXPECT_EQ(r->fecha_salida, "2026-03-13");
    EXPECT_EQ(finanzas.balance_reserva(id).saldo, 100000);
    EXPECT_FALSE(hotel.esta_pendiente_revision(h));
    EXPECT_EQ(mensaje_de([&] { hotel.checkout(id); }),
              "La habitación no tiene un check-in activo.");
}

} // namespace
} // namespace quendal::pruebas

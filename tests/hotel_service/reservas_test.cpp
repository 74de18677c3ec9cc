/*
 * Tests booking, editing, listing and cancelling stays through the hotel service, together with
 * the deposit that the finance service records as part of a booking. Refusal tests list cases so
 * that each passes every check before the one it targets, which fixes the order of the checks, and
 * compare rastros snapshots to show a refused call wrote nothing. A concurrency test starts eight
 * threads together on one room to check that a single booking survives.
 */
#include "hotel_prueba.h"

#include "database/database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace quendal::pruebas {
namespace {

class Reservas : public HotelPrueba {
protected:
    // Everything a booking may write, to check that a refusal left nothing.
    std::vector<std::int64_t> rastros() const {
        // Fixed order, so two snapshots compare element by element.
        return {contar("huespedes"), contar("reservas"), contar("reserva_huespedes"),
                contar("pagos_reserva"), contar("movimientos_caja")};
    }
    // Ids in the listing's order, so the expected vectors also check sorting.
    std::vector<std::int64_t> ids(const std::vector<ReservaListada>& filas) const {
        std::vector<std::int64_t> r;
        for (const auto& f : filas)
            r.push_back(f.id);
        return r;
    }
};

// Holder fields and the booking note are trimmed; the holder's note is stored on the guest, not on
// the stay. The record comes back joined with its room and holder, and a room of capacity 3
// reports tipo "Doble".
TEST_F(Reservas, una_reserva_guarda_titular_estadia_y_vinculos) {
    const auto h = habitacion("101", "1", 3);
    const auto id =
        hotel.crear_reserva(h, {" Ana ", " García ", " 301 ", " 11 ", " a@x ", " vegana "}, dia(2),
                            dia(5), 3, "  tarde  ", {}, 150000);
    const auto r = hotel.obtener_reserva(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->habitacion_id, h);
    // fecha_reserva is the clock's current moment, not the arrival date.
    EXPECT_EQ(r->fecha_reserva, "2026-03-10 10:00:00");
    EXPECT_EQ(r->fecha_entrada, dia(2));
    EXPECT_EQ(r->fecha_salida, dia(5));
    EXPECT_EQ(r->cantidad_personas, 3);
    EXPECT_EQ(r->estado, "RESERVADA");
    EXPECT_EQ(r->checkin_real, std::nullopt);
    EXPECT_EQ(r->checkout_real, std::nullopt);
    EXPECT_EQ(r->observaciones, "tarde");
    EXPECT_EQ(r->total_centavos, 150000);
    EXPECT_EQ(r->habitacion, "101");
    EXPECT_EQ(r->piso, "1");
    EXPECT_EQ(r->capacidad, 3);
    EXPECT_EQ(r->tipo, "Doble");
    EXPECT_EQ(r->nombre, "Ana");
    EXPECT_EQ(r->apellido, "García");
    EXPECT_EQ(r->dni, "301");
    EXPECT_EQ(r->celular, "11");
    EXPECT_EQ(r->email, "a@x");
    const auto personas = hotel.huespedes_de_reserva(id);
    ASSERT_EQ(personas.size(), 1u);
    EXPECT_EQ(personas[0].id, r->titular_id);
    EXPECT_EQ(personas[0].es_titular, 1);
    EXPECT_EQ(personas[0].observaciones, "vegana");
    // An id with no stay gives an empty optional rather than an error.
    EXPECT_FALSE(hotel.obtener_reserva(id + 1));
}

// A companion lacking only a name or a surname gets "Sin nombre" or "Sin apellido"; one blank in
// both after trimming is skipped even when it has dni or phone, leaving four guests.
TEST_F(Reservas, los_acompanantes_sin_nombre_o_apellido_se_completan_y_los_vacios_se_omiten) {
    const auto h = habitacion("101");
    const auto id = reservar(h, dia(1), dia(2), 0, {"Zoe", "Zeta"},
                             {{"Bea", "alba"},
                              {" Ana ", "  "},
                              {"", "Zárate"},
                              {"  ", "", "DNI-999", "11-222"},
                              {"", ""}});
    const auto personas = hotel.huespedes_de_reserva(id);
    std::vector<std::string> nombres;
    for (const auto& p : personas)
        nombres.push_back(p.apellido + "," + p.nombre + "," + std::to_string(p.es_titular));
    // Holder first, then surnames in plain character order (capitals first).
    EXPECT_EQ(nombres, (std::vector<std::string>{"Zeta,Zoe,1", "Sin apellido,Ana,0",
                                                 "Zárate,Sin nombre,0", "alba,Bea,0"}));
    EXPECT_EQ(contar("huespedes"), 4);
}

// Each booking inserts its holder as a new guest even with the same dni, so two bookings give two
// guest rows and different titular_id.
TEST_F(Reservas, un_titular_que_ya_vino_se_guarda_otra_vez_como_huesped_nuevo) {
    const auto h = habitacion("101");
    const DatosHuesped ana{"Ana", "García", "30111222"};
    const auto primera = reservar(h, dia(1), dia(2), 0, ana);
    const auto segunda = reservar(h, dia(5), dia(6), 0, ana);
    EXPECT_NE(hotel.obtener_reserva(primera)->titular_id,
              hotel.obtener_reserva(segunda)->titular_id);
    EXPECT_EQ(contar("huespedes"), 2);
}

// Order shown: room exists, capacity, overlap with another stay, out-of-service period, pending
// review for an arrival today, then amounts. For example, the overlap case asks 2 people for a
// room of 2 with total -1, so overlap must be tested before amounts.
TEST_F(Reservas, las_verificaciones_de_una_reserva_van_en_orden) {
    const auto chica = habitacion("101", "1", 2);
    const auto ocupada = habitacion("102", "1", 2);
    const auto bloqueada = habitacion("103", "1", 2);
    const auto revision = habitacion("104", "1", 2);
    reservar(ocupada, dia(1), dia(4));
    // The block covers only day 3, the departure day of the refused case below, so a block on the
    // departure day still counts as inside the stay.
    hotel.poner_fuera_servicio(bloqueada, dia(3), dia(3), "Pintura");
    hotel.poner_pendiente_revision(revision);
    const std::string montos =
        "El total y la seña deben ser válidos, y la seña no puede superar el total.";
    const struct {
        std::string caso;
        std::int64_t habitacion;
        std::string entrada, salida;
        std::int64_t personas, total, sena;
        std::string mensaje;
    } casos[] = {
        {"sin habitación", revision + 50, dia(0), dia(1), 9, -1, 0, "La habitación no existe."},
        {"capacidad antes que choque", ocupada, dia(1), dia(2), 3, -1, 0,
         "La habitación admite 2 persona(s) como máximo."},
        {"choque antes que montos", ocupada, dia(3), dia(5), 2, -1, 0,
         "La habitación ya tiene una reserva/estadía que se superpone."},
        {"fuera de servicio", bloqueada, dia(1), dia(3), 1, -1, 0,
         "La habitación no se encuentra disponible dentro del período indicado."},
        {"revisión hoy", revision, dia(0), dia(1), 1, -1, 0,
         "La habitación está pendiente de revisión y no puede recibir un check-in hoy."},
        {"total negativo", revision, dia(1), dia(2), 1, -1, 0, montos},
        {"seña negativa", chica, dia(1), dia(2), 1, 100, -1, montos},
        {"seña sobre total", chica, dia(1), dia(2), 1, 100, 101, montos},
    };
    // Snapshot before the refusals; equality afterwards shows no case wrote a row.
    const auto antes = rastros();
    for (const auto& c : casos) {
        EXPECT_EQ(mensaje_de([&] {
                      hotel.crear_reserva(c.habitacion, {"Ana", "García"}, c.entrada, c.salida,
                                          c.personas, "", {}, c.total, c.sena);
                  }),
                  c.mensaje)
            << c.caso;
    }
    EXPECT_EQ(rastros(), antes);
}

// A deposit equal to the total is taken as one PAGO with the booking's method and the concept
// "Seña al reservar", leaving a zero balance; one centavo more is refused and no second stay is
// written.
TEST_F(Reservas, una_sena_igual_al_total_se_cobra_dentro_de_la_reserva) {
    const auto h = habitacion("101");
    abrir_caja();
    const auto id = hotel.crear_reserva(h, {"Ana", "García"}, dia(1), dia(3), 2, "", {}, 50000,
                                        50000, "Transferencia");
    const auto pagos = finanzas.pagos_reserva(id);
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0].concepto, "Seña al reservar");
    EXPECT_EQ(pagos[0].importe_centavos, 50000);
    EXPECT_EQ(pagos[0].metodo, "Transferencia");
    EXPECT_EQ(pagos[0].tipo, "PAGO");
    EXPECT_EQ(finanzas.balance_reserva(id).saldo, 0);
    EXPECT_EQ(
        mensaje_de([&] {
            hotel.crear_reserva(h, {"Ana", "García"}, dia(5), dia(6), 2, "", {}, 50000, 50001);
        }),
        "El total y la seña deben ser válidos, y la seña no puede superar el total.");
    EXPECT_EQ(contar("reservas"), 1);
}

// A deposit the finance service refuses, with no open cash box or an unknown method, raises its
// own message and rolls back the whole booking, including holder and companion guests.
TEST_F(Reservas, una_sena_rechazada_por_finanzas_deshace_toda_la_reserva) {
    const auto h = habitacion("101");
    const struct {
        bool caja_abierta;
        std::string metodo, mensaje;
    } casos[] = {
        {false, "Efectivo", "Primero debe abrir la caja del día para registrar cobros o pagos."},
        {true, "Cheque", "Método de pago inválido."},
    };
    for (const auto& c : casos) {
        // The first case runs with no cash box and the second opens one, so the cases must stay in
        // this order.
        if (c.caja_abierta)
            abrir_caja();
        EXPECT_EQ(mensaje_de([&] {
                      hotel.crear_reserva(h, {"Ana", "García"}, dia(1), dia(3), 1, "",
                                          {{"Luis", "Pérez"}}, 50000, 1000, c.metodo);
                  }),
                  c.mensaje);
        EXPECT_EQ(rastros(), (std::vector<std::int64_t>{0, 0, 0, 0, 0})) << c.metodo;
    }
}

// Eight bookings of the same room and dates race. Exactly one must succeed and the rest must fail
// with ErrorValidacion from the overlap check, not with another exception, and only one stay row
// may remain.
TEST_F(Reservas, varias_reservas_simultaneas_de_la_misma_habitacion_dejan_una_sola) {
    const auto h = habitacion("101");
    constexpr int HILOS = 8;
    std::atomic<int> aceptadas{0}, rechazadas{0}, fallidas{0};
    std::vector<std::thread> hilos;
    // Each thread waits here until all eight have arrived, so their bookings run at the same time.
    std::latch largada(HILOS);
    for (int i = 0; i < HILOS; ++i)
        hilos.emplace_back([&] {
            largada.arrive_and_wait();
            try {
                reservar(h, dia(1), dia(3));
                ++aceptadas;
            } catch (const ErrorValidacion&) {
                ++rechazadas;
            } catch (const std::exception&) {
                ++fallidas;
            }
        });
    for (auto& t : hilos)
        t.join();
    EXPECT_EQ(aceptadas, 1);
    EXPECT_EQ(rechazadas, HILOS - 1);
    EXPECT_EQ(fallidas, 0);
    EXPECT_EQ(contar("reservas"), 1);
}

// An edit leaves the stay's own period out of the overlap check, so days 2–4 can grow to 1–6
// although that covers the old dates; the stay from day 6 does not clash because the new departure
// equals its arrival. Total and state are kept and the note is trimmed.
TEST_F(Reservas, cambiar_fechas_no_choca_con_su_propio_periodo) {
    const auto h = habitacion("101");
    const auto otra = habitacion("102");
    const auto id = reservar(h, dia(2), dia(4), 80000);
    reservar(h, dia(6), dia(8));
    hotel.actualizar_reserva(id, h, dia(1), dia(6), 2, " nota ");
    auto r = hotel.obtener_reserva(id);
    EXPECT_EQ(r->fecha_entrada, dia(1));
    EXPECT_EQ(r->fecha_salida, dia(6));
    EXPECT_EQ(r->cantidad_personas, 2);
    EXPECT_EQ(r->observaciones, "nota");
    EXPECT_EQ(r->total_centavos, 80000);
    EXPECT_EQ(r->estado, "RESERVADA");
    // Moving to another room with the same dates is allowed and changes the joined room number.
    hotel.actualizar_reserva(id, otra, dia(1), dia(6), 2, "");
    EXPECT_EQ(hotel.obtener_reserva(id)->habitacion, "102");
}

// The first five cases edit an open stay and show the room checks in order: room exists, capacity,
// overlap with another stay, out-of-service period, pending review for today. The capacity case
// also overlaps the day 5–7 stay, so capacity comes first. The last two show that an unknown stay
// and a cancelled one are refused.
TEST_F(Reservas, las_verificaciones_de_un_cambio_van_en_orden) {
    const auto h = habitacion("101", "1", 2);
    const auto bloqueada = habitacion("102", "1", 2);
    const auto revision = habitacion("103", "1", 2);
    const auto id = reservar(h, dia(1), dia(3));
    reservar(h, dia(5), dia(7));
    // The open-ended block starts on day 9, the departure day of the case that hits it.
    hotel.poner_fuera_servicio(bloqueada, dia(9), "", "Obra");
    hotel.poner_pendiente_revision(revision);
    const auto cerrada = reservar(h, dia(20), dia(21));
    hotel.cancelar_reserva(cerrada);
    const struct {
        std::int64_t reserva, habitacion;
        std::string entrada, salida;
        std::int64_t personas;
        std::string mensaje;
    } casos[] = {
        {id, revision + 10, dia(1), dia(2), 1, "La habitación no existe."},
        {id, h, dia(4), dia(6), 3, "La cantidad de personas supera la capacidad de la habitación."},
        {id, h, dia(4), dia(6), 2, "Las nuevas fechas se superponen con otra reserva/estadía."},
        {id, bloqueada, dia(7), dia(9), 1,
         "La habitación no se encuentra disponible en esas fechas."},
        {id, revision, dia(0), dia(1), 1,
         "La habitación está pendiente de revisión y no puede recibir un check-in hoy."},
        {cerrada + 10, h, dia(30), dia(31), 1, "Reserva inexistente."},
        {cerrada, h, dia(30), dia(31), 1, "No se puede editar una reserva cerrada/cancelada."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje_de([&] {
                      hotel.actualizar_reserva(c.reserva, c.habitacion, c.entrada, c.salida,
                                               c.personas, "");
                  }),
                  c.mensaje);
    // The refused edits left both stays unchanged.
    EXPECT_EQ(hotel.obtener_reserva(id)->fecha_salida, dia(3));
    EXPECT_EQ(hotel.obtener_reserva(cerrada)->fecha_entrada, dia(20));
}

// A checked-in stay can still change its dates and keeps its CHECK-IN state.
TEST_F(Reservas, una_estadia_alojada_puede_cambiar_sus_fechas) {
    const auto h = habitacion("101");
    const auto id = alojar(h, dia(2));
    hotel.actualizar_reserva(id, h, dia(0), dia(5), 1, "");
    EXPECT_EQ(hotel.obtener_reserva(id)->fecha_salida, dia(5));
    EXPECT_EQ(hotel.obtener_reserva(id)->estado, "CHECK-IN");
}

// Without closed stays the list hides FINALIZADA and CANCELADA but keeps CHECK-IN. The term
// matches the holder's name, surname, dni or phone or the room number, and rows come latest
// arrival first, as the expected vectors show.
TEST_F(Reservas, la_lista_filtra_por_titular_o_habitacion_y_oculta_las_cerradas) {
    const auto h1 = habitacion("101");
    const auto h2 = habitacion("202", "2");
    const auto a =
        reservar(h1, dia(1), dia(2), 0, {"Ana", "García", "301", "11-1"}, {{"Luis", "Busqueda"}});
    const auto b = reservar(h2, dia(1), dia(2), 0, {"Beto", "Ruiz", "", "", "beto@busqueda"});
    const auto c = reservar(h1, dia(3), dia(4), 0, {"Caro", "Paz"});
    const auto d = reservar(h2, dia(5), dia(6), 0, {"Dani", "Gil"});
    const auto e = reservar(h2, dia(7), dia(8), 0, {"Eli", "Sur"});
    forzar_estado(c, "FINALIZADA");
    hotel.cancelar_reserva(d);
    forzar_estado(e, "CHECK-IN");
    const struct {
        bool cerradas;
        std::string termino;
        std::vector<std::int64_t> esperadas;
    } casos[] = {
        {false, "", {e, a, b}},  {true, "", {e, d, c, a, b}},
        {false, "garc", {a}},    {false, "301", {a}},
        {false, "11-1", {a}},    {false, "202", {e, b}},
        {true, "PAZ", {c}},      {false, "PAZ", {}},
        {false, "busqueda", {}}, // neither companions nor e-mail are searched
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ids(hotel.listar_reservas(caso.cerradas, caso.termino)), caso.esperadas)
            << caso.termino << (caso.cerradas ? " con cerradas" : "");
    // The row carries the room and the holder's contact fields from the joins.
    const auto fila = hotel.listar_reservas(false, "ana").front();
    EXPECT_EQ(fila.habitacion, "101");
    EXPECT_EQ(fila.piso, "1");
    EXPECT_EQ(fila.nombre, "Ana");
    EXPECT_EQ(fila.apellido, "García");
    EXPECT_EQ(fila.dni, "301");
    EXPECT_EQ(fila.celular, "11-1");
}

// The cash box is closed before cancelling, so cancellation needs none; the 30000 already paid
// stays on the stay, the one cash movement is the deposit's, and the room is free again for those
// dates.
TEST_F(Reservas, cancelar_conserva_los_pagos_y_no_necesita_caja) {
    const auto h = habitacion("101");
    abrir_caja();
    const auto id =
        hotel.crear_reserva(h, {"Ana", "García"}, dia(1), dia(3), 1, "", {}, 90000, 30000);
    finanzas.cerrar_caja(std::int64_t{30000});
    hotel.cancelar_reserva(id);
    EXPECT_EQ(estado(id), "CANCELADA");
    EXPECT_EQ(finanzas.balance_reserva(id).pagado, 30000);
    EXPECT_EQ(contar("movimientos_caja"), 1);
    EXPECT_TRUE(hotel.habitaciones_disponibles(dia(1), dia(3)).size() == 1);
}

// A checked-in stay cannot be cancelled, and marcar_no_show leaves it unchanged without an error,
// as it does for an unknown id. A future stay once marked NO-SHOW can no longer be cancelled
// either.
TEST_F(Reservas, solo_se_cancela_o_marca_ausente_una_reserva_sin_ingreso) {
    const auto h = habitacion("101");
    const auto alojada = alojar(h, dia(2));
    EXPECT_EQ(mensaje_de([&] { hotel.cancelar_reserva(alojada); }),
              "Sólo pueden cancelarse reservas que todavía no hicieron check-in.");
    hotel.marcar_no_show(alojada);
    EXPECT_EQ(estado(alojada), "CHECK-IN");
    hotel.marcar_no_show(alojada + 100);
    const auto futura = reservar(h, dia(5), dia(6));
    hotel.marcar_no_show(futura);
    EXPECT_EQ(estado(futura), "NO-SHOW");
    EXPECT_EQ(mensaje_de([&] { hotel.cancelar_reserva(futura); }),
              "Sólo pueden cancelarse reservas que todavía no hicieron check-in.");
}

} // namespace
} // namespace quendal::pruebas

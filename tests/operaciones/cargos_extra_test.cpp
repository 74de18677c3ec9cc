/*
 * Tests the extra-charge operations on stays, the audit-adjusted total and the phone panel's
 * listing, all through the `ops` object of the `BaseOperaciones` fixture. Each test builds rooms
 * and bookings with the fixture helpers. It calls the operation under test and then checks three
 * things: the booking total, the rows left in `cargos_extra`, and the rows written to
 * `auditoria_movil`. Refusals are checked by their exact message, which `rechazo` captures. Time
 * comes from the fixture clock, which reads "2026-03-10 10:00:00" until `avanzar` moves it, so
 * audit timestamps can be compared literally.
 */
#include "base_operaciones.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

// One row of `auditoria_movil`, compared field by field with the defaulted `==`; `reserva_id` is
// optional because audit rows may carry no booking.
struct Auditoria {
    std::string fecha_hora, accion;
    std::optional<std::int64_t> reserva_id;
    std::string detalle;
    bool operator==(const Auditoria&) const = default;
};

// Lets gtest print a row in failure messages; a missing booking is shown as -1.
void PrintTo(const Auditoria& a, std::ostream* os) {
    *os << a.fecha_hora << " " << a.accion << " " << (a.reserva_id ? *a.reserva_id : -1) << " "
        << a.detalle;
}

class CargosExtra : public BaseOperaciones {
protected:
    // Reads every audit row in insertion order (by id), so tests can compare the whole sequence of
    // actions.
    std::vector<Auditoria> auditoria() {
        return bloque_lectura([](ClosingConnection& c) {
            std::vector<Auditoria> r;
            for (const auto& f : c.consultar("SELECT * FROM auditoria_movil ORDER BY id"))
                r.push_back({f.texto("fecha_hora"), f.texto("accion"),
                             f.entero_o_nulo("reserva_id"), f.texto("detalle")});
            return r;
        });
    }
    // Runs the operation and returns the `ErrorValidacion` message, or "(aceptado)" when it
    // succeeds; any other exception is not caught and fails the test.
    template <class F> std::string rechazo(F&& operacion) {
        try {
            operacion();
        } catch (const ErrorValidacion& e) {
            return e.what();
        }
        return "(aceptado)";
    }
};

TEST_F(CargosExtra, un_cargo_sube_el_total_y_quitarlo_lo_baja_dejando_la_fila_marcada) {
    const auto res = reserva(habitacion("101"), "2026-03-10", "2026-03-12", "CHECK-IN", 1, 10000);
    // The description is stored trimmed and "20,00" is read with a comma as the decimal mark: 2000
    // centavos, so the total goes from 10000 to 12000.
    const auto cargo = ops.agregar_cargo(res, "  Minibar  ", "20,00");
    EXPECT_EQ(total(res), 12000);
    auto cargos = ops.listar_cargos(res);
    ASSERT_EQ(cargos.size(), 1u);
    EXPECT_EQ(cargos[0].id, cargo);
    EXPECT_EQ(cargos[0].descripcion, "Minibar");
    EXPECT_EQ(cargos[0].importe_centavos, 2000);
    // With no origin given the charge is stored as LOCAL, and its creation time is the fixed
    // clock.
    EXPECT_EQ(cargos[0].creado_en, "2026-03-10 10:00:00");
    EXPECT_FALSE(cargos[0].eliminado_en);
    EXPECT_EQ(cargos[0].origen, "LOCAL");

    // Sixty seconds later, so the removal time (10:01:00) differs from the creation time and the
    // row can be found by it below.
    avanzar(60);
    ops.quitar_cargo(cargo, "MOVIL");
    EXPECT_EQ(total(res), 10000);
    EXPECT_TRUE(ops.listar_cargos(res).empty());
    // Removal is soft: the row stays, with `eliminado_en` set, but it no longer appears in the
    // listing or the total.
    EXPECT_EQ(contar("cargos_extra",
                     "id = " + std::to_string(cargo) + " AND eliminado_en = '2026-03-10 10:01:00'"),
              1);
    // The add and remove details differ: only the add mentions "centavos". The action suffix is
    // the origin passed to each call.
    EXPECT_EQ(auditoria(),
              (std::vector<Auditoria>{
                  {"2026-03-10 10:00:00", "AGREGAR_CARGO_LOCAL", res, "Minibar 2000 centavos"},
                  {"2026-03-10 10:01:00", "QUITAR_CARGO_MOVIL", res, "Minibar 2000"}}));
}

TEST_F(CargosExtra, varios_cargos_se_listan_del_mas_viejo_al_mas_nuevo_y_solo_los_activos) {
    const auto res = reserva(habitacion("101"), "2026-03-11", "2026-03-12", "RESERVADA", 1, 0);
    const auto otra = reserva(habitacion("102"), "2026-03-11", "2026-03-12", "RESERVADA", 1, 0);
    const auto a = ops.agregar_cargo(res, "Cochera", std::int64_t{1500});
    const auto b = ops.agregar_cargo(res, "Lavandería", "1.234");
    // A dot also works as the decimal mark: "12.5" becomes 1250 centavos.
    const auto c = ops.agregar_cargo(res, "Desayuno", "12.5");
    // A charge on another booking must not leak into this booking's list or total.
    ops.agregar_cargo(otra, "Minibar", 700);
    ops.quitar_cargo(b);
    // The listing is oldest first and skips the removed `b`, so only `a` and `c` remain.
    const auto cargos = ops.listar_cargos(res);
    ASSERT_EQ(cargos.size(), 2u);
    EXPECT_EQ(cargos[0].id, a);
    EXPECT_EQ(cargos[1].id, c);
    EXPECT_EQ(cargos[1].importe_centavos, 1250);
    EXPECT_EQ(total(res), 1500 + 1250);
    EXPECT_EQ(total(otra), 700);
}

TEST_F(CargosExtra, agregar_rechaza_importes_nulos_descripciones_vacias_y_estadias_cerradas) {
    const auto hab = habitacion("101");
    const auto finalizada = reserva(hab, "2026-03-01", "2026-03-03", "FINALIZADA", 1, 10000);
    const auto cancelada = reserva(hab, "2026-03-20", "2026-03-22", "CANCELADA", 1, 10000);
    const auto viva = reserva(hab, "2026-03-10", "2026-03-12", "CHECK-IN", 1, 10000);
    // Zero, empty, negative and blank-description inputs all share this one message.
    const char* const VACIO = "Ingrese una descripción y un importe mayor a cero.";
    const char* const CERRADA = "Sólo se admiten cargos en reservas activas.";
    struct Caso {
        std::int64_t reserva;
        std::string descripcion;
        Importe importe;
        std::string error;
    } casos[] = {
        {viva, "Minibar", "0", VACIO},
        {viva, "Minibar", "", VACIO},
        {viva, "Minibar", std::int64_t{-5}, VACIO},
        {viva, "   ", "10", VACIO},
        {viva, "Minibar", "10,555",
         "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50)."},
        {finalizada, "Minibar", "10", CERRADA},
        {cancelada, "Minibar", "10", CERRADA},
        {9999, "Minibar", "10", CERRADA},
    };
    // The trace names the expected message, so a failure shows which case broke.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(rechazo([&] { ops.agregar_cargo(c.reserva, c.descripcion, c.importe); }),
                  c.error);
    }
    // Every refused case left nothing behind: no charge, no audit row and an unchanged total.
    EXPECT_EQ(contar("cargos_extra"), 0);
    EXPECT_EQ(contar("auditoria_movil"), 0);
    EXPECT_EQ(total(viva), 10000);
}

TEST_F(CargosExtra, quitar_por_debajo_de_lo_cobrado_se_rechaza_y_quitar_dos_veces_tambien) {
    const auto res = reserva(habitacion("101"), "2026-03-10", "2026-03-12", "CHECK-IN", 1, 10000);
    const auto cargo = ops.agregar_cargo(res, "Minibar", "20");
    // 11000 collected against a total of 12000; removing the 2000 charge would leave 10000, below
    // what was collected, so it is refused.
    cobrar(res, 11000);
    EXPECT_EQ(rechazo([&] { ops.quitar_cargo(cargo); }),
              "Eliminando el cargo, el total sería negativo o menor al dinero cobrado.");
    EXPECT_EQ(total(res), 12000);
    EXPECT_EQ(ops.listar_cargos(res).size(), 1u);
    // The refused removal wrote no audit row; the single row is the add.
    EXPECT_EQ(contar("auditoria_movil"), 1);

    // Exactly down to the money collected is allowed.
    const auto otro = ops.agregar_cargo(res, "Cochera", "10");
    // The 1000 charge raised the total to 13000; removing it returns to 12000, which is still at
    // least the 11000 collected.
    ops.quitar_cargo(otro);
    EXPECT_EQ(total(res), 12000);
    // A second removal of the same charge and an id that never existed give the same message.
    EXPECT_EQ(rechazo([&] { ops.quitar_cargo(otro); }), "El cargo ya fue eliminado o no existe.");
    EXPECT_EQ(rechazo([&] { ops.quitar_cargo(9999); }), "El cargo ya fue eliminado o no existe.");
    EXPECT_EQ(total(res), 12000);
}

TEST_F(CargosExtra, quitar_el_cargo_de_una_estadia_cerrada_se_rechaza) {
    const auto res = reserva(habitacion("101"), "2026-03-08", "2026-03-10", "CHECK-IN", 1, 10000);
    const auto cargo = ops.agregar_cargo(res, "Minibar", "20");
    // Once the stay is finished its charges can no longer be removed, even though they are still
    // active.
    finalizar(res);
    EXPECT_EQ(rechazo([&] { ops.quitar_cargo(cargo); }), "No puede modificar una estadía cerrada.");
    EXPECT_EQ(ops.listar_cargos(res).size(), 1u);
    EXPECT_EQ(total(res), 12000);
}

TEST_F(CargosExtra, el_total_auditado_respeta_pagos_y_cargos_activos) {
    const auto hab = habitacion("101");
    const auto res = reserva(hab, "2026-03-10", "2026-03-12", "RESERVADA", 1, 10000);
    ops.agregar_cargo(res, "Minibar", "30");
    // The floor is the larger of payments and active charges: the 3000 charge refuses 2999, and
    // later the 8000 paid refuses 7999.
    const char* const BAJO =
        "El total no puede ser menor que los pagos realizados ni que los cargos activos.";
    // Nothing paid yet: the active charges are the floor.
    EXPECT_EQ(rechazo([&] { ops.actualizar_total_auditado(res, "29,99"); }), BAJO);
    EXPECT_EQ(total(res), 13000);
    cobrar(res, 8000);
    EXPECT_EQ(rechazo([&] { ops.actualizar_total_auditado(res, std::int64_t{7999}); }), BAJO);
    EXPECT_EQ(rechazo([&] { ops.actualizar_total_auditado(res, "x"); }),
              "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).");
    avanzar(5);
    // 8000 equals what was paid and is above the 3000 in charges, so it is accepted. It is audited
    // as MOVIL at 10:00:05, with the previous 13000.
    ops.actualizar_total_auditado(res, "80", "MOVIL");
    EXPECT_EQ(total(res), 8000);
    // Without an origin the change is audited as LOCAL.
    ops.actualizar_total_auditado(res, std::int64_t{25000});
    EXPECT_EQ(total(res), 25000);
    const auto filas = auditoria();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[1], (Auditoria{"2026-03-10 10:00:05", "CAMBIO_TOTAL_MOVIL", res,
                                   "Importe anterior 13000 / nuevo 8000 centavos"}));
    EXPECT_EQ(filas[2].accion, "CAMBIO_TOTAL_LOCAL");
    EXPECT_EQ(filas[2].detalle, "Importe anterior 8000 / nuevo 25000 centavos");

    // NO-SHOW counts as closed, like FINALIZADA and CANCELADA for charges; the refused changes add
    // no audit row (the count stays 3).
    const auto cerrada = reserva(hab, "2026-03-01", "2026-03-02", "NO-SHOW", 1, 100);
    EXPECT_EQ(rechazo([&] { ops.actualizar_total_auditado(cerrada, "200"); }),
              "El importe sólo puede cambiarse en reservas activas.");
    EXPECT_EQ(rechazo([&] { ops.actualizar_total_auditado(9999, "200"); }),
              "El importe sólo puede cambiarse en reservas activas.");
    EXPECT_EQ(total(cerrada), 100);
    EXPECT_EQ(auditoria().size(), 3u);
}

TEST_F(CargosExtra, auditar_movil_agrega_una_fila_con_el_momento_actual) {
    // An audit entry can have no booking; both rows take the current clock time.
    ops.auditar_movil("LOGIN_MOVIL", std::nullopt, "Ingreso al panel");
    const auto res = reserva(habitacion("101"), "2026-03-10", "2026-03-12");
    ops.auditar_movil("VER_RESERVA", res, "Detalle");
    EXPECT_EQ(auditoria(),
              (std::vector<Auditoria>{
                  {"2026-03-10 10:00:00", "LOGIN_MOVIL", std::nullopt, "Ingreso al panel"},
                  {"2026-03-10 10:00:00", "VER_RESERVA", res, "Detalle"}}));
}

TEST_F(CargosExtra, el_panel_lista_las_estadias_vivas_primero_las_alojadas) {
    const auto a = habitacion("101");
    const auto b = habitacion("202");
    reserva(a, "2026-03-01", "2026-03-03", "FINALIZADA");
    const auto futura = reserva(a, "2026-03-20", "2026-03-22", "RESERVADA", 1, 500);
    const auto alojada_tarde = reserva(b, "2026-03-09", "2026-03-12", "CHECK-IN");
    const auto proxima = reserva(b, "2026-03-12", "2026-03-14", "RESERVADA");
    const auto alojada_antes = reserva(a, "2026-03-08", "2026-03-11", "CHECK-IN");
    reserva(a, "2026-03-05", "2026-03-06", "CANCELADA");
    reserva(b, "2026-03-05", "2026-03-06", "NO-SHOW");
    // Only CHECK-IN and RESERVADA stays are listed. Checked-in stays come first, each group
    // ordered by entry date: 03-08 before 03-09, then 03-12 before 03-20.
    const auto lista = ops.reservas_movil();
    std::vector<std::int64_t> ids;
    for (const auto& r : lista)
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{alojada_antes, alojada_tarde, proxima, futura}));
    // The last entry carries the room number, total, guest and exit date of `futura`; the guest
    // names are the ones the fixture's `reserva` helper gives.
    EXPECT_EQ(lista.back().habitacion, "101");
    EXPECT_EQ(lista.back().total_centavos, 500);
    EXPECT_EQ(lista.back().nombre, "Ana");
    EXPECT_EQ(lista.back().apellido, "Gómez");
    EXPECT_EQ(lista.back().fecha_salida, "2026-03-22");
    EXPECT_EQ(lista.front().estado, "CHECK-IN");
}

TEST_F(CargosExtra, el_panel_muestra_a_lo_sumo_doscientas_estadias) {
    const auto hab = habitacion("101");
    // 205 consecutive bookings of one room, written in one transaction.
    bloque([&](ClosingConnection& c) {
        // One guest holds all 205 bookings; the inserts give no state, so the rows take the
        // table's default.
        const auto titular =
            c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('A', 'B')");
        for (int i = 0; i < 205; ++i)
            c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                       "fecha_entrada, fecha_salida) VALUES (?, ?, 'x', ?, ?)",
                       {hab, titular, sumar_dias("2026-04-01", i), sumar_dias("2026-04-02", i)});
    });
    const auto lista = ops.reservas_movil();
    // Entries are in ascending date order and cut at 200, so the last kept one starts 199 days
    // after the first.
    ASSERT_EQ(lista.size(), 200u);
    EXPECT_EQ(lista.back().fecha_entrada, sumar_dias("2026-04-01", 199));
}

TEST_F(CargosExtra, cada_cargo_guarda_su_origen_y_el_escritorio_se_audita_como_el_panel) {
    const auto res = reserva(habitacion("101"), "2026-03-10", "2026-03-12", "CHECK-IN", 1, 10000);
    // The origin passed here is both stored on the charge and used as the audit suffix.
    ops.agregar_cargo(res, "Frigobar", "15", "MOVIL");
    // "2,50" is 250 centavos. `ORIGEN_ESCRITORIO` is stored as "ESCRITORIO".
    const auto propio = ops.agregar_cargo(res, "Lavandería", "2,50", ORIGEN_ESCRITORIO);
    const auto cargos = ops.listar_cargos(res);
    ASSERT_EQ(cargos.size(), 2u);
    EXPECT_EQ(cargos[0].origen, "MOVIL");
    EXPECT_EQ(cargos[1].origen, "ESCRITORIO");
    ops.quitar_cargo(propio, ORIGEN_ESCRITORIO);
    // 10000 + 1500 + 250 = 11750 before the removal; taking off the 250 leaves 11500.
    EXPECT_EQ(total(res), 11500);
    const auto a = auditoria();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1].accion, "AGREGAR_CARGO_ESCRITORIO");
    EXPECT_EQ(a[1].detalle, "Lavandería 250 centavos");
    EXPECT_EQ(a[2].accion, "QUITAR_CARGO_ESCRITORIO");
    EXPECT_EQ(a[2].detalle, "Lavandería 250");
}

} // namespace

/*
 * Tests booking payments, refunds on cancellation, total changes and the outstanding-balance list.
 * It uses both the public service calls and the _..._tx helpers, which run inside a caller's
 * connection block. Public-call tests compare volcado() snapshots to show that a rejection writes
 * nothing. The tx tests show that a rejection thrown inside a block also undoes the rows the
 * caller had already written in that block. Table rows put a booking into a given state with a
 * prior deposit, attempt one operation and compare the exact message, and some rows pin which
 * check fires first.
 */
#include "base_finanzas.h"
#include "utils/fechas.h"

using namespace quendal;
using pruebas::rechazo;
using pruebas::SIN_CAJA;

namespace {

constexpr const char* ACEPTADO = "(aceptado)";
constexpr const char* INVALIDO =
    "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).";
constexpr const char* SUPERA = "El pago supera el saldo pendiente de la reserva.";
constexpr const char* NO_COBRABLE =
    "No se puede cobrar una reserva cancelada o marcada como ausente.";

class Cuentas : public pruebas::BaseFinanzas {
protected:
    // Records a deposit only for positive cents, so rows with previo 0 leave the booking unpaid.
    void pagar(std::int64_t r, std::int64_t cent, const std::string& metodo = "Efectivo") {
        if (cent > 0)
            fin.registrar_pago_reserva(r, cent, metodo, "Seña al reservar");
    }
};

struct CasoPago {
    const char* nombre;
    const char* estado;
    std::int64_t total;
    std::int64_t previo; // paid while the stay was RESERVADA
    const char* importe;
    const char* metodo;
    bool caja_abierta;
    bool existe;
    const char* mensaje;
    std::int64_t cobrado; // cents of an accepted payment
};

void PrintTo(const CasoPago& c, std::ostream* os) {
    *os << c.nombre;
}

class PagoReserva_ : public Cuentas, public ::testing::WithParamInterface<CasoPago> {};

TEST_P(PagoReserva_, cobra_o_rechaza_sin_dejar_nada) {
    const auto& c = GetParam();
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", c.total);
    // The deposit is paid before the state change because CANCELADA and NO-SHOW bookings refuse
    // payments with NO_COBRABLE.
    pagar(r, c.previo);
    cambiar_estado(r, c.estado);
    // Closing the box after the deposit keeps the deposit's movement but leaves no open box for
    // the new payment.
    if (!c.caja_abierta)
        fin.cerrar_caja(std::int64_t{0});
    const std::int64_t id = c.existe ? r : 999;
    const std::string antes = volcado();
    // The clock moves after the snapshot, and an accepted payment must carry this new time in
    // fecha_hora.
    ir_a("2026-03-10 11:00:00");

    EXPECT_EQ(
        rechazo([&] { fin.registrar_pago_reserva(id, c.importe, c.metodo, "Cobro de saldo"); }),
        c.mensaje);
    if (std::string(c.mensaje) != ACEPTADO) {
        EXPECT_EQ(volcado(), antes);
        return;
    }
    // On acceptance, pagado adds the new cents to the deposit: 3000 + 7000 = 10000, leaving saldo
    // 0. The state is unchanged, and the newest payment is a PAGO linked to an INGRESO movement in
    // today's box under "Alojamiento".
    const BalanceReserva b = fin.balance_reserva(r);
    EXPECT_EQ(b.total, c.total);
    EXPECT_EQ(b.pagado, c.previo + c.cobrado);
    EXPECT_EQ(b.saldo, c.total - c.previo - c.cobrado);
    EXPECT_EQ(b.estado, c.estado);
    const auto pagos = fin.pagos_reserva(r);
    ASSERT_FALSE(pagos.empty());
    const PagoReserva& p = pagos.back();
    EXPECT_EQ(p.reserva_id, r);
    EXPECT_EQ(p.tipo, "PAGO");
    EXPECT_EQ(p.concepto, "Cobro de saldo");
    EXPECT_EQ(p.importe_centavos, c.cobrado);
    EXPECT_EQ(p.fecha_hora, "2026-03-10 11:00:00");
    EXPECT_EQ(p.metodo, c.metodo);
    EXPECT_EQ(p.mov_tipo, "INGRESO");
    const auto movs = fin.movimientos(fin.caja_hoy()->id);
    const Movimiento& m = movs.back();
    EXPECT_EQ(m.id, p.movimiento_id);
    EXPECT_EQ(m.categoria, "Alojamiento");
    EXPECT_EQ(m.descripcion, "Cobro de saldo");
    EXPECT_EQ(m.reserva_id, r);
    EXPECT_EQ(m.importe_centavos, c.cobrado);
}

// "70" pays exactly the 7000 left after a 3000 deposit on 10000, and "70,01" is one cent over. A
// zero total refuses even one cent. An amount of "0" or only blanks gets its own message. A
// FINALIZADA booking with a balance still accepts payment. The last three rows show that
// positivity is checked before existence, the state before method and box, and the balance before
// method and box.
INSTANTIATE_TEST_SUITE_P(
    Tabla, PagoReserva_,
    ::testing::Values(
        CasoPago{"exactamente_el_saldo", "RESERVADA", 10000, 3000, "70", "Efectivo", true, true,
                 ACEPTADO, 7000},
        CasoPago{"un_centavo_mas_que_el_saldo", "RESERVADA", 10000, 3000, "70,01", "Efectivo", true,
                 true, SUPERA, 0},
        CasoPago{"en_check_in", "CHECK-IN", 10000, 0, "100", "Tarjeta", true, true, ACEPTADO,
                 10000},
        CasoPago{"finalizada_con_saldo", "FINALIZADA", 10000, 3000, "50", "Transferencia", true,
                 true, ACEPTADO, 5000},
        CasoPago{"cancelada", "CANCELADA", 10000, 3000, "10", "Efectivo", true, true, NO_COBRABLE,
                 0},
        CasoPago{"ausente", "NO-SHOW", 10000, 0, "10", "Efectivo", true, true, NO_COBRABLE, 0},
        CasoPago{"total_cero", "RESERVADA", 0, 0, "0,01", "Efectivo", true, true, SUPERA, 0},
        CasoPago{"reserva_inexistente", "RESERVADA", 10000, 0, "10", "Efectivo", true, false,
                 "Reserva inexistente.", 0},
        CasoPago{"importe_cero", "RESERVADA", 10000, 0, "0", "Efectivo", true, true,
                 "Ingrese un importe mayor a cero.", 0},
        CasoPago{"importe_vacio", "RESERVADA", 10000, 0, "  ", "Efectivo", true, true,
                 "Ingrese un importe mayor a cero.", 0},
        CasoPago{"importe_mal_escrito", "RESERVADA", 10000, 0, "7,001", "Efectivo", true, true,
                 INVALIDO, 0},
        CasoPago{"metodo_invalido", "RESERVADA", 10000, 0, "10", "Cheque", true, true,
                 "Método de pago inválido.", 0},
        CasoPago{"sin_caja_abierta", "RESERVADA", 10000, 0, "10", "Efectivo", false, true, SIN_CAJA,
                 0},
        // Which check comes first.
        CasoPago{"importe_cero_antes_que_la_reserva", "RESERVADA", 10000, 0, "0", "Efectivo", true,
                 false, "Ingrese un importe mayor a cero.", 0},
        CasoPago{"estado_antes_que_metodo", "CANCELADA", 10000, 0, "10", "Cheque", false, true,
                 NO_COBRABLE, 0},
        CasoPago{"saldo_antes_que_la_caja", "RESERVADA", 10000, 3000, "80", "Cheque", false, true,
                 SUPERA, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Zero or negative amounts make _pago_reserva_tx return without writing or throwing. This holds
// even for a cancelled or missing booking, an invalid method and no open box.
TEST_F(Cuentas, pago_tx_de_cero_o_menos_no_escribe_ni_rechaza) {
    const std::int64_t cancelada = reserva("CANCELADA", 10000);
    const std::string antes = volcado(); // and no box is open
    for (const std::int64_t importe : {std::int64_t{0}, std::int64_t{-100}})
        for (const std::int64_t id : {cancelada, std::int64_t{999}})
            bloque([&](ClosingConnection& c) {
                fin._pago_reserva_tx(c, id, importe, "Cheque", "Seña al reservar");
            });
    EXPECT_EQ(volcado(), antes);
}

// Without a concept the tx helper stores "Pago de alojamiento", while registrar_pago_reserva
// without one stores "Pago adicional".
TEST_F(Cuentas, pago_tx_sin_concepto_usa_pago_de_alojamiento) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", 10000);
    bloque([&](ClosingConnection& c) { fin._pago_reserva_tx(c, r, 2500, "Efectivo"); });
    const auto pagos = fin.pagos_reserva(r);
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0].concepto, "Pago de alojamiento");
    fin.registrar_pago_reserva(r, std::int64_t{100}, "Efectivo");
    EXPECT_EQ(fin.pagos_reserva(r).back().concepto, "Pago adicional");
}

// The booking is written by the caller in the same block as its deposit.
std::int64_t reserva_en_bloque(ClosingConnection& c) {
    // The room and the guest are inserted here as well, so the room count shows whether the failed
    // block was rolled back.
    const auto hab = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('901', '9')");
    const auto tit = c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Eva', 'Paz')");
    return c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                      "fecha_entrada, fecha_salida, total_centavos) "
                      "VALUES (?, ?, '2026-03-10 10:00:00', '2026-03-12', '2026-03-14', 10000)",
                      {hab, tit});
}

// Both cases write a booking and a 3000 deposit in one block before failing. With no box the first
// payment throws SIN_CAJA; with a box, 7001 exceeds the 7000 left. Either way the snapshot matches
// and no room remains.
TEST_F(Cuentas, una_negativa_del_pago_deshace_la_reserva_del_llamador) {
    struct Caso {
        const char* nombre;
        bool caja_abierta;
        const char* mensaje;
    };
    for (const Caso& caso :
         {Caso{"sin_caja", false, SIN_CAJA}, Caso{"segundo_pago_excedido", true, SUPERA}}) {
        SCOPED_TRACE(caso.nombre);
        // The box is opened only if today has none, and the snapshot is taken afterwards, so the
        // box itself does not count as a change.
        if (caso.caja_abierta && !fin.caja_hoy())
            fin.abrir_caja(std::int64_t{0});
        const std::string antes = volcado();
        EXPECT_EQ(rechazo([&] {
                      bloque([&](ClosingConnection& c) {
                          const std::int64_t r = reserva_en_bloque(c);
                          fin._pago_reserva_tx(c, r, 3000, "Efectivo", "Seña al reservar");
                          fin._pago_reserva_tx(c, r, 7001, "Efectivo", "Cobro al check-in");
                      });
                  }),
                  caso.mensaje);
        EXPECT_EQ(volcado(), antes);
        EXPECT_EQ(contar("habitaciones"), 0);
    }
}

// Deposits of 3000 and 1500 minus a refund of "10" (1000 cents) give a net of 3500. The tx balance
// reports that net together with the stored state and total, and it refuses a missing booking.
TEST_F(Cuentas, balance_tx_lee_estado_total_y_neto_con_las_devoluciones_restadas) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", 10000);
    pagar(r, 3000);
    pagar(r, 1500, "Tarjeta");
    fin.cancelar_con_devolucion(r, "10", "Efectivo");
    const BalanceTx b =
        bloque_lectura([&](ClosingConnection& c) { return fin._balance_reserva_tx(c, r); });
    EXPECT_EQ(b.estado, "CANCELADA");
    EXPECT_EQ(b.total_centavos, 10000);
    EXPECT_EQ(b.pagado, 3500);
    EXPECT_EQ(rechazo([&] {
                  bloque_lectura([&](ClosingConnection& c) { fin._balance_reserva_tx(c, 999); });
              }),
              "Reserva inexistente.");
}

// With a total of 10000 and 3000 paid, the balance is 7000. After the total is lowered directly to
// 1000, pagado stays 3000 and saldo is clamped to 0 rather than going to -2000.
TEST_F(Cuentas, balance_nunca_es_negativo) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", 10000);
    pagar(r, 3000);
    const BalanceReserva b = fin.balance_reserva(r);
    EXPECT_EQ(b.total, 10000);
    EXPECT_EQ(b.pagado, 3000);
    EXPECT_EQ(b.saldo, 7000);
    EXPECT_EQ(b.estado, "RESERVADA");
    // A total written below what was paid (not through this service).
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET total_centavos = 1000 WHERE id = ?", {r});
    });
    const BalanceReserva debajo = fin.balance_reserva(r);
    EXPECT_EQ(debajo.total, 1000);
    EXPECT_EQ(debajo.pagado, 3000);
    EXPECT_EQ(debajo.saldo, 0);
    EXPECT_EQ(rechazo([&] { fin.balance_reserva(999); }), "Reserva inexistente.");
}

// Payments are ordered by movement time: the later-timed one comes last although it was recorded
// first. The two recorded at the same time keep id order, the other booking's payment is left out
// and the padded concept is trimmed.
TEST_F(Cuentas, pagos_reserva_salen_por_fecha_y_hora_del_movimiento_y_luego_por_id) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", 10000);
    const std::int64_t otra = reserva("RESERVADA", 10000);
    ir_a("2026-03-10 18:00:00");
    fin.registrar_pago_reserva(r, std::int64_t{300}, "Efectivo", "tercero");
    ir_a("2026-03-10 08:00:00");
    fin.registrar_pago_reserva(r, std::int64_t{100}, "Efectivo", "primero");
    fin.registrar_pago_reserva(otra, std::int64_t{900}, "Efectivo", "de otra reserva");
    fin.registrar_pago_reserva(r, std::int64_t{200}, "Efectivo", "  segundo  ");
    std::vector<std::string> conceptos;
    for (const auto& p : fin.pagos_reserva(r))
        conceptos.push_back(p.concepto);
    EXPECT_EQ(conceptos, (std::vector<std::string>{"primero", "segundo", "tercero"}));
}

struct CasoCancelacion {
    const char* nombre;
    const char* estado;
    std::int64_t previo;
    const char* devolucion;
    const char* metodo;
    bool caja_de_hoy; // false: today's box was never opened
    const char* mensaje;
    std::int64_t pagado_despues;
};

void PrintTo(const CasoCancelacion& c, std::ostream* os) {
    *os << c.nombre;
}

class Cancelacion : public Cuentas, public ::testing::WithParamInterface<CasoCancelacion> {};

TEST_P(Cancelacion, cancela_con_o_sin_devolucion_o_rechaza_sin_dejar_nada) {
    const auto& c = GetParam();
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", 10000);
    pagar(r, c.previo);
    cambiar_estado(r, c.estado);
    // Without today's box the clock moves to the next day, on which no box was opened.
    ir_a(c.caja_de_hoy ? "2026-03-10 12:00:00" : "2026-03-11 09:00:00");
    // Counted so that a cancellation without a refund can be shown to write no cash movement.
    const std::size_t movimientos_antes = static_cast<std::size_t>(contar("movimientos_caja"));
    const std::string antes = volcado();

    EXPECT_EQ(rechazo([&] { fin.cancelar_con_devolucion(r, c.devolucion, c.metodo); }), c.mensaje);
    if (std::string(c.mensaje) != ACEPTADO) {
        EXPECT_EQ(volcado(), antes);
        return;
    }
    const BalanceReserva b = fin.balance_reserva(r);
    EXPECT_EQ(b.estado, "CANCELADA");
    EXPECT_EQ(b.pagado, c.pagado_despues);
    // devuelto is the refunded amount in cents; a 3000 deposit with pagado_despues 1000 gives
    // 2000.
    const std::int64_t devuelto = c.previo - c.pagado_despues;
    if (devuelto == 0) {
        EXPECT_EQ(static_cast<std::size_t>(contar("movimientos_caja")), movimientos_antes);
        return;
    }
    const PagoReserva p = fin.pagos_reserva(r).back();
    EXPECT_EQ(p.tipo, "DEVOLUCION");
    EXPECT_EQ(p.concepto, "Devolución por cancelación");
    EXPECT_EQ(p.importe_centavos, devuelto);
    EXPECT_EQ(p.mov_tipo, "EGRESO");
    EXPECT_EQ(p.metodo, c.metodo);
    const Movimiento m = fin.movimientos(fin.caja_hoy()->id).back();
    EXPECT_EQ(m.id, p.movimiento_id);
    EXPECT_EQ(m.categoria, "Devolución de reserva");
    EXPECT_EQ(m.descripcion, "Devolución de seña / reserva cancelada");
    EXPECT_EQ(m.reserva_id, r);
    // The box summary then holds two groups: first the deposit's INGRESO, then the refund's EGRESO
    // with its method and amount.
    const ResumenCaja resumen = fin.resumen_caja(fin.caja_hoy()->id);
    EXPECT_EQ(resumen.egresos, devuelto);
    ASSERT_EQ(resumen.agrupados.size(), 2u);
    EXPECT_EQ(resumen.agrupados[1].tipo, "EGRESO");
    EXPECT_EQ(resumen.agrupados[1].metodo, c.metodo);
    EXPECT_EQ(resumen.agrupados[1].total, devuelto);
}

// A zero or empty refund is accepted without a box and with any method, and the money stays paid.
// "20" against a 3000 deposit refunds 2000 and leaves 1000. "30,01" exceeds the net collections by
// one cent, as any refund does when nothing was collected. Bookings already checked in, finished
// or cancelled cannot be cancelled.
INSTANTIATE_TEST_SUITE_P(
    Tabla, Cancelacion,
    ::testing::Values(
        CasoCancelacion{"sin_devolucion_ni_caja_el_dinero_queda", "RESERVADA", 3000, "0",
                        "Efectivo", false, ACEPTADO, 3000},
        CasoCancelacion{"sin_devolucion_y_metodo_cualquiera", "RESERVADA", 3000, "", "Cheque",
                        false, ACEPTADO, 3000},
        CasoCancelacion{"devolucion_parcial_por_transferencia", "RESERVADA", 3000, "20",
                        "Transferencia", true, ACEPTADO, 1000},
        CasoCancelacion{"devolucion_de_todo_lo_cobrado", "RESERVADA", 3000, "30", "Efectivo", true,
                        ACEPTADO, 0},
        CasoCancelacion{"devolucion_sin_caja_de_hoy", "RESERVADA", 3000, "20", "Efectivo", false,
                        SIN_CAJA, 0},
        CasoCancelacion{"devolucion_mayor_a_lo_cobrado", "RESERVADA", 3000, "30,01", "Efectivo",
                        true, "La devolución no puede superar los cobros netos de la reserva.", 0},
        CasoCancelacion{"devolucion_sin_cobros", "RESERVADA", 0, "0,01", "Efectivo", true,
                        "La devolución no puede superar los cobros netos de la reserva.", 0},
        CasoCancelacion{"devolucion_con_metodo_invalido", "RESERVADA", 3000, "10", "Cheque", true,
                        "Método de pago inválido.", 0},
        CasoCancelacion{"devolucion_mal_escrita", "RESERVADA", 3000, "1,234", "Efectivo", true,
                        INVALIDO, 0},
        CasoCancelacion{"con_check_in", "CHECK-IN", 3000, "0", "Efectivo", true,
                        "Sólo pueden cancelarse reservas que todavía no hicieron check-in.", 0},
        CasoCancelacion{"finalizada", "FINALIZADA", 0, "0", "Efectivo", true,
                        "Sólo pueden cancelarse reservas que todavía no hicieron check-in.", 0},
        CasoCancelacion{"ya_cancelada", "CANCELADA", 3000, "10", "Efectivo", true,
                        "Sólo pueden cancelarse reservas que todavía no hicieron check-in.", 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Cuentas, cancelar_una_reserva_inexistente_es_rechazado) {
    EXPECT_EQ(rechazo([&] { fin.cancelar_con_devolucion(999, std::int64_t{0}); }),
              "Reserva inexistente.");
}

struct CasoTotal {
    const char* nombre;
    const char* estado;
    std::int64_t previo;
    bool con_cargos; // active charges of 30 + 20 pesos, one removed of 90
    const char* nuevo;
    const char* mensaje;
    std::int64_t total_despues;
};

void PrintTo(const CasoTotal& c, std::ostream* os) {
    *os << c.nombre;
}

class ActualizarTotal : public Cuentas, public ::testing::WithParamInterface<CasoTotal> {};

// Creates the charges table if the schema lacks it and adds three charges: 3000 with no deletion
// time, 2000 with an empty one and 9000 with one set. The cases count only the first two as
// active, 5000 in all.
void crear_cargos(std::int64_t r) {
    bloque([&](ClosingConnection& c) {
        c.ejecutar_script(
            "CREATE TABLE IF NOT EXISTS cargos_extra (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "reserva_id INTEGER NOT NULL REFERENCES reservas(id), "
            "descripcion TEXT NOT NULL, importe_centavos INTEGER NOT NULL, "
            "creado_en TEXT NOT NULL, eliminado_en TEXT)");
        const char* sql = "INSERT INTO cargos_extra (reserva_id, descripcion, importe_centavos, "
                          "creado_en, eliminado_en) VALUES (?, 'Cargo', ?, '2026-03-10', ?)";
        c.ejecutar(sql, {r, 3000, nullptr});
        c.ejecutar(sql, {r, 2000, ""});
        c.ejecutar(sql, {r, 9000, "2026-03-10 10:00:00"});
    });
}

TEST_P(ActualizarTotal, cambia_el_total_o_rechaza_sin_dejar_nada) {
    const auto& c = GetParam();
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva("RESERVADA", 10000);
    // A second booking, fully paid at 99900, checks that its payments do not count against r and
    // that its total stays untouched.
    const std::int64_t otra = reserva("RESERVADA", 99900);
    pagar(r, c.previo);
    pagar(otra, 99900);
    if (c.con_cargos)
        crear_cargos(r);
    cambiar_estado(r, c.estado);
    const std::string antes = volcado();

    EXPECT_EQ(rechazo([&] { fin.actualizar_total(r, c.nuevo); }), c.mensaje);
    if (std::string(c.mensaje) != ACEPTADO) {
        EXPECT_EQ(volcado(), antes);
        return;
    }
    EXPECT_EQ(fin.balance_reserva(r).total, c.total_despues);
    EXPECT_EQ(fin.balance_reserva(otra).total, 99900);
}

constexpr const char* BAJO_PAGOS =
    "El nuevo total no puede ser menor que los pagos netos ya registrados.";
constexpr const char* BAJO_CARGOS =
    "El nuevo total no puede ser menor que los cargos adicionales activos.";
constexpr const char* NO_CAMBIA =
    "No se puede cambiar el total de una reserva finalizada o cancelada.";

// "150,50" gives 15050, and an empty amount lowers the total to 0. "29,99" is one cent under the
// 3000 paid, and "49,99" one cent under the 5000 of active charges. When the new total is below
// both, payments are reported. CHECK-IN still allows changes, while FINALIZADA is refused before
// any amount check.
INSTANTIATE_TEST_SUITE_P(
    Tabla, ActualizarTotal,
    ::testing::Values(
        CasoTotal{"subir_en_reservada", "RESERVADA", 3000, false, "150", ACEPTADO, 15000},
        CasoTotal{"subir_en_check_in", "CHECK-IN", 3000, false, "150,50", ACEPTADO, 15050},
        CasoTotal{"bajar_hasta_lo_pagado", "RESERVADA", 3000, false, "30", ACEPTADO, 3000},
        CasoTotal{"bajar_a_cero_sin_pagos_ni_cargos", "RESERVADA", 0, false, "", ACEPTADO, 0},
        CasoTotal{"un_centavo_menos_que_lo_pagado", "RESERVADA", 3000, false, "29,99", BAJO_PAGOS,
                  0},
        CasoTotal{"finalizada", "FINALIZADA", 0, false, "150", NO_CAMBIA, 0},
        CasoTotal{"cancelada", "CANCELADA", 0, false, "150", NO_CAMBIA, 0},
        CasoTotal{"ausente", "NO-SHOW", 0, false, "150", NO_CAMBIA, 0},
        CasoTotal{"igual_a_los_cargos_activos", "RESERVADA", 0, true, "50", ACEPTADO, 5000},
        CasoTotal{"un_centavo_menos_que_los_cargos_activos", "RESERVADA", 0, true, "49,99",
                  BAJO_CARGOS, 0},
        CasoTotal{"pagos_antes_que_cargos", "RESERVADA", 6000, true, "40", BAJO_PAGOS, 0},
        CasoTotal{"estado_antes_que_pagos", "CHECK-IN", 6000, true, "1", BAJO_PAGOS, 0},
        CasoTotal{"finalizada_antes_que_pagos", "FINALIZADA", 6000, true, "1", NO_CAMBIA, 0},
        CasoTotal{"importe_mal_escrito", "RESERVADA", 0, false, "1.2.3", INVALIDO, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Cuentas, cambiar_el_total_de_una_reserva_inexistente_es_rechazado) {
    EXPECT_EQ(rechazo([&] { fin.actualizar_total(999, "100"); }), "Reserva inexistente.");
}

// Excluded are a zero total, a settled booking, a cancellation that kept 3000, a NO-SHOW and a
// fully paid check-in. The rest are listed by entry date, ascending: a finished booking with no
// payments keeps saldo 5000, and the debtor's net of 3000 + 500 = 3500 leaves 6500.
TEST_F(Cuentas, reservas_con_saldo_deja_fuera_totales_cero_saldadas_y_no_cobrables) {
    fin.abrir_caja(std::int64_t{0});
    reserva("RESERVADA", 0, "2026-03-02", "Cero", "Total");
    const std::int64_t saldada = reserva("RESERVADA", 10000, "2026-03-03", "Sal", "Dada");
    pagar(saldada, 10000);
    const std::int64_t cancelada = reserva("RESERVADA", 10000, "2026-03-04", "Can", "Celada");
    pagar(cancelada, 3000);
    fin.cancelar_con_devolucion(cancelada, std::int64_t{0});
    reserva("NO-SHOW", 8000, "2026-03-05", "No", "Vino");
    const std::int64_t en_casa = reserva("CHECK-IN", 9000, "2026-03-06", "En", "Casa");
    pagar(en_casa, 9000);
    const std::int64_t debe = reserva("RESERVADA", 10000, "2026-03-20", "Luis", "Pérez");
    pagar(debe, 3000);
    pagar(debe, 500, "Tarjeta");
    const std::int64_t finalizada = reserva("FINALIZADA", 5000, "2026-03-01", "Fin", "Alizada");
    const std::int64_t checkin = reserva("CHECK-IN", 20000, "2026-03-15", "Che", "Quin");
    pagar(checkin, 5000);

    const auto lista = fin.reservas_con_saldo();
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].id, finalizada);
    EXPECT_EQ(lista[0].neto, 0);
    EXPECT_EQ(lista[0].saldo, 5000);
    EXPECT_EQ(lista[1].id, checkin);
    EXPECT_EQ(lista[1].saldo, 15000);
    const ReservaConSaldo& d = lista[2];
    EXPECT_EQ(d.id, debe);
    // The room number is read straight from the tables and compared with the list's habitacion
    // field.
    EXPECT_EQ(d.habitacion, bloque_lectura([&](ClosingConnection& c) {
                  return c
                      .consultar_uno("SELECT h.numero FROM reservas r JOIN habitaciones h ON "
                                     "h.id = r.habitacion_id WHERE r.id = ?",
                                     {debe})
                      ->texto("numero");
              }));
    EXPECT_EQ(d.nombre, "Luis");
    EXPECT_EQ(d.apellido, "Pérez");
    EXPECT_EQ(d.fecha_entrada, "2026-03-20");
    EXPECT_EQ(d.total_centavos, 10000);
    EXPECT_EQ(d.neto, 3500);
    EXPECT_EQ(d.saldo, 6500);
}

} // namespace

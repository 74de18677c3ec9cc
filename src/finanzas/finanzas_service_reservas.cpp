// The accounts of stays: balance, payments, total, cancellation with refund.
#include "database/database.h"
#include "finanzas/filas_finanzas.h"
#include "finanzas/finanzas_service.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <algorithm>

namespace quendal {

namespace {

// Net paid: payments count up, refunds down.
constexpr const char* NETO_PAGADO = "COALESCE(SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos "
                                    "WHEN 'DEVOLUCION' THEN -p.importe_centavos END), 0)";

// The states in which a stay can receive payments; _pago_reserva_tx refuses any other estado, such
// as CANCELADA.
bool admite_cobros(const std::string& estado) {
    return estado == "RESERVADA" || estado == "CHECK-IN" || estado == "FINALIZADA";
}

// Sums the stay's extra charges that are not marked deleted; both a NULL and an empty eliminado_en
// count as active. The aggregate always returns one row, which is 0 when there are no charges.
std::int64_t cargos_activos(const ClosingConnection& con, std::int64_t reserva_id) {
    return con
        .consultar_uno("SELECT COALESCE(SUM(importe_centavos), 0) AS total FROM cargos_extra "
                       "WHERE reserva_id = ? AND (eliminado_en IS NULL OR eliminado_en = '')",
                       {reserva_id})
        ->entero("total");
}

} // namespace

// Reads estado and total from reservas and the net paid from pagos_reserva, under the caller's
// transaction; every balance check in this file starts here. A missing stay throws rather than
// returning zeros.
BalanceTx FinanzasService::_balance_reserva_tx(ClosingConnection& con,
                                               std::int64_t reserva_id) const {
    const auto r =
        con.consultar_uno("SELECT estado, total_centavos FROM reservas WHERE id = ?", {reserva_id});
    if (!r)
        throw ErrorValidacion("Reserva inexistente.");
    // Rows whose tipo is neither PAGO nor DEVOLUCION give NULL in the CASE and are left out of the
    // sum.
    const auto p = con.consultar_uno(std::string("SELECT ") + NETO_PAGADO +
                                         " AS pagado FROM pagos_reserva p WHERE p.reserva_id = ?",
                                     {reserva_id});
    return {r->texto("estado"), r->entero("total_centavos"), p->entero("pagado")};
}

BalanceReserva FinanzasService::balance_reserva(std::int64_t reserva_id) const {
    const BalanceTx b = bloque_lectura(
        [&](ClosingConnection& con) { return _balance_reserva_tx(con, reserva_id); });
    // The balance is clamped at zero: a total of 10000 with net paid of 12000 gives -2000, which
    // is returned as 0, while pagado keeps 12000.
    return {b.total_centavos, b.pagado,
            std::max<std::int64_t>(0, restar_centavos(b.total_centavos, b.pagado)), b.estado};
}

void FinanzasService::_pago_reserva_tx(ClosingConnection& con, std::int64_t reserva_id,
                                       std::int64_t importe, const std::string& metodo,
                                       const std::string& concepto) const {
    if (importe <= 0)
        return;
    // The balance is read through the same connection and transaction as the inserts below.
    const BalanceTx b = _balance_reserva_tx(con, reserva_id);
    if (!admite_cobros(b.estado))
        throw ErrorValidacion("No se puede cobrar una reserva cancelada o marcada como ausente.");
    // Example: total 50000, net paid 20000, balance 30000. A payment of 30000 passes and 30001 is
    // refused. Payments on a FINALIZADA stay are allowed but are still bounded by the balance.
    if (importe > restar_centavos(b.total_centavos, b.pagado))
        throw ErrorValidacion("El pago supera el saldo pendiente de la reserva.");
    // The cash movement is written first, in today's open box, and its id is stored on the payment
    // row. The concept is trimmed only for pagos_reserva, not for the movement.
    const std::int64_t movimiento =
        _movimiento_tx(con, "INGRESO", "Alojamiento", concepto, metodo, importe, reserva_id);
    con.insertar("INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto, "
                 "importe_centavos) VALUES (?, ?, 'PAGO', ?, ?)",
                 {reserva_id, movimiento, recortar(concepto), importe});
}

void FinanzasService::registrar_pago_reserva(std::int64_t reserva_id, const Importe& importe,
                                             const std::string& metodo,
                                             const std::string& concepto) const {
    const std::int64_t cent = centavos(importe);
    // Zero is refused here because _pago_reserva_tx would silently write nothing for it.
    if (cent <= 0)
        throw ErrorValidacion("Ingrese un importe mayor a cero.");
    bloque(
        [&](ClosingConnection& con) { _pago_reserva_tx(con, reserva_id, cent, metodo, concepto); });
}

void FinanzasService::actualizar_total(std::int64_t reserva_id, const Importe& total) const {
    const std::int64_t nuevo = centavos(total);
    bloque([&](ClosingConnection& con) {
        const BalanceTx b = _balance_reserva_tx(con, reserva_id);
        // Only RESERVADA and CHECK-IN stays can change their total; FINALIZADA is excluded here
        // even though it still accepts payments.
        if (b.estado != "RESERVADA" && b.estado != "CHECK-IN")
            throw ErrorValidacion(
                "No se puede cambiar el total de una reserva finalizada o cancelada.");
        // A total equal to the net paid is allowed and leaves a balance of 0.
        if (nuevo < b.pagado)
            throw ErrorValidacion(
                "El nuevo total no puede ser menor que los pagos netos ya registrados.");
        // The extra-charge rule applies only when the cargos_extra table exists, so a database
        // without that table skips the check instead of failing on the query.
        if (con.tabla_existe("cargos_extra") && nuevo < cargos_activos(con, reserva_id))
            throw ErrorValidacion(
                "El nuevo total no puede ser menor que los cargos adicionales activos.");
        con.ejecutar("UPDATE reservas SET total_centavos = ? WHERE id = ?", {nuevo, reserva_id});
    });
}

std::vector<PagoReserva> FinanzasService::pagos_reserva(std::int64_t reserva_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        std::vector<PagoReserva> r;
        for (const auto& f :
             con.consultar("SELECT p.id, p.reserva_id, p.movimiento_id, p.tipo, p.concepto, "
                           "p.importe_centavos, m.fecha_hora, m.metodo, m.tipo AS mov_tipo "
                           "FROM pagos_reserva p JOIN movimientos_caja m ON m.id = p.movimiento_id "
                           "WHERE p.reserva_id = ? ORDER BY m.fecha_hora, p.id",
                           {reserva_id}))
            r.push_back(filas::pago_reserva(f));
        return r;
    });
}

void FinanzasService::cancelar_con_devolucion(std::int64_t reserva_id,
                                              const Importe& monto_devolucion,
                                              const std::string& metodo) const {
    const std::int64_t devolucion = centavos(monto_devolucion);
    bloque([&](ClosingConnection& con) {
        const BalanceTx b = _balance_reserva_tx(con, reserva_id);
        if (b.estado != "RESERVADA")
            throw ErrorValidacion(
                "Sólo pueden cancelarse reservas que todavía no hicieron check-in.");
        // The refund is bounded by net paid, not by the total: with 15000 paid, 15000 can be
        // refunded and 15001 is refused. A refund of 0 cancels the stay with no cash movement.
        if (devolucion > b.pagado)
            throw ErrorValidacion("La devolución no puede superar los cobros netos de la reserva.");
        if (devolucion > 0) {
            // A refund writes an EGRESO in today's open box and a DEVOLUCION row in pagos_reserva,
            // which NETO_PAGADO subtracts from net paid.
            const std::int64_t movimiento = _movimiento_tx(con, "EGRESO", "Devolución de reserva",
                                                           "Devolución de seña / reserva cancelada",
                                                           metodo, devolucion, reserva_id);
            con.insertar("INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto, "
                         "importe_centavos) VALUES (?, ?, 'DEVOLUCION', "
                         "'Devolución por cancelación', ?)",
                         {reserva_id, movimiento, devolucion});
        }
        // The state condition repeats the check above within the statement itself, so only a
        // RESERVADA stay is switched to CANCELADA.
        con.ejecutar("UPDATE reservas SET estado = 'CANCELADA' WHERE id = ? AND estado = "
                     "'RESERVADA'",
                     {reserva_id});
    });
}

std::vector<ReservaConSaldo> FinanzasService::reservas_con_saldo() const {
    // The stays that owe something are kept in `saldos_pendientes` (by
    // triggers), in arrival order on its index: only the first 500 are joined
    // and their payments summed.
    return bloque_lectura([](ClosingConnection& con) {
        std::vector<ReservaConSaldo> r;
        // The inner query picks and limits rows in saldos_pendientes order. The outer query
        // derives saldo as total minus net paid and reorders by the stay's own arrival date and
        // id.
        for (const auto& f : con.consultar(
                 "SELECT n.id, n.habitacion, n.nombre, n.apellido, n.fecha_entrada, "
                 "n.total_centavos, n.neto, n.total_centavos - n.neto AS saldo FROM "
                 "(SELECT r.id, h.numero AS habitacion, g.nombre, g.apellido, r.fecha_entrada, "
                 "r.total_centavos, (SELECT " +
                 std::string(NETO_PAGADO) +
                 " FROM pagos_reserva p WHERE p.reserva_id = r.id) AS neto "
                 "FROM saldos_pendientes s "
                 "JOIN reservas r ON r.id = s.id "
                 "JOIN habitaciones h ON h.id = r.habitacion_id "
                 "JOIN huespedes g ON g.id = r.titular_id "
                 "ORDER BY s.fecha_entrada, s.id LIMIT 500) n "
                 "ORDER BY n.fecha_entrada, n.id"))
            r.push_back(filas::reserva_con_saldo(f));
        return r;
    });
}

} // namespace quendal

// Check-in with its payments, and check-out.
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "registro/registro.h"
#include "utils/errores.h"
#include "utils/fechas.h"

namespace quendal {

// Every check runs before the first write, so a refused check-in records neither a payment nor a
// state change.
void HotelService::checkin(std::int64_t reserva_id, std::int64_t pago_centavos,
                           const std::string& metodo_pago, bool autorizar_saldo,
                           std::int64_t pago2_centavos, const std::string& metodo2) const {
    // Today is read once, so every date test in the block uses the same day.
    const std::string hoy = hoy_db();
    const FinanzasService finanzas;
    bloque([&](ClosingConnection& con) {
        // Because of the inner join, a reservation whose room row is missing is reported as
        // nonexistent.
        const auto r = con.consultar_uno("SELECT r.estado, r.fecha_entrada, r.habitacion_id"
                                         " FROM reservas r JOIN habitaciones h"
                                         " ON h.id = r.habitacion_id WHERE r.id = ?",
                                         {reserva_id});
        if (!r)
            throw ErrorValidacion("Reserva inexistente.");
        if (r->texto("estado") != estado_reserva::RESERVADA)
            throw ErrorValidacion("Sólo se puede hacer check-in de una reserva confirmada.");
        const std::int64_t habitacion_id = r->entero("habitacion_id");
        if (_pendiente_revision_tx(con, habitacion_id))
            throw ErrorValidacion(
                "Habitación pendiente de revisión. Debe habilitarla antes del ingreso.");
        if (_fuera_servicio_tx(con, habitacion_id, hoy, hoy))
            throw ErrorValidacion("La habitación no se encuentra habilitada para el ingreso.");
        // Dates compare as text. An arrival later than today is refused; an earlier one is
        // allowed.
        if (r->texto("fecha_entrada") > hoy)
            throw ErrorValidacion("La fecha de entrada de esta reserva aún no llegó.");
        // Another reservation already in CHECK-IN in this room blocks the entry.
        if (con.consultar_uno("SELECT 1 FROM reservas WHERE habitacion_id = ? AND id <> ?"
                              " AND estado = 'CHECK-IN' LIMIT 1",
                              {habitacion_id, reserva_id}))
            throw ErrorValidacion("La habitación ya se encuentra ocupada.");
        // The owner's required register fields, each person's named.
        _exigir_registro_completo_tx(con, reserva_id);
        const BalanceTx balance = finanzas._balance_reserva_tx(con, reserva_id);
        const std::int64_t saldo = restar_centavos(balance.total_centavos, balance.pagado);
        // Negative amounts are refused with the same message as an overpayment.
        if (pago_centavos < 0 || pago2_centavos < 0)
            throw ErrorValidacion("La suma de cobros no puede superar el saldo pendiente.");
        const std::int64_t cobros = sumar_centavos(pago_centavos, pago2_centavos);
        // Example: total 10000 with 4000 paid gives saldo 6000. Payments of 5000 and 1000 pass;
        // 5000 and 2000 exceed it; 5000 alone leaves 1000 and needs autorizar_saldo.
        if (cobros > saldo)
            throw ErrorValidacion("La suma de cobros no puede superar el saldo pendiente.");
        if (saldo - cobros > 0 && !autorizar_saldo)
            throw ErrorValidacion("Hay saldo pendiente: debe cobrarlo o autorizar explícitamente "
                                  "el ingreso con deuda.");
        // A zero amount records nothing. The two payments are stored separately, each with its own
        // method and note.
        if (pago_centavos > 0)
            finanzas._pago_reserva_tx(con, reserva_id, pago_centavos, metodo_pago,
                                      "Cobro al check-in");
        if (pago2_centavos > 0)
            finanzas._pago_reserva_tx(con, reserva_id, pago2_centavos, metodo2,
                                      "Cobro combinado al check-in");
        // The state and the real check-in moment are written last, after the payments.
        con.ejecutar("UPDATE reservas SET estado = 'CHECK-IN', checkin_real = ? WHERE id = ?",
                     {ahora_db(), reserva_id});
    });
}

// Returns the stay's room, read before the update. Only a stay in CHECK-IN can be closed; its real
// check-out moment later lets the calendar free the days left early.
std::int64_t HotelService::checkout(std::int64_t reserva_id) const {
    return bloque([&](ClosingConnection& con) {
        const auto r = con.consultar_uno("SELECT estado, habitacion_id FROM reservas WHERE id = ?",
                                         {reserva_id});
        if (!r)
            throw ErrorValidacion("Reserva inexistente.");
        if (r->texto("estado") != estado_reserva::CHECK_IN)
            throw ErrorValidacion("La habitación no tiene un check-in activo.");
        con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkout_real = ? WHERE id = ?",
                     {ahora_db(), reserva_id});
        return r->entero("habitacion_id");
    });
}

} // namespace quendal

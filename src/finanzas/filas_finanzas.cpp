/*
 * Turns result rows into finance records. Brace initialization fills members in declaration order,
 * so each column list must follow its record's member order.
 */
#include "finanzas/filas_finanzas.h"

namespace quendal::filas {

Caja caja(const Fila& f) {
    return {f.entero("id"),
            f.texto("fecha"),
            f.texto("apertura_en"),
            f.entero("fondo_inicial_centavos"),
            f.texto("estado"),
            f.texto_o_nulo("cierre_en"),
            f.entero_o_nulo("efectivo_contado_centavos"),
            f.texto("nota")};
}

Movimiento movimiento(const Fila& f) {
    return {f.entero("id"),
            f.entero("caja_id"),
            f.texto("fecha_hora"),
            f.texto("tipo"),
            f.texto("categoria"),
            f.texto("descripcion"),
            f.texto("metodo"),
            f.entero("importe_centavos"),
            f.entero_o_nulo("reserva_id"),
            f.entero_o_nulo("compra_id"),
            f.tiene("turno_id") ? f.entero_o_nulo("turno_id") : std::nullopt};
}

// fecha_hora, metodo and mov_tipo are not columns of pagos_reserva, so the row must come from a
// query that joins the movement.
PagoReserva pago_reserva(const Fila& f) {
    return {f.entero("id"),        f.entero("reserva_id"), f.entero("movimiento_id"),
            f.texto("tipo"),       f.texto("concepto"),    f.entero("importe_centavos"),
            f.texto("fecha_hora"), f.texto("metodo"),      f.texto("mov_tipo")};
}

ReservaConSaldo reserva_con_saldo(const Fila& f) {
    return {f.entero("id"),      f.texto("habitacion"),    f.texto("nombre"),
            f.texto("apellido"), f.texto("fecha_entrada"), f.entero("total_centavos"),
            f.entero("neto"),    f.entero("saldo")};
}

Proveedor proveedor(const Fila& f) {
    return {f.entero("id"),   f.texto("nombre"),        f.texto("rubro"),  f.texto("telefono"),
            f.texto("email"), f.texto("observaciones"), f.entero("activo")};
}

// proveedor, pagado_centavos and saldo_centavos are computed by the query, not stored in compras.
Compra compra(const Fila& f) {
    return {f.entero("id"),         f.entero_o_nulo("proveedor_id"), f.texto("fecha"),
            f.texto("descripcion"), f.entero("total_centavos"),      f.texto("observaciones"),
            f.texto("proveedor"),   f.entero("pagado_centavos"),     f.entero("saldo_centavos")};
}

} // namespace quendal::filas

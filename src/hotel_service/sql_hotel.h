#pragma once
// SQL fragments shared by the hotel queries.

namespace quendal::sql_hotel {

// Room order for alias `h`: floors that begin with a digit by the number of
// their leading digits, every other floor after them; then floor text, then
// room number as plain text (so room 10 comes before room 9).
inline constexpr const char* ORDEN_HABITACIONES =
    " ORDER BY CASE WHEN substr(h.piso, 1, 1) GLOB '[0-9]' THEN CAST(h.piso AS INTEGER)"
    " ELSE 999999 END, h.piso, h.numero";

// The holder of reservation `r`, joined as `t`.
// The stay's columns that filas_hotel::reserva reads, from `r`.
inline constexpr const char* COLUMNAS_RESERVA =
    "r.id, r.habitacion_id, r.titular_id, r.fecha_reserva, r.fecha_entrada, r.fecha_salida,"
    " r.cantidad_personas, r.estado, r.checkin_real, r.checkout_real, r.observaciones,"
    " r.total_centavos";
inline constexpr const char* JOIN_TITULAR = " JOIN huespedes t ON t.id = r.titular_id";

} // namespace quendal::sql_hotel

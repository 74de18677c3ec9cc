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
inline constexpr const char* JOIN_TITULAR = " JOIN huespedes t ON t.id = r.titular_id";

} // namespace quendal::sql_hotel

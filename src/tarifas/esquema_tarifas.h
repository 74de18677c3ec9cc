#pragma once
// The rate table's tables, and the quote kept with each reservation.

namespace quendal {

// Creates the tables `tarifas`, `temporadas` and `tarifas_temporada` and adds
// `total_cotizado_centavos` and `detalle_cotizacion` to `reservas`; takes a
// copy of the database first when any of them is missing. Runs after the
// hotel and finance tables; safe to repeat. Reservations booked before keep
// no quote (both columns null): none was shown when they were agreed.
void init_tarifas_db();

} // namespace quendal

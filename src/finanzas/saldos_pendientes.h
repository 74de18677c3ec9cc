#pragma once
// The stays that still owe something, kept by the database itself.
//
// `saldos_pendientes` holds one row (the stay's id and arrival day) for each
// stay in RESERVADA, CHECK-IN or FINALIZADA whose total is above zero and
// above its net payments. Triggers on `reservas` and `pagos_reserva` keep it,
// so a change made by any SQLite tool keeps it right too; the list of
// pending accounts reads it on its arrival-day index instead of summing the
// payments of every stay the hotel ever had.

namespace quendal {

// Creates the table, its index and its triggers when missing (after a copy of
// the database) and fills it from the stays and payments already recorded.
// Running it again changes nothing and takes no copy.
void init_saldos_pendientes_db();

} // namespace quendal

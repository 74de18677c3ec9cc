#pragma once
// The operations tables: shifts and their notes, room changes, invoice
// requests, the settings store, extra charges and the amount audit.

namespace quendal {

// Creates or completes the operations tables; takes a copy of the database
// first when `turnos` has never existed. Runs after the hotel and finance
// tables and before the user tables; safe to repeat.
void init_operaciones_db();

} // namespace quendal

#pragma once
// The finance tables on the hotel database.

namespace quendal {

// Adds `reservas.total_centavos` when missing (after a copy of the database)
// and creates the finance tables and indexes that are missing. Running it
// again changes nothing and takes no copy.
void init_finance_db();

} // namespace quendal

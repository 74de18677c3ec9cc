#pragma once
// The finance tables on the hotel database.

namespace quendal {

// Adds `reservas.total_centavos` when missing (after a copy of the database)
// and creates the finance tables and indexes that are missing. Running it
// again changes nothing and takes no copy.
void init_finance_db();

// Adds `reservas.neto_pagado_centavos` when missing (after a copy of a
// database that holds stays), filled with every stay's net payments, and the
// triggers that keep it and the index of the stays that owe something
// (after init_finance_db). Running it again changes nothing.
void init_saldos_reserva_db();

} // namespace quendal

#pragma once
// The rate table and a quote's breakdown as rows of CSV cells (utils/csv.h):
// texts made formula-safe, amounts as numbers with "($)" in their heading,
// dates day/month/year. A screen writes them with escribir_csv.
#include "tarifas/tarifas.h"
#include "utils/csv.h"

namespace quendal {

// Two blocks separated by an empty row: the nightly rates (one row per type
// or room), then the seasons (one row per season and type, or one row for a
// season by percentage).
FilasCsv csv_tarifas(const TablaTarifas& tabla);
// One row per night, then the total row; nights without a rate say so and
// leave their amounts empty.
FilasCsv csv_cotizacion(const Cotizacion& c);

} // namespace quendal

#pragma once
// The occupancy survey as text: the rows the page's tables show, the CSV
// file and the A4 report, all from the same texts.
#include "estadisticas/encuesta.h"
#include "utils/csv.h"

#include <filesystem>
#include <string>

namespace quendal {

// "Junio 2026".
std::string periodo_encuesta(const EncuestaMes& m);

// Concept and value: the establishment, then the month's totals (no heading row).
FilasCsv filas_encuesta(const EncuestaMes& m);
// The heading row, then one row per residence, then the residents, the
// non-residents and the total.
FilasCsv filas_residencias(const EncuestaMes& m);
// The heading row, then one row per night and the month's total.
FilasCsv filas_dias_encuesta(const EncuestaMes& m);
// The heading row, then one row per breach (rule, night, detail, stays).
FilasCsv filas_infracciones(const EncuestaMes& m);

// All of the above, numbers as a spreadsheet reads them.
FilasCsv csv_encuesta(const EncuestaMes& m);
// The A4 report: the header, the totals, the residence table, the checks
// and the night-by-night table; every text wrapped within the margins and
// the pages after the first headed with "Página N de M".
void dibujar_informe_encuesta(const EncuestaMes& m, const std::filesystem::path& destino);

} // namespace quendal

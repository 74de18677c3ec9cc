#pragma once
// The figures as text: the rows the page's tables show, the CSV file and
// the PDF report, all from the same texts.
#include "estadisticas/cifras.h"
#include "utils/csv.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quendal {

// "57,14 %" for 5714 hundredths of a percent.
std::string porcentaje_texto(std::int64_t bp);
// "3,50" for 350 hundredths.
std::string centesimos_texto(std::int64_t c);
// "Enero" ... "Diciembre" for 1 to 12.
std::string nombre_mes(int mes);

// Concept and value, one row per figure (no heading row).
FilasCsv filas_cifras(const CifrasPeriodo& c);
// The heading row of the month table, then one row per month and "Total".
FilasCsv filas_meses(const CifrasAnio& a);

// The CSV of a month, or of a year with its month table.
FilasCsv csv_cifras(const std::string& periodo, const CifrasPeriodo& c,
                    const CifrasAnio* anio = nullptr);
// The A4 report: title, period, the figures and, for a year, the month table.
void dibujar_informe_cifras(const std::string& periodo, const CifrasPeriodo& c,
                            const CifrasAnio* anio, const std::filesystem::path& destino);

} // namespace quendal

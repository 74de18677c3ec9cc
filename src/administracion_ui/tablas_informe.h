#pragma once
// What the figures' pages share: a table filled from a report's rows, and the
// file a report is saved to.
#include "utils/csv.h"

#include <QString>

#include <cstddef>

namespace quendal {

class ArbolHotel;
class ServiciosVentana;

// Fills `tabla` with `filas` from row `desde` on (1 skips the heading row);
// the first column aligned to the left.
void llenar_tabla_informe(ArbolHotel* tabla, const FilasCsv& filas, std::size_t desde);

// Asks where to save a report, suggesting `sugerido`; the path gains
// `extension` when the user did not type it. Empty when cancelled.
QString elegir_archivo_informe(ServiciosVentana& v, const QString& sugerido, const QString& filtro,
                               const QString& extension);

} // namespace quendal

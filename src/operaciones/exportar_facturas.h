#pragma once
// What the accountant takes to the tax agency's site: the invoice requests as
// CSV rows, one a request, with the fields of the agency's voucher form in
// the form's order; and a one-page PDF of one request.
#include "operaciones/datos_fiscales.h"
#include "operaciones/registros_estadia.h"
#include "utils/csv.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quendal {

// The heading row, then one row per request. Dates as dd/mm/aaaa, amounts
// as numbers with a decimal comma (units in the headings), texts made safe
// from formulas. The hotel's data fill the issuer's columns.
FilasCsv filas_csv_solicitudes(const std::vector<SolicitudFactura>& solicitudes,
                               const DatosFiscalesHotel& hotel);

// Writes the rows of `solicitudes` (with the hotel's current data) to `ruta`.
void exportar_solicitudes_csv(const std::filesystem::path& ruta,
                              const std::vector<SolicitudFactura>& solicitudes);

// Draws the request's page into `destino`; `emitido` is the moment shown as
// the page's date ("dd/mm/aaaa hh:mm").
void dibujar_solicitud_factura(const SolicitudFactura& solicitud, const DatosFiscalesHotel& hotel,
                               const std::string& emitido, const std::filesystem::path& destino);

// cierres/facturas/solicitud_factura_{id}_{yyyymmdd_hhmmss}.pdf for now.
// Writes the page of the request (as it is now) and returns its path;
// refuses "Solicitud de factura inexistente." before anything is written.
std::filesystem::path crear_pdf_solicitud_factura(std::int64_t solicitud_id);

} // namespace quendal

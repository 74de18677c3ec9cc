#pragma once
// The owner's figures page "Ocupación e ingresos": a month or a year, its
// occupancy chart, its figures and their PDF and CSV.
namespace quendal {

class ServiciosVentana;

// Builds the page in the main window's area (the window's gate runs first).
void pagina_ocupacion_ingresos(ServiciosVentana& v);

} // namespace quendal

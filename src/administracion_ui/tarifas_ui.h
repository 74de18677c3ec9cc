#pragma once
// The owner's page "Tarifas y temporadas" (permission `tarifas_config`): the
// nightly rate of each room type in use and of rooms with their own rate,
// the seasons with their rates or percentage, priority and minimum nights,
// their forms and the CSV of the whole table.
namespace quendal {

class ServiciosVentana;

// Builds the page in the main window's area (the window's gate runs first).
void pagina_tarifas(ServiciosVentana& v);

} // namespace quendal

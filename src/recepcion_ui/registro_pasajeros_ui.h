#pragma once
// The page "Registro de pasajeros": every person who checked in within a
// period, one row per person in arrival order, with its CSV and PDF. Read
// only: nothing on it changes a stay or a guest.
namespace quendal {

class ServiciosVentana;

// Builds the page in the main window's area (the window's gate runs first);
// the period starts on the first day of this month and ends today.
void pagina_registro_pasajeros(ServiciosVentana& v);

} // namespace quendal

#pragma once
// The owner's page "Encuesta de ocupación": the month's survey (header,
// totals, travellers and overnight stays by residence), its checks with
// links to the stays, the night-by-night view, the hotel's closed ranges,
// and the PDF and CSV.
namespace quendal {

class Navegacion;
class ServiciosVentana;

// Builds the page in the main window's area (the window's gate runs first).
void pagina_encuesta_ocupacion(ServiciosVentana& v, Navegacion& nav);

} // namespace quendal

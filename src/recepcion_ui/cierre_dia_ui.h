#pragma once
// The day's checklist "Cierre del día": what the day left open, item by item,
// each with its count, its state and the actions that settle its rows, the
// "Revisado" mark of each item and the day sheet ("Imprimir parte").
#include <cstdint>
#include <functional>
#include <optional>

namespace quendal {

class Navegacion;
class ServiciosVentana;

// Builds the page in the main window's area (the window's gate runs first).
void pagina_cierre_dia(ServiciosVentana& v, Navegacion& nav);

// Asked by the closing of a box before its dialog: when `caja_id` (today's
// box when empty) is today's open box and an item of the checklist is still
// open, shows the checklist in its closing form, whose "CONTINUAR CON EL
// CIERRE DE CAJA" goes on to the closing and then to `despues`, and returns
// true. False, showing nothing, otherwise.
bool cierre_dia_antes_de_cerrar(ServiciosVentana& v, Navegacion& nav,
                                std::optional<std::int64_t> caja_id,
                                const std::function<void()>& despues);

} // namespace quendal

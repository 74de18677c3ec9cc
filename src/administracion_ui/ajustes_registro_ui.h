#pragma once
// The owner's page of the guest register's settings: the hotel's name on the
// documents, the fields the check-in requires ("Datos obligatorios del
// registro"), whether the check-in offers the registration card ticked, and
// the rules text printed on the card.
namespace quendal {

class ServiciosVentana;

// Builds the page in the main window's area (the window's gate runs first).
void pagina_ajustes_registro(ServiciosVentana& v);

} // namespace quendal

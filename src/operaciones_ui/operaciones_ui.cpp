// Screens that are not part of the program yet show the "not available yet"
// page behind their real gate.
#include "operaciones_ui/operaciones_ui.h"

#include "main/pagina_pendiente.h"

namespace quendal {

void OperacionesUI::mostrar_turnos() {
    pagina_no_disponible(v_, "Turnos e informe de novedades");
}

void OperacionesUI::mostrar_correo_hotel() {
    pagina_no_disponible(v_, "Correo automático de cierres");
}

void OperacionesUI::mostrar_facturacion() {
    pagina_no_disponible(v_, "Solicitudes de factura");
}

void OperacionesUI::mostrar_panel_movil() {
    pagina_no_disponible(v_, "Panel privado para celular");
}

} // namespace quendal

// Pages whose screens are not part of the program yet show the
// "not available yet" page behind their real gate.
#include "main/recepcion_ui.h"

#include "main/pagina_pendiente.h"
#include "main/quendal.h"

namespace quendal {

void RecepcionUI::mostrar_habitaciones() {
    pagina_no_disponible(v_, "Agregar habitaciones");
}

void RecepcionUI::mostrar_disponibilidad() {
    pagina_no_disponible(v_, "Consultar disponibilidad");
}

void RecepcionUI::mostrar_huespedes() {
    pagina_no_disponible(v_, "Huéspedes");
}

void RecepcionUI::mostrar_fuera_servicio() {
    pagina_no_disponible(v_, "Habitaciones pendientes de revisión");
}

void RecepcionUI::mostrar_historial() {
    pagina_no_disponible(v_, "Historial");
}

} // namespace quendal

// Pages whose screens are not part of the program yet show the
// "not available yet" page behind their real gate.
#include "main/recepcion_ui.h"

#include "main/pagina_pendiente.h"
#include "main/quendal.h"

namespace quendal {

void RecepcionUI::mostrar_usuarios() {
    pagina_no_disponible(v_, "Usuarios y accesos");
}

} // namespace quendal

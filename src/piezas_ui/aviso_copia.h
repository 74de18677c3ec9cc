#pragma once
// Automatic database copies made from the desktop, reported at once.
#include "copias/copias.h"

class QWidget;

namespace quendal {

// Makes an automatic copy (the first start of the day, or after a cash box
// closing) and shows at once, over `padre`, anything the user must know:
// a copy that failed or did not pass its check, a missing second folder.
ResultadoCopia copia_automatica_avisando(MotivoCopia motivo, QWidget* padre = nullptr);

} // namespace quendal

#pragma once
// The desktop side of the database copies: automatic copies reported at once,
// and how the program reopens after a restore.
#include "copias/copias.h"

#include <functional>

class QWidget;

namespace quendal {

class Quendal;

// Makes an automatic copy (the first start of the day, or after a cash box
// closing) and shows at once, over `padre`, anything the user must know:
// a copy that failed or did not pass its check, a missing second folder.
ResultadoCopia copia_automatica_avisando(MotivoCopia motivo, QWidget* padre = nullptr);

// What happens once a restore is done: by default the program starts again
// on the restored file and this window closes. Tests replace it; empty
// restores the default.
void fijar_reapertura(std::function<void(Quendal&)> reabrir);

} // namespace quendal

#pragma once
// A list's search entry that never holds up the typing: the search runs a
// short pause after the last key, and at once on Enter or on its button.
#include <functional>

class QAbstractButton;
class QLineEdit;
class QTimer;

namespace quendal {

// Pause after the last key before a typed search runs.
inline constexpr int PAUSA_BUSQUEDA_MS = 250;

// Connects `campo` (and `boton` when given) to `buscar`. The returned timer,
// named "busquedaTimer" and owned by `campo`, is restarted on every change of
// the text; Enter and the button stop it and search at once.
QTimer* conectar_busqueda(QLineEdit* campo, QAbstractButton* boton, std::function<void()> buscar);

} // namespace quendal

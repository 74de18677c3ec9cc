#pragma once
// A list's search entry that never holds up the typing: the search runs a
// short pause after the last key, and at once on Enter or on its button.
#include <QString>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QTimer;
class QWidget;

namespace quendal {

class BotonLegible;

// The search row at the top of a list page, appended to `area`'s column: the
// entry (buscarLineEdit) `ancho` wide with its hint, then "Buscar"
// (buscarButton), then a stretch; further buttons are added to `fila`.
struct FilaBusqueda {
    QWidget* fila_w = nullptr;
    QHBoxLayout* fila = nullptr;
    QLineEdit* buscar = nullptr;
    BotonLegible* boton = nullptr;
};
FilaBusqueda fila_busqueda(QWidget* area, const QString& sugerencia, int ancho,
                           int ancho_boton = 95);

// Gives a search entry the most characters a search keeps (utils/texto.h
// LARGO_MAXIMO_BUSQUEDA): no typed or pasted term is longer.
void limitar_busqueda(QLineEdit* campo);

// `buscar` as the entry runs it: an error it raises is shown in the "Error"
// box as a Spanish sentence (ventanas_seguras/mensaje_error.h), never left to
// the event loop.
std::function<void()> busqueda_protegida(QWidget* campo, std::function<void()> buscar);

// Pause after the last key before a typed search runs.
inline constexpr int PAUSA_BUSQUEDA_MS = 250;

// Connects `campo` (and `boton` when given) to `buscar`. The returned timer,
// named "busquedaTimer" and owned by `campo`, is restarted on every change of
// the text; Enter and the button stop it and search at once.
QTimer* conectar_busqueda(QLineEdit* campo, QAbstractButton* boton, std::function<void()> buscar);

} // namespace quendal

#pragma once
// Small pieces shared by the operations screens: text conversion, the page's
// buttons and rows of buttons, and the one place where an action's error
// becomes a message box.
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;
class QHBoxLayout;

namespace quendal {

class BotonLegible;

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}
inline QString o_guion(const std::optional<std::string>& s) {
    return s && !s->empty() ? q(*s) : QStringLiteral("-");
}

// A row without margins appended to `padre`'s column; buttons go at its left.
QHBoxLayout* fila_botones(QWidget* padre);

// A BotonLegible `ancho` by `alto` (bold 13) named `nombre`, added to `fila`,
// running `accion`; `color` empty keeps the theme's blue.
BotonLegible* boton_accion(QHBoxLayout* fila, const QString& texto, const QString& nombre,
                           int ancho, int alto, std::function<void()> accion,
                           const QString& color = {});

// Runs `accion`; any error shows the error box `titulo` over `padre` with the
// error's own words. True when it went through.
bool con_error(QWidget* padre, const QString& titulo, const std::function<void()>& accion);

} // namespace quendal

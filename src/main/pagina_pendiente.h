#pragma once
// What a page or dialog shows while its screen is not part of the program yet.
#include <QString>

class QWidget;

namespace quendal {

class Quendal;

inline constexpr const char* TEXTO_NO_DISPONIBLE =
    "Esta función todavía no está disponible en esta versión de Quendal.";

// A page with its title and the "not available yet" text.
void pagina_no_disponible(Quendal& ventana, const QString& titulo);
// An information box titled `titulo` with the "not available yet" text.
void dialogo_no_disponible(Quendal& ventana, const QString& titulo, QWidget* padre = nullptr);

} // namespace quendal

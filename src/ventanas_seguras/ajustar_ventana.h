#pragma once
// Fitting a window into the screen.
#include <QSize>

class QWidget;

namespace quendal {

// The size a window asked for `ancho` by `alto` gets on a screen of
// `pantalla`: at most the screen less 90 by less 135, at least 440 by 370.
QSize medidas_ajustadas(QSize pantalla, int ancho, int alto);

// The size of the screen that shows `ventana` (the primary one before it is shown).
QSize tamano_pantalla(const QWidget* ventana);

// Sizes `ventana` by medidas_ajustadas and returns the size used; its
// position is left to the window manager.
QSize ajustar_ventana(QWidget* ventana, int ancho, int alto);

} // namespace quendal

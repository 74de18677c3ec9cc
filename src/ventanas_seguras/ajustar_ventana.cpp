/*
 * Fits a requested window size to the screen that shows the window, found by tamano_pantalla and
 * then bounded by medidas_ajustadas.
 */
#include "ventanas_seguras/ajustar_ventana.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quendal {

QSize medidas_ajustadas(QSize pantalla, int ancho, int alto) {
    // The minimum is applied last, so it wins on small screens. On 1366x768, a request for
    // 1200x900 gives 1200x633.
    return {std::max(440, std::min(ancho, pantalla.width() - 90)),
            std::max(370, std::min(alto, pantalla.height() - 135))};
}

QSize tamano_pantalla(const QWidget* ventana) {
    const QScreen* s = ventana ? ventana->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    // Used when no screen is available.
    return s ? s->geometry().size() : QSize(1366, 768);
}

QSize ajustar_ventana(QWidget* ventana, int ancho, int alto) {
    const QSize r = medidas_ajustadas(tamano_pantalla(ventana), ancho, alto);
    ventana->resize(r);
    return r;
}

} // namespace quendal

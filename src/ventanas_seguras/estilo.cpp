/*
 * Builds the font family, pixel-sized fonts, flat-button style sheets and default column layout
 * that desktop screens share.
 */
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

namespace quendal {

QString familia_interfaz() {
#ifdef _WIN32
    static const QString preferida = QStringLiteral("Arial");
#else
    static const QString preferida = QStringLiteral("DejaVu Sans");
#endif
    // Decided once per process: later calls return the cached family. The first call must come
    // after the application object exists, since it queries the font database and the application
    // font.
    static const QString familia = QFontDatabase::hasFamily(preferida)
                                       ? preferida
                                       : QFontInfo(QGuiApplication::font()).family();
    return familia;
}

QFont fuente(int pixeles, bool negrita) {
    QFont f(familia_interfaz());
    // The absolute value is clamped to at least 1, so -14 gives 14 and 0 gives 1.
    f.setPixelSize(std::max(1, std::abs(pixeles)));
    f.setBold(negrita);
    return f;
}

QString estilo_boton(const QString& color, const QString& hover, int radio, bool izquierda,
                     const QString& texto) {
    // The first arg fills %1, %2 and %3 (background, hover, text colour) in order. The next two
    // fill %4 with the radius and %5 with the alignment.
    return QStringLiteral("QPushButton { background-color: %1; color: %3; border: none;"
                          " border-radius: %4px; padding: 2px 12px; text-align: %5; }"
                          " QPushButton:hover { background-color: %2; }"
                          " QPushButton:pressed { background-color: %2; }"
                          // The keyboard's place, without changing the size.
                          " QPushButton:focus { background-color: %2; text-decoration: underline; }"
                          " QPushButton:disabled { background-color: #3a3a3a; color: #8a8a8a; }")
        .arg(color, hover, texto)
        .arg(radio)
        .arg(izquierda ? QStringLiteral("left") : QStringLiteral("center"));
}

QBoxLayout* columna(QWidget* padre) {
    // An existing box layout of either direction is returned as it is, so repeated calls append to
    // the same layout.
    if (auto* l = qobject_cast<QBoxLayout*>(padre->layout()))
        return l;
    auto* l = new QVBoxLayout(padre);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace quendal

#pragma once
// Shared by the screenshot programs: shows a widget, lets it paint, and saves
// what it shows as a PNG in the given folder.
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <iostream>

namespace quendal::capturas {

inline void esperar(int ms) {
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

// The secondary window named `nombre` still open, or nullptr.
inline ToplevelSeguro* ventana(const char* nombre) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nombre && sigue_abierta(w))
            return qobject_cast<ToplevelSeguro*>(w);
    return nullptr;
}

// `ocultar`: hide the widget again after the capture.
inline bool guardar(QWidget& w, const QString& carpeta, const QString& nombre,
                    bool ocultar = false) {
    w.show();
    w.raise();
    esperar(400);
    const QString ruta = QDir(carpeta).filePath(nombre);
    const bool ok = w.grab().save(ruta, "PNG");
    std::cout << (ok ? "guardada " : "no se pudo guardar ") << ruta.toStdString() << std::endl;
    if (ocultar)
        w.hide();
    return ok;
}

} // namespace quendal::capturas

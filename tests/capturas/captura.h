#pragma once
// Shared by the screenshot programs: shows a widget, lets it paint, and saves
// what it shows as a PNG in the given folder.
#include "arranque/arranque.h"
#include "main/apariencia.h"
#include "soporte/base_temporal.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace quendal::capturas {

// The start every screenshot program makes: its one argument, the folder the
// PNGs go to (created); the toolkit; a temporary hotel folder with the
// program's appearance and tables. Without the argument it prints the usage
// and valido() is false (the program ends with status 2).
class InicioCapturas {
public:
    InicioCapturas(int& argc, char** argv) {
        if (argc != 2) {
            std::cerr << "uso: " << std::filesystem::path(argv[0]).filename().string()
                      << " <carpeta>" << std::endl;
            return;
        }
        app_ = std::make_unique<QApplication>(argc, argv);
        carpeta_ = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(carpeta_);
        base_.emplace();
        preparar_programa(base_->ruta());
        aplicar_apariencia(*app_);
        preparar_tablas();
    }

    bool valido() const { return app_ != nullptr; }
    const QString& carpeta() const { return carpeta_; }
    // The temporary hotel folder (the program's base).
    const std::filesystem::path& base() const { return base_->ruta(); }

private:
    std::unique_ptr<QApplication> app_; // goes last, after the hotel folder
    QString carpeta_;
    std::optional<pruebas::CarpetaTemporal> base_;
};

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

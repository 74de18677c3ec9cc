#pragma once
// Keys for the keyboard tests: real key events sent to the widget that holds
// the focus, as a keyboard does.
#include "soporte/dialogos_guion.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace quendal::pruebas {

inline QWidget* foco() {
    return QApplication::focusWidget();
}

inline std::string nombre_foco() {
    QWidget* f = foco();
    return f ? f->objectName().toStdString() : std::string("(nadie)");
}

inline void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* f = foco();
    ASSERT_NE(f, nullptr) << "no widget holds the focus";
    QTest::keyClick(f, k, m);
    procesar_eventos();
}

inline void teclear(const QString& texto) {
    for (const QChar c : texto) {
        QWidget* f = foco();
        ASSERT_NE(f, nullptr) << "no widget holds the focus";
        // Letters beyond ASCII carry their own key code (Qt::Key_Oacute…).
        QTest::sendKeyEvent(QTest::Click, f, static_cast<Qt::Key>(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
    procesar_eventos();
}

// Replaces what the focused field holds with `texto`.
inline void reemplazar(const QString& texto) {
    tecla(Qt::Key_A, Qt::ControlModifier);
    teclear(texto);
}

} // namespace quendal::pruebas

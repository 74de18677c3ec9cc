#pragma once
// Shared fixture of the finance screens' tests: the reception fixture (fresh
// database, fixed today 20/06/2024, the owner, scripted boxes) and helpers to
// reach the widgets of a page or a dialog.
#include "piezas_ui/arbol_hotel.h"
#include "soporte/recepcion_prueba.h"

#include <QLabel>
#include <QLineEdit>

#include <chrono>

namespace quendal::pruebas {

class FinanzasPrueba : public Recepcion {
protected:
    // Today becomes the given day, at noon.
    static void fijar_dia(int a, unsigned m, unsigned d) {
        using namespace std::chrono;
        const auto mediodia =
            system_clock::time_point(sys_days{Fecha{year{a}, month{m}, day{d}}} + hours{12});
        fijar_reloj([mediodia] { return mediodia; });
    }
    template <class T> static T* hijo(QWidget* dentro, const char* nombre) {
        if (dentro == nullptr) {
            ADD_FAILURE() << "no window to look for " << nombre;
            return nullptr;
        }
        T* w = dentro->findChild<T*>(nombre);
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    static QString etiqueta(QWidget* dentro, const char* nombre) {
        auto* l = hijo<QLabel>(dentro, nombre);
        return l ? l->text() : QString();
    }
    static void escribir(QWidget* dentro, const char* campo, const QString& texto) {
        if (auto* e = hijo<QLineEdit>(dentro, campo))
            e->setText(texto);
    }
    // Every row of a table as its cells joined by " | ".
    static std::vector<std::string> filas(ArbolHotel* arbol) {
        std::vector<std::string> r;
        if (arbol == nullptr)
            return r;
        for (int i = 0; i < arbol->topLevelItemCount(); ++i) {
            QStringList celdas;
            for (int c = 0; c < arbol->columnCount(); ++c)
                celdas << arbol->topLevelItem(i)->text(c);
            r.push_back(celdas.join(" | ").toStdString());
        }
        return r;
    }
    static void elegir_fila(ArbolHotel* arbol, int fila) {
        ASSERT_NE(arbol, nullptr);
        arbol->setCurrentItem(arbol->topLevelItem(fila));
    }
};

} // namespace quendal::pruebas

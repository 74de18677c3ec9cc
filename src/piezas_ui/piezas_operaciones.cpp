/*
 * Builds the button rows of the operations screens and runs their actions. `fila_botones` appends
 * a row that ends in a stretch, and `boton_accion` inserts each new button just before that
 * stretch. `con_error` runs an action and turns a thrown std::exception into an error dialog,
 * returning whether the action finished.
 */
#include "piezas_ui/piezas_operaciones.h"

#include "botones_legibles/boton_legible.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QBoxLayout>
#include <QWidget>

#include <exception>

namespace quendal {

QHBoxLayout* fila_botones(QWidget* padre) {
    auto* w = new QWidget(padre);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 4, 0, 4);
    fila->setSpacing(10);
    fila->addStretch(1);
    columna(padre)->addWidget(w);
    return fila;
}

BotonLegible* boton_accion(QHBoxLayout* fila, const QString& texto, const QString& nombre,
                           int ancho, int alto, std::function<void()> accion,
                           const QString& color) {
    OpcionesBoton o(texto);
    o.alto(alto).ancho(ancho).fuente(13, true);
    if (!color.isEmpty())
        o.colores(color, color);
    // The button's parent is the widget that holds the row, found through the layout. The layout
    // must therefore already be set on a widget, as `fila_botones` does.
    auto* b = new BotonLegible(fila->parentWidget(), "compacto", o);
    b->setObjectName(nombre);
    b->setMinimumWidth(ancho);
    QObject::connect(b, &QPushButton::clicked, b, [accion = std::move(accion)] { accion(); });
    // Buttons gather at the left, before the row's closing stretch.
    fila->insertWidget(fila->count() - 1, b);
    return b;
}

bool con_error(QWidget* padre, const QString& titulo, const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        dialogos().error(padre, titulo, mensaje_error(e));
        return false;
    }
}

} // namespace quendal

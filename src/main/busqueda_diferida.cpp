/*
 * Connects a search entry to its callback through a restartable single-shot timer, and builds the
 * standard row of an entry and a "Buscar" button. fila_busqueda only builds the row; the caller
 * passes its entry and button to conectar_busqueda.
 */
#include "main/busqueda_diferida.h"

#include "botones_legibles/boton_legible.h"
#include "ventanas_seguras/estilo.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

namespace quendal {

// Example: three keys 100 ms apart restart the timer each time, so buscar runs once, 250 ms after
// the third key. The timer and the lambdas use campo as their context, so they go away with the
// entry.
QTimer* conectar_busqueda(QLineEdit* campo, QAbstractButton* boton, std::function<void()> buscar) {
    auto* timer = new QTimer(campo);
    timer->setObjectName("busquedaTimer");
    timer->setSingleShot(true);
    timer->setInterval(PAUSA_BUSQUEDA_MS);
    QObject::connect(timer, &QTimer::timeout, campo, buscar);
    QObject::connect(campo, &QLineEdit::textChanged, timer, [timer] { timer->start(); });
    // Stopping the timer first keeps a pending typed search from running a second time after Enter
    // or the button.
    const auto ahora = [timer, buscar] {
        timer->stop();
        buscar();
    };
    QObject::connect(campo, &QLineEdit::returnPressed, campo, ahora);
    if (boton)
        QObject::connect(boton, &QAbstractButton::clicked, campo, ahora);
    return timer;
}

FilaBusqueda fila_busqueda(QWidget* area, const QString& sugerencia, int ancho, int ancho_boton) {
    FilaBusqueda r;
    r.fila_w = new QWidget(area);
    r.fila = new QHBoxLayout(r.fila_w);
    r.fila->setContentsMargins(0, 0, 0, 0);
    r.buscar = new QLineEdit(r.fila_w);
    r.buscar->setObjectName("buscarLineEdit");
    r.buscar->setPlaceholderText(sugerencia);
    r.buscar->setFixedWidth(ancho);
    r.boton = new BotonLegible(r.fila_w, "compacto", OpcionesBoton("Buscar").ancho(ancho_boton));
    r.boton->setObjectName("buscarButton");
    r.boton->setFixedWidth(ancho_boton);
    r.fila->addWidget(r.buscar);
    r.fila->addWidget(r.boton);
    // The stretch keeps the entry and the button at the left edge. Their fixed widths keep them
    // from growing.
    r.fila->addStretch(1);
    columna(area)->addWidget(r.fila_w);
    return r;
}

} // namespace quendal

/*
 * Wires search entries so that a search runs a pause after typing stops, or at once on Enter or
 * its button. Every path goes through busqueda_protegida, so an error becomes a message box
 * instead of escaping into the event loop.
 */
#include "piezas_ui/busqueda_diferida.h"

#include "botones_legibles/boton_legible.h"
#include "utils/texto.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace quendal {

void limitar_busqueda(QLineEdit* campo) {
    campo->setMaxLength(static_cast<int>(LARGO_MAXIMO_BUSQUEDA));
}

std::function<void()> busqueda_protegida(QWidget* campo, std::function<void()> buscar) {
    return [campo, buscar = std::move(buscar)] {
        try {
            buscar();
        } catch (const std::exception& e) {
            dialogos().error(campo->window(), QStringLiteral("Error"), mensaje_error(e));
        }
    };
}

QTimer* conectar_busqueda(QLineEdit* campo, QAbstractButton* boton,
                          std::function<void()> buscar_sin_proteger) {
    // Wrapped once and shared by the timer and the immediate path, so both report errors the same
    // way.
    const auto buscar = busqueda_protegida(campo, std::move(buscar_sin_proteger));
    auto* timer = new QTimer(campo);
    timer->setObjectName("busquedaTimer");
    timer->setSingleShot(true);
    timer->setInterval(PAUSA_BUSQUEDA_MS);
    QObject::connect(timer, &QTimer::timeout, campo, buscar);
    // Each change restarts the single-shot timer: keys typed 100 ms apart give one search, 250 ms
    // after the last one.
    QObject::connect(campo, &QLineEdit::textChanged, timer, [timer] { timer->start(); });
    const auto ahora = [timer, buscar] {
        // Stopping first keeps a pending typed search from running again right after this one.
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
    limitar_busqueda(r.buscar);
    r.buscar->setFixedWidth(ancho);
    r.boton = new BotonLegible(r.fila_w, "compacto", OpcionesBoton("Buscar").ancho(ancho_boton));
    r.boton->setObjectName("buscarButton");
    r.boton->setFixedWidth(ancho_boton);
    r.fila->addWidget(r.buscar);
    r.fila->addWidget(r.boton);
    // Widgets added to fila later land after this stretch, at the right.
    r.fila->addStretch(1);
    columna(area)->addWidget(r.fila_w);
    return r;
}

} // namespace quendal

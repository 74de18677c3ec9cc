#include "main/busqueda_diferida.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

namespace quendal {

QTimer* conectar_busqueda(QLineEdit* campo, QAbstractButton* boton, std::function<void()> buscar) {
    auto* timer = new QTimer(campo);
    timer->setObjectName("busquedaTimer");
    timer->setSingleShot(true);
    timer->setInterval(PAUSA_BUSQUEDA_MS);
    QObject::connect(timer, &QTimer::timeout, campo, buscar);
    QObject::connect(campo, &QLineEdit::textChanged, timer, [timer] { timer->start(); });
    const auto ahora = [timer, buscar] {
        timer->stop();
        buscar();
    };
    QObject::connect(campo, &QLineEdit::returnPressed, campo, ahora);
    if (boton)
        QObject::connect(boton, &QAbstractButton::clicked, campo, ahora);
    return timer;
}

} // namespace quendal

#include "ventanas_seguras/toplevel_seguro.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace quendal {

namespace {

int siguiente_id() {
    static int contador = 0;
    return ++contador;
}

} // namespace

ToplevelSeguro::ToplevelSeguro(QWidget* master, const QString& titulo)
    : QWidget(master ? master->window() : nullptr, Qt::Window | Qt::Dialog) {
    setWindowTitle(titulo);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

ToplevelSeguro::~ToplevelSeguro() {
    for (auto& [id, timer] : timers_)
        timer->stop();
}

int ToplevelSeguro::after(int ms, std::function<void()> accion) {
    const int id = siguiente_id();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    const bool registrar = accion && !cerrando_;
    connect(timer, &QTimer::timeout, this, [this, id, timer, accion = std::move(accion)] {
        timers_.erase(id);
        timer->deleteLater();
        if (accion)
            accion();
    });
    if (registrar)
        timers_[id] = timer;
    timer->start(ms);
    return id;
}

void ToplevelSeguro::after_cancel(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    QTimer* timer = it->second;
    timers_.erase(it);
    timer->stop();
    timer->deleteLater();
}

void ToplevelSeguro::destroy() {
    if (cerrando_)
        return;
    cerrando_ = true;
    for (auto& [id, timer] : timers_) {
        timer->stop();
        timer->deleteLater();
    }
    timers_.clear();
    hide();
    deleteLater();
}

void ToplevelSeguro::al_pedir_cierre(std::function<void()> manejador) {
    manejador_cierre_ = std::move(manejador);
}

void ToplevelSeguro::closeEvent(QCloseEvent* evento) {
    evento->ignore();
    if (cerrando_)
        return;
    if (manejador_cierre_)
        manejador_cierre_();
    else
        destroy();
}

void ToplevelSeguro::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        close(); // through closeEvent: the same path as the title-bar button
        return;
    }
    QWidget::keyPressEvent(evento);
}

bool sigue_abierta(const QWidget* ventana) {
    const auto* t = qobject_cast<const ToplevelSeguro*>(ventana);
    return ventana && (!t || !t->cerrando());
}

} // namespace quendal

#include "ventanas_seguras/toplevel_seguro.h"

#include "ventanas_seguras/dialogos.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace quendal {

namespace {

int siguiente_id() {
    static int contador = 0;
    return ++contador;
}

bool es_nota(const QWidget* w) {
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    return false;
}

// What a field shows, to tell whether the user changed it; nothing for a
// widget that takes no input.
std::optional<QString> valor_de(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly() ? std::nullopt : std::optional<QString>(e->text());
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->isReadOnly() ? std::nullopt : std::optional<QString>(t->toPlainText());
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly() ? std::nullopt : std::optional<QString>(t->toPlainText());
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return QString::number(c->currentIndex()) + QLatin1Char('\n') + c->currentText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return std::nullopt;
}

// A line field whose Enter the screen handles itself (its returnPressed is
// connected): the window must not act on the same key a second time.
// QObject::receivers is protected; a member pointer named through a subclass
// reads it on any line field.
struct LectorReceptores : QLineEdit {
    static bool tiene_enter_propio(const QLineEdit* e) {
        int (QObject::*receptores)(const char*) const = &LectorReceptores::receivers;
        return (e->*receptores)(SIGNAL(returnPressed())) > 0;
    }
};

bool enter_propio(const QWidget* w) {
    const auto* e = qobject_cast<const QLineEdit*>(w);
    return e && LectorReceptores::tiene_enter_propio(e);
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
    // The keyboard goes back to the window this one was opened over.
    const bool activa = isActiveWindow();
    hide();
    if (activa && parentWidget())
        parentWidget()->window()->activateWindow();
    deleteLater();
}

void ToplevelSeguro::cerrar_sin_preguntar() {
    sin_preguntar_ = true;
    close();
    sin_preguntar_ = false;
}

void ToplevelSeguro::al_pedir_cierre(std::function<void()> manejador) {
    manejador_cierre_ = std::move(manejador);
}

void ToplevelSeguro::closeEvent(QCloseEvent* evento) {
    evento->ignore();
    if (cerrando_)
        return;
    // The title-bar button asks as Escape does; the program's own closes
    // (the end of the session) do not.
    if (!sin_preguntar_ && !confirmar_descarte())
        return;
    if (manejador_cierre_)
        manejador_cierre_();
    else
        destroy();
}

void ToplevelSeguro::keyPressEvent(QKeyEvent* evento) {
    const auto modificadores = evento->modifiers() & ~Qt::KeypadModifier;
    if (evento->key() == Qt::Key_Escape && modificadores == Qt::NoModifier) {
        if (confirmar_descarte())
            cerrar_sin_preguntar(); // through closeEvent: the same path as the title-bar button
        return;
    }
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        modificadores == Qt::NoModifier) {
        if (pulsar_boton_con_foco(this))
            return;
        if (QWidget* foco = QApplication::focusWidget();
            foco && foco->window() == this && enter_propio(foco))
            return;
        if (pulsar_accion_principal())
            return;
    }
    QWidget::keyPressEvent(evento);
}

void ToplevelSeguro::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (preparada_)
        return;
    preparada_ = true;
    // Once the code that builds the window has returned.
    QTimer::singleShot(0, this, [this] { preparar_teclado(); });
}

void ToplevelSeguro::preparar_teclado() {
    if (cerrando_)
        return;
    // A field the building code focused before it was shown: the toolkit
    // marks it as its own focus child and applies the request only if nothing
    // else took the focus meanwhile.
    QWidget* pedido = nullptr;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this && w->isHidden() && w->focusWidget() == w && valor_de(w))
            pedido = w;
    // What the building code added after showing the window is shown now, as
    // the toolkit would do a moment later, and laid out: the fields can be
    // ordered and focused at once.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this && w->isHidden() &&
            !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->setVisible(true);
    if (layout())
        layout()->activate();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->window() != this)
            continue;
        // A scroll area is a frame, not a stop of the keyboard.
        if (qobject_cast<QScrollArea*>(w))
            w->setFocusPolicy(Qt::NoFocus);
        if (es_nota(w)) {
            if (auto* t = qobject_cast<QPlainTextEdit*>(w))
                t->setTabChangesFocus(true);
            if (auto* t = qobject_cast<QTextEdit*>(w))
                t->setTabChangesFocus(true);
            w->installEventFilter(this);
        }
    }
    // The field the code chose keeps the cursor; otherwise the first field.
    QWidget* elegido = pedido && pedido->isVisibleTo(this) ? pedido : focusWidget();
    if (elegido == pedido && elegido)
        enfocar(elegido, Qt::OtherFocusReason);
    if (!elegido || !elegido->isVisibleTo(this) || !valor_de(elegido)) {
        for (QWidget* w : orden_de_lectura())
            if (valor_de(w)) {
                enfocar(w, Qt::OtherFocusReason);
                break;
            }
    }
    // A window the program opens takes the keyboard.
    if (isVisible() && !isActiveWindow())
        activateWindow();
    // What the field holds is replaced by what is typed first.
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget()))
        e->selectAll();
    marcar_sin_cambios();
}

namespace {

// The nearest scroll area holding `w` inside `ventana`, or nullptr.
QScrollArea* marco_de(const QWidget* w, const QWidget* ventana) {
    for (QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (auto* s = qobject_cast<QScrollArea*>(p);
            s && s->widget() && s->widget()->isAncestorOf(w))
            return s;
    return nullptr;
}

// Reading order of `paradas`: rows top to bottom (a widget whose middle lies
// within the height of the row's first one shares its row), each left to right.
void ordenar_lectura(std::vector<std::pair<QWidget*, QRect>>& paradas) {
    std::stable_sort(paradas.begin(), paradas.end(),
                     [](const auto& a, const auto& b) { return a.second.top() < b.second.top(); });
    for (std::size_t i = 0; i < paradas.size();) {
        const QRect primero = paradas[i].second;
        std::size_t fin = i + 1;
        while (fin < paradas.size() && paradas[fin].second.center().y() <= primero.bottom())
            ++fin;
        std::stable_sort(
            paradas.begin() + static_cast<std::ptrdiff_t>(i),
            paradas.begin() + static_cast<std::ptrdiff_t>(fin),
            [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
        i = fin;
    }
}

} // namespace

std::vector<QWidget*> ToplevelSeguro::orden_de_lectura() const {
    // Stops grouped by the scroll area that holds them (nullptr: the window).
    QHash<QScrollArea*, std::vector<QWidget*>> por_marco;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->window() != this || !w->isVisibleTo(this) || !w->isEnabled() || w->focusProxy() ||
            (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || qobject_cast<QScrollArea*>(w))
            continue;
        por_marco[marco_de(w, this)].push_back(w);
    }
    // A scroll area reads as one block where it stands, its content in its own
    // coordinates (what is scrolled away keeps its place in the order).
    std::vector<QWidget*> orden;
    const std::function<void(QScrollArea*)> leer = [&](QScrollArea* marco) {
        const QWidget* base = marco ? marco->widget() : this;
        std::vector<std::pair<QWidget*, QRect>> paradas;
        for (QWidget* w : por_marco.value(marco))
            paradas.emplace_back(w, QRect(w->mapTo(base, QPoint(0, 0)), w->size()));
        for (auto it = por_marco.cbegin(); it != por_marco.cend(); ++it)
            if (it.key() && marco_de(it.key(), this) == marco)
                paradas.emplace_back(it.key(),
                                     QRect(it.key()->mapTo(base, QPoint(0, 0)), it.key()->size()));
        ordenar_lectura(paradas);
        for (const auto& [w, r] : paradas) {
            if (auto* s = qobject_cast<QScrollArea*>(w))
                leer(s);
            else
                orden.push_back(w);
        }
    };
    leer(nullptr);
    return orden;
}

bool ToplevelSeguro::focusNextPrevChild(bool siguiente) {
    const std::vector<QWidget*> orden = orden_de_lectura();
    if (orden.empty())
        return QWidget::focusNextPrevChild(siguiente);
    // The stop that holds the focus: the focused widget or the stop it is part of.
    std::ptrdiff_t actual = -1;
    for (QWidget* w = QApplication::focusWidget(); w && w != this && actual < 0;
         w = w->parentWidget()) {
        const auto it = std::find(orden.begin(), orden.end(), w);
        if (it != orden.end())
            actual = it - orden.begin();
    }
    const auto n = static_cast<std::ptrdiff_t>(orden.size());
    const std::ptrdiff_t proximo =
        actual < 0 ? (siguiente ? 0 : n - 1) : (actual + (siguiente ? 1 : n - 1)) % n;
    enfocar(orden[static_cast<std::size_t>(proximo)],
            siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ToplevelSeguro::enfocar(QWidget* w, Qt::FocusReason razon) {
    w->setFocus(razon);
    for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
        if (auto* s = qobject_cast<QScrollArea*>(p);
            s && s->widget() && s->widget()->isAncestorOf(w))
            s->ensureWidgetVisible(w);
}

bool ToplevelSeguro::eventFilter(QObject* objeto, QEvent* evento) {
    auto* nota = qobject_cast<QWidget*>(objeto);
    if (evento->type() != QEvent::KeyPress || !nota || !es_nota(nota))
        return QWidget::eventFilter(objeto, evento);
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
    const auto escribir = [nota](const QString& texto) {
        if (auto* t = qobject_cast<QPlainTextEdit*>(nota))
            t->insertPlainText(texto);
        else if (auto* t2 = qobject_cast<QTextEdit*>(nota))
            t2->insertPlainText(texto);
    };
    if (tecla->key() == Qt::Key_Tab && modificadores == Qt::ControlModifier) {
        escribir(QStringLiteral("\t"));
        return true;
    }
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        if (modificadores == Qt::ShiftModifier) {
            escribir(QStringLiteral("\n"));
            return true;
        }
        if (modificadores == Qt::NoModifier && pulsar_accion_principal())
            return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void ToplevelSeguro::set_accion_principal(QAbstractButton* boton) {
    accion_principal_ = boton;
}

bool ToplevelSeguro::pulsar_accion_principal() {
    if (!accion_principal_ || !accion_principal_->isVisible() || !accion_principal_->isEnabled())
        return false;
    accion_principal_->click();
    return true;
}

void ToplevelSeguro::marcar_sin_cambios() {
    valores_iniciales_.clear();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this)
            if (const auto v = valor_de(w))
                valores_iniciales_.insert(w, *v);
    cambio_marcado_ = false;
    instantanea_ = true;
}

bool ToplevelSeguro::datos_cargados() const {
    if (cambio_marcado_)
        return true;
    if (!instantanea_)
        return false;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->window() != this)
            continue;
        const auto v = valor_de(w);
        if (!v)
            continue;
        const auto it = valores_iniciales_.constFind(w);
        if (it != valores_iniciales_.constEnd()
                ? *it != *v
                : (qobject_cast<QLineEdit*>(w) || es_nota(w)) && !v->isEmpty())
            return true;
    }
    return false;
}

bool ToplevelSeguro::confirmar_descarte() {
    if (!datos_cargados())
        return true;
    return dialogos().preguntar_si_no(this, QStringLiteral("Datos sin guardar"),
                                      QStringLiteral("¿Descartar los datos cargados?"),
                                      Respuesta::no);
}

bool pulsar_boton_con_foco(QWidget* ventana) {
    auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!b || b->window() != ventana || b->isCheckable())
        return false;
    if (b->isEnabled())
        b->click();
    return true;
}

bool sigue_abierta(const QWidget* ventana) {
    const auto* t = qobject_cast<const ToplevelSeguro*>(ventana);
    return ventana && (!t || !t->cerrando());
}

} // namespace quendal

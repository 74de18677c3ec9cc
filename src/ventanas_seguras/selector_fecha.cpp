/*
 * Builds a labelled date field: a read-only entry, a calendar button and, when optional, a clear
 * button. The date lives in fecha_. set_fecha is where both the calendar's callback and limpiar
 * change it. Each change rewrites the entry through refrescar and emits fecha_cambiada.
 */
#include "ventanas_seguras/selector_fecha.h"

#include "botones_legibles/boton_legible.h"
#include "ventanas_seguras/calendario_popup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quendal {

SelectorFecha::SelectorFecha(QWidget* master, const QString& texto,
                             std::optional<Fecha> fecha_inicial, bool opcional)
    : QWidget(master), fecha_(fecha_inicial), opcional_(opcional) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(new QLabel(texto, this));
    auto* fila = new QHBoxLayout;
    entrada_ = new QLineEdit(this);
    entrada_->setObjectName("fechaLineEdit");
    // Read-only, so the date changes only through the calendar or the clear button, and the entry
    // always matches fecha_.
    entrada_->setReadOnly(true);
    entrada_->setMinimumHeight(32);
    fila->addWidget(entrada_, 1);
    auto* abrir = new BotonLegible(this, "compacto", OpcionesBoton("📅").ancho(44));
    abrir->setObjectName("calendarioButton");
    connect(abrir, &QPushButton::clicked, this, [this] { abrir_calendario(); });
    fila->addWidget(abrir);
    if (opcional_) {
        auto* borrar = new BotonLegible(this, "compacto",
                                        OpcionesBoton("✕").ancho(40).colores("#4b5563", "#606a78"));
        borrar->setObjectName("limpiarFechaButton");
        connect(borrar, &QPushButton::clicked, this, [this] { limpiar(); });
        fila->addWidget(borrar);
    }
    v->addLayout(fila);
    // Fills the entry directly, so building the widget does not emit fecha_cambiada.
    refrescar();
}

void SelectorFecha::abrir_calendario() {
    // calendario_ is a QPointer, so it becomes null once the popup is deleted. Each press opens a
    // new popup, and only the newest is tracked.
    calendario_ =
        new CalendarioPopup(this, fecha_.value_or(hoy()), [this](const Fecha& f) { set_fecha(f); });
}

void SelectorFecha::set_fecha(const std::optional<Fecha>& fecha) {
    fecha_ = fecha;
    refrescar();
    emit fecha_cambiada();
}

std::optional<std::string> SelectorFecha::get_db() const {
    if (!fecha_)
        return std::nullopt;
    return a_db(*fecha_);
}

void SelectorFecha::limpiar() {
    set_fecha(std::nullopt);
}

QString SelectorFecha::texto_mostrado() const {
    return entrada_->text();
}

void SelectorFecha::refrescar() {
    entrada_->setText(fecha_ ? QString::fromStdString(a_mostrar(*fecha_))
                             : QStringLiteral("Sin fecha"));
}

} // namespace quendal

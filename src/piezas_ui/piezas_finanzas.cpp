/*
 * Builds the small widgets and text conversions that the finance pages share. Labels, rows and
 * cards are appended to the column layout of `padre` as soon as they are made. Buttons are left
 * for the caller to place, for example with `en_fila` into a row that `fila` built. Each row keeps
 * a stretch as its last item, so `en_fila` must only be given widgets that come from `fila`.
 * `buscar_con_pausa` connects a line edit to a one-shot timer, so a search runs after a pause in
 * typing, or at once on Enter.
 */
#include "piezas_ui/piezas_finanzas.h"

#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/busqueda_diferida.h"
#include "piezas_ui/etiqueta_envuelta.h"
#include "utils/fechas.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace quendal {

QString plata(std::int64_t centavos) {
    return q(pesos(centavos));
}

QString fecha_visible(const std::string& fecha) {
    return q(desde_db(fecha));
}

QStringList metodos_pago() {
    QStringList lista;
    // The list keeps the order of `FinanzasService::METODOS`, so a combo box filled from it shows
    // the methods in that same order.
    for (const auto& m : FinanzasService::METODOS)
        lista << q(m);
    return lista;
}

QLabel* texto(QWidget* padre, const QString& contenido, int size, bool negrita,
              const QString& nombre, bool envolver) {
    auto* l = new EtiquetaEnvuelta(contenido, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(envolver);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (!nombre.isEmpty())
        l->setObjectName(nombre);
    // The label goes below whatever was appended to the column before it. The returned pointer
    // lets a caller change the text afterwards.
    columna(padre)->addWidget(l);
    return l;
}

BotonLegible* boton(QWidget* padre, const OpcionesBoton& opciones, const QString& nombre,
                    std::function<void()> accion) {
    auto* b = new BotonLegible(padre, "compacto", opciones);
    b->setObjectName(nombre);
    // The lambda owns the moved action and is parented to the button, so the action is released
    // when the button is destroyed.
    QObject::connect(b, &QPushButton::clicked, b, [accion = std::move(accion)] { accion(); });
    return b;
}

QString origen_visible(const std::string& origen) {
    if (origen == "ESCRITORIO")
        return QStringLiteral("Escritorio");
    if (origen == "MOVIL")
        return QStringLiteral("Panel celular");
    if (origen == "LOCAL")
        return QStringLiteral("Local");
    // Any other non-empty code is shown as it was stored. An empty one shows "-".
    return origen.empty() ? QStringLiteral("-") : q(origen);
}

QWidget* fila(QWidget* padre) {
    auto* w = new QWidget(padre);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    // The stretch goes in first and stays last, because `en_fila` inserts before it. After two
    // calls the layout holds [w1, w2, stretch], so widgets line up at the left in the order they
    // were added.
    l->addStretch(1);
    columna(padre)->addWidget(w);
    return w;
}

void en_fila(QWidget* f, QWidget* w) {
    // The static_cast relies on `f` coming from `fila()`, whose layout is a QHBoxLayout.
    auto* l = static_cast<QHBoxLayout*>(f->layout());
    l->insertWidget(l->count() - 1, w); // before the closing stretch
}

QWidget* tarjeta(QWidget* padre, const QString& titulo, const QString& valor,
                 const QString& nombre) {
    auto* card = new QFrame(padre);
    card->setObjectName(nombre + "Frame");
    // The selector names this frame by its object name. That way the dark background and rounded
    // corners apply only to the card, and not to the QLabels inside it, which are QFrames too.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #262626; border-radius: "
                                       "10px; }")
                            .arg(card->objectName()));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(4);
    auto* t = new QLabel(titulo, card);
    t->setFont(fuente(13));
    t->setStyleSheet("color: #c8c8c8;");
    auto* v = new QLabel(valor, card);
    v->setFont(fuente(19, true));
    // The value label gets a name, so a page can look it up with findChild and update the figure
    // in place.
    v->setObjectName(nombre + "Label");
    col->addWidget(t);
    col->addWidget(v);
    return card;
}

void columna_elastica(ArbolHotel* arbol, const QString& clave) {
    const int c = arbol->columna(clave);
    // A negative index from `ArbolHotel::columna` leaves the header as it was.
    if (c < 0)
        return;
    // Stretch-last is switched off, so that only column `c` takes the spare width instead of
    // sharing it with the last section.
    arbol->header()->setStretchLastSection(false);
    arbol->header()->setSectionResizeMode(c, QHeaderView::Stretch);
}

void a_todo_lo_ancho(QPushButton* b) {
    b->setMinimumWidth(0);
    b->setMaximumWidth(QWIDGETSIZE_MAX);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void enter_acciona(QWidget* ventana, QPushButton* accion) {
    // findChildren searches every level below `ventana`, but only line edits that exist at this
    // moment get connected. Entries added later do not press the button.
    for (QLineEdit* e : ventana->findChildren<QLineEdit*>())
        QObject::connect(e, &QLineEdit::returnPressed, accion, [accion] { accion->click(); });
}

void buscar_con_pausa(QLineEdit* entrada, std::function<void()> buscar_sin_proteger) {
    limitar_busqueda(entrada);
    const auto buscar = busqueda_protegida(entrada, std::move(buscar_sin_proteger));
    auto* espera = new QTimer(entrada);
    espera->setSingleShot(true);
    // Each `textChanged` restarts the one-shot timer. Typing "abc" with keys 100 ms apart
    // therefore runs a single search, 250 ms after the "c".
    espera->setInterval(250);
    QObject::connect(espera, &QTimer::timeout, entrada, buscar);
    QObject::connect(entrada, &QLineEdit::textChanged, espera, [espera] { espera->start(); });
    // Enter stops the pending wait first. Otherwise the same text would be searched twice: once
    // now and once when the timer runs out.
    QObject::connect(entrada, &QLineEdit::returnPressed, entrada, [espera, buscar] {
        espera->stop();
        buscar();
    });
}

} // namespace quendal

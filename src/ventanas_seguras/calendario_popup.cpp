/*
 * A modal popup that shows one month as a grid of day buttons. Choosing a day or "Hoy" passes that
 * date to the callback and then destroys the popup. The constructor takes the month and year of
 * the initial date, or of today, and draws. The arrows change mes_ and anio_ and call dibujar,
 * which rebuilds the whole content each time. Today's button has its own colours and object name,
 * and botones_dias finds the day buttons by those names.
 */
#include "ventanas_seguras/calendario_popup.h"

#include "botones_legibles/boton_legible.h"
#include "ventanas_seguras/estilo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quendal {

namespace {

using namespace std::chrono;

// Days before the first of the month in a Monday-first week (0 to 6).
int hueco_inicial(int anio, int mes) {
    const weekday wd{sys_days{year{anio} / month{static_cast<unsigned>(mes)} / day{1}}};
    // iso_encoding gives Monday 1 through Sunday 7, so a month starting on a Sunday leaves 6 empty
    // cells.
    return static_cast<int>(wd.iso_encoding()) - 1;
}

int dias_del_mes(int anio, int mes) {
    // year_month_day_last takes leap years into account: February 2024 gives 29.
    const year_month_day_last fin{year{anio} / month{static_cast<unsigned>(mes)} / last};
    return static_cast<int>(static_cast<unsigned>(fin.day()));
}

} // namespace

CalendarioPopup::CalendarioPopup(QWidget* master, std::optional<Fecha> fecha_inicial,
                                 std::function<void(const Fecha&)> al_seleccionar)
    : ToplevelSeguro(master, QStringLiteral("Seleccionar fecha")),
      al_seleccionar_(std::move(al_seleccionar)) {
    const Fecha inicio = fecha_inicial.value_or(hoy());
    mes_ = static_cast<int>(static_cast<unsigned>(inicio.month()));
    anio_ = static_cast<int>(inicio.year());
    setFixedSize(430, 390);
    setWindowModality(Qt::ApplicationModal);
    // The layout set on this is the one dibujar reaches through layout().
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    dibujar();
    show();
    raise();
    activateWindow();
}

QString CalendarioPopup::encabezado() const {
    // MESES is indexed by mes_ - 1; the arrow handlers keep mes_ within 1 to 12.
    return QString::fromUtf8(MESES[static_cast<std::size_t>(mes_ - 1)]) + ' ' +
           QString::number(anio_);
}

void CalendarioPopup::mes_anterior() {
    // Going back from January gives December of the year before; mes_siguiente wraps the same way
    // forward.
    if (--mes_ < 1) {
        mes_ = 12;
        --anio_;
    }
    dibujar();
}

void CalendarioPopup::mes_siguiente() {
    if (++mes_ > 12) {
        mes_ = 1;
        ++anio_;
    }
    dibujar();
}

void CalendarioPopup::elegir_dia(int dia) {
    // `dia` comes from a button numbered 1 to dias_del_mes, so the date is valid.
    elegir(Fecha{std::chrono::year{anio_}, std::chrono::month{static_cast<unsigned>(mes_)},
                 std::chrono::day{static_cast<unsigned>(dia)}});
}

void CalendarioPopup::elegir_hoy() {
    elegir(hoy());
}

QList<BotonLegible*> CalendarioPopup::botones_dias() const {
    QList<BotonLegible*> r;
    // findChildren searches recursively; only buttons named by dibujar as a day or today are kept.
    for (auto* b : contenido_->findChildren<BotonLegible*>())
        if (b->objectName() == "diaButton" || b->objectName() == "hoyDiaButton")
            r << b;
    return r;
}

void CalendarioPopup::elegir(const Fecha& fecha) {
    // The callback is optional; the popup is destroyed whether or not it is set.
    if (al_seleccionar_)
        al_seleccionar_(fecha);
    destroy();
}

void CalendarioPopup::dibujar() {
    // The old content may hold the button being clicked: delete it later.
    if (contenido_) {
        contenido_->hide();
        // Taking it out of the layout lets the new content fill its place at once.
        layout()->removeWidget(contenido_);
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(this);
    layout()->addWidget(contenido_);
    auto* v = new QVBoxLayout(contenido_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto* cabecera = new QHBoxLayout;
    auto* atras = new BotonLegible(contenido_, "compacto", OpcionesBoton("◀").ancho(44));
    atras->setObjectName("mesAnteriorButton");
    connect(atras, &QPushButton::clicked, this, [this] { mes_anterior(); });
    auto* titulo = new QLabel(encabezado(), contenido_);
    titulo->setObjectName("mesLabel");
    titulo->setFont(fuente(18, true));
    titulo->setAlignment(Qt::AlignCenter);
    auto* adelante = new BotonLegible(contenido_, "compacto", OpcionesBoton("▶").ancho(44));
    adelante->setObjectName("mesSiguienteButton");
    connect(adelante, &QPushButton::clicked, this, [this] { mes_siguiente(); });
    cabecera->addWidget(atras);
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(adelante);
    v->addLayout(cabecera);

    auto* grilla = new QGridLayout;
    grilla->setSpacing(3);
    for (int c = 0; c < 7; ++c) {
        auto* dia = new QLabel(QString::fromUtf8(DIAS[static_cast<std::size_t>(c)]), contenido_);
        dia->setFont(fuente(13, true));
        dia->setAlignment(Qt::AlignCenter);
        grilla->addWidget(dia, 0, c);
        grilla->setColumnStretch(c, 1);
    }
    // Today is read on every draw, so the highlight follows the clock.
    const Fecha h = hoy();
    const bool mes_de_hoy = static_cast<int>(h.year()) == anio_ &&
                            static_cast<int>(static_cast<unsigned>(h.month())) == mes_;
    const int dia_hoy = static_cast<int>(static_cast<unsigned>(h.day()));
    const int hueco = hueco_inicial(anio_, mes_);
    for (int d = 1; d <= dias_del_mes(anio_, mes_); ++d) {
        const bool es_hoy = mes_de_hoy && d == dia_hoy;
        auto* b = new BotonLegible(
            contenido_, "compacto",
            OpcionesBoton(QString::number(d))
                .alto(40)
                .colores(es_hoy ? "#2563eb" : "#2b2b2b", es_hoy ? "#1d4ed8" : "#3a3a3a"));
        b->setObjectName(es_hoy ? "hoyDiaButton" : "diaButton");
        b->setMinimumWidth(40);
        connect(b, &QPushButton::clicked, this, [this, d] { elegir_dia(d); });
        // Row 0 holds the weekday names. With hueco 2, day 1 goes to row 1, column 2, and day 6 is
        // cell 7, which is row 2, column 0.
        const int celda = hueco + d - 1;
        grilla->addWidget(b, 1 + celda / 7, celda % 7);
    }
    v->addLayout(grilla);
    v->addStretch(1);

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    // "Hoy" picks today even while another month is shown.
    auto* boton_hoy = new BotonLegible(contenido_, "compacto", OpcionesBoton("Hoy").ancho(90));
    boton_hoy->setObjectName("hoyButton");
    connect(boton_hoy, &QPushButton::clicked, this, [this] { elegir_hoy(); });
    pie->addWidget(boton_hoy);
    v->addLayout(pie);
}

} // namespace quendal

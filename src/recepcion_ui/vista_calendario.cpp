/*
 * Draws the occupancy calendar as a scrollable grid: one row per room, grouped under floor bands,
 * and one column per day from `desde` up to, but not including, `hasta`. `mostrar` rebuilds the
 * list of day strings (`fechas_`) and the vertical layout (`lineas_`, with floor bands marked by
 * `fila` -1), restores the previous selection when it can, and resizes the scroll bars. Painting,
 * hit testing, tooltips and keyboard moves all convert between pixels and row/day through `x_de`,
 * `ancho_dia`, the line offsets and the scroll values. A double click or Enter hands the cell to
 * the `al_activar` callback, if one is set.
 */
#include "recepcion_ui/vista_calendario.h"

#include "finanzas/importes.h"
#include "piezas_ui/aspecto_estado.h"
#include "utils/fechas.h"
#include "ventanas_seguras/estilo.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Days of the week from Sunday, as the grid's heading shows them.
constexpr const char* DIAS_SEMANA[] = {"Do", "Lu", "Ma", "Mi", "Ju", "Vi", "Sá"};

constexpr const char* FONDO = "#1b1b1b";
constexpr const char* CELDA = "#1f1f1f";
constexpr const char* CELDA_FINDE = "#262b33";
constexpr const char* CELDA_HOY = "#1c2f42";
constexpr const char* LINEA = "#2e2e2e";
constexpr const char* BANDA_PISO = "#2a2a2a";
constexpr const char* COLOR_FINALIZADA = "#52525b";
constexpr const char* COLOR_HOY = "#1f6aa5";
constexpr const char* COLOR_SELECCION = "#facc15";
constexpr const char* COLOR_MARCA = "#d4d4d8";
// The widest a day mark is drawn, and the gap between two marks of one day.
constexpr int ANCHO_MARCA = 26;
constexpr int ENTRE_MARCAS = 2;
// A bar's text keeps 6 pixels free at its left and 4 at its right.
constexpr int MARGENES_TEXTO = 10;

// `c_encoding` numbers Sunday as 0 through Saturday as 6, which matches the order of
// `DIAS_SEMANA`.
unsigned dia_semana(const std::string& fecha) {
    return std::chrono::weekday(std::chrono::sys_days(fecha_desde_db(fecha))).c_encoding();
}

bool fin_de_semana(const std::string& fecha) {
    const unsigned d = dia_semana(fecha);
    return d == 0 || d == 6;
}

// Hatching of a blocked stretch: grey lines on a dark ground.
void rayado(QPainter& p, const QRect& r, const QColor& linea) {
    // A solid ground goes down first, then a diagonal line pattern in `linea` is painted over it.
    p.fillRect(r, QColor("#2b2f36"));
    p.fillRect(r, QBrush(linea, Qt::BDiagPattern));
}

} // namespace

// Strong focus lets the view receive arrow and Enter keys. Mouse tracking gives the viewport move
// events without a button held. One scroll step is one minimum day width horizontally and one row
// vertically.
VistaCalendario::VistaCalendario(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(ANCHO_MINIMO_DIA);
    verticalScrollBar()->setSingleStep(ALTO_FILA);
}

void VistaCalendario::mostrar(CalendarioOcupacion datos, std::string hoy) {
    // The selection is read before the data is replaced, because `seleccionada` reads `datos_` and
    // `fechas_`.
    const auto antes = seleccionada();
    datos_ = std::move(datos);
    hoy_ = std::move(hoy);
    fechas_.clear();
    // The loop compares the stored date strings directly, so they must order the same way as the
    // dates they hold. `hasta` itself gets no column.
    for (std::string d = datos_.desde; d < datos_.hasta; d = sumar_dias(d, 1))
        fechas_.push_back(d);
    lineas_.clear();
    int y = 0;
    for (int i = 0; i < static_cast<int>(datos_.filas.size()); ++i) {
        const std::string& piso = datos_.filas[static_cast<std::size_t>(i)].habitacion.piso;
        // A floor band goes before the first row and wherever the floor differs from the previous
        // row's. For floors 1, 1, 2 the lines are: band at y 0, room at `ALTO_PISO`, room at
        // `ALTO_PISO + ALTO_FILA`, then a second band and the third room.
        if (i == 0 || datos_.filas[static_cast<std::size_t>(i - 1)].habitacion.piso != piso) {
            lineas_.push_back({QStringLiteral("Piso ") + q(piso), -1, y});
            y += ALTO_PISO;
        }
        lineas_.push_back({{}, i, y});
        y += ALTO_FILA;
    }
    fila_sel_ = dia_sel_ = -1;
    // If the old room or date is gone, and there are rows, the selection falls back to the first
    // row on today's column, or on the first day when today is outside the range.
    if (!(antes && seleccionar(antes->habitacion_id, antes->fecha)) && !datos_.filas.empty()) {
        fila_sel_ = 0;
        const auto it = std::find(fechas_.begin(), fechas_.end(), hoy_);
        dia_sel_ = it == fechas_.end() ? 0 : static_cast<int>(it - fechas_.begin());
    }
    actualizar_barras();
    asegurar_visible();
    viewport()->update();
}

int VistaCalendario::dias() const {
    return static_cast<int>(fechas_.size());
}

// The width past the header is shared equally among the days, but never drops below
// `ANCHO_MINIMO_DIA`. For example, 700 pixels and 10 days give 70 pixels per day unless the
// minimum is larger.
int VistaCalendario::ancho_dia() const {
    if (dias() == 0)
        return ANCHO_MINIMO_DIA;
    return std::max(ANCHO_MINIMO_DIA, (viewport()->width() - ANCHO_CABECERA) / dias());
}

int VistaCalendario::alto_total() const {
    // The last line is always a room row, because a band is only added just before a row.
    return lineas_.empty() ? 0 : lineas_.back().y + ALTO_FILA;
}

void VistaCalendario::actualizar_barras() {
    const int ancho_visible = viewport()->width() - ANCHO_CABECERA;
    const int alto_visible = viewport()->height() - ALTO_ENCABEZADO;
    // The ranges stop scrolling once the last day or row reaches the edge, and they collapse to 0
    // when everything fits. The page steps are at least 1 even before the widget has a size.
    horizontalScrollBar()->setRange(0, std::max(0, dias() * ancho_dia() - ancho_visible));
    horizontalScrollBar()->setPageStep(std::max(1, ancho_visible));
    verticalScrollBar()->setRange(0, std::max(0, alto_total() - alto_visible));
    verticalScrollBar()->setPageStep(std::max(1, alto_visible));
}

// A linear search for the line that holds a given data row. It returns -1 when no line does, for
// example for `fila` -1.
int VistaCalendario::linea_de_fila(int fila) const {
    for (std::size_t i = 0; i < lineas_.size(); ++i)
        if (lineas_[i].fila == fila)
            return static_cast<int>(i);
    return -1;
}

// Builds the cell for a row and day. A reservation covers its first day but not its `hasta` day,
// while a block also covers its `fecha_hasta` day and runs open-ended without one. When bars
// overlap, the last match in the list wins. Every mark starting on that date is collected.
std::optional<VistaCalendario::Celda> VistaCalendario::celda(int fila, int dia) const {
    if (fila < 0 || fila >= static_cast<int>(datos_.filas.size()) || dia < 0 || dia >= dias())
        return std::nullopt;
    const FilaCalendario& f = datos_.filas[static_cast<std::size_t>(fila)];
    Celda c{f.habitacion.id, fechas_[static_cast<std::size_t>(dia)], nullptr, nullptr, {}, nullptr};
    for (const auto& b : f.reservas)
        if (b.desde <= c.fecha && c.fecha < b.hasta)
            c.reserva = &b;
    for (const auto& b : f.fuera_servicio)
        if (b.fecha_desde <= c.fecha && (!b.fecha_hasta || c.fecha <= *b.fecha_hasta))
            c.bloqueo = &b;
    for (const auto& m : f.marcas_dia)
        if (m.desde == c.fecha)
            c.marcas.push_back(&m);
    return c;
}

int VistaCalendario::x_de(int dia) const {
    // The result is in viewport coordinates, so it can be negative or past the width when a day is
    // scrolled out of view.
    return ANCHO_CABECERA + dia * ancho_dia() - horizontalScrollBar()->value();
}

int VistaCalendario::dia_de(const std::string& fecha) const {
    // `lower_bound` gives 0 for a date before the range and `dias()` for one after it. Bars that
    // start or end outside the range are therefore cut back to the visible days.
    return static_cast<int>(std::lower_bound(fechas_.begin(), fechas_.end(), fecha) -
                            fechas_.begin());
}

// Lists the rectangles, in viewport coordinates, of a room line's bars and day marks. A floor band
// gets an empty list.
std::vector<VistaCalendario::Dibujo> VistaCalendario::dibujos_de_linea(const Linea& l) const {
    std::vector<Dibujo> r;
    if (l.fila < 0)
        return r;
    const FilaCalendario& f = datos_.filas[static_cast<std::size_t>(l.fila)];
    const int y = ALTO_ENCABEZADO + l.y - verticalScrollBar()->value();
    const int ad = ancho_dia();
    const QFontMetrics medidas(fuente_barra());
    for (const auto& b : f.reservas) {
        const int d0 = dia_de(b.desde);
        const int d1 = dia_de(b.hasta);
        // Bars are inset 2 pixels on each side: 3 nights with 60-pixel days make a bar 176 pixels
        // wide.
        const QRect zona(x_de(d0) + 2, y + MARGEN_BARRA, (d1 - d0) * ad - 4, ALTO_BARRA);
        r.push_back({&b, zona, false, texto_barra(b, medidas, zona.width() - MARGENES_TEXTO)});
    }
    // The marks of one day side by side, centred in its cell, under the bars.
    const int y_marca = y + MARGEN_BARRA + ALTO_BARRA + 3;
    for (std::size_t i = 0; i < f.marcas_dia.size();) {
        std::size_t fin = i;
        // Only consecutive marks that share a `desde` form one group, so the marks of one day must
        // sit next to each other in `marcas_dia` to be spaced together.
        while (fin < f.marcas_dia.size() && f.marcas_dia[fin].desde == f.marcas_dia[i].desde)
            ++fin;
        const int n = static_cast<int>(fin - i);
        // Example: 60-pixel days with 2 marks give (60 − 8 − 2) / 2 = 25 pixels each, below
        // `ANCHO_MARCA`. The two marks then total 52 pixels, so they start 4 pixels into the cell.
        const int ancho = std::max(2, std::min(ANCHO_MARCA, (ad - 8 - ENTRE_MARCAS * (n - 1)) / n));
        const int total = n * ancho + ENTRE_MARCAS * (n - 1);
        const int x0 = x_de(dia_de(f.marcas_dia[i].desde)) + (ad - total) / 2;
        for (int k = 0; k < n; ++k)
            r.push_back({&f.marcas_dia[i + static_cast<std::size_t>(k)],
                         QRect(x0 + k * (ancho + ENTRE_MARCAS), y_marca, ancho, ALTO_MARCA),
                         true,
                         {}});
        i = fin;
    }
    return r;
}

// Returns the drawings of a room's line, or nothing when that room is not shown.
std::vector<VistaCalendario::Dibujo> VistaCalendario::dibujos(std::int64_t habitacion_id) const {
    for (const auto& l : lineas_)
        if (l.fila >= 0 &&
            datos_.filas[static_cast<std::size_t>(l.fila)].habitacion.id == habitacion_id)
            return dibujos_de_linea(l);
    return {};
}

std::optional<VistaCalendario::Celda> VistaCalendario::seleccionada() const {
    return celda(fila_sel_, dia_sel_);
}

// Selects a room and date only when both are present. Otherwise the selection is left untouched
// and it returns false. On success it scrolls the cell into view and repaints.
bool VistaCalendario::seleccionar(std::int64_t habitacion_id, const std::string& fecha) {
    const auto d = std::find(fechas_.begin(), fechas_.end(), fecha);
    for (std::size_t i = 0; i < datos_.filas.size() && d != fechas_.end(); ++i)
        if (datos_.filas[i].habitacion.id == habitacion_id) {
            fila_sel_ = static_cast<int>(i);
            dia_sel_ = static_cast<int>(d - fechas_.begin());
            asegurar_visible();
            viewport()->update();
            return true;
        }
    return false;
}

// Turns a viewport point into a cell by adding the scroll values. The header areas, the floor
// bands and days past the last give nothing. A mark is matched against the unshifted point,
// because the mark rectangles are already in viewport coordinates.
std::optional<VistaCalendario::Celda> VistaCalendario::celda_en(const QPoint& punto) const {
    if (punto.x() < ANCHO_CABECERA || punto.y() < ALTO_ENCABEZADO)
        return std::nullopt;
    const int x = punto.x() - ANCHO_CABECERA + horizontalScrollBar()->value();
    const int y = punto.y() - ALTO_ENCABEZADO + verticalScrollBar()->value();
    for (const auto& l : lineas_)
        if (l.fila >= 0 && y >= l.y && y < l.y + ALTO_FILA) {
            auto c = celda(l.fila, x / ancho_dia());
            if (c)
                for (const auto& d : dibujos_de_linea(l))
                    if (d.marca && d.zona.contains(punto))
                        c->marca = d.estadia;
            return c;
        }
    return std::nullopt;
}

// Returns the horizontal centre of the day and the vertical centre of the bar band, in viewport
// coordinates. It gives nothing for a date outside the range or for a room that is not shown.
std::optional<QPoint> VistaCalendario::centro_de(std::int64_t habitacion_id,
                                                 const std::string& fecha) const {
    const auto d = std::find(fechas_.begin(), fechas_.end(), fecha);
    if (d == fechas_.end())
        return std::nullopt;
    for (const auto& l : lineas_)
        if (l.fila >= 0 &&
            datos_.filas[static_cast<std::size_t>(l.fila)].habitacion.id == habitacion_id)
            return QPoint(x_de(static_cast<int>(d - fechas_.begin())) + ancho_dia() / 2,
                          ALTO_ENCABEZADO + l.y + MARGEN_BARRA + ALTO_BARRA / 2 -
                              verticalScrollBar()->value());
    return std::nullopt;
}

// A bar in the CHECK-IN state gets the occupied colour, and a finished bar gets grey. Any other
// bar is coloured by the days left until arrival: 0 or fewer mean today, 2 counts as near, and 5
// as future.
QString VistaCalendario::color_barra(const BarraCalendario& b, const std::string& hoy) {
    if (b.estado == "CHECK-IN")
        return color_estado(estado_dia::OCUPADA);
    if (b.estado == "FINALIZADA")
        return QString::fromUtf8(COLOR_FINALIZADA);
    // A booking awaiting its guest: today (or overdue), within 3 days, later.
    const int faltan = dias_entre(hoy, b.fecha_entrada);
    if (faltan <= 0)
        return color_estado(estado_dia::RESERVADA_HOY);
    if (faltan <= 3)
        return color_estado(estado_dia::RESERVA_CERCANA);
    return color_estado(estado_dia::RESERVADA_FUTURA);
}

QString VistaCalendario::color_marca() {
    return QString::fromUtf8(COLOR_MARCA);
}

QFont VistaCalendario::fuente_barra() {
    return fuente(12, true);
}

// Returns the surname if it fits, otherwise initials such as "J.P.", otherwise nothing, so a bar
// never shows a cut word. An empty name part contributes no initial.
QString VistaCalendario::texto_barra(const BarraCalendario& b, const QFontMetrics& medidas,
                                     int ancho) {
    const QString apellido = q(b.apellido).trimmed();
    QString iniciales;
    for (const QString& parte : {q(b.nombre).trimmed(), apellido})
        if (!parte.isEmpty())
            iniciales += parte.at(0).toUpper() + QStringLiteral(".");
    for (const QString& texto : {apellido, iniciales})
        if (!texto.isEmpty() && medidas.horizontalAdvance(texto) <= ancho)
            return texto;
    return {};
}

// Builds the tooltip of one cell. A mark under the pointer comes first, then a reservation, then a
// block, and finally the free-day text. Every case except the mark appends the same-day stays of
// that date.
QString VistaCalendario::texto_ayuda(const Celda& c) const {
    const FilaCalendario* fila = nullptr;
    for (const auto& f : datos_.filas)
        if (f.habitacion.id == c.habitacion_id)
            fila = &f;
    if (!fila)
        return {};
    const QString hab = QStringLiteral("Habitación ") + q(fila->habitacion.numero);
    // The stays that left that day without a night, after what the night holds.
    QString dia_sin_noche;
    for (const BarraCalendario* m : c.marcas)
        dia_sin_noche +=
            QStringLiteral("\nEntró y salió el mismo día: %1 %2").arg(q(m->nombre), q(m->apellido));
    if (const BarraCalendario* m = c.marca)
        return QStringLiteral("%1 %2\n%3 · Finalizada sin noche\nLlegó y se retiró el %4\n"
                              "Personas: %5\nSaldo: %6")
            .arg(q(m->nombre), q(m->apellido), hab, q(desde_db(m->fecha_entrada)),
                 QString::number(m->cantidad_personas), q(pesos(m->saldo)));
    if (const BarraCalendario* b = c.reserva) {
        QString estado = q(b->estado);
        if (b->estado == "RESERVADA")
            estado = QStringLiteral("Reservada");
        else if (b->estado == "CHECK-IN")
            estado = QStringLiteral("Alojado (check-in)");
        else if (b->estado == "FINALIZADA")
            estado = QStringLiteral("Finalizada");
        QString t = QStringLiteral("%1 %2\n%3 · %4\nCheck-in: %5\nCheck-out: %6\nPersonas: %7\n"
                                   "Saldo: %8")
                        .arg(q(b->nombre), q(b->apellido), hab, estado,
                             q(desde_db(b->fecha_entrada)), q(desde_db(b->fecha_salida)),
                             QString::number(b->cantidad_personas), q(pesos(b->saldo)));
        // A stay moved between rooms: the nights it spent in this one.
        if (b->desde != b->fecha_entrada || b->hasta != b->fecha_salida)
            t += QStringLiteral("\nEn esta habitación: del %1 al %2")
                     .arg(q(desde_db(b->desde)), q(desde_db(b->hasta)));
        return t + dia_sin_noche;
    }
    if (const BloqueoCalendario* f = c.bloqueo)
        return QStringLiteral("%1 · Fuera de servicio\nDesde: %2\nHasta: %3\nMotivo: %4")
                   .arg(hab, q(desde_db(f->fecha_desde)),
                        f->fecha_hasta ? q(desde_db(*f->fecha_hasta))
                                       : QStringLiteral("sin fecha de fin"),
                        q(f->motivo)) +
               dia_sin_noche;
    QString t = hab + QStringLiteral(" · libre el ") + q(desde_db(c.fecha)) + dia_sin_noche;
    if (fila->motivo_revision)
        t += QStringLiteral("\nPendiente de revisión: ") + q(*fila->motivo_revision);
    return t + QStringLiteral("\nDoble clic o Enter: nueva reserva");
}

// Scrolls by the least amount that shows the selected cell. When a row lies just below a floor
// band and must scroll up into view, the band is brought into view as well. It does nothing before
// the viewport is laid out.
void VistaCalendario::asegurar_visible() {
    const int linea = linea_de_fila(fila_sel_);
    if (linea < 0 || dia_sel_ < 0)
        return;
    const int y = lineas_[static_cast<std::size_t>(linea)].y;
    const int alto_visible = viewport()->height() - ALTO_ENCABEZADO;
    const int ancho_visible = viewport()->width() - ANCHO_CABECERA;
    if (alto_visible < ALTO_FILA || ancho_visible < ancho_dia())
        return; // not laid out yet: nothing to scroll to
    QScrollBar* v = verticalScrollBar();
    if (y < v->value())
        v->setValue(
            linea > 0 && lineas_[static_cast<std::size_t>(linea - 1)].fila < 0 ? y - ALTO_PISO : y);
    else if (y + ALTO_FILA > v->value() + alto_visible)
        v->setValue(y + ALTO_FILA - alto_visible);
    const int x = dia_sel_ * ancho_dia();
    QScrollBar* h = horizontalScrollBar();
    if (x < h->value())
        h->setValue(x);
    else if (x + ancho_dia() > h->value() + ancho_visible)
        h->setValue(x + ancho_dia() - ancho_visible);
}

void VistaCalendario::mover(int filas, int dias_mas) {
    if (datos_.filas.empty() || dias() == 0)
        return;
    // Moves the selection and clamps it to the grid, so Page Down near the bottom stops at the
    // last row.
    fila_sel_ = std::clamp(fila_sel_ + filas, 0, static_cast<int>(datos_.filas.size()) - 1);
    dia_sel_ = std::clamp(dia_sel_ + dias_mas, 0, dias() - 1);
    asegurar_visible();
    viewport()->update();
}

void VistaCalendario::resizeEvent(QResizeEvent* evento) {
    QAbstractScrollArea::resizeEvent(evento);
    // The day width depends on the viewport's width, so the scroll ranges must be recomputed on
    // every resize.
    actualizar_barras();
}

// A click selects the cell under the pointer without scrolling, so that the
// second click of a double click lands on the same cell.
void VistaCalendario::marcar_en(const QPoint& punto) {
    const int x = punto.x() - ANCHO_CABECERA + horizontalScrollBar()->value();
    const int y = punto.y() - ALTO_ENCABEZADO + verticalScrollBar()->value();
    // Points over the headers or beyond the last day leave the selection unchanged.
    if (punto.x() < ANCHO_CABECERA || punto.y() < ALTO_ENCABEZADO || x / ancho_dia() >= dias())
        return;
    for (const auto& l : lineas_)
        if (l.fila >= 0 && y >= l.y && y < l.y + ALTO_FILA) {
            fila_sel_ = l.fila;
            dia_sel_ = x / ancho_dia();
            viewport()->update();
        }
}

void VistaCalendario::mousePressEvent(QMouseEvent* evento) {
    marcar_en(evento->position().toPoint());
    // The click takes focus, so the arrow keys and Enter act on the cell just selected.
    setFocus();
    QAbstractScrollArea::mousePressEvent(evento);
}

void VistaCalendario::mouseDoubleClickEvent(QMouseEvent* evento) {
    marcar_en(evento->position().toPoint());
    // Activation uses the cell under the pointer, including any mark there, and it only happens
    // when a callback is set.
    if (const auto c = celda_en(evento->position().toPoint()); c && al_activar)
        al_activar(*c);
}

void VistaCalendario::keyPressEvent(QKeyEvent* evento) {
    // One page is the number of rows that fit in the visible height, minus one, and never less
    // than 1. For example, 400 visible pixels with 40-pixel rows give 9.
    const int pagina = std::max(1, (viewport()->height() - ALTO_ENCABEZADO) / ALTO_FILA - 1);
    switch (evento->key()) {
    case Qt::Key_Left:
        return mover(0, -1);
    case Qt::Key_Right:
        return mover(0, 1);
    case Qt::Key_Up:
        return mover(-1, 0);
    case Qt::Key_Down:
        return mover(1, 0);
    case Qt::Key_PageUp:
        return mover(-pagina, 0);
    case Qt::Key_PageDown:
        return mover(pagina, 0);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter activates the selected cell, which carries no mark because `celda` leaves `marca`
        // empty.
        if (const auto c = seleccionada(); c && al_activar)
            al_activar(*c);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(evento);
    }
}

bool VistaCalendario::viewportEvent(QEvent* evento) {
    if (evento->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(evento);
        const auto c = celda_en(ayuda->pos());
        const QString texto = c ? texto_ayuda(*c) : QString();
        if (texto.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), texto, viewport());
        // Returning true stops the base class from showing a tooltip of its own. An empty text
        // hides any tooltip already shown.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(evento);
}

// Paints in four passes: the clipped grid, the room names on the left, the day headings on top,
// and finally the corner. Each pass clips to its own area, so scrolled content never covers the
// headings.
void VistaCalendario::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int ad = ancho_dia();
    const int sy = verticalScrollBar()->value();
    p.fillRect(viewport()->rect(), QColor(FONDO));
    // When today is outside the range this index equals `dias()`, and every use of it checks for
    // that.
    const int dia_hoy =
        static_cast<int>(std::find(fechas_.begin(), fechas_.end(), hoy_) - fechas_.begin());
    const QFont normal = fuente(12);
    const QFont negrita = fuente(12, true);

    // The grid, its bars and periods, clipped to the area under the headings.
    p.save();
    p.setClipRect(ANCHO_CABECERA, ALTO_ENCABEZADO, w - ANCHO_CABECERA, h - ALTO_ENCABEZADO);
    for (const auto& l : lineas_) {
        const int y = ALTO_ENCABEZADO + l.y - sy;
        // Lines entirely above or below the viewport are skipped. Bands are tested with
        // `ALTO_FILA` as well.
        if (y > h || y + ALTO_FILA < ALTO_ENCABEZADO)
            continue;
        if (l.fila < 0) {
            p.fillRect(ANCHO_CABECERA, y, w, ALTO_PISO, QColor(BANDA_PISO));
            continue;
        }
        const FilaCalendario& f = datos_.filas[static_cast<std::size_t>(l.fila)];
        for (int d = 0; d < dias(); ++d) {
            const std::string& fecha = fechas_[static_cast<std::size_t>(d)];
            const char* fondo =
                d == dia_hoy ? CELDA_HOY : (fin_de_semana(fecha) ? CELDA_FINDE : CELDA);
            p.fillRect(x_de(d), y, ad, ALTO_FILA, QColor(fondo));
            p.setPen(QColor(LINEA));
            p.drawLine(x_de(d), y, x_de(d), y + ALTO_FILA);
        }
        p.drawLine(ANCHO_CABECERA, y + ALTO_FILA - 1, w, y + ALTO_FILA - 1);
        // A room under revision: today's cell is hatched until it is enabled.
        if (f.motivo_revision && dia_hoy < dias())
            rayado(p, QRect(x_de(dia_hoy) + 1, y + 1, ad - 2, ALTO_FILA - 2), QColor("#9ca3af"));
        for (const auto& b : f.fuera_servicio) {
            const int d0 = dia_de(b.fecha_desde);
            // The end of a block is the day after `fecha_hasta`, since blocks include their last
            // day. An open-ended block runs to the end of the range.
            const int d1 = b.fecha_hasta ? dia_de(sumar_dias(*b.fecha_hasta, 1)) : dias();
            const QRect r(x_de(d0) + 1, y + 3, (d1 - d0) * ad - 2, ALTO_FILA - 6);
            rayado(p, r, QColor("#8b93a1"));
            // The reason on a dark label, so the hatching does not cross the letters.
            p.setFont(normal);
            const QString texto =
                p.fontMetrics().elidedText(QStringLiteral("Fuera de servicio · ") + q(b.motivo),
                                           Qt::ElideRight, r.width() - 12);
            // The reason label is drawn only when the elided text is not empty and the block is
            // wider than 24 pixels.
            if (!texto.isEmpty() && r.width() > 24) {
                const QRect etiqueta(r.left() + 4, r.top() + 3,
                                     p.fontMetrics().horizontalAdvance(texto) + 8, r.height() - 6);
                p.fillRect(etiqueta, QColor("#2b2f36"));
                p.setPen(QColor("#e5e7eb"));
                p.drawText(etiqueta, Qt::AlignCenter, texto);
            }
        }
        // Bars and marks are drawn after the blocks, so they sit on top of the hatching.
        for (const auto& dibujo : dibujos_de_linea(l)) {
            const BarraCalendario& b = *dibujo.estadia;
            const QRect& r = dibujo.zona;
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            if (dibujo.marca) { // a day without a night: a small mark under the bars
                p.setBrush(QColor(COLOR_MARCA));
                p.drawRoundedRect(r, 2, 2);
                p.setRenderHint(QPainter::Antialiasing, false);
                continue;
            }
            p.setBrush(QColor(color_barra(b, hoy_)));
            p.drawRoundedRect(r, 5, 5);
            p.setRenderHint(QPainter::Antialiasing, false);
            // The surname or the initials, never a cut word (the tooltip has it all).
            p.setFont(fuente_barra());
            p.setPen(QColor(b.estado == "FINALIZADA" ? "#d4d4d8" : "#ffffff"));
            p.drawText(r.adjusted(6, 0, -(MARGENES_TEXTO - 6), 0), Qt::AlignVCenter | Qt::AlignLeft,
                       dibujo.texto);
        }
        // The selection outline is drawn last in its row, over the bars.
        if (l.fila == fila_sel_ && dia_sel_ >= 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(COLOR_SELECCION), 2));
            p.drawRect(x_de(dia_sel_) + 1, y + 1, ad - 2, ALTO_FILA - 2);
        }
    }
    // Today's line runs the full height of the grid, over every row.
    if (dia_hoy < dias()) {
        p.setPen(QPen(QColor(COLOR_HOY), 2));
        p.drawLine(x_de(dia_hoy) + 1, ALTO_ENCABEZADO, x_de(dia_hoy) + 1, h);
    }
    p.restore();

    // The rooms down the left, moving with the rows only.
    p.save();
    // This column is clipped below the heading and uses only the vertical scroll, so it moves with
    // the rows and never sideways.
    p.setClipRect(0, ALTO_ENCABEZADO, ANCHO_CABECERA, h - ALTO_ENCABEZADO);
    for (const auto& l : lineas_) {
        const int y = ALTO_ENCABEZADO + l.y - sy;
        if (y > h || y + ALTO_FILA < ALTO_ENCABEZADO)
            continue;
        if (l.fila < 0) {
            p.fillRect(0, y, ANCHO_CABECERA, ALTO_PISO, QColor(BANDA_PISO));
            p.setFont(fuente(13, true));
            p.setPen(QColor("#b8b8b8"));
            p.drawText(QRect(10, y, ANCHO_CABECERA - 12, ALTO_PISO), Qt::AlignVCenter, l.piso);
            continue;
        }
        const FilaCalendario& f = datos_.filas[static_cast<std::size_t>(l.fila)];
        const QRect r(0, y, ANCHO_CABECERA, ALTO_FILA);
        p.fillRect(r, QColor(l.fila == fila_sel_ ? "#2b3a4a" : "#222222"));
        p.setPen(QColor(LINEA));
        p.drawLine(0, y + ALTO_FILA - 1, ANCHO_CABECERA, y + ALTO_FILA - 1);
        p.setFont(fuente(14, true));
        p.setPen(QColor("#f2f2f2"));
        p.drawText(r.adjusted(10, 0, 0, 0), Qt::AlignVCenter, q(f.habitacion.numero));
        p.setFont(normal);
        // The room's type, or "En revisión", starts 62 pixels in, after the room number.
        const QRect detalle = r.adjusted(62, 0, -6, 0);
        if (f.motivo_revision) {
            p.fillRect(QRect(0, y + 1, 4, ALTO_FILA - 2),
                       QColor(color_estado(estado_dia::PENDIENTE_REVISION)));
            p.setPen(QColor("#cbd5e1"));
            p.drawText(detalle, Qt::AlignVCenter, QStringLiteral("En revisión"));
        } else {
            p.setPen(QColor("#9a9a9a"));
            p.drawText(
                detalle, Qt::AlignVCenter,
                p.fontMetrics().elidedText(q(f.habitacion.tipo), Qt::ElideRight, detalle.width()));
        }
    }
    p.restore();

    // The days across the top, moving with the columns only.
    p.save();
    // The day headings use only the horizontal scroll, so they move with the columns.
    p.setClipRect(ANCHO_CABECERA, 0, w - ANCHO_CABECERA, ALTO_ENCABEZADO);
    for (int d = 0; d < dias(); ++d) {
        const std::string& fecha = fechas_[static_cast<std::size_t>(d)];
        const QRect r(x_de(d), 0, ad, ALTO_ENCABEZADO);
        const char* fondo =
            d == dia_hoy ? COLOR_HOY : (fin_de_semana(fecha) ? "#303846" : "#262626");
        p.fillRect(r, QColor(fondo));
        p.setPen(QColor(LINEA));
        p.drawLine(r.left(), 0, r.left(), ALTO_ENCABEZADO);
        const Fecha f = fecha_desde_db(fecha);
        // Days of at least 52 pixels show day/month, and narrower ones show the day alone.
        const QString numero = ad >= 52 ? QStringLiteral("%1/%2")
                                              .arg(static_cast<unsigned>(f.day()))
                                              .arg(static_cast<unsigned>(f.month()))
                                        : QString::number(static_cast<unsigned>(f.day()));
        p.setPen(QColor(d == dia_hoy ? "#ffffff" : "#b8b8b8"));
        p.setFont(normal);
        p.drawText(QRect(r.left(), 4, ad, 18), Qt::AlignCenter,
                   QString::fromUtf8(DIAS_SEMANA[dia_semana(fecha)]));
        p.setPen(QColor("#f2f2f2"));
        p.setFont(fuente(14, true));
        p.drawText(QRect(r.left(), 21, ad, 22), Qt::AlignCenter, numero);
    }
    p.restore();
    // The corner is painted last and without a clip, covering the place where both headings meet.
    p.fillRect(0, 0, ANCHO_CABECERA, ALTO_ENCABEZADO, QColor("#262626"));
    p.setFont(negrita);
    p.setPen(QColor("#b8b8b8"));
    p.drawText(QRect(10, 0, ANCHO_CABECERA - 12, ALTO_ENCABEZADO), Qt::AlignVCenter,
               QStringLiteral("Habitación"));
}

} // namespace quendal

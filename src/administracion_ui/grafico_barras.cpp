/*
 * Paints a bar chart of percentages by hand with QPainter and shows a tooltip for the bar under
 * the mouse. mostrar stores the title and bars and asks for a repaint. paintEvent takes the plot
 * rectangle from zona and the top of the scale from tope, then draws gridlines, bars and labels.
 * event uses barra_en to turn the mouse position into a bar index for the tooltip. Values are in
 * hundredths of a percent throughout, so 10000 means 100 %.
 */
#include "administracion_ui/grafico_barras.h"

#include "ventanas_seguras/estilo.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quendal {

namespace {

constexpr int MARGEN_IZQUIERDO = 52;
constexpr int MARGEN_SUPERIOR = 34;
constexpr int MARGEN_INFERIOR = 26;
constexpr int MARGEN_DERECHO = 12;

// Rounds hundredths of a percent to the nearest whole percent, with halves going up for
// non-negative values: 4950 gives "50 %", 4949 gives "49 %".
QString por_ciento(std::int64_t bp) {
    return QString::number((bp + 50) / 100) + QStringLiteral(" %");
}

} // namespace

GraficoBarras::GraficoBarras(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(250);
    setMouseTracking(true);
}

void GraficoBarras::mostrar(const QString& titulo, std::vector<Barra> barras) {
    titulo_ = titulo;
    barras_ = std::move(barras);
    update();
}

// Width and height are held to at least 1, so the division by z.width() in barra_en never divides
// by zero.
QRect GraficoBarras::zona() const {
    return QRect(MARGEN_IZQUIERDO, MARGEN_SUPERIOR,
                 std::max(1, width() - MARGEN_IZQUIERDO - MARGEN_DERECHO),
                 std::max(1, height() - MARGEN_SUPERIOR - MARGEN_INFERIOR));
}

// The scale starts at 100 % and grows to the largest bar, rounded up to the next 25 %: a bar of
// 10300 gives (10300+2499)/2500*2500 = 12500. Since t is never below 10000, paintEvent can divide
// by it.
std::int64_t GraficoBarras::tope() const {
    std::int64_t t = 10000;
    for (const auto& b : barras_)
        t = std::max(t, b.valor_bp);
    return (t + 2499) / 2500 * 2500;
}

int GraficoBarras::barra_en(const QPoint& punto) const {
    const QRect z = zona();
    // The hit area reaches down through the bottom margin, so hovering over a day label also picks
    // its bar. The index is the bar's share of the width: at width 600 with 30 bars, an offset of
    // 95 px gives 95*30/600 = 4.
    if (barras_.empty() || !z.adjusted(0, 0, 0, MARGEN_INFERIOR).contains(punto))
        return -1;
    const int i = (punto.x() - z.left()) * static_cast<int>(barras_.size()) / z.width();
    return std::clamp(i, 0, static_cast<int>(barras_.size()) - 1);
}

bool GraficoBarras::event(QEvent* evento) {
    // Tooltip events are handled here and return true in both branches, so QWidget's own tooltip
    // handling never runs for them; outside any bar the tooltip is hidden.
    if (evento->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(evento);
        const int i = barra_en(ayuda->pos());
        if (i < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), barras_[static_cast<std::size_t>(i)].ayuda,
                               this);
        return true;
    }
    return QWidget::event(evento);
}

void GraficoBarras::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor("#202020"));
    p.setPen(QColor("#f2f2f2"));
    p.setFont(fuente(14, true));
    p.drawText(QRect(12, 6, width() - 24, 22), Qt::AlignVCenter | Qt::AlignLeft, titulo_);
    const QRect z = zona();
    const std::int64_t t = tope();
    p.setFont(fuente(11));
    // One gridline every 25 % from 0 up to the top, placed linearly: with a plot height of 200 and
    // t = 10000, the 25 % line sits 50 px above the bottom. Only the zero line uses the lighter
    // colour.
    for (std::int64_t v = 0; v <= t; v += 2500) {
        const int y = z.bottom() - static_cast<int>(v * z.height() / t);
        p.setPen(QColor(v == 0 ? "#5a5a5a" : "#333333"));
        p.drawLine(z.left(), y, z.right(), y);
        p.setPen(QColor("#9a9a9a"));
        p.drawText(QRect(0, y - 8, MARGEN_IZQUIERDO - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   por_ciento(v));
    }
    if (barras_.empty())
        return;
    const int n = static_cast<int>(barras_.size());
    // The slot per bar is kept as a double so rounding does not build up across bars. Each bar
    // takes 70 % of its slot and is at least 2 px wide.
    const double paso = static_cast<double>(z.width()) / n;
    const int ancho = std::max(2, static_cast<int>(paso * 0.7));
    // Labels every few bars when they would not fit side by side.
    const int cada = std::max(1, static_cast<int>(std::ceil(34.0 / paso)));
    // With 31 bars over 600 px, paso is about 19.4, so cada = ceil(34/19.4) = 2 and every second
    // bar gets a label.
    for (int i = 0; i < n; ++i) {
        const Barra& b = barras_[static_cast<std::size_t>(i)];
        const int x = z.left() + static_cast<int>(paso * i + (paso - ancho) / 2);
        const int alto = static_cast<int>(b.valor_bp * z.height() / t);
        const QRect r(x, z.bottom() - alto, ancho, alto);
        p.fillRect(r, QColor("#1f6aa5"));
        // The value is printed above a bar only when the bar is at least 34 px wide and non-zero.
        if (ancho >= 34 && b.valor_bp > 0) {
            p.setPen(QColor("#f2f2f2"));
            p.drawText(QRect(x - 6, r.top() - 17, ancho + 12, 16), Qt::AlignCenter,
                       por_ciento(b.valor_bp));
        }
        if (i % cada == 0) {
            p.setPen(QColor("#b8b8b8"));
            p.drawText(QRect(static_cast<int>(z.left() + paso * i) - 10, z.bottom() + 4,
                             static_cast<int>(paso) + 20, 18),
                       Qt::AlignCenter, b.etiqueta);
        }
    }
}

} // namespace quendal

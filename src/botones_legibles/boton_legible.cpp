#include "botones_legibles/boton_legible.h"

#include "botones_legibles/dividir_lineas.h"
#include "utils/errores.h"
#include "ventanas_seguras/estilo.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quendal {

namespace {

struct Modo {
    int alto_min;
    int alto_max;
    int ancho_estimado;
    int margen;
    int holgura;
};

Modo modo_de(std::string_view modo) {
    if (modo == "compacto")
        return {32, 40, 140, 26, 8};
    if (modo == "tarjeta")
        return {66, 88, 140, 26, 12};
    if (modo == "menu")
        return {0, 0, 210, 34, 17};
    throw ErrorValidacion("Modo de botón desconocido: " + std::string(modo));
}

// Top and bottom padding of the button's style plus a pixel of room.
constexpr int RELLENO_VERTICAL = 6;

int tamano_fuente(const OpcionesBoton& o) {
    const int tamano = std::abs(o.font_size.value_or(13));
    return tamano == 0 ? 13 : tamano;
}

} // namespace

MedidaBoton medir_boton(std::string_view modo, const OpcionesBoton& o) {
    const Modo m = modo_de(modo);
    const int pedido = o.height.value_or(34);
    const int base = m.alto_max ? std::clamp(pedido, m.alto_min, m.alto_max) : pedido;
    const int tamano = tamano_fuente(o);
    const double letra = std::clamp(tamano * 0.59, 6.0, 9.0);
    const QFontMetricsF metrica(fuente(tamano, o.bold));
    // With a given width a line fits when it fits by the estimate and as
    // drawn; without one the layout decides the width, which the minimum
    // width below keeps wide enough for the lines as drawn.
    const auto medir = [&](const QString& t) {
        const double estimado = caracteres(t) * letra;
        return o.width ? std::max(estimado, metrica.horizontalAdvance(t)) : estimado;
    };
    double palabra_mayor = 0;
    QString palabra;
    for (const QChar c : o.text + ' ') {
        if (!c.isSpace()) {
            palabra += c;
            continue;
        }
        if (!palabra.isEmpty())
            palabra_mayor = std::max(palabra_mayor, medir(palabra));
        palabra.clear();
    }
    const int ancho_pedido = o.width.value_or(m.ancho_estimado);
    const double maximo = std::max({40.0, double(ancho_pedido - m.margen), palabra_mayor});

    MedidaBoton r;
    r.texto = dividir_lineas(o.text, maximo, medir);
    const QStringList lineas = r.texto.split('\n');
    r.lineas = static_cast<int>(lineas.size());
    double linea_mayor = 0;
    for (const QString& l : lineas)
        linea_mayor = std::max(linea_mayor, metrica.horizontalAdvance(l));
    r.ancho_minimo = static_cast<int>(std::ceil(linea_mayor)) + m.margen;
    if (o.width)
        r.ancho = std::max(*o.width, r.ancho_minimo);

    const int alto_linea = std::max(16, static_cast<int>(std::nearbyint(tamano * 1.25)));
    // Never lower than the lines as drawn (font line spacing) and the padding.
    const int alto_dibujado =
        r.lineas * static_cast<int>(std::ceil(metrica.lineSpacing())) + RELLENO_VERTICAL;
    r.alto = std::max({base, r.lineas * alto_linea + m.holgura, alto_dibujado});
    return r;
}

BotonLegible::BotonLegible(QWidget* parent, std::string_view modo, const OpcionesBoton& o)
    : QPushButton(parent), medida_(medir_boton(modo, o)) {
    setText(medida_.texto);
    setFixedHeight(medida_.alto);
    if (medida_.ancho)
        setFixedWidth(*medida_.ancho);
    else
        setMinimumWidth(medida_.ancho_minimo);
    setFont(fuente(tamano_fuente(o), o.bold));
    setStyleSheet(estilo_boton(o.fg_color.isEmpty() ? COLOR_BOTON : o.fg_color,
                               o.hover_color.isEmpty() ? COLOR_BOTON_HOVER : o.hover_color,
                               o.corner_radius, o.izquierda));
    setCursor(Qt::PointingHandCursor);
}

} // namespace quendal

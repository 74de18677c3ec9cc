#include "botones_legibles/boton_legible.h"

#include "botones_legibles/dividir_lineas.h"
#include "utils/errores.h"
#include "ventanas_seguras/estilo.h"

#include <QFontMetricsF>
#include <QHash>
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

// The width of `texto` as drawn in `metrica`'s font. A page's buttons repeat
// their lines (every card's "Capacidad: 2 personas"), and shaping a text is
// most of what a button costs to make: the widths are kept by font and text.
// Buttons are made on the interface thread only.
double ancho_dibujado(const QFontMetricsF& metrica, const QString& clave_fuente,
                      const QString& texto) {
    static QHash<QString, double> medidos;
    const QString clave = clave_fuente + QChar(0x1F) + texto;
    if (const auto it = medidos.constFind(clave); it != medidos.constEnd())
        return *it;
    if (medidos.size() > 20000)
        medidos.clear();
    const double ancho = metrica.horizontalAdvance(texto);
    medidos.insert(clave, ancho);
    return ancho;
}

} // namespace

MedidaBoton medir_boton(std::string_view modo, const OpcionesBoton& o) {
    const Modo m = modo_de(modo);
    const int pedido = o.height.value_or(34);
    const int base = m.alto_max ? std::clamp(pedido, m.alto_min, m.alto_max) : pedido;
    const int tamano = tamano_fuente(o);
    const double letra = std::clamp(tamano * 0.59, 6.0, 9.0);
    const QFont letra_boton = fuente(tamano, o.bold);
    const QFontMetricsF metrica(letra_boton);
    const QString clave_fuente = letra_boton.key();
    const auto dibujado = [&](const QString& t) {
        return ancho_dibujado(metrica, clave_fuente, t);
    };
    // With a given width a line fits when it fits by the estimate and as
    // drawn; without one the layout decides the width, which the minimum
    // width below keeps wide enough for the lines as drawn.
    const auto medir = [&](const QString& t) {
        const double estimado = caracteres(t) * letra;
        return o.width ? std::max(estimado, dibujado(t)) : estimado;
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
        linea_mayor = std::max(linea_mayor, dibujado(l));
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

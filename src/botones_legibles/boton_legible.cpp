#include "botones_legibles/boton_legible.h"

#include "botones_legibles/dividir_lineas.h"
#include "utils/errores.h"
#include "ventanas_seguras/estilo.h"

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

} // namespace

MedidaBoton medir_boton(std::string_view modo, const OpcionesBoton& o) {
    const Modo m = modo_de(modo);
    const int pedido = o.height.value_or(34);
    const int base = m.alto_max ? std::clamp(pedido, m.alto_min, m.alto_max) : pedido;
    const int ancho = o.width.value_or(m.ancho_estimado);
    int tamano = std::abs(o.font_size.value_or(13));
    if (tamano == 0)
        tamano = 13;
    const double letra = std::clamp(tamano * 0.59, 6.0, 9.0);
    const auto medir = [letra](const QString& t) { return caracteres(t) * letra; };
    MedidaBoton r;
    r.texto = dividir_lineas(o.text, std::max(40, ancho - m.margen), medir);
    r.lineas = static_cast<int>(r.texto.count('\n')) + 1;
    const int alto_linea = std::max(16, static_cast<int>(std::nearbyint(tamano * 1.25)));
    r.alto = std::max(base, r.lineas * alto_linea + m.holgura);
    return r;
}

BotonLegible::BotonLegible(QWidget* parent, std::string_view modo, const OpcionesBoton& o)
    : QPushButton(parent), medida_(medir_boton(modo, o)) {
    setText(medida_.texto);
    setFixedHeight(medida_.alto);
    if (o.width)
        setFixedWidth(*o.width);
    int tamano = std::abs(o.font_size.value_or(13));
    setFont(fuente(tamano == 0 ? 13 : tamano, o.bold));
    setStyleSheet(estilo_boton(o.fg_color.isEmpty() ? COLOR_BOTON : o.fg_color,
                               o.hover_color.isEmpty() ? COLOR_BOTON_HOVER : o.hover_color,
                               o.corner_radius, o.izquierda));
    setCursor(Qt::PointingHandCursor);
}

} // namespace quendal

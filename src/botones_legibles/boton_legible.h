#pragma once
// A button that wraps its own text and fixes its height once, when it is made.
#include <QPushButton>
#include <QString>

#include <optional>
#include <string_view>

namespace quendal {

// The options of a button, set in a chain:
//   OpcionesBoton("Hoy").ancho(90).colores("#2b2b2b", "#3a3a3a")
// The font size is in pixels (0 or none: 13; negative sizes count by their
// absolute value); colours are CSS colours, empty for the theme's default.
struct OpcionesBoton {
    QString text;
    std::optional<int> height;
    std::optional<int> width;
    std::optional<int> font_size;
    bool bold = false;
    QString fg_color;
    QString hover_color;
    bool izquierda = false; // text aligned to the left
    int corner_radius = 6;

    OpcionesBoton() = default;
    OpcionesBoton(QString texto) : text(std::move(texto)) {}
    OpcionesBoton(const char* texto) : text(QString::fromUtf8(texto)) {}
    OpcionesBoton& alto(int h) {
        height = h;
        return *this;
    }
    OpcionesBoton& ancho(int w) {
        width = w;
        return *this;
    }
    OpcionesBoton& fuente(int pixeles, bool negrita = false) {
        font_size = pixeles;
        bold = negrita;
        return *this;
    }
    OpcionesBoton& colores(QString fondo, QString hover) {
        fg_color = std::move(fondo);
        hover_color = std::move(hover);
        return *this;
    }
    OpcionesBoton& a_la_izquierda() {
        izquierda = true;
        return *this;
    }
    OpcionesBoton& radio(int r) {
        corner_radius = r;
        return *this;
    }
};

// The text, height and width a button takes for its mode and options.
struct MedidaBoton {
    QString texto;
    int lineas = 0;
    int alto = 0;
    // The width the button must have at least so that no line is clipped:
    // the widest line as drawn plus the side margins.
    int ancho_minimo = 0;
    // The width the button gets: the `width` option, or more when a single
    // word drawn in the button's font does not fit in it (empty without the
    // option: the layout decides, never below ancho_minimo).
    std::optional<int> ancho;
};

// The text is broken for the estimated width of its mode by the estimate of
// 0.59 × size per character; with the `width` option, every line also fits
// as drawn in the button's own font. Words are never cut: a word wider than
// the room makes the room (and the button) wider. Without the option the
// button's minimum width holds its widest line as drawn.
// ErrorValidacion "Modo de botón desconocido: {modo}" for a mode other than
// "compacto", "menu" or "tarjeta".
MedidaBoton medir_boton(std::string_view modo, const OpcionesBoton& opciones);

class BotonLegible : public QPushButton {
    Q_OBJECT
public:
    BotonLegible(QWidget* parent, std::string_view modo = "compacto",
                 const OpcionesBoton& opciones = {});

    int lineas() const { return medida_.lineas; }

private:
    MedidaBoton medida_;
};

} // namespace quendal

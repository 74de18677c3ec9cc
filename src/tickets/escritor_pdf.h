#pragma once
// Writes a document line by line from the top of its pages down: each text
// at a fixed left end, wrapped by its measured width so that it never passes
// the right margin, with a new page when the cursor reaches the foot.
#include "tickets/documento_pdf.h"

#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// How the writer places lines, in points.
struct FormatoEscritor {
    double ancho = A4_ANCHO;
    double alto = A4_ALTO;
    double x = 40;              // left end of every line
    double margen_derecho = 40; // no text passes ancho - margen_derecho
    double inicio = 45;         // first baseline below the top edge of the first page
    double inicio_nueva = 45;   // first baseline below the top edge of further pages
    double limite = 0;          // a line that would start below this opens a page; 0: never
    double paso_renglon = 17;   // at most this between the lines of one wrapped text
    bool winansi = true;        // WinAnsi; false: Latin-1 with "?" (texto_pdf.h)
};

// The reports' layout (the closing report, the day sheet): lines from 44 to
// 44 from the right edge, the first page starting 52 below its top edge and
// further ones 45, a new page below 60, lines 18 apart.
inline FormatoEscritor formato_informe() {
    FormatoEscritor f;
    f.x = 44;
    f.margen_derecho = 44;
    f.inicio = 52;
    f.inicio_nueva = 45;
    f.limite = 60;
    f.paso_renglon = 18;
    return f;
}

class EscritorPdf {
public:
    // The first page is started by the first line written.
    EscritorPdf(DocumentoPdf& doc, const FormatoEscritor& formato);

    // The drawn lines of `utf8` (at least one, possibly empty).
    std::vector<std::string> renglones(std::string_view utf8, Fuente fuente, double tamano);
    // How far the cursor goes down for `utf8` written with step `paso`:
    // `paso` after the last line, and the smaller of `paso` and the format's
    // `paso_renglon` between its lines.
    double bajada(std::string_view utf8, Fuente fuente, double tamano, double paso);

    // Draws `utf8` at the cursor (its first line where an unwrapped line
    // would go), then lowers the cursor as bajada() says. Every line of it
    // that would start below the format's limit opens a page first.
    void linea(std::string_view utf8, Fuente fuente, double tamano, double paso);
    void bajar(double puntos) { y_ -= puntos; }

    // On every page but the first: `titulo` at the left and "Página N de M"
    // at the right margin, size 8, 25 points below the top edge (above the
    // first line). Call it once all lines are written.
    void encabezar_continuaciones(std::string_view titulo);

private:
    void pagina();
    std::string dibujable(std::string_view utf8) const;

    DocumentoPdf& doc_;
    FormatoEscritor f_;
    double y_ = 0;
    bool empezado_ = false;
};

} // namespace quendal

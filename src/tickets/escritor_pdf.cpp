/*
 * Writes text down the pages of a DocumentoPdf through a vertical cursor `y_`, which starts near
 * the top of each page and moves down line by line. Each text is first turned into one byte per
 * character by dibujable(), then wrapped by partir_renglones using the document's own width
 * measure, and each resulting line is drawn at `f_.x`. bajada() runs the same wrapping without
 * drawing, so a caller can size a page before anything is written. encabezar_continuaciones() goes
 * back over pages already written, so it must run last.
 */
#include "tickets/escritor_pdf.h"

#include "tickets/texto_pdf.h"

#include <algorithm>

namespace quendal {

namespace {

// Baseline of the continuation header, measured down from the top edge; it lies above the first
// line whenever `inicio_nueva` is more than 25.
constexpr double ENCABEZADO_BAJO_BORDE = 25;
constexpr double TAMANO_ENCABEZADO = 8;

} // namespace

EscritorPdf::EscritorPdf(DocumentoPdf& doc, const FormatoEscritor& formato)
    : doc_(doc), f_(formato) {}

std::string EscritorPdf::dibujable(std::string_view utf8) const {
    return f_.winansi ? a_winansi(caracteres(utf8)) : a_latin1(caracteres(utf8));
}

std::vector<std::string> EscritorPdf::renglones(std::string_view utf8, Fuente fuente,
                                                double tamano) {
    // The room between the left end of the lines and the right margin; with formato_informe() this
    // is ancho - 88.
    const double maximo = f_.ancho - f_.margen_derecho - f_.x;
    return partir_renglones(dibujable(utf8), maximo, [&](std::string_view bytes) {
        return doc_.ancho_texto(bytes, fuente, tamano);
    });
}

double EscritorPdf::bajada(std::string_view utf8, Fuente fuente, double tamano, double paso) {
    const auto n = static_cast<double>(renglones(utf8, fuente, tamano).size());
    // partir_renglones returns at least one line, so n >= 1; for example, 3 lines with paso 20 and
    // paso_renglon 17 give 2 * 17 + 20 = 54.
    return (n - 1) * std::min(paso, f_.paso_renglon) + paso;
}

void EscritorPdf::pagina() {
    doc_.nueva_pagina(f_.ancho, f_.alto);
    // Only the first page uses `inicio`; `empezado_` is set after the cursor, so every later call
    // uses `inicio_nueva`.
    y_ = f_.alto - (empezado_ ? f_.inicio_nueva : f_.inicio);
    empezado_ = true;
}

void EscritorPdf::linea(std::string_view utf8, Fuente fuente, double tamano, double paso) {
    // The page is opened lazily, so a writer that only calls renglones() or bajada() adds no page
    // to the shared document.
    if (!empezado_)
        pagina();
    const std::vector<std::string> partes = renglones(utf8, fuente, tamano);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        if (i > 0)
            y_ -= std::min(paso, f_.paso_renglon);
        // The limit is checked for each wrapped line after the cursor steps down, so one long text
        // can continue on a new page; a limit of 0 never opens a page.
        if (f_.limite > 0 && y_ < f_.limite)
            pagina();
        doc_.texto(partes[i], fuente, tamano, f_.x, y_);
    }
    // After the last line the cursor drops by the full `paso`, not by the capped inner step.
    y_ -= paso;
}

void EscritorPdf::encabezar_continuaciones(std::string_view titulo) {
    const std::size_t total = doc_.paginas();
    const std::string izquierda = dibujable(titulo);
    // Starts at index 1, so the first page gets no header; pages count from 0, which is why `i +
    // 1` is shown.
    for (std::size_t i = 1; i < total; ++i) {
        doc_.ir_a_pagina(i);
        const double y = f_.alto - ENCABEZADO_BAJO_BORDE;
        const std::string numero =
            dibujable("Página " + std::to_string(i + 1) + " de " + std::to_string(total));
        const double ancho_numero = doc_.ancho_texto(numero, Fuente::helvetica, TAMANO_ENCABEZADO);
        doc_.texto(izquierda, Fuente::helvetica, TAMANO_ENCABEZADO, f_.x, y);
        doc_.texto(numero, Fuente::helvetica, TAMANO_ENCABEZADO,
                   f_.ancho - f_.margen_derecho - ancho_numero, y);
    }
    // Returns to the last page so later drawing continues there; the check keeps `total - 1` from
    // wrapping around when there are no pages.
    if (total > 0)
        doc_.ir_a_pagina(total - 1);
}

} // namespace quendal

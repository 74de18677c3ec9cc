#pragma once
// A small PDF writer: pages of a given size and lines of text in the standard
// Helvetica fonts, saved to a file. Sizes and positions are in points
// (1/72 inch) from the bottom-left corner of the page.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quendal {

inline constexpr double PUNTOS_POR_MM = 72.0 / 25.4;
inline constexpr double A4_ANCHO = 210 * PUNTOS_POR_MM;
inline constexpr double A4_ALTO = 297 * PUNTOS_POR_MM;

// The PDF library refused an operation.
class ErrorPdf : public std::runtime_error {
public:
    explicit ErrorPdf(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

enum class Fuente { helvetica, helvetica_negrita };

class DocumentoPdf {
public:
    DocumentoPdf();
    ~DocumentoPdf();
    DocumentoPdf(const DocumentoPdf&) = delete;
    DocumentoPdf& operator=(const DocumentoPdf&) = delete;

    // Starts a new page and makes it the current one.
    void nueva_pagina(double ancho, double alto);
    double alto_pagina() const;
    double ancho_pagina() const;
    // Number of pages so far.
    std::size_t paginas() const;
    // Makes the page `indice` (0-based) the current one again, to draw on it
    // once the whole document is laid out.
    void ir_a_pagina(std::size_t indice);

    // Width in points of `bytes` drawn in `fuente` at `tamano` (no page needed).
    double ancho_texto(std::string_view bytes, Fuente fuente, double tamano);

    // Draws `bytes` (WinAnsi, one byte per character, see texto_pdf.h) with
    // its left end at `x` and its baseline at `y` on the current page.
    void texto(std::string_view bytes, Fuente fuente, double tamano, double x, double y);

    // Writes the whole document to `ruta`, replacing a file there. The bytes
    // go to a temporary file beside it first, so a failed save never leaves
    // a partial document under the final name.
    void guardar(const std::filesystem::path& ruta);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

} // namespace quendal

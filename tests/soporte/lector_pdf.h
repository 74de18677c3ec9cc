#pragma once
// Test support: reads a PDF back the way a reader sees it (texts with their
// page, position, size and weight), through poppler's command-line tools.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::pruebas {

struct LineaLeida {
    int pagina = 0;          // 1-based
    std::string texto;       // as drawn, blanks included
    double x = 0;            // left end, points
    double ancho = 0;        // width as drawn, points
    double desde_arriba = 0; // baseline below the page's top edge, points
    double base = 0;         // baseline above the page's bottom edge, points
    double tamano = 0;       // font size, points
    bool negrita = false;
};

struct PaginaLeida {
    double ancho = 0; // points
    double alto = 0;
};

struct PdfLeido {
    std::vector<PaginaLeida> paginas;
    std::vector<LineaLeida> lineas; // page by page, top down

    std::vector<std::string> textos() const;
    // The first line whose text starts with `prefijo`; fails the test when none.
    const LineaLeida& linea(std::string_view prefijo) const;
    bool contiene(std::string_view prefijo) const;
    // The lines from the first one that starts with `desde` up to, not
    // including, the next one that starts with `hasta` (to the end when
    // `hasta` is empty); none when no line starts with `desde`.
    std::vector<LineaLeida> tramo(std::string_view desde, std::string_view hasta = {}) const;
};

// Wrapped lines joined back into their text: each line without its leading
// blanks, one blank between lines.
std::string unidas(const std::vector<LineaLeida>& lineas);

// Reads `ruta`; the positions are exact to about a fifth of a point.
PdfLeido leer_pdf(const std::filesystem::path& ruta);

// The names of the fonts the document uses (pdffonts).
std::vector<std::string> fuentes_pdf(const std::filesystem::path& ruta);

// Runs a shell command and returns its standard output.
std::string salida_de(const std::string& comando);

} // namespace quendal::pruebas

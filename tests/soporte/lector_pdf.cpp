/*
 * Reads a PDF back through poppler's tools run by salida_de. paginas_de takes each page's size
 * from pdfinfo; leer_pdf then parses pdftohtml's XML line by line, tracking the current page and
 * the font sizes declared by fontspec rows, and turns each text row into a LineaLeida in points.
 * The lines are then ordered by page and baseline, and the PdfLeido queries search them by text
 * prefix.
 */
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace quendal::pruebas {

namespace {

// Must match the -zoom 3 passed to pdftohtml: its coordinates are three times the points, so
// left="300" gives x = 100 points.
constexpr double ZOOM = 3; // pdftohtml scale: a third of a point per unit
constexpr double ASCENSO_HELVETICA =
    0.718; // top of the text box above the baseline, per point of size

// Single quotes for the shell; a quote inside becomes '\'' , so a'b is passed as 'a'\''b'.
std::string comillas(const std::filesystem::path& ruta) {
    std::string r = "'";
    for (char c : ruta.string())
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string atributo(const std::string& etiqueta, const std::string& nombre) {
    // The leading blank keeps, say, "id" from matching inside a longer attribute name.
    const std::string clave = " " + nombre + "=\"";
    const auto inicio = etiqueta.find(clave);
    if (inicio == std::string::npos)
        throw std::runtime_error("falta el atributo " + nombre + " en " + etiqueta);
    const auto desde = inicio + clave.size();
    // The value runs to the next double quote.
    return etiqueta.substr(desde, etiqueta.find('"', desde) - desde);
}

std::string utf8(unsigned codigo) {
    std::string r;
    if (codigo < 0x80) {
        r += static_cast<char>(codigo);
    } else if (codigo < 0x800) {
        r += static_cast<char>(0xC0 | (codigo >> 6));
        r += static_cast<char>(0x80 | (codigo & 0x3F));
    } else {
        r += static_cast<char>(0xE0 | (codigo >> 12));
        r += static_cast<char>(0x80 | ((codigo >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (codigo & 0x3F));
    }
    return r;
}

std::string sin_entidades(const std::string& t) {
    static const std::map<std::string, std::string> nombres{
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    std::string r;
    for (std::size_t i = 0; i < t.size();) {
        const auto fin = t.find(';', i);
        // An ampersand with no semicolon after it, and every other character, is copied as is.
        if (t[i] != '&' || fin == std::string::npos) {
            r += t[i++];
            continue;
        }
        const std::string nombre = t.substr(i + 1, fin - i - 1);
        // Only decimal character references are handled; &#233; becomes the two bytes of é.
        if (!nombre.empty() && nombre[0] == '#')
            r += utf8(static_cast<unsigned>(std::stoul(nombre.substr(1))));
        else
            r += nombres.at(nombre);
        i = fin + 1;
    }
    return r;
}

// Content of a <text> element: the text, and whether it was marked bold.
std::pair<std::string, bool> contenido(std::string c) {
    // Bold is decided before the tags are removed; any <b> in the element marks the whole line.
    const bool negrita = c.find("<b>") != std::string::npos;
    for (const char* marca : {"<b>", "</b>", "<i>", "</i>"})
        for (auto p = c.find(marca); p != std::string::npos; p = c.find(marca))
            c.erase(p, std::string_view(marca).size());
    return {sin_entidades(c), negrita};
}

std::vector<PaginaLeida> paginas_de(const std::filesystem::path& ruta) {
    std::vector<PaginaLeida> paginas;
    // The page range asks pdfinfo to list each page's size, not only the first page's.
    std::istringstream in(salida_de("pdfinfo -f 1 -l 100000 " + comillas(ruta)));
    std::string fila;
    static const std::regex patron(R"(^Page\s+\d+\s+size:\s+([0-9.]+) x ([0-9.]+) pts)");
    for (std::smatch m; std::getline(in, fila);)
        if (std::regex_search(fila, m, patron))
            paginas.push_back({std::stod(m[1]), std::stod(m[2])});
    return paginas;
}

} // namespace

std::string salida_de(const std::string& comando) {
    FILE* tubo = popen(comando.c_str(), "r");
    if (!tubo)
        throw std::runtime_error("no se pudo ejecutar " + comando);
    std::string salida;
    char bloque[4096];
    for (std::size_t n; (n = std::fread(bloque, 1, sizeof bloque, tubo)) > 0;)
        salida.append(bloque, n);
    // A tool that exits with an error fails the test but its output is still returned.
    if (pclose(tubo) != 0)
        ADD_FAILURE() << "falló: " << comando;
    return salida;
}

PdfLeido leer_pdf(const std::filesystem::path& ruta) {
    PdfLeido pdf;
    pdf.paginas = paginas_de(ruta);
    std::istringstream in(
        salida_de("pdftohtml -xml -i -nomerge -q -zoom 3 -stdout " + comillas(ruta)));
    std::map<std::string, double> tamanos;
    int pagina = 0;
    for (std::string fila; std::getline(in, fila);) {
        if (fila.starts_with("<page ")) {
            // Text rows that follow belong to this page until the next <page> row.
            pagina = std::stoi(atributo(fila, "number"));
        } else if (fila.find("<fontspec ") != std::string::npos) {
            // Font sizes are in zoomed units too; each id keeps the last size declared for it.
            tamanos[atributo(fila, "id")] = std::stod(atributo(fila, "size")) / ZOOM;
        } else if (fila.starts_with("<text ")) {
            const auto abre = fila.find('>') + 1;
            const auto [texto, negrita] =
                contenido(fila.substr(abre, fila.rfind("</text>") - abre));
            LineaLeida l;
            l.pagina = pagina;
            l.texto = texto;
            l.negrita = negrita;
            l.tamano = tamanos.at(atributo(fila, "font"));
            l.x = std::stod(atributo(fila, "left")) / ZOOM;
            l.ancho = std::stod(atributo(fila, "width")) / ZOOM;
            // top is the top of the text box; adding the ascent gives the baseline. top="150" at
            // size 10 gives 50 + 7.18 = 57.18 points.
            l.desde_arriba = std::stod(atributo(fila, "top")) / ZOOM + ASCENSO_HELVETICA * l.tamano;
            // Measured from the bottom: on a page 842 points tall that baseline is at 784.82. A
            // page number beyond pdfinfo's list throws out_of_range.
            l.base = pdf.paginas.at(static_cast<std::size_t>(pagina - 1)).alto - l.desde_arriba;
            pdf.lineas.push_back(l);
        }
    }
    // Stable, so lines on the same baseline keep pdftohtml's order.
    std::stable_sort(pdf.lineas.begin(), pdf.lineas.end(), [](const auto& a, const auto& b) {
        return a.pagina != b.pagina ? a.pagina < b.pagina : a.desde_arriba < b.desde_arriba;
    });
    return pdf;
}

std::vector<std::string> PdfLeido::textos() const {
    std::vector<std::string> r;
    for (const auto& l : lineas)
        r.push_back(l.texto);
    return r;
}

bool PdfLeido::contiene(std::string_view prefijo) const {
    return std::any_of(lineas.begin(), lineas.end(),
                       [&](const auto& l) { return l.texto.starts_with(prefijo); });
}

const LineaLeida& PdfLeido::linea(std::string_view prefijo) const {
    for (const auto& l : lineas)
        if (l.texto.starts_with(prefijo))
            return l;
    ADD_FAILURE() << "no hay una línea que empiece con \"" << prefijo << "\"";
    // A shared empty line is returned so callers can go on reading fields after the failure.
    static const LineaLeida vacia;
    return vacia;
}

std::vector<LineaLeida> PdfLeido::tramo(std::string_view desde, std::string_view hasta) const {
    auto it = std::find_if(lineas.begin(), lineas.end(),
                           [&](const auto& l) { return l.texto.starts_with(desde); });
    std::vector<LineaLeida> r;
    for (; it != lineas.end(); ++it) {
        // The end check is skipped for the first line, so a line that starts with both prefixes
        // opens the span instead of ending it.
        if (!r.empty() && !hasta.empty() && it->texto.starts_with(hasta))
            break;
        r.push_back(*it);
    }
    return r;
}

std::string unidas(const std::vector<LineaLeida>& lineas) {
    std::string r;
    for (const auto& l : lineas) {
        // An all-blank line yields npos here; the min turns it into an empty text, which still
        // adds a separating blank.
        const auto inicio = std::min(l.texto.find_first_not_of(' '), l.texto.size());
        r += (r.empty() ? "" : " ") + l.texto.substr(inicio);
    }
    return r;
}

std::vector<std::string> fuentes_pdf(const std::filesystem::path& ruta) {
    std::vector<std::string> nombres;
    std::istringstream in(salida_de("pdffonts " + comillas(ruta)));
    std::string fila;
    // The first two rows of pdffonts are the heading and its rule; each later row starts with the
    // font's name.
    std::getline(in, fila); // heading
    std::getline(in, fila); // rule
    while (std::getline(in, fila))
        if (!fila.empty())
            nombres.push_back(fila.substr(0, fila.find(' ')));
    // Sorted for comparison; a font listed twice stays twice.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

} // namespace quendal::pruebas

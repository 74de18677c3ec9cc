#include "campos_numericos/importe_texto.h"

#include <vector>

namespace quendal {

namespace {

bool es_digito(char c) {
    return c >= '0' && c <= '9';
}

bool solo_digitos(std::string_view t) {
    for (char c : t)
        if (!es_digito(c))
            return false;
    return true;
}

// An amount text cut into its parts: the digit groups before the comma (split
// at each dot) and the digits after it. One pass, no recursion.
struct Partes {
    std::vector<std::string_view> grupos;
    bool hay_coma = false;
    std::string_view decimales;
};

// False when a character is not a digit, dot or comma, a second comma
// appears, or a dot follows the comma.
bool partir(std::string_view texto, Partes& p) {
    const auto coma = texto.find(',');
    std::string_view enteros = texto.substr(0, coma);
    if (coma != std::string_view::npos) {
        p.hay_coma = true;
        p.decimales = texto.substr(coma + 1);
        if (!solo_digitos(p.decimales))
            return false;
    }
    for (;;) {
        const auto punto = enteros.find('.');
        const std::string_view grupo = enteros.substr(0, punto);
        if (!solo_digitos(grupo))
            return false;
        p.grupos.push_back(grupo);
        if (punto == std::string_view::npos)
            return true;
        enteros.remove_prefix(punto + 1);
    }
}

// Groups 1..n-1 have exactly three digits; the last one `ultimo_min` to 3.
bool grupos_de_miles(const Partes& p, std::size_t ultimo_min) {
    const std::size_t n = p.grupos.size();
    if (p.grupos[0].empty() || p.grupos[0].size() > 3)
        return false;
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (p.grupos[i].size() != 3)
            return false;
    return n == 1 || (p.grupos[n - 1].size() >= ultimo_min && p.grupos[n - 1].size() <= 3);
}

} // namespace

bool importe_final_valido(std::string_view texto) {
    Partes p;
    if (texto.size() > LARGO_MAXIMO_IMPORTE || !partir(texto, p) || p.grupos[0].empty())
        return false;
    if (p.hay_coma && (p.decimales.empty() || p.decimales.size() > 2))
        return false;
    const std::size_t n = p.grupos.size();
    if (n == 1) // digits, optionally a comma and one or two digits
        return true;
    // one to three digits, then groups of a dot and exactly three digits
    if (grupos_de_miles(p, 3))
        return true;
    // digits, a dot and one or two digits
    return n == 2 && !p.hay_coma && !p.grupos[1].empty() && p.grupos[1].size() <= 2;
}

bool importe_parcial_valido(std::string_view texto) {
    if (texto.empty())
        return true;
    Partes p;
    if (texto.size() > LARGO_MAXIMO_IMPORTE || !partir(texto, p) || p.grupos[0].empty())
        return false;
    if (p.decimales.size() > 2)
        return false;
    const std::size_t n = p.grupos.size();
    if (n == 1)
        return true;
    // thousands groups, the last one still being typed
    if (grupos_de_miles(p, 0))
        return true;
    return n == 2 && !p.hay_coma && p.grupos[1].size() <= 2;
}

} // namespace quendal

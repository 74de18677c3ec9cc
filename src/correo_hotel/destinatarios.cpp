/*
 * Validates and normalises the recipient list typed on the screens. validar_destinatarios maps ";"
 * to ",", splits, trims and drops empty pieces, then checks each piece with direccion_valida. That
 * check is a shape test: one "@", non-empty local and domain parts free of white space, "@", ","
 * and ";", and a dot inside the domain. espacio_en reads white space byte by byte in UTF-8, so
 * non-ASCII blanks are refused too.
 */
#include "correo_hotel/correo_hotel.h"

#include "utils/errores.h"
#include "utils/texto.h"

#include <vector>

namespace quendal {

namespace {

// Length of the UTF-8 white-space character starting at `i`, or 0. The set is
// Unicode's white space.
std::size_t espacio_en(std::string_view t, std::size_t i) {
    // Positions past the end read as 0, which matches no case, so a sequence cut at the end counts
    // as no space.
    auto byte = [&](std::size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0; };
    unsigned char c = byte(i);
    // ASCII space, tab through CR, and the separators 0x1C to 0x1F.
    if (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F))
        return 1;
    // UTF-8 for U+0085 and U+00A0.
    if (c == 0xC2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0))
        return 2;
    if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80)
        return 3; // U+1680
    if (c == 0xE2 && byte(i + 1) == 0x80) {
        unsigned char d = byte(i + 2);
        if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF)
            return 3; // U+2000..U+200A, U+2028, U+2029, U+202F
    }
    if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F)
        return 3; // U+205F
    if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80)
        return 3; // U+3000
    return 0;
}

// One or more characters, none white space, "@", "," or ";".
bool parte_valida(std::string_view parte) {
    if (parte.empty())
        return false;
    // Tests every byte position, so a multibyte space anywhere in the part is found.
    for (std::size_t i = 0; i < parte.size(); ++i) {
        char c = parte[i];
        if (c == '@' || c == ',' || c == ';' || espacio_en(parte, i) != 0)
            return false;
    }
    return true;
}

bool direccion_valida(std::string_view d) {
    auto arroba = d.find('@');
    if (arroba == std::string_view::npos)
        return false;
    std::string_view local = d.substr(0, arroba);
    std::string_view dominio = d.substr(arroba + 1);
    if (!parte_valida(local) || !parte_valida(dominio))
        return false;
    // A dot that is neither the first nor the last character of the domain.
    auto punto = dominio.find('.', 1);
    // "x.com" passes with the dot at 1. ".com" fails because the search starts at 1 and finds no
    // dot. "com." fails because 3 + 1 is not below 4.
    return punto != std::string_view::npos && punto + 1 < dominio.size();
}

} // namespace

std::string validar_destinatarios(std::string_view destinatarios) {
    std::string texto(destinatarios);
    for (char& c : texto)
        if (c == ';')
            c = ',';
    std::vector<std::string> piezas;
    std::size_t inicio = 0;
    while (inicio <= texto.size()) {
        auto coma = texto.find(',', inicio);
        if (coma == std::string::npos)
            coma = texto.size();
        std::string pieza = recortar(std::string_view(texto).substr(inicio, coma - inicio));
        if (!pieza.empty())
            piezas.push_back(pieza);
        inicio = coma + 1;
    }
    // Checked before any address, so a blank list gets its own message.
    if (piezas.empty())
        throw ErrorValidacion("Ingrese al menos un destinatario.");
    std::string lista;
    for (const auto& pieza : piezas) {
        if (!direccion_valida(pieza))
            throw ErrorValidacion("Revise los correos. Separe varios con comas.");
        if (!lista.empty())
            lista += ',';
        lista += pieza;
    }
    return lista;
}

} // namespace quendal

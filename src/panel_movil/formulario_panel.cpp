/*
 * Decodes and encodes the text a panel request carries. Form bodies become a Formulario, cookie
 * headers yield one value, digit strings become 64-bit integers, and text is HTML-escaped. Every
 * form name and value goes through decodificar_url and so through utf8_saneado, which makes it
 * valid UTF-8 whatever bytes the client sent. largo_utf8 is the one check behind that sanitizing,
 * and recortar_blancos trims cookie parts.
 */
#include "panel_movil/formulario_panel.h"

#include "panel_movil/cripto_panel.h"

#include <limits>

namespace quendal {

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0.
std::size_t largo_utf8(std::string_view t, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    std::size_t n;
    unsigned char min2 = 0x80, max2 = 0xBF;
    // Lead bytes C0, C1 and F5..FF are refused. The narrowed second-byte ranges refuse overlong
    // forms (E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and code points past U+10FFFF (F4
    // 90..BF).
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            min2 = 0xA0;
        if (c == 0xED)
            max2 = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            min2 = 0x90;
        if (c == 0xF4)
            max2 = 0x8F;
    } else
        return 0;
    // The bounds check comes before any continuation byte is read, so a sequence cut off by the
    // end is refused: E2 82 AC gives 3, E2 82 alone gives 0.
    if (i + n > t.size() || b(i + 1) < min2 || b(i + 1) > max2)
        return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    return n;
}

std::string_view recortar_blancos(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

} // namespace

std::string utf8_saneado(std::string_view texto) {
    std::string salida;
    salida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        const std::size_t n = largo_utf8(texto, i);
        if (n == 0) {
            // Each refused byte becomes U+FFFD and decoding resumes at the next byte, so the pair
            // C0 80 yields two replacement characters.
            salida += "\xEF\xBF\xBD";
            ++i;
        } else {
            salida.append(texto.substr(i, n));
            i += n;
        }
    }
    return salida;
}

std::string decodificar_url(std::string_view texto) {
    std::string salida;
    salida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        // '+' is a space, as in form encoding. A "%" not followed by two hex digits stays as it
        // is; "a%C3%B1+b" gives "añ b".
        if (c == '+') {
            salida += ' ';
        } else if (c == '%' && i + 2 < texto.size() && valor_hex(texto[i + 1]) >= 0 &&
                   valor_hex(texto[i + 2]) >= 0) {
            salida += static_cast<char>(valor_hex(texto[i + 1]) * 16 + valor_hex(texto[i + 2]));
            i += 2;
        } else {
            salida += c;
        }
    }
    // Decoded bytes can form invalid UTF-8, so the result is sanitized here rather than by
    // callers.
    return utf8_saneado(salida);
}

Formulario leer_formulario(std::string_view cuerpo) {
    Formulario campos;
    while (!cuerpo.empty()) {
        const std::size_t amp = cuerpo.find('&');
        const std::string_view par = cuerpo.substr(0, amp);
        cuerpo = amp == std::string_view::npos ? std::string_view() : cuerpo.substr(amp + 1);
        // Empty pairs from "&&" are skipped, and a pair without "=" has an empty value, so
        // "a=1&&a=2&b" gives a = "1" and b = "".
        if (par.empty())
            continue;
        const std::size_t igual = par.find('=');
        const std::string nombre = decodificar_url(par.substr(0, igual));
        const std::string valor = igual == std::string_view::npos
                                      ? std::string()
                                      : decodificar_url(par.substr(igual + 1));
        campos.emplace(nombre, valor); // keeps the first value
    }
    return campos;
}

std::string valor_cookie(std::string_view cabecera, std::string_view nombre) {
    while (!cabecera.empty()) {
        const std::size_t fin = cabecera.find(';');
        const std::string_view par = recortar_blancos(cabecera.substr(0, fin));
        cabecera = fin == std::string_view::npos ? std::string_view() : cabecera.substr(fin + 1);
        const std::size_t igual = par.find('=');
        // Parts without "=" are skipped. The first part whose trimmed name matches wins, and its
        // value is not URL-decoded.
        if (igual == std::string_view::npos)
            continue;
        if (recortar_blancos(par.substr(0, igual)) == nombre) {
            std::string_view valor = recortar_blancos(par.substr(igual + 1));
            // One pair of surrounding double quotes is removed: in x=1; sid="abc" the value of sid
            // is abc.
            if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"')
                valor = valor.substr(1, valor.size() - 2);
            return std::string(valor);
        }
    }
    // No matching name gives the same empty text as an empty value.
    return {};
}

std::string escapar_html(std::string_view texto) {
    std::string salida;
    salida.reserve(texto.size());
    // The five replaced characters are those that can end element text or a single- or
    // double-quoted attribute value.
    for (char c : texto) {
        switch (c) {
        case '&':
            salida += "&amp;";
            break;
        case '<':
            salida += "&lt;";
            break;
        case '>':
            salida += "&gt;";
            break;
        case '"':
            salida += "&quot;";
            break;
        case '\'':
            salida += "&#x27;";
            break;
        default:
            salida += c;
        }
    }
    return salida;
}

std::optional<std::int64_t> leer_entero(std::string_view texto) {
    // No sign, spaces or empty text: "-1", " 1" and "" give nothing, while leading zeros are
    // allowed.
    if (texto.empty())
        return std::nullopt;
    std::int64_t valor = 0;
    constexpr std::int64_t MAXIMO = std::numeric_limits<std::int64_t>::max();
    for (char c : texto) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int d = c - '0';
        // Checks valor × 10 + d ≤ INT64_MAX before computing it. After 922337203685477580, a final
        // 7 passes because (MAX − 7) / 10 equals it, and a final 8 is refused.
        if (valor > (MAXIMO - d) / 10)
            return std::nullopt;
        valor = valor * 10 + d;
    }
    return valor;
}

} // namespace quendal

/*
 * Converts amounts to and from integer cents. An Importe holding cents, nothing or text becomes
 * cents; text is trimmed, validated, resolved to a single decimal point and parsed exactly. Adding
 * and subtracting throw instead of overflowing. Cents are formatted for display with thousands
 * dots, or for editing without them.
 */
#include "finanzas/importes.h"

#include "campos_numericos/importe_texto.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <algorithm>
#include <limits>

namespace quendal {

namespace {

constexpr const char* IMPORTE_INVALIDO = MENSAJE_IMPORTE_INVALIDO;

std::string sin_puntos(std::string t) {
    t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
    return t;
}

// Exact conversion of "digits[.d[d]]" to cents.
std::int64_t decimal_a_centavos(const std::string& t) {
    const auto punto = t.find('.');
    const std::string enteros = t.substr(0, punto);
    std::string decimales = punto == std::string::npos ? "" : t.substr(punto + 1);
    // Pads a short fraction with zeros and cuts a longer one to two digits.
    decimales.resize(2, '0');
    constexpr auto maximo = std::numeric_limits<std::int64_t>::max();
    std::int64_t r = 0;
    for (char c : enteros) {
        // Checked before multiplying, so r*10 plus the digit never exceeds the int64 maximum. For
        // example, '12.5' gives enteros 12 and decimales '50', for a result of 1250.
        if (r > (maximo - (c - '0')) / 10)
            throw ErrorValidacion(IMPORTE_INVALIDO);
        r = r * 10 + (c - '0');
    }
    const int cent = (decimales[0] - '0') * 10 + (decimales[1] - '0');
    if (r > (maximo - cent) / 100)
        throw ErrorValidacion(IMPORTE_INVALIDO);
    return r * 100 + cent;
}

} // namespace

std::int64_t centavos(const Importe& importe) {
    const auto& d = importe.dato();
    if (const auto* c = std::get_if<std::int64_t>(&d))
        return *c;
    if (std::holds_alternative<std::monostate>(d))
        return 0;
    const std::string t = recortar(std::get<std::string>(d));
    if (t.empty())
        return 0;
    if (!importe_final_valido(t))
        throw ErrorValidacion(IMPORTE_INVALIDO);
    std::string resuelto;
    const auto coma = t.find(',');
    const auto puntos = std::count(t.begin(), t.end(), '.');
    // A comma is the decimal mark, with dots as thousands: '1.234,5' becomes '1234.5'. Several
    // dots are all thousands separators. A single dot followed by exactly three digits is also a
    // thousands separator ('1.500' is 150000 cents); otherwise the dot is the decimal point
    // ('1.50' is 150).
    if (coma != std::string::npos) {
        resuelto = sin_puntos(t);
        resuelto[resuelto.find(',')] = '.';
    } else if (puntos > 1) {
        resuelto = sin_puntos(t);
    } else if (puntos == 1 && t.size() - t.find('.') - 1 == 3) {
        resuelto = sin_puntos(t);
    } else {
        resuelto = t;
    }
    return decimal_a_centavos(resuelto);
}

std::int64_t sumar_centavos(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw ErrorValidacion(IMPORTE_INVALIDO);
    return r;
}

std::int64_t restar_centavos(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        throw ErrorValidacion(IMPORTE_INVALIDO);
    return r;
}

std::string pesos(std::int64_t valor) {
    const bool negativo = valor < 0;
    // Built as -(valor+1)+1 so the most negative int64 does not overflow when negated.
    const std::uint64_t absoluto =
        negativo ? static_cast<std::uint64_t>(-(valor + 1)) + 1 : static_cast<std::uint64_t>(valor);
    const std::string enteros = std::to_string(absoluto / 100);
    std::string agrupado;
    for (std::size_t i = 0; i < enteros.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits after it: 1234567 cents
        // gives '$ 12.345,67'.
        if (i > 0 && (enteros.size() - i) % 3 == 0)
            agrupado += '.';
        agrupado += enteros[i];
    }
    const unsigned cent = static_cast<unsigned>(absoluto % 100);
    std::string r = negativo ? "\u2212" : "";
    r += "$ " + agrupado + "," + static_cast<char>('0' + cent / 10) +
         static_cast<char>('0' + cent % 10);
    return r;
}

std::string importe_editable(std::int64_t valor) {
    if (valor < 0)
        throw ErrorValidacion("Importe negativo no permitido.");
    const unsigned cent = static_cast<unsigned>(valor % 100);
    return std::to_string(valor / 100) + "," + static_cast<char>('0' + cent / 10) +
           static_cast<char>('0' + cent % 10);
}

} // namespace quendal

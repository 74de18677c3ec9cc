/*
 * Reads one result row by column name and converts its values between kinds. Each accessor finds
 * the column by a linear scan of the shared name list, then reads the Valor's variant: integers
 * accept floats (rounded) and text that is wholly a number, reals accept integers and text, and
 * texts show numbers as decimal text. A name not in the row raises out_of_range.
 */
#include "database/fila.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace quendal {

// The first match wins, so with two columns of the same name the earlier one is read.
std::size_t Fila::indice(std::string_view columna) const {
    const auto& n = *nombres_;
    for (std::size_t i = 0; i < n.size(); ++i)
        if (n[i] == columna)
            return i;
    throw std::out_of_range("Columna inexistente en el resultado: " + std::string(columna));
}

bool Fila::tiene(std::string_view columna) const {
    for (const auto& n : *nombres_)
        if (n == columna)
            return true;
    return false;
}

const Valor& Fila::valor(std::string_view columna) const {
    return valores_[indice(columna)];
}

bool Fila::es_nulo(std::string_view columna) const {
    return valor(columna).es_nulo();
}

std::optional<std::int64_t> Fila::entero_o_nulo(std::string_view columna) const {
    const auto& d = valor(columna).dato();
    if (const auto* v = std::get_if<std::int64_t>(&d))
        return *v;
    if (const auto* v = std::get_if<double>(&d)) {
        // A float outside 64 bits (an overflowed sum) is no whole number.
        if (!(*v >= -0x1p63 && *v < 0x1p63))
            throw std::runtime_error("La columna " + std::string(columna) +
                                     " no contiene un número entero.");
        // llround rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
        return static_cast<std::int64_t>(std::llround(*v));
    }
    if (const auto* v = std::get_if<std::string>(&d)) {
        std::int64_t r = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), r);
        // Unparsed characters leave p short of the end, so "12a", "" or " 12" raise instead of
        // reading a prefix.
        if (ec != std::errc() || p != v->data() + v->size())
            throw std::runtime_error("La columna " + std::string(columna) +
                                     " no contiene un número entero.");
        return r;
    }
    // A NULL value reads as no integer.
    return std::nullopt;
}

std::int64_t Fila::entero(std::string_view columna) const {
    auto v = entero_o_nulo(columna);
    if (!v)
        throw std::runtime_error("La columna " + std::string(columna) + " está vacía.");
    return *v;
}

double Fila::real(std::string_view columna) const {
    const auto& d = valor(columna).dato();
    if (const auto* v = std::get_if<double>(&d))
        return *v;
    if (const auto* v = std::get_if<std::int64_t>(&d))
        return static_cast<double>(*v);
    if (const auto* v = std::get_if<std::string>(&d))
        return std::stod(*v);
    return 0.0;
}

std::optional<std::string> Fila::texto_o_nulo(std::string_view columna) const {
    const auto& d = valor(columna).dato();
    if (const auto* v = std::get_if<std::string>(&d))
        return *v;
    if (const auto* v = std::get_if<std::int64_t>(&d))
        return std::to_string(*v);
    if (const auto* v = std::get_if<double>(&d)) {
        char buffer[64];
        // The shortest round-trip form of any double fits in 64 characters.
        auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, *v);
        (void)ec;
        return std::string(buffer, p);
    }
    return std::nullopt;
}

std::string Fila::texto(std::string_view columna) const {
    return texto_o_nulo(columna).value_or(std::string());
}

} // namespace quendal

/*
 * Decodes and counts UTF-8 by hand. decodificar_utf8 walks one sequence at a time:
 * inicio_secuencia reads the lead byte's length and payload bits, and each continuation byte adds
 * six more. valor_valido then rejects overlong forms, surrogates and values past U+10FFFF.
 * contar_caracteres only counts bytes that are not continuations and does no validation.
 */
#include "seguridad/caracteres.h"

#include <algorithm>

namespace quendal {

namespace {

bool es_continuacion(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the sequence that starts with `b`, and the bits it carries.
bool inicio_secuencia(unsigned char b, std::size_t& largo, char32_t& valor) {
    // Lone continuation bytes (0x80–0xBF) and lead bytes from 0xF8 up match no branch and fail.
    if (b < 0x80) {
        largo = 1;
        valor = b;
    } else if ((b & 0xE0) == 0xC0) {
        largo = 2;
        valor = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        largo = 3;
        valor = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        largo = 4;
        valor = b & 0x07;
    } else {
        return false;
    }
    return true;
}

bool valor_valido(char32_t valor, std::size_t largo) {
    // Indexed by sequence length. For example, C0 80 decodes to 0, below the 0x80 minimum for two
    // bytes, and is rejected as overlong.
    static constexpr char32_t MINIMO[] = {0, 0, 0x80, 0x800, 0x10000};
    return valor >= MINIMO[largo] && valor <= 0x10FFFF && (valor < 0xD800 || valor > 0xDFFF);
}

} // namespace

std::optional<std::u32string> decodificar_utf8(std::string_view texto) {
    std::u32string resultado;
    for (std::size_t i = 0; i < texto.size();) {
        std::size_t largo = 0;
        char32_t valor = 0;
        // The whole sequence must fit before any continuation byte is read, so text cut short at
        // the end fails instead of reading past it.
        if (!inicio_secuencia(static_cast<unsigned char>(texto[i]), largo, valor) ||
            i + largo > texto.size())
            return std::nullopt;
        for (std::size_t k = 1; k < largo; ++k) {
            const auto b = static_cast<unsigned char>(texto[i + k]);
            if (!es_continuacion(b))
                return std::nullopt;
            valor = (valor << 6) | (b & 0x3F);
        }
        if (!valor_valido(valor, largo))
            return std::nullopt;
        resultado.push_back(valor);
        i += largo;
    }
    return resultado;
}

// Malformed text still gets a count; for example, a stray 0xFF is counted as one character.
std::size_t contar_caracteres(std::string_view texto) {
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        return !es_continuacion(static_cast<unsigned char>(c));
    }));
}

} // namespace quendal

#pragma once
// The grammar of amount text as a user types it.
#include <cstddef>
#include <string_view>

namespace quendal {

// The refusal of an amount text, and of a sum of amounts outside 64 bits.
inline constexpr const char* MENSAJE_IMPORTE_INVALIDO =
    "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).";

// Longest amount text accepted. The largest amount that fits in 64 bits,
// written with every separator ("92.233.720.368.547.758,07"), has 26
// characters; longer texts are refused before they are read.
inline constexpr std::size_t LARGO_MAXIMO_IMPORTE = 32;

// True for a complete amount text: 120000, 120000,50, 120.000,50, 1.234, 12.5.
bool importe_final_valido(std::string_view texto);

// True for a text met on the way to a complete one (empty, "120000,", "1.23").
bool importe_parcial_valido(std::string_view texto);

} // namespace quendal

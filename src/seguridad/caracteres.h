#pragma once
// Unicode characters of UTF-8 text: decoding, counting and the letter test
// of user names.
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// The code points of well-formed UTF-8 text; nothing for malformed text
// (bad or overlong sequences, surrogates, values past U+10FFFF).
std::optional<std::u32string> decodificar_utf8(std::string_view texto);

// Number of characters of UTF-8 text (bytes that start a character).
std::size_t contar_caracteres(std::string_view texto);

// A letter (Lu, Ll, Lt, Lm, Lo) or a decimal digit (Nd) of Unicode.
bool es_letra_o_digito(char32_t c);

} // namespace quendal

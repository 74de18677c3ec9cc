#pragma once
// Small cryptographic helpers of the panel: random tokens, hexadecimal text
// and constant-time comparison.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// `bytes` bytes from the secure random source (throws std::runtime_error when
// the source fails).
std::vector<unsigned char> bytes_aleatorios(std::size_t bytes);

// URL-safe Base64 without trailing "=".
std::string base64_url(const std::vector<unsigned char>& datos);

// A token of `bytes` random bytes in URL-safe Base64 without padding.
std::string token_aleatorio(std::size_t bytes);

// Value of one hexadecimal digit (either case), or -1.
int valor_hex(char c);

// Lower-case hexadecimal text of the bytes.
std::string a_hex(const std::vector<unsigned char>& datos);

// Bytes of hexadecimal text (either case); nothing when the text is not an
// even number of hexadecimal digits.
std::optional<std::vector<unsigned char>> desde_hex(std::string_view texto);

// Equality whose time does not depend on where the texts differ (only on
// their length, which is not secret).
bool iguales_tiempo_constante(std::string_view a, std::string_view b);

} // namespace quendal

/*
 * Converts between raw bytes and text for the panel's secrets: random bytes from RAND_bytes,
 * URL-safe Base64 for tokens, hexadecimal both ways, and comparison through CRYPTO_memcmp. The
 * functions keep no state. token_aleatorio chains bytes_aleatorios into base64_url, and desde_hex
 * relies on valor_hex for each digit.
 */
#include "panel_movil/cripto_panel.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace quendal {

std::vector<unsigned char> bytes_aleatorios(std::size_t bytes) {
    std::vector<unsigned char> datos(bytes);
    // Zero bytes gives an empty vector without calling RAND_bytes.
    if (bytes > 0 && RAND_bytes(datos.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("No se pudieron generar datos aleatorios seguros.");
    return datos;
}

std::string base64_url(const std::vector<unsigned char>& datos) {
    static constexpr char ALFABETO[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string texto;
    // Unpadded length: 16 bytes give 5 groups of 4 characters plus 2 for the leftover byte, 22 in
    // all, and (16 × 4 + 2) / 3 = 22.
    texto.reserve((datos.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= datos.size(); i += 3) {
        // Three bytes form a 24-bit value, cut into four 6-bit indices.
        const unsigned v = (datos[i] << 16) | (datos[i + 1] << 8) | datos[i + 2];
        texto += ALFABETO[(v >> 18) & 63];
        texto += ALFABETO[(v >> 12) & 63];
        texto += ALFABETO[(v >> 6) & 63];
        texto += ALFABETO[v & 63];
    }
    const std::size_t resto = datos.size() - i;
    // One leftover byte yields 2 characters and two yield 3; no "=" is added.
    if (resto == 1) {
        const unsigned v = datos[i] << 16;
        texto += ALFABETO[(v >> 18) & 63];
        texto += ALFABETO[(v >> 12) & 63];
    } else if (resto == 2) {
        const unsigned v = (datos[i] << 16) | (datos[i + 1] << 8);
        texto += ALFABETO[(v >> 18) & 63];
        texto += ALFABETO[(v >> 12) & 63];
        texto += ALFABETO[(v >> 6) & 63];
    }
    return texto;
}

std::string token_aleatorio(std::size_t bytes) {
    return base64_url(bytes_aleatorios(bytes));
}

std::string a_hex(const std::vector<unsigned char>& datos) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string texto;
    texto.reserve(datos.size() * 2);
    for (unsigned char b : datos) {
        // High nibble first: 0xAB becomes "ab".
        texto += DIGITOS[b >> 4];
        texto += DIGITOS[b & 15];
    }
    return texto;
}

int valor_hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<unsigned char>> desde_hex(std::string_view texto) {
    // Odd length is refused, while empty text gives an empty vector rather than nothing; "0aFF"
    // gives {0x0a, 0xff}.
    if (texto.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> datos;
    datos.reserve(texto.size() / 2);
    for (std::size_t i = 0; i < texto.size(); i += 2) {
        const int alto = valor_hex(texto[i]);
        const int bajo = valor_hex(texto[i + 1]);
        if (alto < 0 || bajo < 0)
            return std::nullopt;
        datos.push_back(static_cast<unsigned char>(alto * 16 + bajo));
    }
    return datos;
}

bool iguales_tiempo_constante(std::string_view a, std::string_view b) {
    // Only the length shows through this early return; the empty check means CRYPTO_memcmp is only
    // called on non-empty ranges.
    if (a.size() != b.size())
        return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace quendal

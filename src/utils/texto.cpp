#include "utils/texto.h"

namespace quendal {

namespace {

// Length of a blank at position i, 0 when there is none.
std::size_t blanco_en(std::string_view t, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        return 1;
    if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xA0)
        return 2;
    return 0;
}

bool termina_en_blanco(std::string_view t, std::size_t fin, std::size_t& largo) {
    const unsigned char c = static_cast<unsigned char>(t[fin - 1]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        largo = 1;
        return true;
    }
    if (c == 0xA0 && fin >= 2 && static_cast<unsigned char>(t[fin - 2]) == 0xC2) {
        largo = 2;
        return true;
    }
    return false;
}

} // namespace

std::string recortar(std::string_view texto) {
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const std::size_t n = blanco_en(texto, inicio);
        if (n == 0)
            break;
        inicio += n;
    }
    std::size_t fin = texto.size();
    std::size_t largo = 0;
    while (fin > inicio && termina_en_blanco(texto, fin, largo))
        fin -= largo;
    return std::string(texto.substr(inicio, fin - inicio));
}

std::string ruta_utf8(const std::filesystem::path& ruta) {
    const std::u8string u8 = ruta.u8string();
    return std::string(u8.begin(), u8.end());
}

} // namespace quendal

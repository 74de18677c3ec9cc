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

namespace quendal {

namespace {

// Base letters of U+00C0..U+017F, one entry per code point; "" keeps the
// character as it is (the multiplication and division signs).
struct Tramo {
    char32_t desde;
    char32_t hasta;
    const char* base;
};
constexpr Tramo LATINAS[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},   {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},
    {0xCC, 0xCF, "i"},   {0xD0, 0xD0, "d"},    {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},
    {0xD8, 0xD8, "o"},   {0xD9, 0xDC, "u"},    {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},
    {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},    {0xE6, 0xE6, "ae"},  {0xE7, 0xE7, "c"},
    {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},    {0xF0, 0xF0, "d"},   {0xF1, 0xF1, "n"},
    {0xF2, 0xF6, "o"},   {0xF8, 0xF8, "o"},    {0xF9, 0xFC, "u"},   {0xFD, 0xFD, "y"},
    {0xFE, 0xFE, "th"},  {0xFF, 0xFF, "y"},    {0x100, 0x105, "a"}, {0x106, 0x10D, "c"},
    {0x10E, 0x111, "d"}, {0x112, 0x11B, "e"},  {0x11C, 0x123, "g"}, {0x124, 0x127, "h"},
    {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"}, {0x136, 0x138, "k"},
    {0x139, 0x142, "l"}, {0x143, 0x14B, "n"},  {0x14C, 0x151, "o"}, {0x152, 0x153, "oe"},
    {0x154, 0x159, "r"}, {0x15A, 0x161, "s"},  {0x162, 0x167, "t"}, {0x168, 0x173, "u"},
    {0x174, 0x175, "w"}, {0x176, 0x178, "y"},  {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
};

// Length of the UTF-8 sequence at `s[i]` and its code point, or 0 when the
// bytes there are not a valid sequence.
std::size_t decodificar(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return n;
}

} // namespace

std::string plegar(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        const auto b = static_cast<unsigned char>(texto[i]);
        if (b < 0x80) {
            r += (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = decodificar(texto, i, cp);
        if (n == 0) {
            r += texto[i++];
            continue;
        }
        if (cp >= 0x300 && cp <= 0x36F) { // combining marks of a decomposed text
            i += n;
            continue;
        }
        const char* base = nullptr;
        for (const Tramo& t : LATINAS)
            if (cp >= t.desde && cp <= t.hasta) {
                base = t.base;
                break;
            }
        if (base)
            r += base;
        else
            r.append(texto.substr(i, n));
        i += n;
    }
    return r;
}

} // namespace quendal

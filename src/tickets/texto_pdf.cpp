/*
 * Turns UTF-8 into code points, maps code points to the single bytes the standard fonts draw, and
 * splits text into lines. Malformed input never stops decoding: each bad byte becomes U+FFFD and
 * decoding moves on one byte. a_winansi and a_latin1 share byte_comun and differ only in what they
 * do beyond it. partir_renglones wraps bytes that are already converted, so it can cut a word at
 * any byte; Renglonador collects the lines word by word, and its width measure comes from the
 * caller.
 */
#include "tickets/texto_pdf.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quendal {

namespace {

// Neither conversion has a byte for U+FFFD, so it is drawn as "?".
constexpr char32_t REEMPLAZO = 0xFFFD;

// Length of the UTF-8 sequence that starts with `b`, 0 for a byte that
// cannot start one.
int largo_secuencia(unsigned char b) {
    if (b < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong two-byte forms; bytes F5 and
    // above are left out because they would go past U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    // Continuation bytes 0x80..0xBF land here as well.
    return 0;
}

// Decodes one character at `pos` and advances past it.
char32_t leer_caracter(std::string_view t, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(t[pos]);
    const int n = largo_secuencia(b);
    // A sequence cut short by the end of the text consumes only its lead byte.
    if (n == 0 || pos + n > t.size()) {
        ++pos;
        return REEMPLAZO;
    }
    // `0x7F >> n` keeps the lead byte's payload bits, 5, 4 or 3 of them; for example, C3 A9 gives
    // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        const auto s = static_cast<unsigned char>(t[pos + i]);
        // On a byte that is not a continuation, only the lead byte is consumed, so that byte is
        // decoded again as a start of its own.
        if ((s & 0xC0) != 0x80) {
            ++pos;
            return REEMPLAZO;
        }
        c = (c << 6) | (s & 0x3F);
    }
    // Overlong three- and four-byte forms are rejected here (for example, E0 80 80 decodes to 0,
    // below 0x800), together with surrogates and values above U+10FFFF.
    const bool corto = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (corto || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++pos;
        return REEMPLAZO;
    }
    pos += n;
    return c;
}

// Its only input is code points that leer_caracter has already checked.
void escribir_utf8(std::string& salida, char32_t c) {
    if (c < 0x80) {
        salida += static_cast<char>(c);
    } else if (c < 0x800) {
        salida += static_cast<char>(0xC0 | (c >> 6));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        salida += static_cast<char>(0xE0 | (c >> 12));
        salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        salida += static_cast<char>(0xF0 | (c >> 18));
        salida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The characters that WinAnsi puts at 0x80..0x9F.
constexpr std::array<std::pair<char32_t, unsigned char>, 27> EXTRAS_WINANSI{{
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
}};

// Base letters of U+0100..U+017F; "?" where there is none (ligatures) or
// where WinAnsi has the letter itself.
constexpr std::string_view BASE_LATIN_EXTENDIDO_A =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRrSsS"
    "sSs??TtTtTtUuUuUuUuUuUuWwYy?ZzZz??s";
// The table is read at `c - 0x100`, so it needs exactly one entry for each of the 128 code points.
static_assert(BASE_LATIN_EXTENDIDO_A.size() == 0x80);

bool es_menos(char32_t c) {
    return c == 0x2212 || (c >= 0x2010 && c <= 0x2012);
}

bool es_blanco(char32_t c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The byte shared by both encodings, or 0 when the character needs more.
unsigned char byte_comun(char32_t c) {
    if (es_blanco(c))
        return ' ';
    if (es_menos(c))
        return '-';
    // Printable ASCII and 0xA0..0xFF are the same byte in both encodings; DEL and the C1 controls
    // are left out.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    return 0;
}

unsigned char byte_winansi(char32_t c) {
    if (const unsigned char b = byte_comun(c))
        return b;
    // A linear search, at most 27 comparisons.
    for (const auto& [caracter, byte] : EXTRAS_WINANSI)
        if (caracter == c)
            return byte;
    if (c >= 0x100 && c < 0x180)
        return static_cast<unsigned char>(BASE_LATIN_EXTENDIDO_A[c - 0x100]);
    return '?';
}

unsigned char byte_latin1(char32_t c) {
    const unsigned char b = byte_comun(c);
    // Latin-1 has no extras and no Extended-A, so only the shared bytes are kept.
    return b ? b : '?';
}

// Exactly one byte per code point, so the output is as long as the input.
template <class F> std::string convertir(std::u32string_view texto, F byte) {
    std::string salida;
    salida.reserve(texto.size());
    for (char32_t c : texto)
        salida += static_cast<char>(byte(c));
    return salida;
}

bool es_salto(char32_t c) {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || (c >= 0x1C && c <= 0x1E) ||
           c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

std::u32string caracteres(std::string_view utf8) {
    std::u32string salida;
    salida.reserve(utf8.size());
    // Each call moves `pos` on by at least one, so the loop ends; the byte count bounds the number
    // of characters.
    for (std::size_t pos = 0; pos < utf8.size();)
        salida += leer_caracter(utf8, pos);
    return salida;
}

std::string primeros_caracteres(std::string_view utf8, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < utf8.size(); ++i)
        leer_caracter(utf8, pos);
    // Returns the original bytes, not re-encoded ones, so malformed bytes inside the prefix stay
    // as they were.
    return std::string(utf8.substr(0, pos));
}

std::string a_winansi(std::u32string_view texto) {
    return convertir(texto, byte_winansi);
}

std::string a_latin1(std::u32string_view texto) {
    return convertir(texto, byte_latin1);
}

std::vector<std::string> lineas_de(std::string_view texto) {
    std::vector<std::string> lineas;
    std::string actual;
    // Decoding and then re-encoding means malformed bytes come out in the lines as U+FFFD.
    const std::u32string cs = caracteres(texto);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (!es_salto(cs[i])) {
            escribir_utf8(actual, cs[i]);
            continue;
        }
        // CR LF is one break: "a\r\nb" gives ["a", "b"].
        if (cs[i] == '\r' && i + 1 < cs.size() && cs[i + 1] == '\n')
            ++i;
        // Consecutive breaks keep an empty line: "a\n\nb" gives ["a", "", "b"].
        lineas.push_back(std::move(actual));
        actual.clear();
    }
    // "a\n" gives ["a"], while "\n" alone gives [""].
    if (!actual.empty())
        lineas.push_back(std::move(actual));
    return lineas;
}

namespace {

// The lines of one text, built word by word.
class Renglonador {
public:
    Renglonador(double maximo, const std::function<double(std::string_view)>& medir,
                std::string_view inicio)
        : maximo_(maximo), medir_(medir), sangria_(inicio), actual_(inicio) {
        // An "M" stands in for one character; if even that does not fit after the indent, the
        // indent is dropped from every line.
        if (medir_(sangria_ + 'M') > maximo_) { // no room after the indent: drop it
            sangria_.clear();
            actual_.clear();
        }
    }

    // Adds `palabra`, after `separador` when it joins a line that holds words.
    void agregar(std::string_view separador, std::string_view palabra) {
        // The original run of blanks is kept between words that stay on one line; when the word
        // does not fit, the line is closed and a new one starts with the indent.
        if (con_palabra_) {
            std::string junto = actual_;
            junto.append(separador).append(palabra);
            if (medir_(junto) <= maximo_) {
                actual_ = std::move(junto);
                return;
            }
            salida_.push_back(std::move(actual_));
            actual_ = sangria_;
        }
        con_palabra_ = true;
        std::string junto = actual_ + std::string(palabra);
        if (medir_(junto) <= maximo_) {
            actual_ = std::move(junto);
            return;
        }
        // Too long for a line of its own: cut it, each full piece on a line.
        bool con_letra = false;
        // Cuts byte by byte, which is safe because drawn text has one byte per character;
        // `con_letra` makes each piece take at least one character even when that character alone
        // is too wide.
        for (const char c : palabra) {
            if (con_letra && medir_(actual_ + c) > maximo_) {
                salida_.push_back(std::move(actual_));
                actual_ = sangria_;
            }
            actual_ += c;
            con_letra = true;
        }
    }

    std::vector<std::string> terminar() {
        // The last line is added even when empty, so the result always has at least one line.
        salida_.push_back(std::move(actual_));
        return std::move(salida_);
    }

private:
    double maximo_;
    // Held by reference, so a Renglonador must not outlive the function it was given, as it does
    // not in partir_renglones.
    const std::function<double(std::string_view)>& medir_;
    std::string sangria_;
    std::string actual_;
    bool con_palabra_ = false;
    std::vector<std::string> salida_;
};

} // namespace

std::vector<std::string> partir_renglones(std::string_view bytes, double maximo,
                                          const std::function<double(std::string_view)>& medir) {
    // The text returns whole, so inner and trailing runs of blanks survive.
    if (medir(bytes) <= maximo)
        return {std::string(bytes)};
    std::size_t pos = bytes.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return {std::string()}; // blanks only: nothing to show
    Renglonador r(maximo, medir, bytes.substr(0, pos));
    std::size_t fin = pos;
    while (pos != std::string_view::npos) {
        // On the first word `fin == pos`, so the separator is empty; after that it is the exact
        // run of blanks since the previous word.
        const std::string_view separador = bytes.substr(fin, pos - fin);
        fin = std::min(bytes.find(' ', pos), bytes.size());
        r.agregar(separador, bytes.substr(pos, fin - pos));
        // Trailing blanks give npos, so they are dropped; for example, "  ab cd  " too narrow for
        // both words gives "  ab" and "  cd".
        pos = bytes.find_first_not_of(' ', fin);
    }
    return r.terminar();
}

} // namespace quendal

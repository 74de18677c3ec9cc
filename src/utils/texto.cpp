/*
 * Trims blanks and folds text into the form searches compare. recortar scans forward with
 * blanco_en and backward with termina_en_blanco, so both ends drop ASCII blanks and the two-byte
 * UTF-8 no-break space. plegar lowercases pure ASCII byte by byte. Other text is split by
 * por_tramos into runs of valid UTF-8 and stray bytes: ASCII runs are lowercased, other runs go
 * through ICU case folding, NFD, mark removal, the Latin-ASCII table and NFC, and stray bytes are
 * kept. limpiar_termino uses the same split to drop invalid bytes and control characters, then
 * trims and cuts the term.
 */
#include "utils/texto.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace quendal {

namespace {

// Length of a blank at position i, 0 when there is none.
std::size_t blanco_en(std::string_view t, std::size_t i) {
    // The caller keeps i below t.size(); recortar checks it before each call.
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        return 1;
    // U+00A0 is the bytes C2 A0; checking i + 1 keeps the read inside t, and a lone C2 at the end
    // is not a blank.
    if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xA0)
        return 2;
    return 0;
}

// Reads the byte just before `fin`, so fin must be at least 1. `largo` gets how many bytes that
// blank takes.
bool termina_en_blanco(std::string_view t, std::size_t fin, std::size_t& largo) {
    const unsigned char c = static_cast<unsigned char>(t[fin - 1]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        largo = 1;
        return true;
    }
    // fin >= 2 guards t[fin - 2]; an A0 without C2 before it is not a blank.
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
    // Stopping at inicio keeps the two scans from crossing: "\xC2\xA0 " moves inicio to 3, so fin
    // never moves and the result is empty.
    while (fin > inicio && termina_en_blanco(texto, fin, largo))
        fin -= largo;
    return std::string(texto.substr(inicio, fin - inicio));
}

std::string ruta_utf8(const std::filesystem::path& ruta) {
    // u8string gives UTF-8 on every system; its char8_t bytes are copied into a plain std::string.
    const std::u8string u8 = ruta.u8string();
    return std::string(u8.begin(), u8.end());
}

} // namespace quendal

namespace quendal {

namespace {

// The ASCII letters ICU's Latin-ASCII transliteration gives for the Latin
// letters that keep no accent apart in their decomposition ("ø" -> "o",
// "æ" -> "ae", "ł" -> "l", "þ" -> "th"), case-folded; read once from ICU.
class LatinasSinDescomposicion {
public:
    // Maps every non-ASCII Latin code point whose Latin-ASCII result differs from itself. If the
    // transliterator or the set fails, the table stays empty and those letters pass through plegar
    // unchanged.
    LatinasSinDescomposicion() {
        UErrorCode error = U_ZERO_ERROR;
        const std::unique_ptr<icu::Transliterator> latin_ascii(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, error));
        icu::UnicodeSet latinas(u"[[:Latin:]-[:ASCII:]]", error);
        if (U_FAILURE(error) || !latin_ascii)
            return;
        for (int32_t r = 0; r < latinas.getRangeCount(); ++r)
            for (UChar32 c = latinas.getRangeStart(r); c <= latinas.getRangeEnd(r); ++c) {
                icu::UnicodeString base(c);
                latin_ascii->transliterate(base);
                // Unchanged characters are left out, so a missing entry means keep the character.
                if (base != icu::UnicodeString(c))
                    bases_.emplace(c, base.foldCase());
            }
    }
    const icu::UnicodeString* base(UChar32 c) const {
        const auto it = bases_.find(c);
        return it == bases_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<UChar32, icu::UnicodeString> bases_;
};

// A function-local static, built on the first call; C++ makes that initialization thread-safe.
const LatinasSinDescomposicion& latinas() {
    static const LatinasSinDescomposicion tabla;
    return tabla;
}

// Folds valid UTF-8 text with some non-ASCII character, appending to `r`.
void plegar_unicode(std::string_view texto, std::string& r) {
    UErrorCode error = U_ZERO_ERROR;
    static const icu::Normalizer2* const nfd = icu::Normalizer2::getNFDInstance(error);
    static const icu::Normalizer2* const nfc = icu::Normalizer2::getNFCInstance(error);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())));
    // Folding comes before decomposition, so "ß" is already "ss" when marks are removed.
    u.foldCase(U_FOLD_CASE_DEFAULT);
    // Reset so that only the two normalizations below decide the fallback.
    error = U_ZERO_ERROR;
    const icu::UnicodeString descompuesto = nfd ? nfd->normalize(u, error) : u;
    icu::UnicodeString sin_marcas;
    const auto& tabla = latinas();
    for (int32_t k = 0; k < descompuesto.length();) {
        const UChar32 c = descompuesto.char32At(k);
        k += U16_LENGTH(c);
        // Decomposed "é" is "e" plus U+0301, and only the "e" is kept.
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        // Lookups happen after NFD and mark removal, so only letters with no decomposition, such
        // as "ø", are still non-ASCII here.
        const icu::UnicodeString* base = c >= 0x80 ? tabla.base(c) : nullptr;
        if (base)
            sin_marcas.append(*base);
        else
            sin_marcas.append(c);
    }
    // Without NFC, or after an NFD error, nothing is recomposed.
    const icu::UnicodeString compuesto =
        (nfc && U_SUCCESS(error)) ? nfc->normalize(sin_marcas, error) : sin_marcas;
    if (U_FAILURE(error)) { // not expected: the text as typed, lower case
        r.append(texto);
        return;
    }
    compuesto.toUTF8String(r);
}

void plegar_ascii(std::string_view texto, std::string& r) {
    for (const char c : texto)
        r += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Calls `valido(tramo)` for each longest run of valid UTF-8 and
// `invalido(byte)` for each byte outside them.
template <class V, class I> void por_tramos(std::string_view texto, V valido, I invalido) {
    // U8_NEXT moves i past one sequence and sets c negative when that sequence is ill-formed. The
    // valid run before it is sent first, then each of its bytes. "a\xFFb" gives "a", 0xFF, "b".
    const auto* bytes = reinterpret_cast<const uint8_t*>(texto.data());
    const auto largo = static_cast<int32_t>(texto.size());
    int32_t inicio = 0;
    for (int32_t i = 0; i < largo;) {
        const int32_t antes = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, largo, c);
        if (c >= 0)
            continue;
        if (antes > inicio)
            valido(texto.substr(static_cast<std::size_t>(inicio),
                                static_cast<std::size_t>(antes - inicio)));
        for (int32_t k = antes; k < i; ++k)
            invalido(texto[static_cast<std::size_t>(k)]);
        inicio = i;
    }
    if (largo > inicio)
        valido(texto.substr(static_cast<std::size_t>(inicio)));
}

bool es_ascii(std::string_view texto) {
    for (const char c : texto)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// Reserving the input size fits the ASCII case exactly; folding may make the result longer.
std::string plegar(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    if (es_ascii(texto)) {
        plegar_ascii(texto, r);
        return r;
    }
    por_tramos(
        texto,
        [&](std::string_view tramo) {
            // Runs are checked again, so ASCII runs between stray bytes still skip ICU.
            if (es_ascii(tramo))
                plegar_ascii(tramo, r);
            else
                plegar_unicode(tramo, r);
        },
        [&](char byte) { r += byte; });
    return r;
}

std::string limpiar_termino(std::string_view termino) {
    std::string limpio;
    // The reserve is bounded by 100 characters of at most 4 bytes each.
    limpio.reserve(std::min(termino.size(), LARGO_MAXIMO_BUSQUEDA * 4));
    por_tramos(
        termino,
        [&](std::string_view tramo) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(tramo.data());
            const auto largo = static_cast<int32_t>(tramo.size());
            for (int32_t i = 0; i < largo;) {
                const int32_t antes = i;
                UChar32 c = 0;
                U8_NEXT(bytes, i, largo, c);
                // U_CONTROL_CHAR covers tab, line breaks and NUL. Every other character is copied
                // in its original bytes.
                if (u_charType(c) != U_CONTROL_CHAR)
                    limpio.append(tramo.substr(static_cast<std::size_t>(antes),
                                               static_cast<std::size_t>(i - antes)));
            }
        },
        [](char) {});
    // Trims before counting, so leading blanks do not use up the limit.
    limpio = recortar(limpio);
    std::size_t caracteres = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx). When the 101st character
    // starts at i, the text is cut at i, so no character is split.
    for (std::size_t i = 0; i < limpio.size(); ++i)
        if ((static_cast<unsigned char>(limpio[i]) & 0xC0) != 0x80 &&
            ++caracteres > LARGO_MAXIMO_BUSQUEDA) {
            limpio.resize(i);
            // A cut can leave a blank at the end, so the text is trimmed again.
            return recortar(limpio);
        }
    return limpio;
}

} // namespace quendal

/*
 * Checks the panel's crypto helpers through their public functions: URL-safe base64 without
 * padding, random tokens, lowercase hex writing and reading, and a text comparison that accepts
 * only identical texts. Each test is a table of inputs and expected outputs or a loop over many
 * draws.
 */
#include "panel_movil/cripto_panel.h"

#include <gtest/gtest.h>

#include <set>

namespace quendal {
namespace {

// Copies the text's characters as bytes so cases can be written as text; an empty view gives an
// empty vector.
std::vector<unsigned char> bytes(std::string_view t) {
    return {t.begin(), t.end()};
}

// Every 3 bytes give 4 characters and a last partial group gives 2 or 3, with no '=' added; the
// byte cases reach the last symbols, e.g. 0xfb 0xff splits into the 6-bit groups 62, 63, 60,
// written '-', '_', '8'.
TEST(CriptoPanel, base64_url_usa_el_alfabeto_seguro_para_urls_sin_relleno) {
    const struct {
        std::vector<unsigned char> datos;
        std::string esperado;
    } casos[] = {
        {bytes(""), ""},
        {bytes("f"), "Zg"},
        {bytes("fo"), "Zm8"},
        {bytes("foo"), "Zm9v"},
        {bytes("foob"), "Zm9vYg"},
        {bytes("fooba"), "Zm9vYmE"},
        {bytes("foobar"), "Zm9vYmFy"},
        {{0xfb, 0xff}, "-_8"},
        {{0xff, 0xff, 0xfe}, "___-"},
        {{0x00, 0x10, 0x83}, "ABCD"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(base64_url(c.datos), c.esperado);
}

TEST(CriptoPanel, tokens_de_sesion_y_antifalsificacion_tienen_48_y_32_caracteres_sin_repetirse) {
    const std::string permitidos =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // Each pair is random bytes and expected length: 36 bytes are twelve 3-byte groups, 12 × 4 =
    // 48 characters, and 24 bytes give 32, both multiples of 3 so no partial group.
    for (const auto& [bytes_token, largo] : {std::pair{36, 48}, std::pair{24, 32}}) {
        std::set<std::string> vistos;
        for (int i = 0; i < 200; ++i) {
            const std::string t = token_aleatorio(static_cast<std::size_t>(bytes_token));
            ASSERT_EQ(t.size(), static_cast<std::size_t>(largo));
            EXPECT_EQ(t.find_first_not_of(permitidos), std::string::npos) << t;
            vistos.insert(t);
        }
        // The set keeps only distinct tokens, so a size of 200 means no two draws in the run
        // matched.
        EXPECT_EQ(vistos.size(), 200u);
    }
}

// Reading accepts upper and lower case alike, while writing always gives lower case; empty text
// reads as an empty byte vector.
TEST(CriptoPanel, hexadecimal_en_minusculas_ida_y_vuelta) {
    const std::vector<unsigned char> datos{0x00, 0x0f, 0xa0, 0xff, 0x5c};
    EXPECT_EQ(a_hex(datos), "000fa0ff5c");
    EXPECT_EQ(desde_hex("000fa0ff5c"), datos);
    EXPECT_EQ(desde_hex("000FA0FF5C"), datos);
    EXPECT_EQ(desde_hex(""), std::vector<unsigned char>{});
}

// Odd length, non-hex letters, spaces at either end, a 0x prefix, a sign and a colon each make the
// read fail as a whole.
TEST(CriptoPanel, texto_que_no_es_hexadecimal_par_no_se_lee) {
    for (const char* t : {"abc", "0g", "zz", " 00", "00 ", "0x00", "-1", "a:"})
        EXPECT_FALSE(desde_hex(t).has_value()) << t;
}

// A length difference or a case difference makes texts unequal; two empty texts are equal.
TEST(CriptoPanel, comparacion_de_tiempo_constante_solo_acepta_textos_identicos) {
    const struct {
        const char* a;
        const char* b;
        bool iguales;
    } casos[] = {
        {"abc", "abc", true}, {"", "", true},     {"abc", "abd", false},
        {"abc", "ab", false}, {"abc", "", false}, {"Abc", "abc", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(iguales_tiempo_constante(c.a, c.b), c.iguales) << c.a << " / " << c.b;
}

} // namespace
} // namespace quendal

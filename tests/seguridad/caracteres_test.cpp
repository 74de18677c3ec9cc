#include "seguridad/caracteres.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

TEST(Caracteres, utf8_bien_formado_se_decodifica_en_sus_puntos_de_codigo) {
    struct Caso {
        std::string texto;
        std::u32string esperado;
    };
    const Caso casos[] = {
        {"", U""},
        {"abc", U"abc"},
        {"ñandú", U"\u00F1and\u00FA"},
        {"Σοφία", U"\u03A3\u03BF\u03C6\u03AF\u03B1"},
        {"€", U"\u20AC"},
        {"𠀀😀", U"\U00020000\U0001F600"},
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const auto& c : casos) {
        const auto r = decodificar_utf8(c.texto);
        ASSERT_TRUE(r.has_value()) << c.texto;
        EXPECT_EQ(*r, c.esperado) << c.texto;
    }
}

TEST(Caracteres, utf8_mal_formado_no_se_decodifica) {
    const std::string casos[] = {
        "ab\xFF", // byte that never starts a character
        "\xC3",   // truncated sequence
        "\xC3(",  // missing continuation byte
        "\x80"
        "abc",              // lone continuation byte
        "\xC0\xAF",         // overlong "/"
        "\xE0\x80\xAF",     // overlong "/" in three bytes
        "\xED\xA0\x80",     // surrogate U+D800
        "\xF4\x90\x80\x80", // past U+10FFFF
    };
    for (const auto& c : casos)
        EXPECT_FALSE(decodificar_utf8(c).has_value()) << testing::PrintToString(c);
}

TEST(Caracteres, se_cuentan_caracteres_y_no_bytes) {
    EXPECT_EQ(contar_caracteres(""), 0u);
    EXPECT_EQ(contar_caracteres("          "), 10u);
    EXPECT_EQ(contar_caracteres("ñññññññññ"), 9u);
    EXPECT_EQ(contar_caracteres("Σοφία"), 5u);
    EXPECT_EQ(contar_caracteres("a😀b"), 3u);
}

TEST(Caracteres, letras_y_digitos_de_cualquier_escritura) {
    const char32_t si[] = {
        U'a',
        U'Z',
        U'0',
        U'9',
        U'\u00F1' /* ñ */,
        U'\u00D1' /* Ñ */,
        U'\u00E9' /* é */,
        U'\u00FC' /* ü */,
        U'\u00AA' /* ª */,
        U'\u00DF' /* ß */,
        U'\u03A3' /* Σ */,
        U'\u0416' /* Ж */,
        U'\u05D0' /* א */,
        U'\u0661' /* Arabic-Indic one */,
        U'\u0967' /* Devanagari one */,
        U'\u01C5' /* Dž, titlecase */,
        U'\u02B0' /* modifier ʰ */,
        U'\u5C71' /* 山 */,
        U'\u3042' /* あ */,
        U'\uFF10' /* fullwidth zero */,
        U'\U00020000' /* CJK extension B */,
        U'\U0001D7CE' /* mathematical bold zero */,
    };
    for (char32_t c : si)
        EXPECT_TRUE(es_letra_o_digito(c)) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(Caracteres, simbolos_espacios_marcas_y_otros_numeros_no_son_letras) {
    const char32_t no[] = {
        U' ',
        U'.',
        U'_',
        U'-',
        U'@',
        U'!',
        U'/',
        U'\t',
        U'\0',
        U'\u00A0' /* no-break space */,
        U'\u00B2' /* ² */,
        U'\u00BD' /* ½ */,
        U'\u00D7' /* × */,
        U'\u00F7' /* ÷ */,
        U'\u0301' /* combining acute */,
        U'\u20AC' /* € */,
        U'\u2167' /* roman numeral eight */,
        U'\u3000' /* ideographic space */,
        static_cast<char32_t>(0xD800) /* surrogate */,
        U'\U0001F600' /* emoji */,
        U'\U0010FFFF',
        static_cast<char32_t>(0x110000),
    };
    for (char32_t c : no)
        EXPECT_FALSE(es_letra_o_digito(c)) << std::hex << static_cast<std::uint32_t>(c);
}

} // namespace
} // namespace quendal

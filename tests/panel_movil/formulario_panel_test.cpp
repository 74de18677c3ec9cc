/*
 * Checks the panel's request-text helpers: reading an urlencoded body into a Formulario, replacing
 * invalid UTF-8, taking one cookie from a Cookie header, escaping HTML and reading decimal ids.
 * Each test runs a table of inputs against expected outputs.
 */
#include "panel_movil/formulario_panel.h"

#include <gtest/gtest.h>

#include <limits>

namespace quendal {
namespace {

// A repeated key keeps its first value, '+' becomes a space, malformed escapes such as %ZZ, %4 and
// a lone % stay literal, empty pairs are dropped, a key without '=' gets an empty value, and only
// the first '=' splits key from value. A decoded byte that is not valid UTF-8, like %FF, becomes
// the replacement character EF BF BD.
TEST(FormularioPanel, lee_formularios_codificados_quedandose_con_el_primer_valor) {
    const struct {
        const char* cuerpo;
        Formulario esperado;
    } casos[] = {
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1&a=2", {{"a", "1"}}},
        {"a=&b", {{"a", ""}, {"b", ""}}},
        {"clave=hola+mundo%21", {{"clave", "hola mundo!"}}},
        {"%C3%B1=%E2%82%AC+5", {{"ñ", "€ 5"}}},
        {"x=%ZZ&y=%4&z=%", {{"x", "%ZZ"}, {"y", "%4"}, {"z", "%"}}},
        {"&&a=1&", {{"a", "1"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"d=%3Cb%3E%26%22", {{"d", "<b>&\""}}},
        {"x=%FF", {{"x", "\xEF\xBF\xBD"}}},
        {"", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(leer_formulario(c.cuerpo), c.esperado) << c.cuerpo;
}

// Valid multibyte text passes unchanged, while each bad byte turns into its own replacement
// character: two for the overlong pair, three for the encoded surrogate, two for the cut sequence,
// four for the value above U+10FFFF.
TEST(FormularioPanel, utf8_invalido_se_reemplaza_y_el_valido_se_conserva) {
    const struct {
        std::string entrada, salida;
    } casos[] = {
        {"Año €5 😀", "Año €5 😀"},
        {"a\x80z", "a\xEF\xBF\xBDz"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                 // surrogate
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                 // cut short
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
    };
    for (const auto& c : casos)
        EXPECT_EQ(utf8_saneado(c.entrada), c.salida);
}

// Names match only whole, spaces around name and value are trimmed and surrounding double quotes
// dropped; an absent cookie or a malformed header gives an empty string rather than an error.
TEST(FormularioPanel, toma_la_cookie_de_sesion_de_la_cabecera) {
    const struct {
        const char* cabecera;
        const char* valor;
    } casos[] = {
        {"hotel_session=abc", "abc"},
        {"otra=1; hotel_session=abc", "abc"},
        {" hotel_session = abc ;x=1", "abc"},
        {"hotel_session=\"abc\"", "abc"},
        {"hotel_sessionx=1; xhotel_session=2", ""},
        {"basura sin igual", ""},
        {"", ""},
        {";;; hotel_session=z", "z"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(valor_cookie(c.cabecera, "hotel_session"), c.valor) << c.cabecera;
}

// Both quote kinds are escaped, the single one as &#x27;; non-ASCII text passes through untouched.
TEST(FormularioPanel, escapa_el_html_incluidas_las_comillas) {
    EXPECT_EQ(escapar_html("<b a=\"x\">'&</b>"), "&lt;b a=&quot;x&quot;&gt;&#x27;&amp;&lt;/b&gt;");
    EXPECT_EQ(escapar_html("Año 2024 · ok"), "Año 2024 · ok");
}

// Only ASCII digits are read and leading zeros are allowed; one past the int64 maximum gives
// nullopt instead of wrapping, and signs, spaces, decimals, hex and non-ASCII digits are all
// refused.
TEST(FormularioPanel, los_ids_son_solo_digitos_decimales) {
    const struct {
        const char* texto;
        std::optional<std::int64_t> valor;
    } casos[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"١٢", std::nullopt}, // Arabic-Indic digits
    };
    for (const auto& c : casos)
        EXPECT_EQ(leer_entero(c.texto), c.valor) << c.texto;
}

} // namespace
} // namespace quendal

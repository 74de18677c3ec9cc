#include "tickets/texto_pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal {
namespace {

struct CasoCodificacion {
    const char* entrada; // UTF-8
    std::string winansi; // bytes drawn with the WinAnsi rule
    std::string latin1;  // bytes drawn with the Latin-1 rule
};

TEST(TextoPdf, cada_caracter_se_dibuja_como_un_byte_legible) {
    const std::vector<CasoCodificacion> casos{
        {"Caja 12", "Caja 12", "Caja 12"},
        {"ñandú Ágil",
         "\xF1"
         "and\xFA \xC1gil",
         "\xF1"
         "and\xFA \xC1gil"},
        {"¿qué? ¡sí! 50° Nº", "\xBFqu\xE9? \xA1s\xED! 50\xB0 N\xBA",
         "\xBFqu\xE9? \xA1s\xED! 50\xB0 N\xBA"},
        {"ü Ü ç", "\xFC \xDC \xE7", "\xFC \xDC \xE7"},
        {"−$ 1,50", "-$ 1,50", "-$ 1,50"},
        {"€ 5 – “ok” …", "\x80 5 \x96 \x93ok\x94 \x85", "? 5 ? ?ok? ?"},
        {"Dvořák Łódź",
         "Dvor\xE1k L\xF3"
         "dz",
         "Dvo?\xE1k ?\xF3"
         "d?"},
        {"Šimon Œuvre", "\x8Aimon \x8Cuvre", "?imon ?uvre"},
        {"a→b 😀 李", "a?b ? ?", "a?b ? ?"},
        {"a\tb\nc", "a b c", "a b c"},
        {"x\x01y\x7Fz", "x?y?z", "x?y?z"},
        {"\xC2\x85\xC2\x9F", "??", "??"}, // C1 controls would show as WinAnsi signs
        {"bad\xFF"
         "byte",
         "bad?byte", "bad?byte"},
        {"\xE2\x82", "??", "??"}, // a cut sequence
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(a_winansi(caracteres(c.entrada)), c.winansi);
        EXPECT_EQ(a_latin1(caracteres(c.entrada)), c.latin1);
    }
}

TEST(TextoPdf, los_cortes_cuentan_caracteres_y_no_bytes) {
    struct Caso {
        const char* texto;
        std::size_t n;
        const char* esperado;
    };
    const std::vector<Caso> casos{
        {"ñandú", 3, "ñan"}, {"ñandú", 5, "ñandú"}, {"ñandú", 9, "ñandú"}, {"a😀b", 2, "a😀"},
        {"−$ 5", 1, "−"},    {"", 4, ""},           {"abc", 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(primeros_caracteres(c.texto, c.n), c.esperado);
    }
    EXPECT_EQ(caracteres("ñ😀a").size(), 3u);
}

TEST(TextoPdf, un_texto_se_parte_en_sus_saltos_de_linea) {
    struct Caso {
        const char* texto;
        std::vector<std::string> lineas;
    };
    const std::vector<Caso> casos{
        {"", {}},
        {"una", {"una"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\xE2\x80\xA8"
         "b",
         {"a", "b"}},
        {"río\nañejo", {"río", "añejo"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(lineas_de(c.texto), c.lineas);
    }
}

} // namespace
} // namespace quendal

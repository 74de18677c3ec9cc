/*
 * Tests the text helpers behind the PDF tickets. caracteres splits UTF-8 into characters, and
 * a_winansi and a_latin1 turn those characters into one drawable byte each. primeros_caracteres
 * cuts a text by character count, lineas_de splits it on line breaks, and partir_renglones wraps
 * it by measured width. Each test is a table of cases run under SCOPED_TRACE, so a failure names
 * its input.
 */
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
    // Both rules keep ASCII as it is and turn tab and newline into a blank. Other controls, and
    // each byte of an invalid or cut sequence, become '?'. Where the WinAnsi rule folds a letter
    // to its base ("ř" to "r", "Ł" to "L") or has a sign of its own, the Latin-1 rule writes '?'
    // instead.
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
        // Both converters are fed the character sequence from caracteres, not the UTF-8 bytes.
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
    // A count larger than the text returns it whole, and zero returns "". An emoji or the
    // three-byte minus counts as one character, so "a😀b" cut at 2 keeps the emoji whole.
    const std::vector<Caso> casos{
        {"ñandú", 3, "ñan"}, {"ñandú", 5, "ñandú"}, {"ñandú", 9, "ñandú"}, {"a😀b", 2, "a😀"},
        {"−$ 5", 1, "−"},    {"", 4, ""},           {"abc", 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(primeros_caracteres(c.texto, c.n), c.esperado);
    }
    // Three characters from 2 + 4 + 1 bytes of UTF-8.
    EXPECT_EQ(caracteres("ñ😀a").size(), 3u);
}

TEST(TextoPdf, un_texto_se_parte_en_sus_saltos_de_linea) {
    struct Caso {
        const char* texto;
        std::vector<std::string> lineas;
    };
    // "\r\n", a lone "\r" and "\n" each end one line. A final break adds no empty line, so "\n"
    // gives one empty line and "" gives none. Two breaks in a row leave an empty line between
    // them.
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

// Every character measures 1 (so `maximo` counts characters), except "M"
// which measures 2, to tell measured width from character count.
double medida_prueba(std::string_view t) {
    // Sums per byte; every case text below is ASCII, so bytes and characters coincide.
    double r = 0;
    for (const char c : t)
        r += c == 'M' ? 2 : 1;
    return r;
}

TEST(TextoPdf, un_texto_ancho_se_parte_en_renglones_sin_perder_nada) {
    struct Caso {
        const char* nombre;
        const char* texto;
        double maximo;
        std::vector<std::string> renglones;
    };
    // "MMM MM" is six characters but measures 3×2 + 1 + 2×2 = 11. So with a maximum of 6 it breaks
    // after "MMM", although six characters would fit by count. An indent is repeated on later
    // lines when it fits, and it is dropped when it can't, as with six blanks and a maximum of 3.
    const std::vector<Caso> casos{
        {"lo_que_cabe_queda_entero", "uno  dos", 8, {"uno  dos"}},
        {"corta_entre_palabras", "uno dos tres", 7, {"uno dos", "tres"}},
        {"los_blancos_del_corte_se_van", "uno   dos", 5, {"uno", "dos"}},
        {"mide_por_ancho_y_no_por_caracteres", "MMM MM", 6, {"MMM", "MM"}},
        {"palabra_larga_se_corta_en_piezas", "ABCDEFGHIJ", 4, {"ABCD", "EFGH", "IJ"}},
        {"la_ultima_pieza_sigue_la_linea", "ABCDEF gh", 4, {"ABCD", "EF", "gh"}},
        {"pieza_final_recibe_la_palabra_siguiente", "ABCDE f", 4, {"ABCD", "E f"}},
        {"la_sangria_se_repite", "    uno dos tres", 11, {"    uno dos", "    tres"}},
        {"sangria_sin_lugar_se_pierde", "      ab cd", 3, {"ab", "cd"}},
        {"solo_blancos_no_muestran_nada", "        ", 3, {""}},
        {"texto_vacio_es_un_renglon_vacio", "", 3, {""}},
        {"maximo_menor_que_una_letra_deja_una_por_linea", "abc", 0.5, {"a", "b", "c"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = partir_renglones(c.texto, c.maximo, medida_prueba);
        EXPECT_EQ(r, c.renglones);
        std::string sin_blancos_salida, sin_blancos_entrada(c.texto);
        for (const auto& l : r) {
            // A single character may exceed the maximum, as in the 0.5 case, so only longer lines
            // are checked against it.
            if (l.size() > 1) {
                EXPECT_LE(medida_prueba(l), c.maximo) << l;
            }
            sin_blancos_salida += l;
        }
        // Removing every blank from both sides checks that wrapping only dropped or moved blanks,
        // never other characters.
        std::erase(sin_blancos_salida, ' ');
        std::erase(sin_blancos_entrada, ' ');
        EXPECT_EQ(sin_blancos_salida, sin_blancos_entrada);
    }
}

} // namespace
} // namespace quendal

/*
 * Tests the text normalisers. recortar trims blanks at both ends. plegar folds case in every
 * script and strips Latin marks, so names compare alike whether typed with accents, in capitals,
 * or with decomposed marks. limpiar_termino prepares a search term: it drops control characters
 * and invalid bytes, trims, and caps the length at LARGO_MAXIMO_BUSQUEDA characters.
 */
#include "utils/texto.h"

#include <gtest/gtest.h>

using quendal::recortar;

TEST(Recortar, quita_blancos_de_los_extremos_y_deja_los_del_medio) {
    EXPECT_EQ(recortar("  Juan Pérez \t\n"), "Juan Pérez");
    // The no-break space U+00A0 counts as a blank.
    EXPECT_EQ(recortar("\u00a0Ana\u00a0"), "Ana");
    EXPECT_EQ(recortar("   "), "");
    EXPECT_EQ(recortar(""), "");
    // A multi-byte letter on its own is kept whole.
    EXPECT_EQ(recortar("ñ"), "ñ");
}

TEST(Plegar, minusculas_sin_acentos_y_el_resto_intacto) {
    struct Caso {
        const char* texto;
        const char* plegado;
    };
    // Some letters expand ("ß" to "ss", "Œ" to "oe"). Symbols such as × ÷ € pass through
    // untouched, and invalid bytes are copied as they are.
    const Caso casos[] = {
        {"García", "garcia"},
        {"PÉREZ", "perez"},
        {"Núñez", "nunez"},
        {"ÑANDÚ Ü", "nandu u"},
        {"Ça Ø Å Ł Ž Œ", "ca o a l z oe"},
        {"Straße", "strasse"},
        {"Jose\u0301 N\u0303", "jose n"}, // decomposed accents
        {"30.111.222 / 11-4567", "30.111.222 / 11-4567"},
        {"a@B.com", "a@b.com"},
        {"× ÷ € Ωμ", "× ÷ € ωμ"}, // every script's capitals are folded
        {"\xff\xc3", "\xff\xc3"}, // invalid bytes kept
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(quendal::plegar(c.texto), c.plegado) << c.texto;
}

// Every script's case and every Latin letter's marks, whatever Unicode block
// the letter is in, and whether it comes precomposed or decomposed.
TEST(Plegar, todas_las_escrituras_y_las_letras_latinas_extendidas) {
    struct Caso {
        const char* texto;
        const char* plegado;
    };
    // Greek final sigma folds to "σ", not "ς", and the dotted capital İ becomes a plain "i".
    const Caso casos[] = {
        {"ОЛЬГА ИВАНОВА", "ольга иванова"},
        {"Ольга Иванова", "ольга иванова"},
        {"ΟΔΥΣΣΕΑΣ Οδυσσέας", "οδυσσεασ οδυσσεασ"},
        {"Ștefănescu", "stefanescu"},
        {"S\u0326tefa\u0306nescu", "stefanescu"}, // the same, decomposed
        {"Nguyễn", "nguyen"},
        {"Nguye\u0302\u0303n", "nguyen"},
        {"Țepeș", "tepes"},
        {"Ǎlvarez", "alvarez"},
        {"A\u030Clvarez", "alvarez"},
        {"Mu\u0308ller", "muller"},
        {"Łódź Søren ÆSIR Þór", "lodz soren aesir thor"},
        {"ẞ", "ss"},
        {"İstanbul", "istanbul"},
        {"Jose\u0301 \xff", "jose \xff"}, // an invalid byte after a decomposed accent
    };
    for (const auto& c : casos)
        EXPECT_EQ(quendal::plegar(c.texto), c.plegado) << c.texto;
}

TEST(LimpiarTermino, quita_controles_recorta_y_corta_el_largo) {
    using quendal::LARGO_MAXIMO_BUSQUEDA;
    using quendal::limpiar_termino;
    // The explicit length of 8 keeps the embedded NUL in the std::string; a plain literal would
    // stop at it.
    EXPECT_EQ(limpiar_termino(std::string("Gar\0cía", 8)), "García");
    // The controls are removed rather than turned into spaces: tab, newline, CR, 0x1f, DEL and
    // U+0085. "Gar\ncía" therefore becomes "García".
    EXPECT_EQ(limpiar_termino("\tGar\ncía\r\x1f\x7f\u0085 "), "García");
    // The literal is split because "\xffc" would read "c" as another hex digit of the escape.
    EXPECT_EQ(limpiar_termino("Gar\xff"
                              "cía"),
              "García");
    EXPECT_EQ(limpiar_termino("  Núñez  "), "Núñez");
    std::string euros;
    for (int i = 0; i < 17000; ++i)
        euros += "€";
    const std::string cortado = limpiar_termino(euros);
    // "€" is three UTF-8 bytes, so a cut at LARGO_MAXIMO_BUSQUEDA characters equals three times
    // that many bytes. This shows the limit counts characters, not bytes.
    EXPECT_EQ(cortado, euros.substr(0, LARGO_MAXIMO_BUSQUEDA * 3));
    // The cut never leaves a blank at the end.
    const std::string largo = std::string(LARGO_MAXIMO_BUSQUEDA - 1, 'a') + " b";
    // LARGO_MAXIMO_BUSQUEDA - 1 letters plus " b" are cut right after the space, and that trailing
    // space is then trimmed.
    EXPECT_EQ(limpiar_termino(largo), std::string(LARGO_MAXIMO_BUSQUEDA - 1, 'a'));
}

#include "utils/texto.h"

#include <gtest/gtest.h>

using quendal::recortar;

TEST(Recortar, quita_blancos_de_los_extremos_y_deja_los_del_medio) {
    EXPECT_EQ(recortar("  Juan Pérez \t\n"), "Juan Pérez");
    EXPECT_EQ(recortar("\u00a0Ana\u00a0"), "Ana");
    EXPECT_EQ(recortar("   "), "");
    EXPECT_EQ(recortar(""), "");
    EXPECT_EQ(recortar("ñ"), "ñ");
}

TEST(Plegar, minusculas_sin_acentos_y_el_resto_intacto) {
    struct Caso {
        const char* texto;
        const char* plegado;
    };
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
        {"× ÷ € Ωμ", "× ÷ € Ωμ"},
        {"\xff\xc3", "\xff\xc3"}, // invalid bytes kept
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(quendal::plegar(c.texto), c.plegado) << c.texto;
}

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

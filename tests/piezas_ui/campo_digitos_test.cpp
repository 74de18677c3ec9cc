/*
 * Tests that CampoDigitos keeps only the digits 0–9 of whatever reaches it: pasted text, setText,
 * the constructor's initial text and typed keys. A value with no such digit leaves the field
 * empty, and signs and commas are dropped.
 */
#include "piezas_ui/campo_digitos.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quendal::CampoDigitos;

TEST(CampoDigitos, pegar_12a3_deja_123) {
    CampoDigitos campo;
    QGuiApplication::clipboard()->setText("12a3");
    campo.paste();
    EXPECT_EQ(campo.text(), "123");
}

TEST(CampoDigitos, todo_texto_queda_solo_con_sus_digitos) {
    struct Caso {
        const char* inicial;
        const char* escrito;
        const char* queda;
    };
    const Caso casos[] = {
        {"", "a1b2", "12"}, {"7", "x", ""},  {"4", "", ""},
        {"", "−3,5", "35"}, {"", "٣4", "4"}, // other scripts' digits are not digits here
        {"a9", "10", "10"},
    };
    for (const auto& c : casos) {
        // The initial text is filtered too, but setText replaces it entirely: "a9" then "10" gives
        // "10", not "910".
        CampoDigitos campo(nullptr, QString::fromUtf8(c.inicial));
        campo.setText(QString::fromUtf8(c.escrito));
        EXPECT_EQ(campo.text().toStdString(), c.queda) << c.escrito;
    }
    EXPECT_EQ(CampoDigitos(nullptr, "a9b").text(), "9");
}

TEST(CampoDigitos, lo_tecleado_que_no_es_digito_no_queda) {
    CampoDigitos campo;
    QTest::keyClicks(&campo, "2 personas y 1");
    EXPECT_EQ(campo.text(), "21");
}

} // namespace

#include "campos_numericos/entrada_importe.h"
#include "utils/errores.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using quendal::entrada_importe;
using quendal::EntradaImporte;

struct CasoTecleo {
    const char* inicial;
    const char* tecleado;
    const char* queda;
};

TEST(EntradaImporte, lo_tecleado_que_no_forma_un_importe_no_aparece) {
    const CasoTecleo casos[] = {
        {"", "12a", "12"},          {"", "-5", "5"},
        {"", "1 000", "1000"},      {"", "120000,505", "120000,50"},
        {"", "1.2345", "1.234"},    {"", "12,5,", "12,5"},
        {"12", "a", "12"},          {"", "120.000,50", "120.000,50"},
        {"", "1.23,5", "1.23,5"},   {"", "$ 100", "100"},
        {"", "120000,", "120000,"},
    };
    QWidget padre;
    for (const auto& c : casos) {
        EntradaImporte* e = entrada_importe(&padre, QString::fromUtf8(c.inicial));
        e->setFocus();
        QTest::keyClicks(e, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(e->text().toStdString(), c.queda) << "tecleado: " << c.tecleado;
        EXPECT_EQ(e->ultimo_valido(), e->text());
        delete e;
    }
}

TEST(EntradaImporte, pegar_12a_en_una_entrada_vacia_la_deja_vacia) {
    QWidget padre;
    EntradaImporte* e = entrada_importe(&padre);
    QGuiApplication::clipboard()->setText("12a");
    e->paste();
    EXPECT_EQ(e->text(), "");
    QGuiApplication::clipboard()->setText("1.234,5");
    e->paste();
    EXPECT_EQ(e->text(), "1.234,5");
}

TEST(EntradaImporte, un_texto_invalido_puesto_por_el_programa_vuelve_al_ultimo_valido) {
    QWidget padre;
    EntradaImporte* e = entrada_importe(&padre, "150");
    const char* invalidos[] = {"abc", "-1", "12,345", "1 0", "−5"};
    for (const char* t : invalidos) {
        e->setText(QString::fromUtf8(t));
        EXPECT_EQ(e->text(), "150") << t;
    }
    e->setText("99,5");
    EXPECT_EQ(e->text(), "99,5");
    e->setText("x");
    EXPECT_EQ(e->text(), "99,5");
    e->clear();
    EXPECT_EQ(e->text(), "");
}

TEST(EntradaImporte, el_valor_inicial_invalido_no_crea_la_entrada) {
    QWidget padre;
    const char* invalidos[] = {"12a", "-5", "1.2345", " 5"};
    for (const char* t : invalidos) {
        try {
            entrada_importe(&padre, QString::fromUtf8(t));
            ADD_FAILURE() << "aceptó " << t;
        } catch (const quendal::ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), "Valor inicial inválido para importe.");
        }
    }
    EXPECT_TRUE(padre.findChildren<QLineEdit*>().isEmpty());
}

TEST(EntradaImporte, muestra_el_ejemplo_mientras_esta_vacia) {
    QWidget padre;
    EXPECT_EQ(entrada_importe(&padre)->placeholderText(), "Ej.: 120000 o 120000,50");
    EXPECT_EQ(entrada_importe(&padre, "1234,50", "Monto")->placeholderText(), "Monto");
    EXPECT_EQ(entrada_importe(&padre, "1234,50")->text(), "1234,50");
}

} // namespace

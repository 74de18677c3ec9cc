/*
 * Tests the amount entry made by entrada_importe. Keystrokes that would not form an amount are
 * dropped and an invalid paste is refused whole. An invalid setText brings back ultimo_valido, and
 * an invalid initial value throws ErrorValidacion without leaving a QLineEdit under the parent.
 * Very long texts are cut at LARGO_MAXIMO_IMPORTE, and the placeholder is checked.
 */
#include "campos_numericos/entrada_importe.h"
#include "campos_numericos/importe_texto.h"
#include "finanzas/importes.h"
#include "utils/errores.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

using quendal::entrada_importe;
using quendal::EntradaImporte;

struct CasoTecleo {
    const char* inicial;
    const char* tecleado;
    const char* queda;
};

TEST(EntradaImporte, lo_tecleado_que_no_forma_un_importe_no_aparece) {
    // A dot groups thousands (a fourth digit after "1.234" is refused), a comma allows at most two
    // decimals and only once, and minus signs, letters, blanks and "$" are refused per key; a
    // trailing comma is kept while typing.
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
        // A fresh entry per case so no text carries over; ultimo_valido must follow the visible
        // text after typing.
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
    // Unlike typing, a paste is judged whole: "12a" is refused entirely rather than keeping "12".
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
    // "12,345" has three decimals, and the last entry uses a typographic minus sign rather than a
    // hyphen.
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
    // A leading blank is enough to refuse " 5".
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

// Texts of 100,000 characters, pasted or set by the program: the entry keeps
// at most LARGO_MAXIMO_IMPORTE characters, reading it gives the amount
// message, and the entry goes on working.
TEST(EntradaImporte, un_texto_de_cien_mil_caracteres_no_la_rompe) {
    const int largo = 100000;
    QString miles = QStringLiteral("1");
    // Appends ".000" while it fits: 1 + 4·24999 gives 99997 characters.
    while (miles.size() + 4 <= largo)
        miles += QStringLiteral(".000");
    const QString textos[] = {QString(largo, '9'), miles, QString(largo - 3, '4') + ",50"};
    QWidget padre;
    EntradaImporte* e = entrada_importe(&padre);
    EXPECT_EQ(e->maxLength(), static_cast<int>(quendal::LARGO_MAXIMO_IMPORTE));
    for (const QString& t : textos) {
        for (bool pegado : {true, false}) {
            SCOPED_TRACE((pegado ? "pegado: " : "puesto: ") + t.left(12).toStdString());
            e->clear();
            if (pegado) {
                QGuiApplication::clipboard()->setText(t);
                e->paste();
            } else {
                e->setText(t);
            }
            EXPECT_LE(e->text().size(), static_cast<int>(quendal::LARGO_MAXIMO_IMPORTE));
            EXPECT_EQ(e->ultimo_valido(), e->text());
            try {
                quendal::centavos(e->text().toStdString());
                ADD_FAILURE() << "aceptado: " << e->text().toStdString();
            } catch (const quendal::ErrorValidacion& error) {
                EXPECT_STREQ(error.what(), quendal::MENSAJE_IMPORTE_INVALIDO);
            }
            // Typing into the entry again shows it still works: "1.250,5" is 1250.50, that is
            // 125050 cents.
            e->clear();
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("1.250,5"));
            EXPECT_EQ(quendal::centavos(e->text().toStdString()), 125050);
        }
        // The same long text as an initial value is refused.
        try {
            entrada_importe(&padre, t);
            ADD_FAILURE() << "valor inicial aceptado";
        } catch (const quendal::ErrorValidacion& error) {
            EXPECT_STREQ(error.what(), "Valor inicial inválido para importe.");
        }
    }
}

TEST(EntradaImporte, muestra_el_ejemplo_mientras_esta_vacia) {
    QWidget padre;
    // The example is the default placeholder; a third argument replaces it, and a valid initial
    // value is shown.
    EXPECT_EQ(entrada_importe(&padre)->placeholderText(), "Ej.: 120000 o 120000,50");
    EXPECT_EQ(entrada_importe(&padre, "1234,50", "Monto")->placeholderText(), "Monto");
    EXPECT_EQ(entrada_importe(&padre, "1234,50")->text(), "1234,50");
}

} // namespace

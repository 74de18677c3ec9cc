/*
 * Tests quendal::BotonLegible and quendal::dividir_lineas through four checks. AltoDeBoton checks
 * the wrapped text and the fixed height each button takes at construction in the modes "compacto",
 * "tarjeta" and "menu". AnchoDeBoton measures with the button's own font that no word is split and
 * that the narrowest width still fits each line. A plain test checks that an unknown mode throws
 * and leaves no button behind. Corte drives dividir_lineas with a measurer that counts characters,
 * so widths are character counts; each case struct has a PrintTo so gtest names a failing case by
 * its `nombre`.
 */
#include "botones_legibles/boton_legible.h"
#include "botones_legibles/dividir_lineas.h"
#include "utils/errores.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

using quendal::BotonLegible;
using quendal::OpcionesBoton;

// The text the button must show after wrapping, and the height it must fix as its height, minimum
// and maximum.
struct CasoBoton {
    const char* nombre;
    const char* modo;
    OpcionesBoton opciones;
    const char* texto_esperado;
    int alto_esperado;
};

// gtest prints the parameter with this; printing only the name keeps failure output readable.
void PrintTo(const CasoBoton& c, std::ostream* os) {
    *os << c.nombre;
}

class AltoDeBoton : public ::testing::TestWithParam<CasoBoton> {};

TEST_P(AltoDeBoton, el_boton_rompe_su_texto_y_fija_su_alto_al_crearse) {
    const CasoBoton& c = GetParam();
    QWidget padre;
    BotonLegible b(&padre, c.modo, c.opciones);
    EXPECT_EQ(b.text().toStdString(), c.texto_esperado);
    EXPECT_EQ(b.height(), c.alto_esperado);
    EXPECT_EQ(b.minimumHeight(), c.alto_esperado);
    EXPECT_EQ(b.maximumHeight(), c.alto_esperado);
}

// From the table: compacto lowers a requested 50 to 40, raises 20 to 32 and uses 34 with no
// request; three default lines give 56 (an empty middle line counts), two lines at size 14 give
// 44, size -18 is treated as 18 for 52, and size 0 as 13. A menu that wraps to two lines grows
// from 41 to 49, and a requested 120 is never lowered.
INSTANTIATE_TEST_SUITE_P(
    Casos, AltoDeBoton,
    ::testing::Values(
        CasoBoton{"compacto_pedido_50_queda_en_40", "compacto", OpcionesBoton("Guardar").alto(50),
                  "Guardar", 40},
        CasoBoton{"compacto_sin_alto_pedido_usa_34", "compacto", OpcionesBoton("Guardar"),
                  "Guardar", 34},
        CasoBoton{"compacto_pedido_20_sube_a_32", "compacto", OpcionesBoton("Ok").alto(20), "Ok",
                  32},
        CasoBoton{"tarjeta_de_tres_lineas_cortas_conserva_68", "tarjeta",
                  OpcionesBoton("A\nB\nC").alto(68), "A\nB\nC", 68},
        CasoBoton{"tarjeta_sin_ancho_rompe_para_140", "tarjeta", OpcionesBoton("Reserva próxima"),
                  "Reserva\npróxima", 66},
        CasoBoton{"tarjeta_de_seis_lineas_mide_108", "tarjeta",
                  OpcionesBoton("1\n2\n3\n4\n5\n6").alto(68), "1\n2\n3\n4\n5\n6", 108},
        CasoBoton{"menu_de_mi_turno_en_dos_lineas_mide_49", "menu",
                  OpcionesBoton("💰  MOVIMIENTOS DE MI TURNO").alto(41).fuente(12, true),
                  "💰 MOVIMIENTOS DE MI\nTURNO", 49},
        CasoBoton{"menu_de_una_linea_conserva_el_alto_pedido", "menu",
                  OpcionesBoton("🏨  MAPA DEL HOTEL").alto(48).fuente(13, true), "🏨 MAPA DEL HOTEL",
                  48},
        CasoBoton{"menu_no_recorta_el_alto_pedido", "menu", OpcionesBoton("X").alto(120), "X", 120},
        CasoBoton{"linea_vacia_del_medio_cuenta_como_linea", "compacto",
                  OpcionesBoton("Uno\n\nTres"), "Uno\n\nTres", 56},
        CasoBoton{"fuente_14_da_lineas_de_18", "compacto", OpcionesBoton("A\nB").fuente(14), "A\nB",
                  44},
        CasoBoton{"fuente_negativa_cuenta_por_su_valor_absoluto", "compacto",
                  OpcionesBoton("A\nB").fuente(-18), "A\nB", 52},
        CasoBoton{"fuente_cero_cuenta_como_13", "compacto", OpcionesBoton("A\nB\nC").fuente(0),
                  "A\nB\nC", 56},
        CasoBoton{"ancho_dado_decide_el_corte", "compacto",
                  OpcionesBoton("uno dos tres cuatro").ancho(100), "uno dos\ntres\ncuatro", 56}));

// The words of a text, split at blanks and line breaks.
QStringList palabras(const QString& t) {
    // Any run of blanks or line breaks separates words and empties are dropped, so texts compare
    // equal whatever breaks were inserted or spaces collapsed.
    return t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// No expected values: the test derives every check from the button's font.
struct CasoAncho {
    const char* nombre;
    const char* modo;
    OpcionesBoton opciones;
};

void PrintTo(const CasoAncho& c, std::ostream* os) {
    *os << c.nombre;
}

class AnchoDeBoton : public ::testing::TestWithParam<CasoAncho> {};

// Measured with the font the button draws with: no word is split, and the
// narrowest the button can become still shows every line and its padding
// (12 pixels on each side) and every line's height.
TEST_P(AnchoDeBoton, ninguna_palabra_se_parte_y_ninguna_linea_queda_recortada) {
    const CasoAncho& c = GetParam();
    QWidget padre;
    BotonLegible b(&padre, c.modo, c.opciones);
    const QFontMetricsF m(b.font());
    EXPECT_EQ(palabras(b.text()), palabras(c.opciones.text));
    // The narrowest the layout may make the button is the larger of its explicit minimum and its
    // size hint's minimum.
    const int minimo = std::max(b.minimumWidth(), b.minimumSizeHint().width());
    const QStringList lineas = b.text().split('\n');
    for (const QString& linea : lineas)
        EXPECT_LE(m.horizontalAdvance(linea) + 24, minimo) << linea.toStdString();
    for (const QString& palabra : palabras(c.opciones.text))
        EXPECT_LE(m.horizontalAdvance(palabra) + 24, minimo) << palabra.toStdString();
    // Every line's spacing plus 4 pixels must fit in the height.
    EXPECT_LE(lineas.size() * m.lineSpacing() + 4, b.height());
    if (c.opciones.width) {
        EXPECT_EQ(b.minimumWidth(), b.maximumWidth()); // a width given stays fixed
        // A given width is a floor: "palabra_mas_ancha_que_el_boton" may grow past 80 to hold the
        // word, but min and max stay equal.
        EXPECT_GE(b.minimumWidth(), *c.opciones.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AnchoDeBoton,
    ::testing::Values(
        CasoAncho{"quitar_en_70", "compacto",
                  OpcionesBoton("Quitar").ancho(70).colores("#8b2d2d", "#8b2d2d")},
        CasoAncho{"cambiar_habitacion_en_170", "compacto",
                  OpcionesBoton("CAMBIAR HABITACIÓN").alto(38).ancho(170).fuente(13, true)},
        CasoAncho{"ticket_en_170", "compacto",
                  OpcionesBoton("TICKET COMÚN (NO FISCAL)").alto(38).ancho(170).fuente(13, true)},
        CasoAncho{"mayusculas_mas_anchas_que_la_estimacion", "compacto",
                  OpcionesBoton("MMMMMM WWWWWW").ancho(100).fuente(13, true)},
        CasoAncho{"palabra_mas_ancha_que_el_boton", "compacto",
                  OpcionesBoton("Anticonstitucionalmente").ancho(80)},
        CasoAncho{"palabra_larga_sin_ancho", "compacto",
                  OpcionesBoton("Electrodomésticos-importados-de-Brasil")},
        CasoAncho{"menu_mi_turno", "menu",
                  OpcionesBoton("💰  MOVIMIENTOS DE MI TURNO").alto(41).fuente(12, true)},
        CasoAncho{
            "menu_revision", "menu",
            OpcionesBoton("🧹  HABITACIONES\nPENDIENTES DE REVISIÓN").alto(64).fuente(13, true)},
        CasoAncho{"tarjeta_de_habitacion", "tarjeta",
                  OpcionesBoton("Habitación 102\nPiso 1 · Doble\nCapacidad: 4")},
        CasoAncho{"fuente_grande_en_150", "compacto",
                  OpcionesBoton("Confirmar cancelación").ancho(150).fuente(18, true)}));

// The exception carries the mode's name, and afterwards no QPushButton remains as a child of
// `padre`.
TEST(BotonLegible, un_modo_desconocido_es_rechazado_con_su_nombre) {
    QWidget padre;
    try {
        BotonLegible b(&padre, "grande", OpcionesBoton("x"));
        FAIL() << "se creó un botón de modo desconocido";
    } catch (const quendal::ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), "Modo de botón desconocido: grande");
    }
    EXPECT_TRUE(padre.findChildren<QPushButton*>().isEmpty());
}

struct CasoCorte {
    const char* nombre;
    const char* texto;
    // A double, so fractional limits such as 0.5 can be tested.
    double maximo;
    const char* esperado;
};

void PrintTo(const CasoCorte& c, std::ostream* os) {
    *os << c.nombre;
}

class Corte : public ::testing::TestWithParam<CasoCorte> {};

// Every character measures 1, so `maximo` counts characters.
TEST_P(Corte, dividir_lineas_respeta_el_maximo_sin_perder_caracteres) {
    const CasoCorte& c = GetParam();
    const auto medir = [](const QString& t) { return double(quendal::caracteres(t)); };
    const QString r = quendal::dividir_lineas(QString::fromUtf8(c.texto), c.maximo, medir);
    EXPECT_EQ(r.toStdString(), c.esperado);
    // One-character lines are exempt: a single character wider than the maximum, as in the 0.5
    // case, cannot be split further.
    for (const QString& linea : r.split('\n'))
        if (quendal::caracteres(linea) > 1) {
            EXPECT_LE(medir(linea), c.maximo) << linea.toStdString();
        }
}

// "uno dos tres" at 7: "uno dos" is exactly 7 characters, and adding " tres" would pass it. "ABCDE
// f" at 4: the last piece "E" takes the next word, giving "E f" of 3 characters.
INSTANTIATE_TEST_SUITE_P(
    Casos, Corte,
    ::testing::Values(
        CasoCorte{"palabras_que_caben_van_juntas", "uno dos tres", 7, "uno dos\ntres"},
        CasoCorte{"espacios_repetidos_quedan_en_uno", "  uno    dos  ", 20, "uno dos"},
        CasoCorte{"palabra_larga_se_corta_en_piezas", "ABCDEFGHIJ", 4, "ABCD\nEFGH\nIJ"},
        CasoCorte{"la_ultima_pieza_sigue_la_linea", "ABCDEF gh", 4, "ABCD\nEF\ngh"},
        CasoCorte{"pieza_final_recibe_la_palabra_siguiente", "ABCDE f", 4, "ABCD\nE f"},
        CasoCorte{"los_simbolos_no_se_parten", "😀😀😀😀😀", 2, "😀😀\n😀😀\n😀"},
        CasoCorte{"linea_vacia_se_conserva", "a\n\nb", 5, "a\n\nb"},
        CasoCorte{"linea_de_blancos_queda_vacia", "a\n   \nb", 5, "a\n\nb"},
        CasoCorte{"maximo_menor_que_una_letra_deja_una_por_linea", "abc", 0.5, "a\nb\nc"}));

} // namespace

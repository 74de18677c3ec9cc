/*
 * Tests crear_tree, which builds an ArbolHotel from a list of column keys, optional headings and
 * optional widths. A heading defaults to its key, and a width defaults to 130 with a floor of 70,
 * growing when needed so the heading fits. Alignment is fixed per column, rows carry an identifier
 * string that the selection returns, columna maps a key to its index, and named tags colour rows.
 */
#include "main/arbol_hotel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using quendal::ArbolHotel;

// Expected: "N°" at 70 because 60 is below the floor; "Huésped" keeps 240; "monto" is centred
// while "motivo" and "tipo" are left-aligned. Each row is 31 tall, the root carries no decoration
// and the header's minimum section is 70.
TEST(CrearTree, encabezados_anchos_y_alineacion_salen_de_la_clave_de_cada_columna) {
    QWidget padre;
    ArbolHotel* t = quendal::crear_tree(&padre, {"id", "huesped", "monto", "motivo", "tipo"},
                                        {{"id", "N°"}, {"huesped", "Huésped"}},
                                        {{"id", 60}, {"huesped", 240}}, 8);
    ASSERT_EQ(t->columnCount(), 5);
    struct Col {
        const char* encabezado;
        int ancho;
        bool izquierda;
    };
    const Col esperado[] = {{"N°", 70, false}, // 60 is below the 70 minimum
                            {"Huésped", 240, true},
                            {"monto", 130, false}, // no heading: the key itself, 130 wide
                            {"motivo", 130, true},
                            {"tipo", 130, true}};
    // A row must exist so that index(0, c) is valid for the delegate's size hint.
    t->insertar("7", {"1", "Ana", "$ 1,00", "x", "y"});
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(t->headerItem()->text(c).toStdString(), esperado[c].encabezado);
        EXPECT_EQ(t->columnWidth(c), esperado[c].ancho) << c;
        EXPECT_EQ(bool(t->alineacion(c) & Qt::AlignLeft), esperado[c].izquierda) << c;
        EXPECT_EQ(bool(t->alineacion(c) & Qt::AlignHCenter), !esperado[c].izquierda) << c;
        QStyleOptionViewItem opt;
        EXPECT_EQ(t->itemDelegate()->sizeHint(opt, t->model()->index(0, c)).height(), 31);
    }
    EXPECT_FALSE(t->rootIsDecorated());
    EXPECT_EQ(t->header()->minimumSectionSize(), 70);
}

// Each column must fit its heading text plus 6 on each side and the header's own size hint, and
// must be at least the requested width (or 130) raised to 70. When the text plus 40 is below that
// width, the width stays exactly as requested.
TEST(CrearTree, ningun_encabezado_queda_cortado_por_el_ancho_de_su_columna) {
    struct Caso {
        const char* encabezado;
        int pedido; // 0: none
    };
    const std::vector<Caso> casos{
        {"Check-in previsto", 110},
        {"Check-out previsto", 110},
        {"Observaciones del huésped", 0},
        {"N°", 60},
        {"Huésped", 240},
        {"MÉTODO DE PAGO", 90},
    };
    QWidget padre;
    QStringList claves;
    QHash<QString, QString> encabezados;
    QHash<QString, int> anchos;
    // Keys are c0 to c5; only cases with a nonzero request get an entry in anchos, so the others
    // take the default.
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const QString clave = QStringLiteral("c%1").arg(i);
        claves << clave;
        encabezados[clave] = QString::fromUtf8(casos[i].encabezado);
        if (casos[i].pedido)
            anchos[clave] = casos[i].pedido;
    }
    ArbolHotel* t = quendal::crear_tree(&padre, claves, encabezados, anchos, 4);
    const QFontMetrics m(quendal::fuente_encabezado(*t));
    for (int c = 0; c < t->columnCount(); ++c) {
        const auto& caso = casos[static_cast<std::size_t>(c)];
        SCOPED_TRACE(caso.encabezado);
        const QString texto = QString::fromUtf8(caso.encabezado);
        // The heading's text and its padding of 6 on each side fit.
        EXPECT_GE(t->columnWidth(c), m.horizontalAdvance(texto) + 12);
        EXPECT_GE(t->columnWidth(c), t->header()->sectionSizeHint(c));
        // A requested width that is enough is kept as it is.
        const int pedido = std::max(70, caso.pedido ? caso.pedido : 130);
        EXPECT_GE(t->columnWidth(c), pedido);
        // Example: "N°" asks for 60, so pedido is 70; its short text plus 40 is below 70, so the
        // width must be exactly 70.
        if (m.horizontalAdvance(texto) + 40 < pedido) {
            EXPECT_EQ(t->columnWidth(c), pedido);
        }
    }
}

// With nothing selected, seleccion is std::nullopt; otherwise it returns the selected row's
// identifier. An unknown key maps to -1, and a tag's background colour is applied to the row's
// cells, checked here on column 1.
TEST(CrearTree, las_filas_llevan_su_identificador_y_la_seleccion_lo_devuelve) {
    QWidget padre;
    ArbolHotel* t = quendal::crear_tree(&padre, {"usuario", "nombre"}, {});
    EXPECT_EQ(t->seleccion(), std::nullopt);
    t->insertar("12", {"ana", "Ana"});
    auto* fila = t->insertar("31", {"beto", "Beto"});
    fila->setSelected(true);
    EXPECT_EQ(t->seleccion(), "31");
    EXPECT_EQ(t->columna("nombre"), 1);
    EXPECT_EQ(t->columna("otra"), -1);
    t->configurar_tag("vencida", "#7f1d1d", "#ffffff");
    t->etiquetar(fila, "vencida");
    EXPECT_EQ(fila->background(1).color(), QColor("#7f1d1d"));
}

} // namespace

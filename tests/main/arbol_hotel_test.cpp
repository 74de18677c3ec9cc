#include "main/arbol_hotel.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using quendal::ArbolHotel;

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

#include "piezas_ui/arbol_hotel.h"

#include "ventanas_seguras/estilo.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QRegularExpression>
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
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const QString clave = QStringLiteral("c%1").arg(i);
        claves << clave;
        encabezados[clave] = QString::fromUtf8(casos[i].encabezado);
        if (casos[i].pedido)
            anchos[clave] = casos[i].pedido;
    }
    ArbolHotel* t = quendal::crear_tree(&padre, claves, encabezados, anchos, 4);
    const QFontMetrics m(quendal::fuente_encabezado());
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
        if (m.horizontalAdvance(texto) + 40 < pedido) {
            EXPECT_EQ(t->columnWidth(c), pedido);
        }
    }
}

// Every family a style sheet names is the family the font system draws, not
// a name it replaces with another one (Arial becomes Nimbus Sans or DejaVu
// Sans on Linux, depending on the fonts installed): a text measured in the
// named family is then measured in the font it is drawn with.
TEST(LetraInterfaz, cada_familia_nombrada_es_la_que_se_dibuja) {
    const auto dibujada = [](const QFont& f) { return QFontInfo(f).family().toStdString(); };
    const std::string familia = quendal::familia_interfaz().toStdString();
    EXPECT_EQ(dibujada(QFont(quendal::familia_interfaz())), familia);
    EXPECT_EQ(dibujada(quendal::fuente(13)), familia);
    EXPECT_EQ(dibujada(quendal::fuente(22, true)), familia);
    EXPECT_EQ(dibujada(quendal::fuente_encabezado()), familia);
    EXPECT_EQ(dibujada(QApplication::font()), familia);

    const QString estilo = quendal::estilo_tabla_oscura();
    const QRegularExpression nombrada(QStringLiteral("font-family:\\s*\"?([^;\"]+)\"?;"));
    int nombradas = 0;
    for (auto it = nombrada.globalMatch(estilo); it.hasNext(); ++nombradas) {
        const QString nombre = it.next().captured(1).trimmed();
        EXPECT_EQ(dibujada(QFont(nombre)), nombre.toStdString());
        EXPECT_EQ(nombre.toStdString(), familia);
    }
    EXPECT_EQ(nombradas, 2); // the rows and the headings
}

namespace {

// Width of the heading's letters as the header draws section `c` (white
// text on the dark band), in pixels.
int tinta_del_encabezado(const ArbolHotel& t, int c) {
    const QHeaderView* h = t.header();
    QImage imagen(h->size(), QImage::Format_RGB32);
    imagen.fill(Qt::black);
    const_cast<QHeaderView*>(h)->render(&imagen);
    const int desde = h->sectionViewportPosition(c);
    const int hasta = desde + h->sectionSize(c);
    int izquierda = hasta, derecha = desde - 1;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = std::max(0, desde); x < std::min(hasta, imagen.width()); ++x)
            if (qGray(imagen.pixel(x, y)) > 0x80) {
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            }
    return derecha - izquierda + 1;
}

} // namespace

// The header is drawn and its letters compared with the same heading in a
// column wide enough for anything: a heading clipped or shortened with "..."
// leaves less ink.
TEST(CrearTree, cada_encabezado_se_dibuja_entero_en_su_columna) {
    const char* encabezados[] = {"Observaciones del huésped", "MÉTODO DE PAGO",
                                 "Check-out previsto",        "Capacidad de personas",
                                 "Efectivo esperado",         "N°"};
    QWidget padre;
    padre.resize(3000, 400);
    QStringList claves;
    QHash<QString, QString> titulos;
    QHash<QString, int> anchos;
    for (const char* e : encabezados) {
        const QString clave = QStringLiteral("c%1").arg(claves.size());
        claves << clave;
        titulos[clave] = QString::fromUtf8(e);
        anchos[clave] = 70; // as narrow as a column may be asked to be
    }
    ArbolHotel* t = quendal::crear_tree(&padre, claves, titulos, anchos, 2);
    // Headings start at the same place at any width, so that the same letters
    // leave the same pixels.
    t->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->resize(2900, 200);
    padre.show();
    QApplication::processEvents();
    for (int c = 0; c < t->columnCount(); ++c) {
        SCOPED_TRACE(encabezados[c]);
        const int ancho = t->columnWidth(c);
        const int tinta = tinta_del_encabezado(*t, c);
        EXPECT_GT(tinta, 0);
        t->setColumnWidth(c, 1000);
        EXPECT_EQ(tinta, tinta_del_encabezado(*t, c)) << "column " << ancho << " px";
        t->setColumnWidth(c, ancho);
    }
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

// Rows built in a batch reach the table in one step, in order, with their
// identifiers, kept values, colours and tips; batches may nest, and a batch
// with no rows leaves the table as it was.
TEST(CrearTree, las_filas_de_un_lote_entran_juntas_y_en_orden_al_terminar) {
    QWidget padre;
    ArbolHotel* t = quendal::crear_tree(&padre, {"habitacion", "importe"}, {});
    t->configurar_tag("deuda", "#5c1f1f", "#ffd6d6");
    t->insertar("1", {"101", "fuera del lote"});
    {
        const quendal::LoteFilas lote(t);
        {
            const quendal::LoteFilas interno(t);
            auto* a = t->insertar("7", {quendal::Celda("102"), quendal::celda_importe(123456)});
            t->etiquetar(a, "deuda");
            a->setToolTip(0, "Piso 1");
        }
        EXPECT_EQ(t->topLevelItemCount(), 1) << "the rows wait for the outer batch";
        t->insertar("9", {"103", "x"});
    }
    ASSERT_EQ(t->topLevelItemCount(), 3);
    QStringList orden;
    for (int i = 0; i < 3; ++i)
        orden << ArbolHotel::iid(t->topLevelItem(i)) + ":" + t->topLevelItem(i)->text(0);
    EXPECT_EQ(orden, (QStringList{"1:101", "7:102", "9:103"}));
    const QTreeWidgetItem* a = t->topLevelItem(1);
    EXPECT_EQ(ArbolHotel::valor(a, 1), 123456);
    EXPECT_EQ(a->background(1).color(), QColor("#5c1f1f"));
    EXPECT_EQ(a->foreground(0).color(), QColor("#ffd6d6"));
    EXPECT_EQ(a->toolTip(0), "Piso 1");
    a->treeWidget()->setCurrentItem(t->topLevelItem(1));
    t->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(t->seleccion(), "7");
    { const quendal::LoteFilas vacio(t); }
    EXPECT_EQ(t->topLevelItemCount(), 3);
}

} // namespace

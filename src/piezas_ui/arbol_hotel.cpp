/*
 * Builds the desk's dark tables on QTreeWidget. Each row keeps its text id under Qt::UserRole in
 * column 0, and number or amount cells keep their integer under ROL_VALOR, which valor() reads
 * back. The column keys given at construction drive the alignment (through DelegadoHotel) and the
 * typing. insertar attaches a row at once or, while any LoteFilas lives, parks it in pendientes_
 * until the outermost batch ends and adds every parked row in one call.
 */
#include "piezas_ui/arbol_hotel.h"

#include "finanzas/importes.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QBrush>
#include <QColor>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace quendal {

namespace {

// Row height in pixels, the same 31px the style sheet gives items; crear_tree sizes the table with
// it.
constexpr int ALTO_FILA = 31;
// Where a cell keeps its number (the row's identifier is in Qt::UserRole).
constexpr int ROL_VALOR = Qt::UserRole + 1;
// Padding of a heading (6 on each side) plus room for the section's border.
constexpr int RELLENO_ENCABEZADO = 2 * 6 + 8;

// Aligns each cell by its column and gives every row the same height.
class DelegadoHotel : public QStyledItemDelegate {
public:
    DelegadoHotel(ArbolHotel* arbol) : QStyledItemDelegate(arbol), arbol_(arbol) {}

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // Keeps the base width but forces each row to ALTO_FILA, the fixed height that
        // setUniformRowHeights lets the view assume.
        return {QStyledItemDelegate::sizeHint(o, i).width(), ALTO_FILA};
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // The alignment comes from the column's key, overriding whatever the item itself carries.
        o->displayAlignment = arbol_->alineacion(i.column());
    }

private:
    ArbolHotel* arbol_;
};

} // namespace

// Shows the cents through pesos() and keeps the raw cents as the cell's value.
Celda celda_importe(std::int64_t centavos) {
    return celda_importe(centavos, QString::fromStdString(pesos(centavos)));
}

Celda celda_importe(std::int64_t centavos, QString mostrado) {
    return {std::move(mostrado), centavos};
}

Celda celda_numero(std::int64_t numero) {
    return {QString::number(numero), numero};
}

QFont fuente_encabezado() {
    return fuente(14, true);
}

int ancho_encabezado(const ArbolHotel& arbol, int columna) {
    const QFontMetricsF m(fuente_encabezado());
    // A heading measuring 47.2 pixels rounds up to 48, plus 20 of padding gives 68; the header's
    // own hint wins if it is larger.
    const int medido =
        static_cast<int>(std::ceil(m.horizontalAdvance(arbol.headerItem()->text(columna)))) +
        RELLENO_ENCABEZADO;
    return std::max(medido, arbol.header()->sectionSizeHint(columna));
}

// The single arg() fills every %1, so cells and headings share the interface family. Alternate
// rows use the base colour, so no striping shows.
QString estilo_tabla_oscura() {
    return QStringLiteral(
               "QTreeWidget { background-color: #202020; color: #f2f2f2; border: none;"
               " font-family: \"%1\"; font-size: 14px; alternate-background-color: #202020; }"
               " QTreeWidget::item { height: 31px; padding: 0 6px; }"
               " QTreeWidget::item:selected { background-color: #1f5f99; color: #ffffff; }"
               " QHeaderView::section { background-color: #303030; color: #ffffff; border: none;"
               " padding: 6px; font-family: \"%1\"; font-size: 14px; font-weight: bold; }"
               " QHeaderView::section:hover { background-color: #3a3a3a; }")
        .arg(familia_interfaz());
}

ArbolHotel::ArbolHotel(QWidget* parent, const QStringList& columnas)
    : QTreeWidget(parent), claves_(columnas) {
    setObjectName("Hotel.Treeview");
    setColumnCount(static_cast<int>(columnas.size()));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemDelegate(new DelegadoHotel(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(estilo_tabla_oscura());
    header()->setMinimumSectionSize(70);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setStretchLastSection(false);
    // With the bar always shown, the width left for the columns does not change as rows come and
    // go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QTreeWidgetItem* ArbolHotel::insertar(const QString& iid, const QStringList& valores) {
    // Inside a batch the row is built without a parent, so it is not in the tree yet. The caller
    // still gets the pointer and can fill the row.
    if (lotes_ > 0) {
        auto* fila = new QTreeWidgetItem(valores);
        fila->setData(0, Qt::UserRole, iid);
        pendientes_.append(fila);
        return fila;
    }
    auto* fila = new QTreeWidgetItem(this, valores);
    fila->setData(0, Qt::UserRole, iid);
    return fila;
}

LoteFilas::LoteFilas(ArbolHotel* arbol) : arbol_(arbol) {
    ++arbol_->lotes_;
}

LoteFilas::~LoteFilas() {
    // Only the outermost batch adds the rows; nested ones just lower the count, and an empty queue
    // needs nothing.
    if (--arbol_->lotes_ > 0 || arbol_->pendientes_.isEmpty())
        return;
    arbol_->addTopLevelItems(arbol_->pendientes_);
    // The tree now owns the rows; clearing the list keeps a later batch from adding them again.
    arbol_->pendientes_.clear();
}

QTreeWidgetItem* ArbolHotel::insertar(const QString& iid, std::initializer_list<Celda> celdas) {
    QStringList textos;
    for (const Celda& c : celdas)
        textos << c.texto;
    // Going through the QStringList overload means batching applies here too; the values are then
    // stored by column index in cell order.
    QTreeWidgetItem* fila = insertar(iid, textos);
    int columna = 0;
    for (const Celda& c : celdas) {
        if (c.valor)
            fila->setData(columna, ROL_VALOR, QVariant::fromValue<qint64>(*c.valor));
        ++columna;
    }
    return fila;
}

void ArbolHotel::tipar(const QStringList& claves, TipoColumna tipo) {
    for (const QString& clave : claves)
        tipos_[clave] = tipo;
}

TipoColumna ArbolHotel::tipo(int columna) const {
    // The type is kept by key, so a column index past the keys or an undeclared key reads as
    // texto.
    return tipos_.value(claves_.value(columna), TipoColumna::texto);
}

std::optional<std::int64_t> ArbolHotel::valor(const QTreeWidgetItem* fila, int columna) {
    const QVariant v = fila->data(columna, ROL_VALOR);
    // No stored value (a text cell, or a column the row lacks) gives nullopt.
    if (!v.isValid())
        return std::nullopt;
    return v.value<qint64>();
}

void ArbolHotel::configurar_tag(const QString& tag, const QString& fondo, const QString& texto) {
    tags_[tag] = {fondo, texto};
}

void ArbolHotel::etiquetar(QTreeWidgetItem* fila, const QString& tag) {
    const auto it = tags_.constFind(tag);
    // An unconfigured tag leaves the row as it is, and an empty colour leaves that side of each
    // cell unchanged.
    if (it == tags_.constEnd())
        return;
    for (int c = 0; c < columnCount(); ++c) {
        if (!it->first.isEmpty())
            fila->setBackground(c, QBrush(QColor(it->first)));
        if (!it->second.isEmpty())
            fila->setForeground(c, QBrush(QColor(it->second)));
    }
}

Qt::Alignment ArbolHotel::alineacion(int c) const {
    const QString clave = claves_.value(c);
    const bool izquierda =
        clave == "huesped" || clave == "observaciones" || clave == "motivo" || clave == "tipo";
    return Qt::AlignVCenter | (izquierda ? Qt::AlignLeft : Qt::AlignHCenter);
}

void ArbolHotel::focusInEvent(QFocusEvent* evento) {
    QTreeWidget::focusInEvent(evento);
    const bool teclado =
        evento->reason() == Qt::TabFocusReason || evento->reason() == Qt::BacktabFocusReason;
    if (!teclado || !selectedItems().isEmpty() || topLevelItemCount() == 0)
        return;
    // The current item may exist without being selected; otherwise the first row is taken.
    QTreeWidgetItem* fila = currentItem() ? currentItem() : topLevelItem(0);
    setCurrentItem(fila);
    fila->setSelected(true);
}

std::optional<QString> ArbolHotel::seleccion() const {
    const auto filas = selectedItems();
    if (filas.isEmpty())
        return std::nullopt;
    // In single-selection mode the first selected item is the only one.
    return iid(filas.front());
}

QString ArbolHotel::iid(const QTreeWidgetItem* fila) {
    return fila->data(0, Qt::UserRole).toString();
}

ArbolHotel* crear_tree(QWidget* parent, const QStringList& columnas,
                       const QHash<QString, QString>& encabezados,
                       const QHash<QString, int>& anchos, int altura) {
    auto* marco = new QFrame(parent);
    marco->setObjectName("marcoTabla");
    marco->setStyleSheet("QFrame#marcoTabla { background-color: #202020; border-radius: 8px; }");
    auto* l = new QVBoxLayout(marco);
    l->setContentsMargins(6, 6, 6, 6);
    auto* arbol = new ArbolHotel(marco, columnas);
    QStringList titulos;
    for (const QString& clave : columnas)
        titulos << encabezados.value(clave, clave);
    arbol->setHeaderLabels(titulos);
    for (int c = 0; c < columnas.size(); ++c)
        arbol->setColumnWidth(
            c, std::max({70, anchos.value(columnas[c], 130), ancho_encabezado(*arbol, c)}));
    // The header's height plus altura rows plus 4 pixels: with altura 20, that is the header plus
    // 624.
    arbol->setMinimumHeight(arbol->header()->sizeHint().height() + altura * ALTO_FILA + 4);
    l->addWidget(arbol);
    columna(parent)->addWidget(marco, 1);
    return arbol;
}

} // namespace quendal

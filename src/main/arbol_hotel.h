#pragma once
// The desk's table: dark style, named columns, rows identified by a text id.
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <optional>

namespace quendal {

class ArbolHotel : public QTreeWidget {
    Q_OBJECT
public:
    ArbolHotel(QWidget* parent, const QStringList& columnas);

    const QStringList& claves() const { return claves_; }
    // Index of the column `clave`, or -1.
    int columna(const QString& clave) const { return static_cast<int>(claves_.indexOf(clave)); }
    // Appends a row with identifier `iid` and one value per column.
    QTreeWidgetItem* insertar(const QString& iid, const QStringList& valores);
    // Gives the rows marked with `tag` these colours.
    void configurar_tag(const QString& tag, const QString& fondo, const QString& texto = {});
    void etiquetar(QTreeWidgetItem* fila, const QString& tag);
    // Text alignment of a column: left for huesped, observaciones, motivo and
    // tipo, centred for every other key.
    Qt::Alignment alineacion(int columna) const;
    // Identifier of the selected row, if any.
    std::optional<QString> seleccion() const;
    static QString iid(const QTreeWidgetItem* fila);

private:
    QStringList claves_;
    QHash<QString, std::pair<QString, QString>> tags_;
};

// The font the headings are drawn with: the program's family (familia_interfaz),
// 14 pixels, bold, as the table's style sheet sets it.
QFont fuente_encabezado();
// The width the column `columna` needs to show its heading whole: the text
// measured in that font with the heading's padding, and never less than the
// header's own size hint for the section.
int ancho_encabezado(const ArbolHotel& arbol, int columna);

// Rows of the given height, selected rows in blue, headings in a darker band.
QString estilo_tabla_oscura();

// A table in a dark rounded container appended to `parent`: headings from
// `encabezados` (the key itself when missing), widths from `anchos` (130 when
// missing, at least 70, and never narrower than the heading's text), text left-aligned in the
// columns huesped, observaciones, motivo and tipo and centred elsewhere, `altura` rows high.
ArbolHotel* crear_tree(QWidget* parent, const QStringList& columnas,
                       const QHash<QString, QString>& encabezados,
                       const QHash<QString, int>& anchos = {}, int altura = 20);

} // namespace quendal

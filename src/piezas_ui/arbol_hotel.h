#pragma once
// The desk's table: dark style, named columns, rows identified by a text id.
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace quendal {

// What a column holds, so that "Exportar" writes numbers as numbers: text,
// whole numbers, or amounts in cents.
enum class TipoColumna { texto, numero, importe };

// One cell of a row: the text shown and, in a number or amount column, the
// value behind it (cents for an amount), which "Exportar" writes.
struct Celda {
    Celda(QString texto) : texto(std::move(texto)) {}
    Celda(const char* texto) : texto(QString::fromUtf8(texto)) {}
    Celda(QString texto, std::int64_t valor) : texto(std::move(texto)), valor(valor) {}
    QString texto;
    std::optional<std::int64_t> valor;
};
// An amount: shown in the peso form, its cents kept.
Celda celda_importe(std::int64_t centavos);
// The same with the shown text given (a sign before it, for example).
Celda celda_importe(std::int64_t centavos, QString mostrado);
// A whole number, shown as it is.
Celda celda_numero(std::int64_t numero);

class ArbolHotel : public QTreeWidget {
    Q_OBJECT
public:
    ArbolHotel(QWidget* parent, const QStringList& columnas);

    const QStringList& claves() const { return claves_; }
    // Index of the column `clave`, or -1.
    int columna(const QString& clave) const { return static_cast<int>(claves_.indexOf(clave)); }
    // Appends a row with identifier `iid` and one value per column.
    QTreeWidgetItem* insertar(const QString& iid, const QStringList& valores);
    QTreeWidgetItem* insertar(const QString& iid, std::initializer_list<Celda> celdas);
    // Declares what the columns `claves` hold (every column holds text until
    // declared otherwise).
    void tipar(const QStringList& claves, TipoColumna tipo);
    TipoColumna tipo(int columna) const;
    // The value kept with a cell of a number or amount column, if any.
    static std::optional<std::int64_t> valor(const QTreeWidgetItem* fila, int columna);
    // Gives the rows marked with `tag` these colours.
    void configurar_tag(const QString& tag, const QString& fondo, const QString& texto = {});
    void etiquetar(QTreeWidgetItem* fila, const QString& tag);
    // Text alignment of a column: left for huesped, observaciones, motivo and
    // tipo, centred for every other key.
    Qt::Alignment alineacion(int columna) const;
    // Identifier of the selected row, if any.
    std::optional<QString> seleccion() const;
    static QString iid(const QTreeWidgetItem* fila);

protected:
    // Reached by Tab with no row chosen, the list chooses the row it marks
    // (the first one): the keyboard then acts on what it shows.
    void focusInEvent(QFocusEvent* evento) override;

private:
    friend class LoteFilas;
    QStringList claves_;
    // Rows built while a LoteFilas lives, added when it ends.
    QList<QTreeWidgetItem*> pendientes_;
    int lotes_ = 0;
    QHash<QString, TipoColumna> tipos_;
    QHash<QString, std::pair<QString, QString>> tags_;
};

// While it lives, the rows inserted into `arbol` are built apart from the
// table and added in one step when it ends: the view takes one insertion
// instead of one per row and per coloured cell. Between insertar() and the
// end of the batch a row is not in the table yet (only its own texts, tips
// and colours may be set).
class LoteFilas {
public:
    explicit LoteFilas(ArbolHotel* arbol);
    ~LoteFilas();
    LoteFilas(const LoteFilas&) = delete;
    LoteFilas& operator=(const LoteFilas&) = delete;

private:
    ArbolHotel* arbol_;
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

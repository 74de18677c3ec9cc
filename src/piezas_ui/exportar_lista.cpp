/*
 * Turns a table's visible contents into CSV rows and saves them. filas_visibles builds the rows
 * through titulo and celda, and exportar_tabla asks for the path, writes the file and reports the
 * outcome. boton_exportar and poner_exportar put a button on a page that calls exportar_tabla on
 * click.
 */
#include "piezas_ui/exportar_lista.h"

#include "botones_legibles/boton_legible.h"
#include "piezas_ui/arbol_hotel.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPointer>

#include <exception>

namespace quendal {

namespace {

std::string texto(const QString& q) {
    return q.toStdString();
}

// A heading as written: an amount column names its unit.
std::string titulo(const ArbolHotel* tabla, int c) {
    QString t = tabla->headerItem()->text(c);
    if (tabla->tipo(c) == TipoColumna::importe)
        t += QStringLiteral(" ($)");
    return texto_seguro_csv(texto(t));
}

// A cell as written: text made harmless, numbers as numbers (empty where the
// row has none, the "—" of a box not yet counted).
std::string celda(const ArbolHotel* tabla, const QTreeWidgetItem* item, int c) {
    // Non-text columns are written from ArbolHotel::valor rather than from the shown text; a row
    // without a value gives an empty cell.
    const TipoColumna tipo = tabla->tipo(c);
    if (tipo == TipoColumna::texto)
        return texto_seguro_csv(texto(item->text(c)));
    const std::optional<std::int64_t> valor = ArbolHotel::valor(item, c);
    if (!valor)
        return {};
    return tipo == TipoColumna::importe ? importe_csv(*valor) : std::to_string(*valor);
}

} // namespace

FilasCsv filas_visibles(const ArbolHotel* tabla) {
    const QHeaderView* cabecera = tabla->header();
    std::vector<int> columnas;
    // Walking the visual positions and mapping each one to its logical column makes the file
    // follow the order the user sees, even after a column was dragged.
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int logica = cabecera->logicalIndex(visual);
        if (!cabecera->isSectionHidden(logica))
            columnas.push_back(logica);
    }
    FilasCsv filas;
    std::vector<std::string> titulos;
    for (int c : columnas)
        titulos.push_back(titulo(tabla, c));
    // The heading row is always written, so an empty or fully filtered table still gives one row.
    filas.push_back(std::move(titulos));
    // Only top-level items are read, and hidden ones are skipped.
    for (int i = 0; i < tabla->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tabla->topLevelItem(i);
        if (item->isHidden())
            continue;
        std::vector<std::string> fila;
        for (int c : columnas)
            fila.push_back(celda(tabla, item, c));
        filas.push_back(std::move(fila));
    }
    return filas;
}

QString exportar_tabla(QWidget* v, const ArbolHotel* tabla, const QString& nombre_sugerido) {
    QString ruta = dialogos().archivo_para_guardar(v, QStringLiteral("Exportar"), nombre_sugerido,
                                                   QStringLiteral("Archivo CSV (*.csv)"));
    // An empty path means the save dialog was left without a file: nothing is written or shown.
    if (ruta.isEmpty())
        return {};
    // "datos" becomes "datos.csv"; "datos.CSV" is kept as it is.
    if (!ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".csv");
    try {
        escribir_csv(ruta_de_texto(ruta), filas_visibles(tabla));
    } catch (const std::exception& e) {
        dialogos().error(v, QStringLiteral("Error"), mensaje_error(e));
        return {};
    }
    dialogos().informacion(v, QStringLiteral("Exportar"),
                           QStringLiteral("Archivo guardado en:\n") + ruta);
    return ruta;
}

BotonLegible* boton_exportar(QWidget* v, QWidget* padre, ArbolHotel* tabla,
                             const QString& nombre_sugerido) {
    auto* b = new BotonLegible(padre, "compacto",
                               OpcionesBoton("Exportar").ancho(110).colores("#3c6868", "#4a7d7d"));
    b->setObjectName("exportarButton");
    b->setFixedWidth(110);
    b->setToolTip(QStringLiteral("Guarda la lista tal como se ve en un archivo CSV"));
    // The QPointer makes a click after the table was deleted do nothing.
    QPointer<ArbolHotel> t(tabla);
    QObject::connect(b, &QPushButton::clicked, b, [v, t, nombre_sugerido] {
        if (t)
            exportar_tabla(v, t, nombre_sugerido);
    });
    return b;
}

BotonLegible* poner_exportar(QWidget* v, ArbolHotel* tabla, const QString& nombre_sugerido) {
    QWidget* padre = tabla->parentWidget();
    auto* caja = padre ? qobject_cast<QBoxLayout*>(padre->layout()) : nullptr;
    auto* fila_w = new QWidget(padre);
    auto* fila = new QHBoxLayout(fila_w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addStretch(1);
    BotonLegible* b = boton_exportar(v, fila_w, tabla, nombre_sugerido);
    fila->addWidget(b);
    // The row goes just above the table. A table not found in the layout gets the row at the end,
    // and with no box layout the row is only parented to padre.
    const int lugar = caja ? caja->indexOf(tabla) : -1;
    if (lugar >= 0)
        caja->insertWidget(lugar, fila_w);
    else if (caja)
        caja->addWidget(fila_w);
    return b;
}

} // namespace quendal

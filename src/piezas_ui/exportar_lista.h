#pragma once
// "Exportar" for list pages: a CSV of exactly the rows and columns a table
// shows, with its heading texts and its cell texts as displayed (dates
// day/month/year). Texts that a spreadsheet would run as formulas get a "'"
// before them; the columns a page declares as numbers or amounts
// (ArbolHotel::tipar) are written as numbers a spreadsheet sums, amounts in
// pesos with a decimal comma under a heading that names the unit ("Total ($)").
//
// Use, once the page's table exists, beside the page's other buttons:
//
//     ArbolHotel* tabla = v_.crear_tree(area, ...);
//     fila->addWidget(boton_exportar(v_, fila_w, tabla, QStringLiteral("reservas.csv")));
//
// The file is chosen with the save dialog of the message seam; a saved file
// is confirmed with its path, a failure shown in an error box.
#include <QString>

#include "utils/csv.h"

class QWidget;

namespace quendal {

class ArbolHotel;
class BotonLegible;

// Heading row, then one row per shown row: visible columns in their shown
// order, hidden rows left out; each cell written as its column's type says.
FilasCsv filas_visibles(const ArbolHotel* tabla);

// Asks for the file (its boxes over the window `v`) and writes `tabla` into it; returns the path
// written, or empty when the user gave up or the save failed (the failure is shown).
QString exportar_tabla(QWidget* v, const ArbolHotel* tabla, const QString& nombre_sugerido);

// The "Exportar" button (objectName exportarButton) that runs exportar_tabla.
BotonLegible* boton_exportar(QWidget* v, QWidget* padre, ArbolHotel* tabla,
                             const QString& nombre_sugerido);

// Puts the "Exportar" button on a row of its own just above `tabla`, at the
// right, in the box layout that holds the table: for pages whose button rows
// are laid out elsewhere.
BotonLegible* poner_exportar(QWidget* v, ArbolHotel* tabla, const QString& nombre_sugerido);

} // namespace quendal

#pragma once
// Labelled fields of the operations forms and of the main window's own
// dialogs: a label above a field that fills the width, appended to
// `padre`'s vertical layout.
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace quendal {

// A text entry holding `valor`; with `password` every character shows as "*".
QLineEdit* entrada(QWidget* padre, const QString& etiqueta, const QString& valor = {},
                   bool password = false);

// A read-only choice box with `valores`, the first one chosen.
QComboBox* opcion(QWidget* padre, const QString& etiqueta, const QStringList& valores);

// Makes `e` show every character as "*".
void enmascarar(QLineEdit* e);

} // namespace quendal

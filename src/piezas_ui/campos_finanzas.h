#pragma once
// Labelled fields of the finance forms: a label above a field that fills
// the width, appended to `parent`'s vertical layout.
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace quendal {

// A text entry, or with `importe` the amount entry holding `valor` (its
// placeholder `placeholder`, or "Ej.: 120000 o 120000,50" when empty).
QLineEdit* _campo(QWidget* parent, const QString& titulo, const QString& valor = {},
                  const QString& placeholder = {}, bool importe = false);

// A read-only choice box with `valores`, the first one chosen.
QComboBox* _combo(QWidget* parent, const QString& titulo, const QStringList& valores);

} // namespace quendal

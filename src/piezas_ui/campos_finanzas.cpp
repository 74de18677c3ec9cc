/*
 * Appends finance form fields to a parent's column, each under its own label in fuente(13) with a
 * little space above it. The amount variant delegates to entrada_importe, and the plain one is a
 * QLineEdit.
 */
#include "piezas_ui/campos_finanzas.h"

#include "campos_numericos/entrada_importe.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace quendal {

namespace {

void etiqueta(QWidget* parent, const QString& titulo) {
    auto* l = new QLabel(titulo, parent);
    l->setFont(fuente(13));
    columna(parent)->addSpacing(4);
    columna(parent)->addWidget(l);
}

} // namespace

QLineEdit* _campo(QWidget* parent, const QString& titulo, const QString& valor,
                  const QString& placeholder, bool importe) {
    etiqueta(parent, titulo);
    QLineEdit* e = nullptr;
    if (importe) {
        // An empty placeholder means the default amount example, so callers pass one only to
        // replace it.
        e = entrada_importe(parent, valor,
                            placeholder.isEmpty() ? QString::fromUtf8(PLACEHOLDER_IMPORTE)
                                                  : placeholder);
    } else {
        e = new QLineEdit(valor, parent);
        e->setPlaceholderText(placeholder);
    }
    e->setMinimumHeight(34);
    columna(parent)->addWidget(e);
    return e;
}

QComboBox* _combo(QWidget* parent, const QString& titulo, const QStringList& valores) {
    etiqueta(parent, titulo);
    auto* c = new QComboBox(parent);
    c->addItems(valores);
    // Not editable: the user can only pick one of valores, and with a non-empty list the first one
    // is selected.
    c->setEditable(false);
    c->setMinimumHeight(34);
    columna(parent)->addWidget(c);
    return c;
}

} // namespace quendal

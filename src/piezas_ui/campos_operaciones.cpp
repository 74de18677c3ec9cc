/*
 * Appends operations form fields to a parent's column, each under a label set 8 units below the
 * previous field, with a minimum height of 34 for every field.
 */
#include "piezas_ui/campos_operaciones.h"

#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace quendal {

namespace {

void rotulo(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(13));
    columna(padre)->addSpacing(8);
    columna(padre)->addWidget(l);
}

} // namespace

void enmascarar(QLineEdit* e) {
    // The program's style draws the mask as "*" (see aplicar_apariencia).
    e->setEchoMode(QLineEdit::Password);
}

QLineEdit* entrada(QWidget* padre, const QString& etiqueta, const QString& valor, bool password) {
    rotulo(padre, etiqueta);
    auto* e = new QLineEdit(valor, padre);
    // Masking goes through enmascarar, so every masked entry is set up in one place.
    if (password)
        enmascarar(e);
    e->setMinimumHeight(34);
    columna(padre)->addWidget(e);
    return e;
}

QComboBox* opcion(QWidget* padre, const QString& etiqueta, const QStringList& valores) {
    rotulo(padre, etiqueta);
    auto* c = new QComboBox(padre);
    c->addItems(valores);
    // A fixed list only: nothing typed can become a choice.
    c->setEditable(false);
    c->setMinimumHeight(34);
    columna(padre)->addWidget(c);
    return c;
}

} // namespace quendal

#include "campos_numericos/entrada_importe.h"

#include "campos_numericos/importe_texto.h"
#include "utils/errores.h"

#include <QValidator>

namespace quendal {

namespace {

bool parcial_valido(const QString& texto) {
    return importe_parcial_valido(texto.toUtf8().toStdString());
}

const QString& validado(const QString& valor) {
    if (!parcial_valido(valor))
        throw ErrorValidacion("Valor inicial inválido para importe.");
    return valor;
}

// Refuses an edit at once, before it shows, so the cursor stays in place.
class ValidadorImporte : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override {
        return parcial_valido(texto) ? Acceptable : Invalid;
    }
};

} // namespace

EntradaImporte::EntradaImporte(QWidget* parent, const QString& valor, const QString& placeholder)
    : QLineEdit(validado(valor), parent), ultimo_valido_(valor) {
    setPlaceholderText(placeholder);
    setMaxLength(static_cast<int>(LARGO_MAXIMO_IMPORTE));
    setValidator(new ValidadorImporte(this));
    // Texts set by the program bypass the validator: put the last valid text back.
    connect(this, &QLineEdit::textChanged, this, &EntradaImporte::revisar);
}

void EntradaImporte::revisar(const QString& texto) {
    if (parcial_valido(texto))
        ultimo_valido_ = texto;
    else
        setText(ultimo_valido_);
}

EntradaImporte* entrada_importe(QWidget* parent, const QString& valor, const QString& placeholder) {
    return new EntradaImporte(parent, valor, placeholder);
}

} // namespace quendal

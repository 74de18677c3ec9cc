/*
 * Keeps a line edit to digits only: "12a3" becomes "123".
 */
#include "piezas_ui/campo_digitos.h"

namespace quendal {

CampoDigitos::CampoDigitos(QWidget* parent, const QString& valor_inicial) : QLineEdit(parent) {
    // Connected before setText so that the initial value is filtered too.
    connect(this, &QLineEdit::textChanged, this, &CampoDigitos::limpiar);
    setText(valor_inicial);
}

void CampoDigitos::limpiar(const QString& texto) {
    if (escribiendo_)
        return;
    QString limpio;
    for (const QChar c : texto)
        if (c >= '0' && c <= '9')
            limpio += c;
    if (limpio == texto)
        return;
    // The flag stops the textChanged emitted by this setText from filtering again.
    escribiendo_ = true;
    setText(limpio);
    escribiendo_ = false;
}

} // namespace quendal

#pragma once
// A one-line entry that only ever holds digits.
#include <QLineEdit>

namespace quendal {

// Every change of its text (typed, pasted or set by the program) drops the
// characters that are not the digits 0 to 9; the empty text is allowed.
class CampoDigitos : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoDigitos(QWidget* parent = nullptr, const QString& valor_inicial = {});

private:
    void limpiar(const QString& texto);

    bool escribiendo_ = false;
};

} // namespace quendal

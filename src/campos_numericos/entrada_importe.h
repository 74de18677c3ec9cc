#pragma once
// The amount entry: a one-line entry that only ever holds a valid partial
// amount text, whether the text was typed, pasted or set by the program.
#include <QLineEdit>
#include <QString>

namespace quendal {

inline constexpr const char* PLACEHOLDER_IMPORTE = "Ej.: 120000 o 120000,50";

class EntradaImporte : public QLineEdit {
    Q_OBJECT
public:
    // ErrorValidacion "Valor inicial inválido para importe." when `valor` is
    // not a valid partial amount text; nothing is created then.
    EntradaImporte(QWidget* parent, const QString& valor = {},
                   const QString& placeholder = QString::fromUtf8(PLACEHOLDER_IMPORTE));

    const QString& ultimo_valido() const { return ultimo_valido_; }

private:
    void revisar(const QString& texto);

    QString ultimo_valido_;
};

// Creates an amount entry (see EntradaImporte).
EntradaImporte*
entrada_importe(QWidget* parent, const QString& valor = {},
                const QString& placeholder = QString::fromUtf8(PLACEHOLDER_IMPORTE));

} // namespace quendal

#pragma once
// A wrapped label that lays its text out once per width.
#include <QHash>
#include <QLabel>

namespace quendal {

// The layouts ask a wrapped label its height for a width several times per
// pass (minimum, hint, the final geometry), and QLabel lays the whole text
// out again each time: a window with a hundred wrapped lines spends most of
// its opening there. This one keeps each width's answer while the text, the
// font and what else shapes it stay the same.
class EtiquetaEnvuelta : public QLabel {
public:
    EtiquetaEnvuelta(const QString& texto, QWidget* padre);
    int heightForWidth(int ancho) const override;

private:
    // What the height depends on, besides the width.
    struct Forma {
        QString texto;
        QFont fuente;
        bool envuelta = false;
        int margen = 0;
        int sangria = 0;
        QMargins margenes;
        Qt::Alignment alineacion;
        Qt::TextFormat formato = Qt::AutoText;
        bool operator==(const Forma&) const = default;
    };
    Forma forma() const;

    mutable Forma medida_;
    mutable QHash<int, int> altos_;
};

} // namespace quendal

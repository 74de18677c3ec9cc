#pragma once
// A small painted bar chart of percentages (no chart library): one bar per
// label, a scale from 0 to 100 % (higher when a bar passes it), the value
// over each bar when there is room for it.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace quendal {

class GraficoBarras : public QWidget {
    Q_OBJECT
public:
    struct Barra {
        QString etiqueta;
        std::int64_t valor_bp = 0; // hundredths of a percent
        QString ayuda;             // tooltip
    };

    explicit GraficoBarras(QWidget* parent = nullptr);

    void mostrar(const QString& titulo, std::vector<Barra> barras);
    const std::vector<Barra>& barras() const { return barras_; }
    // The bar under a point, or -1.
    int barra_en(const QPoint& punto) const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    QRect zona() const;
    std::int64_t tope() const;

    QString titulo_;
    std::vector<Barra> barras_;
};

} // namespace quendal

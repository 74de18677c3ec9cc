#pragma once
// A date field: a read-only entry with a button that opens the calendar.
#include "utils/fechas.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;

namespace quendal {

class CalendarioPopup;

class SelectorFecha : public QWidget {
    Q_OBJECT
public:
    explicit SelectorFecha(QWidget* master, const QString& texto = QStringLiteral("Fecha"),
                           std::optional<Fecha> fecha_inicial = std::nullopt,
                           bool opcional = false);

    // Opens the calendar on the current date (today when empty).
    void abrir_calendario();
    void set_fecha(const std::optional<Fecha>& fecha);
    std::optional<Fecha> get_fecha() const { return fecha_; }
    // The date in stored form ("yyyy-mm-dd"), or nothing.
    std::optional<std::string> get_db() const;
    void limpiar();

    // What the entry shows ("dd/mm/yyyy" or "Sin fecha").
    QString texto_mostrado() const;
    // The calendar opened last, while it is open.
    CalendarioPopup* calendario() const { return calendario_; }

signals:
    void fecha_cambiada();

private:
    void refrescar();

    std::optional<Fecha> fecha_;
    bool opcional_;
    QLineEdit* entrada_;
    QPointer<CalendarioPopup> calendario_;
};

} // namespace quendal

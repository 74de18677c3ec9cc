#pragma once
// The total the rate table proposes on the booking form: the quote of the
// chosen room for the form's dates and persons, shown under the total field
// with its breakdown (night by night in the tooltip and in "Ver noches",
// which also exports it as CSV). The proposal fills the total field while
// the field is empty or still holds the last proposal; a total typed by hand
// is never overwritten. The reservation keeps the quote beside the agreed
// total (tarifas/tarifas.h cotizacion_acordada).
#include "tarifas/tarifas.h"
#include "utils/fechas.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quendal {

// What the form holds now: the chosen room, the dates and the persons as typed.
struct DatosPropuesta {
    std::optional<std::int64_t> habitacion_id;
    std::optional<Fecha> entrada;
    std::optional<Fecha> salida;
    QString personas;
};

class PropuestaTarifa : public QFrame {
    Q_OBJECT
public:
    // `total`: the form's total field; `leer`: the form's current data.
    PropuestaTarifa(QWidget* padre, QLineEdit* total, std::function<DatosPropuesta()> leer);

    // Quotes again from the form's data and updates the text and the field.
    void actualizar();
    // The quote shown, if any (a room chosen and the data valid).
    const std::optional<Cotizacion>& cotizacion() const { return cotizacion_; }
    // What the total field holds when it still holds the proposal ("" when
    // the proposal put nothing there).
    const QString& propuesta() const { return propuesta_; }
    // The quote a reservation of that room, dates and persons keeps: the one
    // shown when it is for the same stay, else quoted now; nothing when the
    // quote is incomplete or cannot be worked out.
    std::optional<CotizacionAcordada> acordada(std::int64_t habitacion_id,
                                               const std::string& entrada,
                                               const std::string& salida,
                                               std::int64_t personas) const;
    // The night-by-night window of the quote shown, with its export.
    void ver_noches();

private:
    void mostrar(const QString& texto, const QString& detalle, const QString& color);
    // Puts `texto` in the total field when it is empty or holds the proposal.
    void proponer(const QString& texto);

    QLineEdit* total_;
    std::function<DatosPropuesta()> leer_;
    QLabel* texto_;
    QLabel* detalle_;
    QPushButton* noches_;
    std::optional<Cotizacion> cotizacion_;
    QString propuesta_;
};

// What the edit form hands to actualizar_reserva: when the room, dates or
// persons of `antes` change, the complete quote of the new stay (it replaces
// the one kept); nothing when they stay, or when the new stay cannot be
// fully quoted (the kept quote then stays as it was).
std::optional<CotizacionAcordada>
cotizacion_al_editar(const Reserva& antes, std::int64_t habitacion_id, const std::string& entrada,
                     const std::string& salida, std::int64_t personas);

// One line per night for a tooltip: "Vie 03/01/2025 · Temporada alta ·
// $ 65.000,00 + 1 persona extra $ 10.000,00", nights without a rate "sin tarifa".
QString noches_de_cotizacion(const Cotizacion& c);

} // namespace quendal

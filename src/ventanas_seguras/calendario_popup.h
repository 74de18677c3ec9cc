#pragma once
// A month calendar in its own small modal window.
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <array>
#include <functional>
#include <optional>

namespace quendal {

inline constexpr std::array<const char*, 12> MESES = {
    "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
inline constexpr std::array<const char*, 7> DIAS = {"Lun", "Mar", "Mié", "Jue",
                                                    "Vie", "Sáb", "Dom"};

// Opens on the month of `fecha_inicial` (today when empty). Choosing a day,
// or "Hoy", calls `al_seleccionar` with that date and closes the window.
class CalendarioPopup : public ToplevelSeguro {
    Q_OBJECT
public:
    CalendarioPopup(QWidget* master, std::optional<Fecha> fecha_inicial,
                    std::function<void(const Fecha&)> al_seleccionar);

    int mes() const { return mes_; } // 1 to 12
    int anio() const { return anio_; }
    // The caption of the shown month, e.g. "Febrero 2024".
    QString encabezado() const;

    // The day buttons of the shown month, first to last.
    QList<class BotonLegible*> botones_dias() const;

    void mes_anterior();
    void mes_siguiente();
    void elegir_dia(int dia);
    void elegir_hoy();

private:
    void dibujar();
    void elegir(const Fecha& fecha);

    std::function<void(const Fecha&)> al_seleccionar_;
    int mes_ = 1;
    int anio_ = 2000;
    QWidget* contenido_ = nullptr;
};

} // namespace quendal

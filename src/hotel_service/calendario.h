#pragma once
// The occupancy calendar: every active room against a run of days, with the
// stays, out-of-service periods and revision marks that fall in it.
#include "hotel_service/habitacion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One stay drawn on the calendar. It holds the room from `fecha_entrada`
// (included) to `fecha_salida` (excluded, the room is free that day). For a
// finished stay `fecha_salida` is the day of its real check-out when that
// came earlier, so an early departure frees the days it left.
struct BarraCalendario {
    std::int64_t id = 0; // the reservation
    std::int64_t habitacion_id = 0;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::string estado;
    std::string nombre; // the holder
    std::string apellido;
    std::int64_t cantidad_personas = 1;
    std::int64_t total_centavos = 0;
    std::int64_t pagado = 0; // payments less refunds
    std::int64_t saldo = 0;  // total less paid, never below 0

    bool operator==(const BarraCalendario&) const = default;
};

// An active out-of-service period touching the calendar's days; both ends
// included, no `fecha_hasta` (null or empty) meaning no end.
struct BloqueoCalendario {
    std::int64_t id = 0;
    std::string fecha_desde;
    std::optional<std::string> fecha_hasta;
    std::string motivo;

    bool operator==(const BloqueoCalendario&) const = default;
};

// One room's row: its stays and periods by date.
struct FilaCalendario {
    Habitacion habitacion;
    // An active revision record: the room waits for cleaning from today on.
    std::optional<std::string> motivo_revision;
    std::vector<BarraCalendario> reservas;
    std::vector<BloqueoCalendario> fuera_servicio;

    bool operator==(const FilaCalendario&) const = default;
};

// The rooms in the map's order from `desde` (included) to `hasta` (excluded).
struct CalendarioOcupacion {
    std::string desde;
    std::string hasta;
    std::vector<FilaCalendario> filas;

    bool operator==(const CalendarioOcupacion&) const = default;
};

// The first free day after a stay: its departure date, or for a finished
// stay the day of its real check-out when that came earlier (yet never
// before the night after its arrival).
std::string salida_efectiva(const std::string& estado, const std::string& fecha_entrada,
                            const std::string& fecha_salida,
                            const std::optional<std::string>& checkout_real);

} // namespace quendal

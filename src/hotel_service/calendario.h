#pragma once
// The occupancy calendar: every active room against a run of days, with the
// stays, out-of-service periods and revision marks that fall in it.
#include "hotel_service/habitacion.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

class ClosingConnection;

// One stay drawn on the calendar: the nights it spent in one room, from
// `desde` (included) to `hasta` (excluded). A stay moved to another room has
// one bar per room it slept in. A stay that left on its arrival day spent no
// night: `desde` and `hasta` are that day, and it is a day mark.
//
// `fecha_entrada` and `fecha_salida` are the stay's own: its arrival and its
// first free day, which for a finished stay is the day of its real check-out
// when that came earlier, so an early departure frees the days it left.
struct BarraCalendario {
    std::int64_t id = 0; // the reservation
    std::int64_t habitacion_id = 0;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::string desde;
    std::string hasta;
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
    std::vector<BarraCalendario> reservas; // the nights slept in the room, by `desde`
    std::vector<BloqueoCalendario> fuera_servicio;
    std::vector<BarraCalendario> marcas_dia; // stays that left on their arrival day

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
// stay the day of its real check-out when that came earlier (its arrival day
// for a stay that left the day it came: it spent no night).
std::string salida_efectiva(const std::string& estado, const std::string& fecha_entrada,
                            const std::string& fecha_salida,
                            const std::optional<std::string>& checkout_real);

// A room change of a stay, as `cambios_habitacion` records it.
struct CambioEstadia {
    std::int64_t habitacion_anterior_id = 0;
    std::int64_t habitacion_nueva_id = 0;
    std::string fecha_hora;

    bool operator==(const CambioEstadia&) const = default;
};

// The nights of a stay in one room, from `desde` (included) to `hasta`
// (excluded).
struct TramoEstadia {
    std::int64_t habitacion_id = 0;
    std::string desde;
    std::string hasta;

    bool operator==(const TramoEstadia&) const = default;
};

// The rooms a stay slept in, night by night, from `fecha_entrada` to `fin`
// (its first free day), in order. `habitacion_id` is its room now and
// `cambios` its room changes, oldest first. A change made while the guests
// were in (checked in before it; without a check-in moment, a stay in
// CHECK-IN or FINALIZADA) moves the nights from the day it was made on, and
// a change on the arrival day the first night too; a change made before the
// check-in moves the whole stay. A stay without nights gives one empty
// stretch on its arrival day, in its room now.
std::vector<TramoEstadia> tramos_estadia(std::int64_t habitacion_id, const std::string& estado,
                                         const std::string& fecha_entrada, const std::string& fin,
                                         const std::optional<std::string>& checkin_real,
                                         const std::vector<CambioEstadia>& cambios);

// The room changes, oldest first, of every stay that may hold a night from
// `desde` (included) to `hasta` (excluded), by reservation.
std::map<std::int64_t, std::vector<CambioEstadia>> cambios_del_periodo(const ClosingConnection& con,
                                                                       const std::string& desde,
                                                                       const std::string& hasta);

} // namespace quendal

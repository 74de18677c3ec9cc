#pragma once
// The state of a room today and the day's summary.
#include "hotel_service/habitacion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// The codes of a room's state today.
namespace estado_dia {
inline constexpr std::string_view DISPONIBLE = "DISPONIBLE";
inline constexpr std::string_view OCUPADA = "OCUPADA";
inline constexpr std::string_view RESERVADA_HOY = "RESERVADA_HOY";
inline constexpr std::string_view RESERVA_CERCANA = "RESERVA_CERCANA";
inline constexpr std::string_view RESERVADA_FUTURA = "RESERVADA_FUTURA";
inline constexpr std::string_view PENDIENTE_REVISION = "PENDIENTE_REVISION";
} // namespace estado_dia

// The stay in the room (OCUPADA) or its next reservation (the RESERVADA_* codes,
// which also carry dias_faltan).
struct DatosEstadoHabitacion {
    std::int64_t id = 0; // the reservation
    std::string nombre;
    std::string apellido;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::optional<std::int64_t> dias_faltan;

    bool operator==(const DatosEstadoHabitacion&) const = default;
};

struct EstadoHabitacion {
    std::string codigo;
    std::optional<DatosEstadoHabitacion> datos;

    bool operator==(const EstadoHabitacion&) const = default;
};

// One room of the map with its state today.
struct HabitacionHoy {
    Habitacion habitacion;
    EstadoHabitacion estado;

    bool operator==(const HabitacionHoy&) const = default;
};

struct ResumenHoy {
    std::int64_t total = 0;
    std::int64_t disponibles = 0;
    std::int64_t ocupadas = 0;
    std::int64_t reservadas_hoy = 0; // arrivals registered today ("Llegadas hoy")
    std::int64_t proximas = 0;
    std::int64_t pendientes_revision = 0;
    std::int64_t por_llegar_hoy = 0; // stays due in today, not checked in yet

    bool operator==(const ResumenHoy&) const = default;
};

struct ProximaReserva {
    std::int64_t id = 0;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::int64_t cantidad_personas = 1;
    std::string nombre;
    std::string apellido;
    std::int64_t dias_faltan = 0;

    bool operator==(const ProximaReserva&) const = default;
};

struct ReservaPendiente {
    std::int64_t id = 0;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::int64_t cantidad_personas = 1;
    std::string estado;
    std::string nombre;
    std::string apellido;
    std::string celular;

    bool operator==(const ReservaPendiente&) const = default;
};

// A room under revision whose guest arrives today.
struct LlegadaPendienteRevision {
    std::int64_t id = 0; // the room
    std::string numero;
    std::string nombre;
    std::string apellido;

    bool operator==(const LlegadaPendienteRevision&) const = default;
};

} // namespace quendal

#pragma once
// Reservation rows of `reservas`, alone and with their room and holder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// The states of a reservation; the first two hold the room.
namespace estado_reserva {
inline constexpr std::string_view RESERVADA = "RESERVADA";
inline constexpr std::string_view CHECK_IN = "CHECK-IN";
inline constexpr std::string_view FINALIZADA = "FINALIZADA";
inline constexpr std::string_view CANCELADA = "CANCELADA";
inline constexpr std::string_view NO_SHOW = "NO-SHOW";
} // namespace estado_reserva

// The quote a reservation keeps beside its agreed total: the total the rate
// table proposed and its breakdown as text (tarifas/tarifas.h). Stored in
// `reservas.total_cotizado_centavos` and `reservas.detalle_cotizacion`.
struct CotizacionAcordada {
    std::int64_t total_centavos = 0;
    std::string detalle;

    bool operator==(const CotizacionAcordada&) const = default;
};

struct Reserva {
    std::int64_t id = 0;
    std::int64_t habitacion_id = 0;
    std::int64_t titular_id = 0;
    std::string fecha_reserva;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::int64_t cantidad_personas = 1;
    std::string estado;
    std::optional<std::string> checkin_real;
    std::optional<std::string> checkout_real;
    std::string observaciones;
    std::int64_t total_centavos = 0;

    bool operator==(const Reserva&) const = default;
};

// listar_reservas: the room's number and floor and the holder's data.
struct ReservaListada : Reserva {
    std::string habitacion; // room number
    std::string piso;
    std::string nombre;
    std::string apellido;
    std::string dni;
    std::string celular;

    bool operator==(const ReservaListada&) const = default;
};

// historial: as a listed reservation, plus the holder's e-mail.
struct ReservaHistorial : ReservaListada {
    std::string email;

    bool operator==(const ReservaHistorial&) const = default;
};

// obtener_reserva: the room's data and the holder's data.
struct ReservaDetalle : Reserva {
    std::string habitacion; // room number
    std::string piso;
    std::int64_t capacidad = 1;
    std::string tipo;
    std::string nombre;
    std::string apellido;
    std::string dni;
    std::string celular;
    std::string email;

    bool operator==(const ReservaDetalle&) const = default;
};

} // namespace quendal

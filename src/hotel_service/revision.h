#pragma once
// Revision records and out-of-service periods.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// The `origen` of a pending row.
namespace origen_pendiente {
inline constexpr std::string_view REVISION = "revision";
inline constexpr std::string_view FUERA_SERVICIO = "legacy";
} // namespace origen_pendiente

// What keeps a room pending: a revision record ("revision") or an
// out-of-service period ("legacy"); identified by origen and id together.
struct RegistroPendiente {
    std::int64_t id = 0;
    std::int64_t habitacion_id = 0;
    std::string motivo;
    std::string observaciones;
    std::string creado_en;
    std::string origen;

    bool operator==(const RegistroPendiente&) const = default;
};

// listar_pendientes_revision: with the room's number and floor.
struct PendienteListado : RegistroPendiente {
    std::string numero;
    std::string piso;

    bool operator==(const PendienteListado&) const = default;
};

// A row of `fuera_servicio` with the room's number and floor.
struct FueraServicio {
    std::int64_t id = 0;
    std::int64_t habitacion_id = 0;
    std::string fecha_desde;
    std::optional<std::string> fecha_hasta; // null or empty: no end
    std::string motivo;
    std::string observaciones;
    std::int64_t activo = 1;
    std::string creado_en;
    std::string numero;
    std::string piso;

    bool operator==(const FueraServicio&) const = default;
};

} // namespace quendal

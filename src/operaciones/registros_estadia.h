#pragma once
// Records of the stay operations: room changes, invoice requests, extra
// charges and the panel's list of live stays.
#include <cstdint>
#include <optional>
#include <string>

namespace quendal {

// One row of `cambios_habitacion` with the numbers of the rooms left
// (`anterior`) and entered (`nueva`).
struct CambioHabitacion {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::int64_t habitacion_anterior_id = 0;
    std::int64_t habitacion_nueva_id = 0;
    std::string fecha_hora;
    std::string motivo;
    std::string anterior;
    std::string nueva;
};

// A room as the destination of a stay's room change: whether the change
// would accept it and, when not, why in a few words ("ocupada",
// "capacidad 2", "fuera de servicio", "pendiente de revisión").
struct DestinoCambio {
    std::int64_t habitacion_id = 0;
    std::string numero;
    std::string piso;
    std::int64_t capacidad = 0;
    bool aceptada = false;
    std::string motivo; // empty when accepted

    bool operator==(const DestinoCambio&) const = default;
};

// One row of `solicitudes_factura` with `habitacion`, the number of the
// stay's current room.
struct SolicitudFactura {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::string receptor;
    std::string documento;
    std::string domicilio;
    std::string email;
    std::string tipo_solicitado;
    std::int64_t importe_centavos = 0;
    std::string fecha;
    std::string estado; // PENDIENTE, EMITIDA_EXTERNAMENTE or ANULADA
    std::string comprobante_externo;
    std::string observaciones;
    std::string habitacion;
};

// One row of `cargos_extra`.
struct CargoExtra {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::string descripcion;
    std::int64_t importe_centavos = 0;
    std::string creado_en;
    std::optional<std::string> eliminado_en; // empty while the charge is active
    std::string origen = {};                 // "MOVIL", "ESCRITORIO", "LOCAL"; empty when not known
};

// A live stay as the phone panel lists it.
struct ReservaMovil {
    std::int64_t id = 0;
    std::string estado;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::int64_t total_centavos = 0;
    std::string habitacion;
    std::string nombre;
    std::string apellido;
};

} // namespace quendal

#pragma once
// Guest rows of `huespedes` and the guest record handed to a booking.
#include "hotel_service/datos_registro.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace quendal {

// The person data of a holder or companion as the booking form gives it.
// Fields left out are empty.
struct DatosHuesped {
    DatosHuesped(std::string nombre_ = "", std::string apellido_ = "", std::string dni_ = "",
                 std::string celular_ = "", std::string email_ = "",
                 std::string observaciones_ = "")
        : nombre(std::move(nombre_)), apellido(std::move(apellido_)), dni(std::move(dni_)),
          celular(std::move(celular_)), email(std::move(email_)),
          observaciones(std::move(observaciones_)) {}

    std::string nombre;
    std::string apellido;
    std::string dni;
    std::string celular;
    std::string email;
    std::string observaciones;
    // The register's data (optional; stored with the guest row).
    DatosRegistro registro;
};

struct Huesped {
    std::int64_t id = 0;
    std::string nombre;
    std::string apellido;
    std::string dni;
    std::string celular;
    std::string email;
    std::string observaciones;
    std::string creado_en;

    bool operator==(const Huesped&) const = default;
};

// A guest of a reservation (huespedes_de_reserva).
struct HuespedReserva : Huesped {
    std::int64_t es_titular = 0;

    bool operator==(const HuespedReserva&) const = default;
};

// A guest found by buscar_huespedes, with the stay that counts for them.
struct HuespedBuscado : Huesped {
    std::int64_t reserva_id = 0;
    std::string estado_reserva;
    std::string fecha_entrada;
    std::string numero_habitacion;
    std::string piso_habitacion;
    std::int64_t es_titular = 0;
    std::int64_t prioridad = 1;
    std::optional<std::string> habitacion_actual;  // room number while checked in
    std::optional<std::string> proxima_llegada;    // arrival while only reserved
    std::optional<std::string> proxima_habitacion; // room number while only reserved
    DatosRegistro registro;                        // the register's data of the person

    bool operator==(const HuespedBuscado&) const = default;
};

} // namespace quendal

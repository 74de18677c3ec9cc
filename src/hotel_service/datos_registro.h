#pragma once
// The guest register's data of one person (holder or companion), kept in
// nullable columns of `huespedes`: what the provinces' registers and the
// occupancy survey ask for. Every field is optional; the owner chooses which
// ones the check-in requires (registro/registro.h).
#include <string>

namespace quendal {

struct DatosRegistro {
    std::string tipo_documento;       // "DNI", "Pasaporte", "Cédula MERCOSUR", "Otro" or empty
    std::string pais_documento;       // ISO 3166 alpha-2 code of the issuing country
    std::string nacionalidad;         // ISO 3166 alpha-2 code
    std::string pais_residencia;      // ISO 3166 alpha-2 code ("AR" for residents of Argentina)
    std::string provincia_residencia; // one of the 24 jurisdictions, residents of Argentina only
    std::string localidad_residencia; // residents of Argentina only
    std::string fecha_nacimiento;     // stored date form YYYY-MM-DD
    std::string sexo;                 // "F", "M", "X" or empty
    std::string domicilio;
    std::string origen;  // where the trip comes from
    std::string destino; // where it goes next

    bool operator==(const DatosRegistro&) const = default;
};

} // namespace quendal

#pragma once
// The register of travellers ("Registro de pasajeros"): every person of every
// stay checked in within a period, one row per person, and its CSV and PDF.
// Read only: nothing here changes a stay or a guest.
#include "seguridad/usuario.h"
#include "utils/csv.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

struct PasajeroRegistro {
    std::string fecha_entrada; // stored date of the check-in moment
    std::string checkin_real;  // the check-in moment
    std::int64_t reserva_id = 0;
    std::string habitacion; // the stay's room number
    std::int64_t huesped_id = 0;
    bool es_titular = false;
    std::string nombre;
    std::string apellido;
    std::string tipo_documento;
    std::string dni;
    std::string pais_documento; // codes as stored
    std::string nacionalidad;
    std::string pais_residencia;
    std::string provincia_residencia;
    std::string localidad_residencia;
    std::string fecha_nacimiento;
    std::string sexo;
    // The check-out's date once the stay left, else the planned departure.
    std::string fecha_salida;

    bool operator==(const PasajeroRegistro&) const = default;
};

// Every person (holder and companions) of the stays whose check-in moment
// falls from `desde` to `hasta` (stored dates, both included), in arrival
// order (check-in moment, then reservation, holder first, then companions as
// recorded). Needs the permission `registro_pasajeros` (ErrorPermiso);
// ErrorValidacion when `hasta` is before `desde` or a date is not valid.
std::vector<PasajeroRegistro> registro_pasajeros(const std::optional<Usuario>& actor,
                                                 const std::string& desde,
                                                 const std::string& hasta);

// Shown texts of a row (dates day/month/year, countries by Spanish name).
std::string documento_texto(const PasajeroRegistro& p);  // "DNI 30111222 (Argentina)"
std::string residencia_texto(const PasajeroRegistro& p); // "Argentina, Córdoba, Villa María"

// The CSV: a heading row, then one row per person (formula-safe texts).
FilasCsv csv_registro_pasajeros(const std::vector<PasajeroRegistro>& filas);

// The A4 PDF of the period: on every page the hotel's name, the period and
// "Página N de M"; one wrapped block per person.
void dibujar_registro_pasajeros(const std::vector<PasajeroRegistro>& filas,
                                const std::string& desde, const std::string& hasta,
                                const std::filesystem::path& destino);

} // namespace quendal

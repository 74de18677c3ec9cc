#pragma once
// The two guards other units put in front of their operations.
#include "seguridad/usuario.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quendal {

// Passes only for a record with role ADMIN whose account is, right now, an
// active administrator; else ErrorPermiso.
void exigir_admin(const std::optional<Usuario>& actor);

// What the own-shift guard needs to know of a shift.
struct TurnoDeUsuario {
    std::string estado; // "ABIERTO" or "CERRADO"
    std::optional<std::int64_t> usuario_id;
};

// Administrators pass; an employee passes only with their own open shift.
// Callers pass the shift that is open now, or nothing.
void exigir_turno_propio(const std::optional<Usuario>& actor,
                         const std::optional<TurnoDeUsuario>& turno);

// The same guard for any shift type with the fields `estado` and `usuario_id`.
template <class Turno>
void exigir_turno_propio(const std::optional<Usuario>& actor, const std::optional<Turno>& turno) {
    std::optional<TurnoDeUsuario> datos;
    if (turno)
        datos = TurnoDeUsuario{std::string(turno->estado),
                               std::optional<std::int64_t>(turno->usuario_id)};
    exigir_turno_propio(actor, datos);
}

} // namespace quendal

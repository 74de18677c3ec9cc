/*
 * Implements the two guards. exigir_admin checks both the role on the actor record and the live
 * account's permissions. exigir_turno_propio lets administrators through before looking at the
 * shift.
 */
#include "seguridad/guardias.h"

#include "seguridad/permisos.h"
#include "utils/errores.h"

namespace quendal {

void exigir_admin(const std::optional<Usuario>& actor) {
    // `backup` is held by an account stored as ADMIN exactly while it is active.
    if (!actor || actor->rol != ROL_ADMIN || !permisos_usuario(actor).contains("backup"))
        throw ErrorPermiso("Esta función es exclusiva de un administrador activo.");
}

void exigir_turno_propio(const std::optional<Usuario>& actor,
                         const std::optional<TurnoDeUsuario>& turno) {
    // A missing actor is refused with a login prompt before any role check.
    if (!actor)
        throw ErrorPermiso("Inicie sesión primero.");
    if (actor->rol == ROL_ADMIN)
        return;
    // A missing shift, a closed one, or one with no owner or another owner all fail; an empty
    // usuario_id never equals the actor's id.
    if (!turno || turno->estado != "ABIERTO" || turno->usuario_id != actor->id)
        throw ErrorPermiso("El empleado sólo puede operar su turno abierto. Los turnos se abren en "
                           "TURNOS Y NOVEDADES.");
}

} // namespace quendal

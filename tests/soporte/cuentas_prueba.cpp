/*
 * Creates test accounts through crear_usuario, each with CLAVE_PRUEBA, and returns a Usuario built
 * from the new id and the same fields.
 */
#include "soporte/cuentas_prueba.h"

#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"

namespace quendal::pruebas {

Usuario crear_duenio() {
    const auto id = crear_usuario("duenio", "Dueña Marta", CLAVE_PRUEBA, ROL_ADMIN);
    return Usuario{id, "duenio", "Dueña Marta", ROL_ADMIN};
}

Usuario crear_empleado(const Usuario& admin, const std::string& usuario,
                       const std::optional<std::set<std::string>>& permisos) {
    const std::string nombre = "Empleado " + usuario;
    const auto id = crear_usuario(usuario, nombre, CLAVE_PRUEBA, ROL_EMPLEADO, admin);
    // A given set is saved by `admin`, even when empty; with no set nothing is saved.
    if (permisos)
        guardar_permisos(id, admin, *permisos);
    return Usuario{id, usuario, nombre, ROL_EMPLEADO};
}

} // namespace quendal::pruebas

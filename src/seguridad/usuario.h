#pragma once
// The user record: who logged in. The main window holds it for the whole run
// and passes it as the acting user of every operation that checks rights.
#include <cstdint>
#include <string>

namespace quendal {

inline constexpr const char* ROL_ADMIN = "ADMIN";
inline constexpr const char* ROL_EMPLEADO = "EMPLEADO";

struct Usuario {
    std::int64_t id = 0;
    std::string usuario; // login name as stored
    std::string nombre;
    std::string rol; // ROL_ADMIN or ROL_EMPLEADO

    bool operator==(const Usuario&) const = default;
};

// One account as listed for the administrator.
struct CuentaUsuario {
    std::int64_t id = 0;
    std::string usuario;
    std::string nombre;
    std::string rol;
    bool activo = true;
    std::string creado_en;

    bool operator==(const CuentaUsuario&) const = default;
};

// The current local moment as the user tables store it: "%Y-%m-%dT%H:%M:%S".
std::string ahora_usuarios();

} // namespace quendal

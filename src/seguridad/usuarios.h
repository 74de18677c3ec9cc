#pragma once
// User accounts: creation, login, the administrator's list and changes, and
// passwords. Every operation runs in one transaction of its own.
#include "seguridad/usuario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// True when `usuarios_login` exists and holds at least one account, active or not.
bool hay_usuarios();

// Creates an account and returns its id. The first account must be an
// administrator and needs no author; later ones need an active administrator
// as `autor`. A login name already in use (ignoring ASCII case) is refused by
// the table's uniqueness constraint (ErrorIntegridad).
std::int64_t crear_usuario(std::string_view usuario, std::string_view nombre,
                           std::string_view clave, std::string_view rol = ROL_EMPLEADO,
                           const std::optional<Usuario>& autor = std::nullopt);

// The record of the active account with that login name (trimmed, ASCII case
// ignored) and password (untrimmed), writing its LOGIN audit row; nothing
// otherwise, with nothing written.
std::optional<Usuario> autenticar(std::string_view usuario, std::string_view clave);

// Every account, active or not, ordered by login name ignoring ASCII case.
// Administrators only.
std::vector<CuentaUsuario> listar_usuarios(const std::optional<Usuario>& autor);

// Changes an account's active flag and/or display name. Administrators only;
// the last active administrator cannot be deactivated.
void actualizar_usuario(std::int64_t usuario_id, const std::optional<Usuario>& autor,
                        std::optional<bool> activo = std::nullopt,
                        std::optional<std::string> nombre = std::nullopt);

// Any user changing their own password, knowing the current one.
void cambiar_clave(const std::optional<Usuario>& actor, std::string_view actual,
                   std::string_view nueva);

// An administrator setting an employee's password without the previous one.
void restablecer_clave(std::int64_t usuario_id, const std::optional<Usuario>& autor,
                       std::string_view nueva);

} // namespace quendal

#pragma once
// Test support: accounts made through the account operations themselves.
#include "seguridad/usuario.h"

#include <optional>
#include <set>
#include <string>

namespace quendal::pruebas {

inline constexpr const char* CLAVE_PRUEBA = "clave-segura-1";

// The owner's administrator account ("duenio"), created as the first account.
Usuario crear_duenio();
// An employee created by `admin`; with `permisos` its saved permission set,
// without them the catalogue's defaults.
Usuario crear_empleado(const Usuario& admin, const std::string& usuario,
                       const std::optional<std::set<std::string>>& permisos = std::nullopt);

} // namespace quendal::pruebas

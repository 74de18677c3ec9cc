#pragma once
// The panel's access password: scrypt hash with a random salt, kept in the
// settings store under `movil_hash` as "salt:hash" in lower-case hexadecimal.
#include <string>

namespace quendal {

inline constexpr const char* CLAVE_HASH_MOVIL = "movil_hash";

// Sets (or replaces) the panel password; fewer than 12 characters is refused.
// Sessions already open stay valid.
void configurar_clave(const std::string& password);

// True when `password` matches the stored record; false when none is stored
// or the record is malformed (never raises for a bad record).
bool verificar_clave(const std::string& password);

// The stored record ("" when no password was ever set).
std::string hash_clave_guardado();

} // namespace quendal

#pragma once
// The panel's access password: scrypt hash with a random salt, kept in the
// settings store under `movil_hash` as "salt:hash" in lower-case hexadecimal.
#include <cstdint>
#include <string>

namespace quendal {

inline constexpr const char* CLAVE_HASH_MOVIL = "movil_hash";

// Sets (or replaces) the panel password; fewer than 12 characters is refused.
// Sessions already open stay valid.
void configurar_clave(const std::string& password);

// True when `password` matches the stored record; false when none is stored
// or the record is malformed (never raises for a bad record). At most
// VERIFICACIONES_SIMULTANEAS checks compute their hash at a time (each takes
// 16 MB); the others wait their turn.
bool verificar_clave(const std::string& password);

inline constexpr int VERIFICACIONES_SIMULTANEAS = 2;

// Password hashes computed by `verificar_clave` since the program started,
// and the most that ever ran at the same time.
struct ContadorVerificaciones {
    std::uint64_t calculadas = 0;
    int maximo_simultaneas = 0;
};
ContadorVerificaciones contador_verificaciones();

// The stored record ("" when no password was ever set).
std::string hash_clave_guardado();

} // namespace quendal

#pragma once
// Passwords are kept only as a salted PBKDF2-HMAC-SHA-256 digest.
#include <cstddef>
#include <string>
#include <string_view>

namespace quendal {

inline constexpr int ITERACIONES = 320000;
inline constexpr std::size_t LARGO_SAL = 16;
inline constexpr std::size_t LARGO_HASH = 32;
inline constexpr std::size_t LARGO_MINIMO_CLAVE = 10;

// Salt and digest as raw bytes (LARGO_SAL and LARGO_HASH long).
struct ClaveGuardada {
    std::string salt;
    std::string hash_clave;
};

// The digest of the password's UTF-8 bytes with `salt`.
std::string derivar_clave(std::string_view clave, std::string_view salt);

// A fresh salt from the system's secure random source and the digest of
// `clave` with it.
ClaveGuardada nueva_clave(std::string_view clave);

// Whether `clave` derives to `hash_clave` with `salt`; compared in constant time.
bool clave_correcta(std::string_view clave, std::string_view salt, std::string_view hash_clave);

// A password long enough: at least 10 characters (not bytes), spaces included.
bool clave_suficiente(std::string_view clave);

} // namespace quendal

/*
 * Hashes and checks passwords with OpenSSL's PBKDF2 over SHA-256. nueva_clave draws a random salt
 * and derives the digest. clave_correcta repeats the derivation with the stored salt and compares
 * the results in constant time. Both rely on the same ITERACIONES and LARGO_HASH; if either
 * changed, stored passwords would stop matching.
 */
#include "seguridad/claves.h"

#include "seguridad/caracteres.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace quendal {

std::string derivar_clave(std::string_view clave, std::string_view salt) {
    std::string digest(LARGO_HASH, '\0');
    // The OpenSSL call takes int sizes, hence the casts. Any return other than 1 is a failure and
    // throws rather than yielding a zeroed digest.
    if (PKCS5_PBKDF2_HMAC(clave.data(), static_cast<int>(clave.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), ITERACIONES, EVP_sha256(),
                          static_cast<int>(digest.size()),
                          reinterpret_cast<unsigned char*>(digest.data())) != 1)
        throw std::runtime_error("No se pudo derivar la contraseña.");
    return digest;
}

ClaveGuardada nueva_clave(std::string_view clave) {
    std::string salt(LARGO_SAL, '\0');
    // If random bytes cannot be obtained, it throws instead of hashing with a predictable salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) !=
        1)
        throw std::runtime_error("No se pudo obtener una sal aleatoria.");
    std::string hash = derivar_clave(clave, salt);
    return {std::move(salt), std::move(hash)};
}

bool clave_correcta(std::string_view clave, std::string_view salt, std::string_view hash_clave) {
    const std::string calculado = derivar_clave(clave, salt);
    // The length check comes first because CRYPTO_memcmp compares a fixed count. A stored hash of
    // any other length is simply wrong.
    return hash_clave.size() == calculado.size() &&
           CRYPTO_memcmp(calculado.data(), hash_clave.data(), calculado.size()) == 0;
}

bool clave_suficiente(std::string_view clave) {
    // Counts code points, so "contraseña1" (11 characters, 12 bytes) passes, while nine two-byte
    // letters (18 bytes) do not.
    return contar_caracteres(clave) >= LARGO_MINIMO_CLAVE;
}

} // namespace quendal

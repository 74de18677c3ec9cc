/*
 * Stores and checks the panel password. configurar_clave counts the password's characters, draws a
 * 16-byte salt and saves "salt:hash" as hex, where the hash is a 64-byte scrypt output.
 * verificar_clave reads that record back, parses the salt, and recomputes the hash while holding a
 * TurnoVerificacion. It then compares the two hex texts in constant time. TurnoVerificacion keeps
 * its mutex, condition and counters static, so every check in the process shares one limit and one
 * tally, which contador_verificaciones reads.
 */
#include "panel_movil/clave_panel.h"

#include "operaciones/configuracion.h"
#include "panel_movil/cripto_panel.h"
#include "utils/errores.h"

#include <openssl/evp.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace quendal {

namespace {

// scrypt cost: with r = 8 each of the N blocks is 128 × 8 = 1024 bytes, so one hash needs 16384 ×
// 1024 bytes, the 16 MB the header mentions. The record holds no parameters, so changing any of
// these makes every stored record fail to verify.
constexpr std::uint64_t SCRYPT_N = 16384;
constexpr std::uint64_t SCRYPT_R = 8;
constexpr std::uint64_t SCRYPT_P = 1;
constexpr std::size_t LARGO_HASH = 64;
constexpr std::size_t LARGO_SALT = 16;
constexpr std::size_t MINIMO_CARACTERES = 12;

// Characters of UTF-8 text (continuation bytes are not counted).
std::size_t caracteres_utf8(std::string_view texto) {
    // Counts every byte that is not a continuation byte (10xxxxxx): "ñ" is C3 B1 and counts once.
    std::size_t n = 0;
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// The 64 output bytes become 128 lowercase hex characters, the form stored after the colon.
std::string hash_hex(std::string_view password, const std::vector<unsigned char>& salt) {
    std::vector<unsigned char> salida(LARGO_HASH);
    const int ok = EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(),
                                  SCRYPT_N, SCRYPT_R, SCRYPT_P, 0, salida.data(), salida.size());
    if (ok != 1)
        throw std::runtime_error("No se pudo calcular el hash de la contraseña.");
    return a_hex(salida);
}

// Admits at most VERIFICACIONES_SIMULTANEAS password checks at a time.
class TurnoVerificacion {
public:
    TurnoVerificacion() {
        std::unique_lock lock(mutex_);
        // The counters are static and shared by every instance, so this blocks until fewer than
        // VERIFICACIONES_SIMULTANEAS checks run in the whole process. The statistics change under
        // the same lock, so the recorded maximum is exact.
        libre_.wait(lock, [] { return en_curso_ < VERIFICACIONES_SIMULTANEAS; });
        ++en_curso_;
        ++contador_.calculadas;
        contador_.maximo_simultaneas = std::max(contador_.maximo_simultaneas, en_curso_);
    }
    ~TurnoVerificacion() {
        {
            std::lock_guard lock(mutex_);
            --en_curso_;
        }
        // Notifying after the lock is released lets the woken waiter take the mutex at once.
        // Waking one waiter is enough because one slot was freed.
        libre_.notify_one();
    }
    TurnoVerificacion(const TurnoVerificacion&) = delete;
    TurnoVerificacion& operator=(const TurnoVerificacion&) = delete;

    static ContadorVerificaciones contador() {
        std::lock_guard lock(mutex_);
        return contador_;
    }

private:
    static inline std::mutex mutex_;
    static inline std::condition_variable libre_;
    static inline int en_curso_ = 0;
    static inline ContadorVerificaciones contador_;
};

} // namespace

ContadorVerificaciones contador_verificaciones() {
    return TurnoVerificacion::contador();
}

void configurar_clave(const std::string& password) {
    if (caracteres_utf8(password) < MINIMO_CARACTERES)
        throw ErrorValidacion("Usá una contraseña de al menos 12 caracteres.");
    const auto salt = bytes_aleatorios(LARGO_SALT);
    config_guardar({{CLAVE_HASH_MOVIL, a_hex(salt) + ":" + hash_hex(password, salt)}});
}

std::string hash_clave_guardado() {
    return config_leer(CLAVE_HASH_MOVIL);
}

bool verificar_clave(const std::string& password) {
    const std::string guardado = hash_clave_guardado();
    // An empty record (no password set) has no colon, so it ends here, as does any record without
    // a separator, before taking a turn.
    const auto dos_puntos = guardado.find(':');
    if (dos_puntos == std::string::npos)
        return false;
    const auto salt = desde_hex(std::string_view(guardado).substr(0, dos_puntos));
    if (!salt)
        return false;
    // The comparison is between hex texts, so the stored hash must be lowercase as a_hex writes
    // it; a different length returns false at once.
    const std::string esperado = guardado.substr(dos_puntos + 1);
    // Taken only after the record parsed, so malformed records never wait; held until the
    // comparison returns.
    const TurnoVerificacion turno;
    return iguales_tiempo_constante(hash_hex(password, *salt), esperado);
}

} // namespace quendal

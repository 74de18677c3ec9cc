/*
 * Keeps the panel's sessions and login throttling behind one mutex. buscar returns a copy of a
 * live session, and crear opens a session only if no vaciar ran since the caller read generacion.
 * A login calls reservar_intento before its password check and terminar_intento after it. Failures
 * per address are timestamps kept for VENTANA_INTENTOS seconds, and attempts still in progress
 * also count against the limit, so parallel logins from one address cannot all pass it.
 */
#include "panel_movil/sesiones_panel.h"

#include "panel_movil/cripto_panel.h"
#include "utils/fechas.h"

#include <algorithm>
#include <chrono>

namespace quendal {

namespace {

constexpr std::size_t BYTES_TOKEN_SESION = 36;
constexpr std::size_t BYTES_TOKEN_CSRF = 24;

} // namespace

double segundos_ahora() {
    using namespace std::chrono;
    return duration<double>(ahora_reloj().time_since_epoch()).count();
}

std::optional<SesionPanel> SesionesPanel::buscar(const std::string& token) {
    const double ahora = segundos_ahora();
    std::lock_guard lock(_guard);
    const auto it = _sessions.find(token);
    if (it != _sessions.end() && it->second.exp > ahora)
        return it->second;
    if (!token.empty())
        _sessions.erase(token);
    return std::nullopt;
}

std::optional<SesionNueva> SesionesPanel::crear(const std::string& ip, std::uint64_t generacion) {
    // Both tokens are drawn before the lock is taken. The session expires DURACION_SESION seconds
    // (one hour) from now.
    SesionNueva nueva{token_aleatorio(BYTES_TOKEN_SESION),
                      {token_aleatorio(BYTES_TOKEN_CSRF), segundos_ahora() + DURACION_SESION}};
    std::lock_guard lock(_guard);
    // A changed generation means the sessions were emptied while this login was being checked: no
    // session opens, and the address's failures are kept.
    if (generacion != _generacion)
        return std::nullopt;
    _INTENTOS.erase(ip);
    _sessions[nueva.token] = nueva.sesion;
    return nueva;
}

void SesionesPanel::quitar(const std::string& token) {
    std::lock_guard lock(_guard);
    _sessions.erase(token);
}

void SesionesPanel::vaciar() {
    std::lock_guard lock(_guard);
    _sessions.clear();
    ++_generacion;
}

std::uint64_t SesionesPanel::generacion() {
    std::lock_guard lock(_guard);
    return _generacion;
}

void SesionesPanel::podar(std::vector<double>& tiempos, double ahora) {
    // With ahora 1000, a failure at 100 (exactly 900 seconds old) is dropped and one at 101 is
    // kept.
    std::erase_if(tiempos, [&](double t) { return ahora - t >= VENTANA_INTENTOS; });
}

bool SesionesPanel::reservar_intento(const std::string& ip) {
    const double ahora = segundos_ahora();
    std::lock_guard lock(_guard);
    std::size_t fallos = 0;
    if (const auto it = _INTENTOS.find(ip); it != _INTENTOS.end()) {
        podar(it->second, ahora);
        fallos = it->second.size();
    }
    std::size_t& en_curso = _en_curso[ip];
    // Six recent failures plus two in progress make 8, so a third concurrent attempt is refused.
    if (fallos + en_curso >= MAXIMO_INTENTOS) {
        // operator[] above may have inserted a zero counter; it is removed so that refusals leave
        // no empty entries.
        if (en_curso == 0)
            _en_curso.erase(ip);
        return false;
    }
    ++en_curso;
    return true;
}

void SesionesPanel::terminar_intento(const std::string& ip, bool fallido) {
    const double ahora = segundos_ahora();
    std::lock_guard lock(_guard);
    if (const auto it = _en_curso.find(ip); it != _en_curso.end() && --it->second == 0)
        _en_curso.erase(it);
    if (fallido) {
        auto& tiempos = _INTENTOS[ip];
        podar(tiempos, ahora);
        tiempos.push_back(ahora);
    }
}

SesionesPanel& sesiones_panel() {
    // Never destroyed: request threads may still use it while the program ends.
    static auto* instancia = new SesionesPanel;
    return *instancia;
}

} // namespace quendal

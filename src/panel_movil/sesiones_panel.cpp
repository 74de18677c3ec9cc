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

SesionNueva SesionesPanel::crear(const std::string& ip) {
    SesionNueva nueva{token_aleatorio(BYTES_TOKEN_SESION),
                      {token_aleatorio(BYTES_TOKEN_CSRF), segundos_ahora() + DURACION_SESION}};
    std::lock_guard lock(_guard);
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
}

void SesionesPanel::podar(std::vector<double>& tiempos, double ahora) {
    std::erase_if(tiempos, [&](double t) { return ahora - t >= VENTANA_INTENTOS; });
}

bool SesionesPanel::bloqueada(const std::string& ip) {
    const double ahora = segundos_ahora();
    std::lock_guard lock(_guard);
    const auto it = _INTENTOS.find(ip);
    if (it == _INTENTOS.end())
        return false;
    podar(it->second, ahora);
    return it->second.size() >= MAXIMO_INTENTOS;
}

void SesionesPanel::registrar_fallo(const std::string& ip) {
    const double ahora = segundos_ahora();
    std::lock_guard lock(_guard);
    auto& tiempos = _INTENTOS[ip];
    podar(tiempos, ahora);
    tiempos.push_back(ahora);
}

SesionesPanel& sesiones_panel() {
    // Never destroyed: request threads may still use it while the program ends.
    static auto* instancia = new SesionesPanel;
    return *instancia;
}

} // namespace quendal

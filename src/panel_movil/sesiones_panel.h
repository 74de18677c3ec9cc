#pragma once
// The panel's memory: open sessions and recent failed logins per address,
// both under one lock. One instance per program (`sesiones_panel()`).
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// A logged-in phone: its anti-forgery token and its expiry (seconds since the
// epoch).
struct SesionPanel {
    std::string csrf;
    double exp = 0;
};

// A session just created: the cookie's token and the session.
struct SesionNueva {
    std::string token;
    SesionPanel sesion;
};

class SesionesPanel {
public:
    static constexpr double DURACION_SESION = 3600;
    static constexpr double VENTANA_INTENTOS = 900;
    static constexpr std::size_t MAXIMO_INTENTOS = 8;

    // The live session of `token`; an expired one presented is discarded.
    std::optional<SesionPanel> buscar(const std::string& token);
    // A new session for `ip`, whose failure list is forgotten; nothing when
    // the sessions were emptied since `generacion()` gave `generacion` (a
    // login that ends after the panel stopped opens no session).
    std::optional<SesionNueva> crear(const std::string& ip, std::uint64_t generacion);
    void quitar(const std::string& token);
    // Forgets every session (the panel stopped).
    void vaciar();
    // Changes each time the sessions are emptied.
    std::uint64_t generacion();

    // Reserves a login attempt for `ip` before its password is checked:
    // false, reserving nothing, when its failures of the last 900 seconds and
    // its attempts in progress add up to 8 or more.
    bool reservar_intento(const std::string& ip);
    // Ends a reserved attempt; a failed one is recorded with the current time.
    void terminar_intento(const std::string& ip, bool fallido);

private:
    static void podar(std::vector<double>& tiempos, double ahora);

    std::mutex _guard;
    std::map<std::string, SesionPanel> _sessions;
    std::map<std::string, std::vector<double>> _INTENTOS;
    std::map<std::string, std::size_t> _en_curso; // attempts being checked, per address
    std::uint64_t _generacion = 0;
};

SesionesPanel& sesiones_panel();

// Seconds since the epoch from the replaceable clock.
double segundos_ahora();

} // namespace quendal

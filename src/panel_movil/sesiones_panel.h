#pragma once
// The panel's memory: open sessions and recent failed logins per address,
// both under one lock. One instance per program (`sesiones_panel()`).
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
    // A new session for `ip`, whose failure list is forgotten.
    SesionNueva crear(const std::string& ip);
    void quitar(const std::string& token);
    // Forgets every session (the panel stopped).
    void vaciar();

    // True when `ip` has 8 or more failures in the last 900 seconds.
    bool bloqueada(const std::string& ip);
    void registrar_fallo(const std::string& ip);

private:
    static void podar(std::vector<double>& tiempos, double ahora);

    std::mutex _guard;
    std::map<std::string, SesionPanel> _sessions;
    std::map<std::string, std::vector<double>> _INTENTOS;
};

SesionesPanel& sesiones_panel();

// Seconds since the epoch from the replaceable clock.
double segundos_ahora();

} // namespace quendal

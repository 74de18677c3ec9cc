#pragma once
// One answer of the phone panel: routes, sessions, anti-forgery test, form
// reading and the pieces every answer shares.
#include "panel_movil/formulario_panel.h"
#include "panel_movil/sesiones_panel.h"

#include <httplib.h>

#include <optional>
#include <string>

namespace quendal {

class PanelHandler {
public:
    static constexpr std::size_t MAXIMO_FORMULARIO = 15000;
    static constexpr const char* COOKIE_SESION = "hotel_session";

    // `lector` reads the body of a posted request (nothing for pages).
    PanelHandler(const httplib::Request& req, httplib::Response& res,
                 const httplib::ContentReader* lector = nullptr);

    void do_GET();
    void do_POST();

    // The headers every answer carries (the server puts them on all of them,
    // including the answers it writes by itself).
    static httplib::Headers cabeceras_fijas();
    // Last touch on every answer before it is written.
    static void ajustar_final(httplib::Response& res);
    // The page of an unexpected failure: status 500 with no internal detail.
    static void fallo_interno(httplib::Response& res);

    void _headers(int status = 200, const std::optional<std::string>& cookie = std::nullopt,
                  const std::optional<std::string>& redirect = std::nullopt);
    void _send(const std::string& html, int status = 200,
               const std::optional<std::string>& cookie = std::nullopt);
    void _redirect(const std::string& path = "/");
    std::optional<SesionPanel> _session();
    Formulario _form();

private:
    std::string _token_presentado() const;
    void _pagina(const SesionPanel& sesion);
    void _accion(const Formulario& form);
    void _login(const Formulario& form);
    void _logout();

    const httplib::Request& req_;
    httplib::Response& res_;
    const httplib::ContentReader* lector_;
};

} // namespace quendal

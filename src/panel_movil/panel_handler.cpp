/*
 * Answers one request to the phone panel. GET pages are served only when the cookie's token finds
 * a session; otherwise the login page is shown. A POST body is read and decoded first. /login is
 * handled without a session, and any other post needs a session and a matching csrf field before
 * it logs out or runs an action on a stay. Validation errors give a 400 refusal page, and any
 * other exception a 500 page.
 */
#include "panel_movil/panel_handler.h"

#include "panel_movil/clave_panel.h"
#include "panel_movil/cripto_panel.h"
#include "panel_movil/paginas_panel.h"
#include "panel_movil/reservas_panel.h"
#include "utils/errores.h"

namespace quendal {

namespace {

constexpr const char* SESION_INVALIDA = "Sesión inválida o expirada. Vuelva a ingresar.";

// The session cookie lasts one hour, is not readable by scripts and is not sent on requests from
// other sites. cookie_logout repeats the attributes with Max-Age=0 so the browser drops it.
std::string cookie_login(const std::string& token) {
    return std::string(PanelHandler::COOKIE_SESION) + "=" + token +
           "; HttpOnly; SameSite=Strict; Path=/; Max-Age=3600";
}

std::string cookie_logout() {
    return std::string(PanelHandler::COOKIE_SESION) +
           "=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0";
}

// A posted id field: 0 when absent, refused when not a whole number.
std::int64_t campo_entero(const Formulario& form, const std::string& nombre) {
    // An absent field gives 0; "12" gives 12, while "-3", "1.5" or "" are refused, since
    // leer_entero takes decimal digits only.
    const auto it = form.find(nombre);
    if (it == form.end())
        return 0;
    const auto valor = leer_entero(it->second);
    if (!valor)
        throw ErrorValidacion("El campo «" + nombre + "» debe ser un número entero.");
    return *valor;
}

std::string campo(const Formulario& form, const std::string& nombre) {
    const auto it = form.find(nombre);
    return it == form.end() ? std::string() : it->second;
}

} // namespace

PanelHandler::PanelHandler(const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader* lector)
    : req_(req), res_(res), lector_(lector) {}

httplib::Headers PanelHandler::cabeceras_fijas() {
    return {
        {"Content-Type", "text/html; charset=utf-8"},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; base-uri 'none'"},
    };
}

void PanelHandler::ajustar_final(httplib::Response& res) {
    // An answer without content carries no length.
    if (res.status == 204 || res.status == 304)
        res.headers.erase("Content-Length");
}

void PanelHandler::fallo_interno(httplib::Response& res) {
    res.status = 500;
    // Drops any cookie or redirect set before the failure, so a half-done answer neither logs in
    // nor moves the browser.
    res.headers.erase("Set-Cookie");
    res.headers.erase("Location");
    res.body = pagina_error(FALLO_INTERNO);
}

void PanelHandler::_headers(int status, const std::optional<std::string>& cookie,
                            const std::optional<std::string>& redirect) {
    res_.status = status;
    if (cookie)
        res_.set_header("Set-Cookie", *cookie);
    if (redirect)
        res_.set_header("Location", *redirect);
}

void PanelHandler::_send(const std::string& html, int status,
                         const std::optional<std::string>& cookie) {
    _headers(status, cookie);
    res_.body = html;
}

void PanelHandler::_redirect(const std::string& path) {
    _headers(303, std::nullopt, path);
}

std::string PanelHandler::_token_presentado() const {
    return valor_cookie(req_.get_header_value("Cookie"), COOKIE_SESION);
}

std::optional<SesionPanel> PanelHandler::_session() {
    return sesiones_panel().buscar(_token_presentado());
}

Formulario PanelHandler::_form() {
    const std::string cabecera = req_.get_header_value("Content-Length");
    const auto largo = leer_entero(cabecera);
    // Example: Content-Length 20 with a 20-byte body passes. A header that is missing, 0, over
    // 15000, or differs from the body's real length is refused. The callback stops the reading
    // once the body passes the limit, so no more than one chunk past 15000 is ever kept.
    if (!largo || *largo <= 0 || *largo > static_cast<std::int64_t>(MAXIMO_FORMULARIO) || !lector_)
        throw ErrorValidacion("Formulario demasiado grande o vacío.");
    std::string cuerpo;
    const bool leido = (*lector_)([&](const char* datos, std::size_t n) {
        cuerpo.append(datos, n);
        return cuerpo.size() <= MAXIMO_FORMULARIO;
    });
    if (!leido || cuerpo.size() != static_cast<std::size_t>(*largo))
        throw ErrorValidacion("Formulario demasiado grande o vacío.");
    return leer_formulario(utf8_saneado(cuerpo));
}

void PanelHandler::do_GET() {
    try {
        // Answered empty, before any session lookup.
        if (req_.path == "/favicon.ico") {
            _headers(204);
            return;
        }
        const auto sesion = _session();
        if (!sesion) {
            _send(pagina_login());
            return;
        }
        _pagina(*sesion);
    } catch (const std::exception&) {
        fallo_interno(res_);
    }
}

void PanelHandler::_pagina(const SesionPanel& sesion) {
    if (req_.path == "/") {
        _send(pagina_reservas());
    } else if (req_.path == "/reserva") {
        // A missing id, one that is not a whole number, and a stay that is absent or not listed
        // all give the same 404 page.
        const auto id =
            req_.has_param("id") ? leer_entero(req_.get_param_value("id")) : std::nullopt;
        const auto pagina = id ? pagina_reserva(*id, sesion.csrf) : std::nullopt;
        if (pagina)
            _send(*pagina);
        else
            _send(pagina_error(RESERVA_INEXISTENTE), 404);
    } else if (req_.path == "/salir") {
        _send(pagina_salir(sesion.csrf));
    } else {
        _send(pagina_error(PAGINA_NO_ENCONTRADA), 404);
    }
}

void PanelHandler::do_POST() {
    try {
        const Formulario form = _form();
        if (req_.path == "/login") {
            _login(form);
            return;
        }
        const auto sesion = _session();
        // The session comes from the cookie and csrf from the body. Both must agree before logout
        // or any action, and either failing gives the same message.
        if (!sesion || !iguales_tiempo_constante(campo(form, "csrf"), sesion->csrf))
            throw ErrorValidacion(SESION_INVALIDA);
        if (req_.path == "/logout") {
            _logout();
            return;
        }
        _accion(form);
    } catch (const ErrorValidacion& e) {
        _send(pagina_rechazo(e.what()), 400);
    } catch (const std::exception&) {
        fallo_interno(res_);
    }
}

void PanelHandler::_login(const Formulario& form) {
    const std::string& ip = req_.remote_addr;
    SesionesPanel& sesiones = sesiones_panel();
    const std::uint64_t generacion = sesiones.generacion();
    // The attempt counts against the limit from here on, so that parallel
    // logins cannot all pass the test before the first failure is written.
    if (!sesiones.reservar_intento(ip))
        throw ErrorValidacion("Demasiados intentos de acceso. Espere 15 minutos.");
    bool correcta = false;
    // Every path after reservar_intento calls terminar_intento exactly once. It passes false on an
    // exception, so a check that fails to run is not counted as a wrong password.
    try {
        correcta = verificar_clave(campo(form, "clave")); // outside the lock: scrypt is slow
    } catch (...) {
        sesiones.terminar_intento(ip, false);
        throw;
    }
    sesiones.terminar_intento(ip, !correcta);
    if (!correcta)
        throw ErrorValidacion("Contraseña incorrecta.");
    // generacion was read before the slow check, so crear can refuse if the sessions were reset
    // during it.
    const auto nueva = sesiones.crear(ip, generacion);
    if (!nueva) // the panel stopped meanwhile
        throw ErrorValidacion(SESION_INVALIDA);
    _headers(303, cookie_login(nueva->token), "/");
}

void PanelHandler::_logout() {
    sesiones_panel().quitar(_token_presentado());
    _headers(303, cookie_logout(), "/");
}

void PanelHandler::_accion(const Formulario& form) {
    const std::int64_t id = campo_entero(form, "id");
    if (req_.path == "/total")
        total_reserva(id, campo(form, "total"));
    else if (req_.path == "/agregar")
        agregar_cargo_reserva(id, campo(form, "descripcion"), campo(form, "importe"));
    else if (req_.path == "/quitar")
        quitar_cargo_reserva(id, campo_entero(form, "cargo"));
    else
        throw ErrorValidacion("Acción no reconocida.");
    // Reached only when the action did not throw; the 303 makes the browser fetch the stay's page
    // with GET.
    _redirect("/reserva?id=" + std::to_string(id));
}

} // namespace quendal

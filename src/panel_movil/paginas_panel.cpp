/*
 * Builds the panel's HTML as strings. _html wraps a content fragment in the full document, with
 * the inline style sheet, heading and footer, and the page functions are built on it. Text from
 * outside is escaped where it enters. The contenido and datos arguments go in unchanged, so
 * callers pass markup that is already escaped.
 */
#include "panel_movil/paginas_panel.h"

#include "panel_movil/formulario_panel.h"

namespace quendal {

namespace {

// Kept inline because the answers' Content-Security-Policy allows inline styles and no style
// source from elsewhere.
constexpr std::string_view ESTILO =
    "body{font-family:Arial,sans-serif;background:#161b24;color:#eee;margin:0;padding:14px}"
    "main{max-width:850px;margin:0 auto}"
    "section{background:#252d38;border-radius:12px;padding:16px;margin:13px 0}"
    "a{color:#a8d2ff}"
    "input,select{width:100%;box-sizing:border-box;padding:12px;border:1px solid #697386;"
    "background:#1b2330;color:#fff;border-radius:7px;margin:5px 0 12px}"
    "button{background:#1466ab;color:#fff;padding:12px 16px;border:0;border-radius:7px;"
    "cursor:pointer}"
    ".error{color:#ffb1a6}"
    ".good{color:#9edaa2}"
    "small{color:#bbb}"
    ".flex{display:flex;flex-wrap:wrap;gap:8px}"
    ".flex a{padding:8px}";

} // namespace

// Only titulo is escaped here; contenido is copied in as markup.
std::string _html(std::string_view titulo, std::string_view contenido) {
    std::string html = "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>";
    html += escapar_html(titulo);
    html += "</title><style>";
    html += ESTILO;
    html += "</style></head><body><main><h2>Quendal · Panel privado</h2>";
    html += contenido;
    html += "<p><small>Acceso privado. Los cambios se registran y se reflejan en la aplicación "
            "al actualizar la pantalla.</small></p></main></body></html>";
    return html;
}

std::string campo_oculto(std::string_view nombre, std::string_view valor) {
    return "<input type=\"hidden\" name=\"" + escapar_html(nombre) + "\" value=\"" +
           escapar_html(valor) + "\">";
}

// The csrf field comes first in every posted form, and do_POST compares it with the session's
// value before acting on any other field.
std::string _boton(std::string_view path, std::string_view label, std::string_view csrf,
                   std::string_view datos) {
    std::string html = "<form method=\"post\" action=\"" + escapar_html(path) + "\">";
    html += campo_oculto("csrf", csrf);
    html += datos;
    html += "<button type=\"submit\">" + escapar_html(label) + "</button></form>";
    return html;
}

// Posts to /login, the only POST path that do_POST handles without a session or csrf field.
std::string pagina_login() {
    return _html("Acceder", "<section><form method=\"post\" action=\"/login\">"
                            "<label for=\"clave\">Contraseña del panel</label>"
                            "<input type=\"password\" id=\"clave\" name=\"clave\" required "
                            "autocomplete=\"current-password\">"
                            "<button type=\"submit\">Ingresar</button></form></section>");
}

std::string pagina_salir(std::string_view csrf) {
    return _html("Salir", "<section>" + _boton("/logout", "Cerrar sesión", csrf) + "</section>");
}

std::string pagina_error(std::string_view mensaje) {
    return _html("Error", "<section class=\"error\">" + escapar_html(mensaje) + "</section>");
}

std::string pagina_rechazo(std::string_view mensaje) {
    return _html("Operación rechazada", "<section class=\"error\">" + escapar_html(mensaje) +
                                            "</section><p><a href=\"/\">Volver</a></p>");
}

} // namespace quendal

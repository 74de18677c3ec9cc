#pragma once
// The panel's HTML: the page frame and the pages that need no stay data.
#include <string>
#include <string_view>

namespace quendal {

// One complete document: title (escaped here) and a content fragment.
std::string _html(std::string_view titulo, std::string_view contenido);

// A one-button form posting to `path` with the hidden anti-forgery field,
// then `datos` (hidden fields and inputs), then the button `label`.
std::string _boton(std::string_view path, std::string_view label, std::string_view csrf,
                   std::string_view datos = "");

// A hidden form field (name and value escaped).
std::string campo_oculto(std::string_view nombre, std::string_view valor);

std::string pagina_login();
std::string pagina_salir(std::string_view csrf);
// "Error" with a section of class error holding `mensaje` (escaped).
std::string pagina_error(std::string_view mensaje);
// "Operación rechazada": the refusal's message (escaped) and a link back.
std::string pagina_rechazo(std::string_view mensaje);

inline constexpr const char* PAGINA_NO_ENCONTRADA = "Página no encontrada.";
inline constexpr const char* RESERVA_INEXISTENTE = "Reserva inexistente.";
inline constexpr const char* FALLO_INTERNO = "No se pudo completar la operación.";

} // namespace quendal

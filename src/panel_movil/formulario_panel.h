#pragma once
// Reading what a phone sends (URL-encoded forms, cookies, ids) and writing
// text safely into HTML.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// A posted form: each field name with its first value.
using Formulario = std::map<std::string, std::string>;

// Parses "a=1&b=x+y" (fields with blank values kept, only the first value of
// a repeated field kept). Names and values are percent-decoded, "+" is a
// blank, and bytes that are not UTF-8 become U+FFFD.
Formulario leer_formulario(std::string_view cuerpo);

// Percent-decoding of one name or value ("+" as a blank); a "%" not followed
// by two hexadecimal digits is kept as it is.
std::string decodificar_url(std::string_view texto);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_saneado(std::string_view texto);

// The value of cookie `nombre` in a "Cookie" header, or "" when it is absent
// or the header cannot be read.
std::string valor_cookie(std::string_view cabecera, std::string_view nombre);

// Escapes & < > " and ' for HTML text and attribute values.
std::string escapar_html(std::string_view texto);

// A whole number written with decimal digits only, or nothing.
std::optional<std::int64_t> leer_entero(std::string_view texto);

} // namespace quendal

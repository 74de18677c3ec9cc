#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace quendal {

// Removes leading and trailing blanks (spaces, tabs, line breaks, and the
// no-break space U+00A0).
std::string recortar(std::string_view texto);

// A path as UTF-8 text: the form SQLite and the messages take on every
// system (path.string() gives the ANSI code page on Windows).
std::string ruta_utf8(const std::filesystem::path& ruta);

} // namespace quendal

namespace quendal {

// The text a search compares, the same for what is stored and what is typed:
// Unicode case folding ("ОЛЬГА" -> "ольга", "Straße" -> "strasse"), canonical
// decomposition without the nonspacing marks ("Ștefănescu" -> "stefanescu",
// "Nguyễn" -> "nguyen", a decomposed "José" as the precomposed one), the
// Latin letters that have no decomposition as their ASCII letters ("ÆSIR" ->
// "aesir", "Łódź" -> "lodz"), then composed again (NFC). Done by ICU; safe
// from any thread. Invalid UTF-8 bytes are kept as they are.
std::string plegar(std::string_view texto);

// The most characters a search term keeps: no name, document, phone, e-mail
// or room is longer. Every search field takes no more.
inline constexpr std::size_t LARGO_MAXIMO_BUSQUEDA = 100;

// A typed search term made safe to compare: control characters (tabs, line
// breaks, NUL, ...) and invalid UTF-8 bytes dropped, blanks trimmed, cut to
// LARGO_MAXIMO_BUSQUEDA characters. Not folded.
std::string limpiar_termino(std::string_view termino);

} // namespace quendal

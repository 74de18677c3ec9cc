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

// The text a search compares: lower case, Latin letters without their
// accents or marks ("Núñez" -> "nunez", "ÆSIR" -> "aesir", "Straße" ->
// "strasse"); every other character unchanged. Invalid UTF-8 bytes are kept.
std::string plegar(std::string_view texto);

} // namespace quendal

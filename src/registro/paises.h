#pragma once
// Countries of ISO 3166-1 with their Spanish names, read at run time from the
// iso-codes data (the JSON list and its Spanish translation catalogue).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

struct Pais {
    std::string codigo; // alpha-2, "AR"
    std::string nombre; // Spanish name, "Argentina"

    bool operator==(const Pais&) const = default;
};

// Where the iso-codes files are: Debian's /usr/share on Linux; on Windows the
// "share" folder beside the program (same layout below it).
struct RutasIsoCodes {
    std::filesystem::path lista;        // iso-codes/json/iso_3166-1.json
    std::filesystem::path traducciones; // locale/es/LC_MESSAGES/iso_3166-1.mo
};
RutasIsoCodes rutas_iso_codes();

// Every country, by Spanish name (accents and case ignored), read once.
// ErrorValidacion "No se pudo leer la lista de países ({ruta})." when the
// list cannot be read; a missing translation file leaves the English names.
const std::vector<Pais>& paises();

// The countries whose Spanish name (or English name, or code) contains the
// typed text, accents and case ignored; those whose name begins with it first.
// An empty text gives every country.
std::vector<Pais> buscar_paises(std::string_view texto);

// The Spanish name of an alpha-2 code (any case), or nothing.
std::optional<std::string> nombre_pais(std::string_view codigo);

// Reads a gettext catalogue (.mo): every (original, translation) pair.
// Exposed for its test. ErrorValidacion when the file is not a catalogue.
std::vector<std::pair<std::string, std::string>>
leer_catalogo_mo(const std::filesystem::path& ruta);

} // namespace quendal

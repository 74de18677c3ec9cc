#pragma once
// CSV files that a spreadsheet set to Spanish (Argentina) opens in columns:
// UTF-8 with a byte-order mark, ";" between fields, CR LF at the end of every
// line. A field holding ";", a double quote, CR or LF is written between
// double quotes with its quotes doubled; every other field as it is.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

using FilasCsv = std::vector<std::vector<std::string>>;

inline constexpr std::string_view BOM_UTF8 = "\xEF\xBB\xBF";

// One field as written.
std::string campo_csv(std::string_view campo);
// A text made harmless for a spreadsheet: one that begins with "=", "+",
// "-", "@", a tab or a carriage return would be run as a formula, so it gets
// a "'" before it and is shown as the text it is.
std::string texto_seguro_csv(std::string_view texto);
// Cents as a number a spreadsheet set to Spanish (Argentina) reads and sums:
// whole pesos, a decimal comma and two digits, "-" before a negative, no
// thousands separator and no currency sign ("-1234,50").
std::string importe_csv(std::int64_t centavos);
// The whole file: the mark, then one line per row.
std::string texto_csv(const FilasCsv& filas);
// Writes the file, replacing one there; the bytes go to a temporary file
// beside it first. ErrorValidacion "No se pudo guardar el archivo {ruta}."
// when the folder cannot be written.
void escribir_csv(const std::filesystem::path& ruta, const FilasCsv& filas);

} // namespace quendal

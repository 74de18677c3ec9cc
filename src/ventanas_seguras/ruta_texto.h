#pragma once
// Paths between the toolkit's text and the file system. The conversion goes
// through Unicode (UTF-8 held as char8_t) on every system, never through the
// local 8-bit code page: on Windows a std::filesystem::path made from a narrow
// string reads it in the ANSI code page, which cannot spell every folder name
// (a "C:\Users\Martín" on a machine set to another language, or any name
// outside that page).
#include <QString>

#include <filesystem>

namespace quendal {

// The path a text names (a file dialog's answer, for example).
std::filesystem::path ruta_de_texto(const QString& texto);
// A path as text for the screen.
QString texto_de_ruta(const std::filesystem::path& ruta);

} // namespace quendal

#pragma once
// Reading a file the code under test wrote.
#include <filesystem>
#include <string>

namespace quendal::pruebas {

// The whole file as bytes; empty when it cannot be read.
std::string leer_bytes(const std::filesystem::path& ruta);

} // namespace quendal::pruebas

#pragma once
// Reading a file the code under test wrote.
#include <filesystem>
#include <string>
#include <vector>

namespace quendal::pruebas {

// The whole file as bytes; empty when it cannot be read.
std::string leer_bytes(const std::filesystem::path& ruta);

// The rows Python's csv reader finds in a CSV file of the program (UTF-8 with
// its mark, ";" between fields): a reader that is not the program's writer.
std::vector<std::vector<std::string>> filas_leidas_por_python(const std::filesystem::path& ruta);

} // namespace quendal::pruebas

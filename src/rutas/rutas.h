#pragma once
// The program folder and the working folders beside it.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quendal {

// A working folder cannot be created or written. Carries the full message
// shown to the user.
class ErrorCarpeta : public std::runtime_error {
public:
    explicit ErrorCarpeta(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

// The folder that holds the running executable (absolute, links resolved).
std::filesystem::path carpeta_programa();

// Sets the program folder and derives the working folders from it. The
// start-up code calls it once with carpeta_programa(); tests call it with a
// temporary folder before touching anything else.
void fijar_carpeta_base(const std::filesystem::path& base);

// The folders, as fixed by fijar_carpeta_base.
const std::filesystem::path& BASE_DIR();
const std::filesystem::path& DATA_DIR();
const std::filesystem::path& BACKUP_DIR();
const std::filesystem::path& CIERRES_DIR();
const std::filesystem::path& TICKETS_DIR();
const std::filesystem::path& DB_PATH();

// Creates and write-probes data, backups and cierres, in this order. The first
// failure raises ErrorCarpeta with the user's message.
void preparar_carpetas();

// A short Spanish sentence naming `carpeta` and the cause of its failure (a
// file in its place, no permission, a full disk, a missing path).
std::string causa_error_carpeta(const std::filesystem::path& carpeta, std::error_code causa);

// The user's message for a folder failure.
std::string mensaje_error_carpeta(const std::filesystem::path& base, const std::string& exc);

} // namespace quendal

/*
 * Keeps the program's working folders in one shared struct behind a mutex and checks that they can
 * be written. fijar_carpeta_base fills every path at once from one base and marks them fixed. Each
 * accessor goes through leer, which throws logic_error until that has happened, so
 * fijar_carpeta_base must run first. preparar_carpetas then creates and probes data, backups and
 * cierres in turn. The first error_code becomes a Spanish cause through causa_error_carpeta and is
 * wrapped in the user's message as ErrorCarpeta.
 */
#include "rutas/rutas.h"

#include "plataforma/plataforma.h"
#include "utils/texto.h"

#include <cerrno>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

namespace quendal {

namespace fs = std::filesystem;

namespace {

// Every path is derived from one base; db sits inside data rather than beside it.
struct Carpetas {
    fs::path base, data, backups, cierres, tickets, db;
};

// Shared state for all accessors, read and written only under this mutex; fijadas stays false
// until the first fijar_carpeta_base call.
std::mutex mutex_carpetas;
Carpetas carpetas;
bool fijadas = false;

// The lock covers only the check. The returned reference stays bound to the shared struct, so its
// paths change if fijar_carpeta_base runs again.
const Carpetas& leer() {
    std::lock_guard lock(mutex_carpetas);
    if (!fijadas)
        throw std::logic_error("La carpeta del programa no fue fijada.");
    return carpetas;
}

// Creates a probe file in `carpeta` and removes it at once; the cause of the
// first failure, or no error.
std::error_code probar_escritura(const fs::path& carpeta) {
    // A random number in the name, as in .quendal_prueba_123456.tmp, makes a clash with an
    // existing file unlikely.
    std::random_device azar;
    const fs::path sonda = carpeta / (".quendal_prueba_" + std::to_string(azar()) + ".tmp");
    {
        // errno is cleared so that an old value is not reported as this failure; when the stream
        // leaves it at zero, EACCES is returned instead.
        errno = 0;
        std::ofstream archivo(sonda, std::ios::binary | std::ios::trunc);
        if (!archivo)
            return {errno ? errno : EACCES, std::generic_category()};
        archivo << "ok";
        archivo.close();
        // close() flushes, so a write that could not reach the disk shows up here. The probe is
        // removed before reporting, with EIO when errno gives no cause.
        if (!archivo) {
            const int causa = errno ? errno : EIO;
            std::error_code ignorado;
            fs::remove(sonda, ignorado);
            return {causa, std::generic_category()};
        }
    }
    // The removal's own error is the result, so a folder that allows creating a file but not
    // deleting it also fails.
    std::error_code ec;
    fs::remove(sonda, ec);
    return ec;
}

// Creates `carpeta` if missing and probes it; the cause of the first failure.
std::error_code preparar_carpeta(const fs::path& carpeta) {
    std::error_code ec;
    // After creation, is_directory catches a path that exists but is not a folder, reported as
    // not_a_directory when the call itself gave no error.
    fs::create_directories(carpeta, ec);
    if (ec)
        return ec;
    if (!fs::is_directory(carpeta, ec))
        return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    return probar_escritura(carpeta);
}

} // namespace

fs::path carpeta_programa() {
    return plataforma::ruta_ejecutable().parent_path();
}

// Each call replaces all six paths. The base is made absolute against the current directory at
// call time, so later directory changes do not move them.
void fijar_carpeta_base(const fs::path& base) {
    std::lock_guard lock(mutex_carpetas);
    carpetas.base = fs::absolute(base);
    carpetas.data = carpetas.base / "data";
    carpetas.backups = carpetas.base / "backups";
    carpetas.cierres = carpetas.base / "cierres";
    carpetas.tickets = carpetas.base / "tickets";
    carpetas.db = carpetas.data / "hotel.db";
    fijadas = true;
}

const fs::path& BASE_DIR() {
    return leer().base;
}
const fs::path& DATA_DIR() {
    return leer().data;
}
const fs::path& BACKUP_DIR() {
    return leer().backups;
}
const fs::path& CIERRES_DIR() {
    return leer().cierres;
}
const fs::path& TICKETS_DIR() {
    return leer().tickets;
}
const fs::path& DB_PATH() {
    return leer().db;
}

std::string mensaje_error_carpeta(const fs::path& base, const std::string& exc) {
    return "No se pueden crear o escribir los datos del hotel junto al programa.\n\n"
           "Ubicación: " +
           ruta_utf8(base) +
           "\n\nMové Quendal.exe a una carpeta donde tengas permisos de escritura, por ejemplo "
           "Documentos\\Quendal, y volvé a ejecutarlo.\n\nError de Windows: " +
           exc;
}

// Compares portable error conditions, not raw values, so platform codes of the same kind share one
// sentence. Any other cause falls through to a message with the numeric code.
std::string causa_error_carpeta(const fs::path& carpeta, std::error_code causa) {
    const std::string ruta = ruta_utf8(carpeta);
    const std::error_condition c = causa.default_error_condition();
    if (c == std::errc::not_a_directory || c == std::errc::file_exists)
        return "Hay un archivo donde debería estar la carpeta " + ruta + ".";
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
        c == std::errc::read_only_file_system)
        return "No hay permiso para escribir en la carpeta " + ruta + ".";
    // EDQUOT, quota exceeded, is tested only where the platform defines it.
    if (c == std::errc::no_space_on_device
#ifdef EDQUOT
        || c == std::error_condition(EDQUOT, std::generic_category())
#endif
    )
        return "El disco está lleno: no se puede escribir en la carpeta " + ruta + ".";
    if (c == std::errc::no_such_file_or_directory)
        return "La ruta de la carpeta " + ruta + " no existe.";
    if (c == std::errc::filename_too_long)
        return "La ruta de la carpeta " + ruta + " es demasiado larga.";
    return "No se pudo crear o escribir la carpeta " + ruta + " (código de error " +
           std::to_string(causa.value()) + ").";
}

// The three accessors run before the loop, so an unfixed base throws logic_error before any folder
// is touched; tickets is not created here.
void preparar_carpetas() {
    for (const fs::path& carpeta : {DATA_DIR(), BACKUP_DIR(), CIERRES_DIR()}) {
        std::error_code causa;
        try {
            causa = preparar_carpeta(carpeta);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            causa = std::make_error_code(std::errc::io_error);
        }
        // Stops at the first failing folder; the folders after it are not attempted.
        if (causa)
            throw ErrorCarpeta(
                mensaje_error_carpeta(BASE_DIR(), causa_error_carpeta(carpeta, causa)));
    }
}

} // namespace quendal

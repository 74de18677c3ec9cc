#pragma once
// Thin layer over the operating system: everything that differs between
// Linux and Windows lives behind these functions.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace quendal::plataforma {

// Absolute path of the running executable, links resolved.
std::filesystem::path ruta_ejecutable();

// Broken-down local time of a moment.
std::tm hora_local(std::time_t instante);

// Names the calling thread (shown by debuggers and process monitors).
void nombrar_hilo(const std::string& nombre);

// Text of the operating system's last error number.
std::string texto_error_sistema(int codigo);

// Error number of the last failed socket call of this thread.
int ultimo_error_red();

// The category of the system's error numbers (errno on Linux, Windows's and
// Winsock's codes on Windows): its messages are texto_error_sistema(), and
// its codes compare equal to the portable std::errc values (a Winsock
// WSAEADDRINUSE is std::errc::address_in_use).
const std::error_category& categoria_sistema();

// The system's codes for an address already in use, an address that is not
// on this machine, and an address family it does not offer.
extern const int ERROR_RED_EN_USO;
extern const int ERROR_RED_DIRECCION;
extern const int ERROR_RED_FAMILIA;

// Options of a listening socket: the address may be reused after a close, but
// never shared with another listener on the same port.
void opciones_socket_escucha(std::uintptr_t socket);

// The command-line argument `indice` (1 is the first after the program's
// name) as a path; empty when there is no such argument. On Windows it is read
// in UTF-16 from the process's command line: the narrow `argv` holds it in the
// ANSI code page, which cannot spell every folder name.
std::filesystem::path argumento_como_ruta(int argc, char** argv, int indice);

// Makes the console show UTF-8 text (a no-op where it always does).
void consola_utf8();

// While it lives, the console does not show what is typed. The echo goes
// off at once, before any question is printed, and without dropping what was
// already typed or pasted; it comes back when the guard ends, and also when
// the program is interrupted (Ctrl+C) or asked to end. Nothing changes when
// the standard input is not a console. One guard at a time.
class ConsolaSinEco {
public:
    ConsolaSinEco();
    ~ConsolaSinEco();
    ConsolaSinEco(const ConsolaSinEco&) = delete;
    ConsolaSinEco& operator=(const ConsolaSinEco&) = delete;

    // Whether the echo is off (the Enter typed is not shown either).
    bool activa() const { return activa_; }

private:
    bool activa_ = false;
};

// Reads one line from the standard input, dropping its line end. False at
// the end of the input.
bool leer_linea(std::string& linea);

// Which file a path names right now (device and file number): two paths, or
// one path at two moments, name the same file when their identities are
// equal. No value when nothing is there.
struct IdentidadArchivo {
    std::uint64_t dispositivo = 0;
    std::uint64_t numero = 0;
    bool operator==(const IdentidadArchivo&) const = default;
};
std::optional<IdentidadArchivo> identidad_archivo(const std::filesystem::path& ruta);

// Whether a process with this identifier is running now (a process that
// exists but may not be inspected counts as running). An identifier may be
// given again to a new process once its owner ended.
bool proceso_vivo(unsigned long id);

// Writes a file's contents through to the disk; false when it cannot.
bool volcar_archivo(const std::filesystem::path& ruta);

// Puts `nuevo` in the place of `destino` in one step (a rename over it). On
// Windows a file another handle holds open cannot be replaced: the replace is
// tried again for up to `paciencia` while such a handle may close, and then
// fails with `en_uso` true. False, with the system's error in `error`, when
// it could not be done.
bool reemplazar_archivo(const std::filesystem::path& nuevo, const std::filesystem::path& destino,
                        std::error_code& error, bool& en_uso,
                        std::chrono::milliseconds paciencia = std::chrono::seconds(2));

// Keeps memory the program has freed for its next use instead of handing it
// back to the system at once: every database block allocates and frees its
// page cache, and memory taken back from the system is mapped in again page
// by page. A no-op where the allocator already keeps it.
void conservar_memoria_liberada();

} // namespace quendal::plataforma

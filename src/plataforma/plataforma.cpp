/*
 * Implements the operating-system layer for Windows and Linux behind one set of functions, with
 * `_WIN32` choosing each body. Most functions wrap one or two system calls and report failure
 * through their return value or a std::system_error. `ConsolaSinEco` shares file-scope state with
 * the interruption handlers: the constructor saves the terminal mode, and both the destructor and
 * the handlers read it back. That shared state is why only one guard may live at a time.
 * `CategoriaSistema` maps Winsock codes to std::errc, so callers can compare network errors in a
 * portable way.
 */
#include "plataforma/plataforma.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <winsock2.h> // before windows.h

#include <windows.h>

#include <shellapi.h> // after windows.h
#else
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace quendal::plataforma {

std::filesystem::path ruta_ejecutable() {
#ifdef _WIN32
    // The buffer starts at MAX_PATH characters. A result that fills it exactly means the name was
    // cut off, so the loop doubles the size (260, 520, 1040 …) and asks again.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::filesystem::weakly_canonical(std::filesystem::path(buffer));
#else
    // /proc/self/exe is a link to the running binary. canonical resolves it and throws if it
    // cannot.
    return std::filesystem::canonical("/proc/self/exe");
#endif
}

std::tm hora_local(std::time_t instante) {
    std::tm resultado{};
#ifdef _WIN32
    // Both calls fill the caller's struct instead of a shared static one, so calls from several
    // threads do not overwrite each other's result.
    localtime_s(&resultado, &instante);
#else
    localtime_r(&instante, &resultado);
#endif
    return resultado;
}

#ifdef _WIN32
namespace {

std::wstring ancho(const std::string& utf8) {
    // Empty input returns at once, so the sizing call below never gets a zero length.
    if (utf8.empty())
        return {};
    // The first call passes no output buffer and returns the number of wide characters needed. The
    // second call fills a string of exactly that size. An explicit length is passed, so no
    // terminator is counted.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring r(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
    return r;
}

std::string utf8(const wchar_t* texto, int largo) {
    if (largo <= 0)
        return {};
    // This uses the same two-call pattern in the other direction. `largo` comes from
    // FormatMessageW's count, which leaves out the terminating null.
    const int n = WideCharToMultiByte(CP_UTF8, 0, texto, largo, nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto, largo, r.data(), n, nullptr, nullptr);
    return r;
}

} // namespace
#endif

void nombrar_hilo(const std::string& nombre) {
#ifdef _WIN32
    // Windows 10 (1607) and later; looked up so that the program starts on any Windows.
    using Funcion = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    // The lookup happens once, as a function-local static. A null result leaves thread naming as a
    // no-op.
    static const auto describir = reinterpret_cast<Funcion>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (describir)
        describir(GetCurrentThread(), ancho(nombre).c_str());
#else
    // Linux limits thread names to 15 bytes.
    pthread_setname_np(pthread_self(), nombre.substr(0, 15).c_str());
#endif
}

std::string texto_error_sistema(int codigo) {
#ifdef _WIN32
    // In the system's language and as UTF-8 (the narrow text would be in the ANSI code page).
    wchar_t* texto = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
    // `texto`, which is why the address of the pointer is passed and LocalFree follows. `n` is the
    // number of characters written, and 0 on failure.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(codigo), 0, reinterpret_cast<LPWSTR>(&texto), 0, nullptr);
    std::string r = utf8(texto, static_cast<int>(n));
    LocalFree(texto);
    // Trailing line ends, spaces and periods are trimmed, so the text reads well inside a longer
    // message: "Access is denied.\r\n" becomes "Access is denied".
    while (!r.empty() &&
           (r.back() == '\n' || r.back() == '\r' || r.back() == ' ' || r.back() == '.'))
        r.pop_back();
    // When the system has no text for the code, the result is, for example, "error 10048".
    return r.empty() ? "error " + std::to_string(codigo) : r;
#else
    return std::system_category().message(codigo);
#endif
}

namespace {

// An error category whose messages come from `texto_error_sistema`, so on Windows they arrive as
// trimmed UTF-8.
class CategoriaSistema : public std::error_category {
public:
    const char* name() const noexcept override { return "sistema"; }
    std::string message(int codigo) const override { return texto_error_sistema(codigo); }
    // The Winsock codes listed below are mapped to std::errc explicitly. Any other code, and every
    // code on Linux, falls back to std::system_category's mapping. With this, a code WSAEADDRINUSE
    // in this category compares equal to std::errc::address_in_use.
    std::error_condition default_error_condition(int codigo) const noexcept override {
#ifdef _WIN32
        switch (codigo) {
        case WSAEADDRINUSE:
            return std::errc::address_in_use;
        case WSAEADDRNOTAVAIL:
            return std::errc::address_not_available;
        case WSAEAFNOSUPPORT:
            return std::errc::address_family_not_supported;
        case WSAEACCES:
            return std::errc::permission_denied;
        case WSAECONNRESET:
            return std::errc::connection_reset;
        case WSAECONNREFUSED:
            return std::errc::connection_refused;
        case WSAEWOULDBLOCK:
            return std::errc::operation_would_block;
        case WSAEMFILE:
            return std::errc::too_many_files_open;
        case WSAENOBUFS:
            return std::errc::no_buffer_space;
        default:
            break;
        }
#endif
        return std::system_category().default_error_condition(codigo);
    }
};

} // namespace

const std::error_category& categoria_sistema() {
    // The function-local static creates one instance on first use. Every error_code made with this
    // category then points at the same object, which category comparisons require.
    static const CategoriaSistema categoria;
    return categoria;
}

#ifdef _WIN32
// These constants differ per platform, so callers can compare `ultimo_error_red()` against them
// without any #ifdef.
const int ERROR_RED_EN_USO = WSAEADDRINUSE;
const int ERROR_RED_DIRECCION = WSAEADDRNOTAVAIL;
const int ERROR_RED_FAMILIA = WSAEAFNOSUPPORT;
#else
const int ERROR_RED_EN_USO = EADDRINUSE;
const int ERROR_RED_DIRECCION = EADDRNOTAVAIL;
const int ERROR_RED_FAMILIA = EAFNOSUPPORT;
#endif

int ultimo_error_red() {
#ifdef _WIN32
    // This must be read right after the failing socket call, before another call replaces the
    // thread's last error.
    return WSAGetLastError();
#else
    return errno;
#endif
}

void opciones_socket_escucha(std::uintptr_t socket) {
    int si = 1;
#ifdef _WIN32
    // On Windows, SO_EXCLUSIVEADDRUSE keeps any other socket from binding the same port. On Linux,
    // SO_REUSEADDR lets a new listener bind while old connections still wait in TIME_WAIT.
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&si), sizeof(si));
#else
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &si, sizeof(si));
#endif
}

namespace {

// The console's mode before the echo went off, for the guard's end and for
// the handlers of an interruption (which may only restore it).
#ifdef _WIN32
HANDLE consola_entrada = nullptr;
DWORD modo_guardado = 0;

// The system calls this for Ctrl+C, Ctrl+Break and console close events. It puts back the mode
// that the constructor saved.
BOOL WINAPI restaurar_al_interrumpir(DWORD) {
    SetConsoleMode(consola_entrada, modo_guardado);
    return FALSE; // the default handler ends the program
}
#else
termios modo_guardado{};
// These are the signals that end a program from the terminal or from kill. `acciones_previas[i]`
// holds the action that was in place for `SENALES_FIN[i]` before the guard was made.
constexpr int SENALES_FIN[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction acciones_previas[std::size(SENALES_FIN)];

// Restores the saved mode, then writes a newline, because the Enter typed while echo was off did
// not move the cursor.
extern "C" void restaurar_al_interrumpir(int senal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &modo_guardado);
    const char fin = '\n';
    [[maybe_unused]] const auto escrito = write(STDOUT_FILENO, &fin, 1);
    // Reset to the default on entry (SA_RESETHAND): the program ends as asked.
    raise(senal);
}
#endif

} // namespace

std::filesystem::path argumento_como_ruta(int argc, char** argv, int indice) {
    // An index outside the arguments yields an empty path. For example, argc 1 with indice 1 gives
    // an empty path.
    if (indice < 0 || indice >= argc)
        return {};
#ifdef _WIN32
    int n = 0;
    // CommandLineToArgvW parses the UTF-16 command line into its own array, indexed like argv. If
    // it fails, or has too few entries, the narrow argv is used instead. LocalFree releases the
    // array it allocated.
    if (LPWSTR* anchos = CommandLineToArgvW(GetCommandLineW(), &n)) {
        std::filesystem::path r;
        const bool hay = indice < n;
        if (hay)
            r = std::filesystem::path(std::wstring(anchos[indice]));
        LocalFree(anchos);
        if (hay)
            return r;
    }
#endif
    return std::filesystem::path(argv[indice]);
}

ConsolaSinEco::ConsolaSinEco() {
#ifdef _WIN32
    consola_entrada = GetStdHandle(STD_INPUT_HANDLE);
    // When the input is not a console, for example when it is redirected, GetConsoleMode fails and
    // the guard stays inactive.
    if (!GetConsoleMode(consola_entrada, &modo_guardado))
        return;
    // The handler is installed before echo goes off, so an interruption between the two steps
    // still restores the mode. If the mode change fails, the handler is removed again.
    SetConsoleCtrlHandler(restaurar_al_interrumpir, TRUE);
    activa_ = SetConsoleMode(consola_entrada,
                             modo_guardado & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    if (!activa_)
        SetConsoleCtrlHandler(restaurar_al_interrumpir, FALSE);
#else
    // When the input is not a terminal, or its mode cannot be read, nothing changes and `activa_`
    // stays false.
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &modo_guardado) != 0)
        return;
    struct sigaction accion {};
    accion.sa_handler = restaurar_al_interrumpir;
    sigemptyset(&accion.sa_mask);
    // SA_RESETHAND puts the default action back on entry. The handler's raise() then ends the
    // program instead of calling the handler again.
    accion.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(SENALES_FIN); ++i) {
        // Each previous action is saved first, so the destructor can restore it exactly.
        sigaction(SENALES_FIN[i], nullptr, &acciones_previas[i]);
        if (acciones_previas[i].sa_handler != SIG_IGN) // an ignored signal stays ignored
            sigaction(SENALES_FIN[i], &accion, nullptr);
    }
    termios sin_eco = modo_guardado;
    // Only ECHO is cleared. Canonical line input stays on, so getline still returns whole lines.
    sin_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSANOW: what is already typed stays to be read (TCSAFLUSH would drop it).
    activa_ = tcsetattr(STDIN_FILENO, TCSANOW, &sin_eco) == 0;
    // If echo could not be turned off, the handlers are withdrawn, which leaves the signals as
    // they were.
    if (!activa_)
        for (std::size_t i = 0; i < std::size(SENALES_FIN); ++i)
            sigaction(SENALES_FIN[i], &acciones_previas[i], nullptr);
#endif
}

ConsolaSinEco::~ConsolaSinEco() {
    // An inactive guard changed nothing, so there is nothing to restore.
    if (!activa_)
        return;
#ifdef _WIN32
    SetConsoleMode(consola_entrada, modo_guardado);
    SetConsoleCtrlHandler(restaurar_al_interrumpir, FALSE);
#else
    // The terminal is restored before the previous handlers return. A signal that arrives between
    // the two steps finds the mode already back.
    tcsetattr(STDIN_FILENO, TCSANOW, &modo_guardado);
    for (std::size_t i = 0; i < std::size(SENALES_FIN); ++i)
        sigaction(SENALES_FIN[i], &acciones_previas[i], nullptr);
#endif
}

void consola_utf8() {
#ifdef _WIN32
    // Both the output and the input code page are set, so printed text and typed text are both
    // UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
}

bool leer_linea(std::string& linea) {
    if (!std::getline(std::cin, linea))
        return false;
    // Input that ends lines with "\r\n" leaves the "\r" behind after getline, so it is removed
    // here too.
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    return true;
}

void conservar_memoria_liberada() {
#if defined(__GLIBC__)
    // Up to 256 MiB freed at the top of the heap stays with the program, and
    // blocks up to 32 MiB come from the heap (whose memory is kept) rather
    // than from mappings of their own (unmapped when freed).
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Each time the heap grows from the system, it takes 16 MiB more than was asked, so many small
    // growths do not each need a system call. Setting these values also stops glibc's own
    // automatic adjustment of the trim and mmap thresholds.
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

std::optional<IdentidadArchivo> identidad_archivo(const std::filesystem::path& ruta) {
#ifdef _WIN32
    // Asking only for FILE_READ_ATTRIBUTES, with every share mode, opens the file without getting
    // in other handles' way. FILE_FLAG_BACKUP_SEMANTICS lets the call open a folder as well.
    const HANDLE h = CreateFileW(ruta.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool leida = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!leida)
        return std::nullopt;
    // The volume serial number and the 64-bit file index (high << 32 | low) together play the part
    // of device and inode on Linux.
    return IdentidadArchivo{info.dwVolumeSerialNumber,
                            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
#else
    struct stat datos {};
    // stat follows symbolic links, so a link and its target get the same identity.
    if (::stat(ruta.c_str(), &datos) != 0)
        return std::nullopt;
    return IdentidadArchivo{static_cast<std::uint64_t>(datos.st_dev),
                            static_cast<std::uint64_t>(datos.st_ino)};
#endif
}

bool proceso_vivo(unsigned long id) {
#ifdef _WIN32
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    // Opening a process that exists but belongs to another account fails with access denied, and
    // that case counts as running. Any other failure, such as an unknown id, counts as not
    // running.
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // A zero timeout only tests the handle. The handle becomes signalled once the process has
    // ended, so WAIT_TIMEOUT means it is still running.
    const bool vivo = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return vivo;
#else
    // Id 0 would address the caller's whole process group, and ids above INT_MAX do not fit in
    // pid_t, so both return false.
    if (id == 0 || id > static_cast<unsigned long>(INT_MAX))
        return false;
    // Signal 0 checks whether the process exists without sending anything. EPERM means it exists
    // but may not be signalled by this process.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

bool volcar_archivo(const std::filesystem::path& ruta) {
#ifdef _WIN32
    // FlushFileBuffers needs a handle with write access. The share modes let other handles keep
    // the file open in the meantime.
    const HANDLE h = CreateFileW(ruta.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool hecho = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return hecho;
#else
    const int fd = ::open(ruta.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool hecho = ::fsync(fd) == 0;
    ::close(fd);
    return hecho;
#endif
}

bool reemplazar_archivo(const std::filesystem::path& nuevo, const std::filesystem::path& destino,
                        std::error_code& error, bool& en_uso, std::chrono::milliseconds paciencia) {
    en_uso = false;
#ifdef _WIN32
    // The deadline is taken once. With the default of 2 s and a 50 ms sleep, the replace is tried
    // about 40 times before it gives up.
    const auto limite = std::chrono::steady_clock::now() + paciencia;
    for (;;) {
        // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
        if (MoveFileExW(nuevo.c_str(), destino.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error.clear();
            return true;
        }
        const DWORD codigo = GetLastError();
        error = std::error_code(static_cast<int>(codigo), std::system_category());
        // Only these three codes count as a file held by another handle. Any other error returns
        // at once, without retrying.
        en_uso = codigo == ERROR_ACCESS_DENIED || codigo == ERROR_SHARING_VIOLATION ||
                 codigo == ERROR_LOCK_VIOLATION;
        if (!en_uso || std::chrono::steady_clock::now() >= limite)
            return false;
        Sleep(50);
    }
#else
    (void)paciencia; // a rename over an open file is allowed
    // `error` receives any failure, and `en_uso` stays false on this platform.
    std::filesystem::rename(nuevo, destino, error);
    return !error;
#endif
}

} // namespace quendal::plataforma

#include "plataforma/plataforma.h"

#include <cstring>
#include <iostream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>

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
    return std::filesystem::canonical("/proc/self/exe");
#endif
}

std::tm hora_local(std::time_t instante) {
    std::tm resultado{};
#ifdef _WIN32
    localtime_s(&resultado, &instante);
#else
    localtime_r(&instante, &resultado);
#endif
    return resultado;
}

void nombrar_hilo(const std::string& nombre) {
#ifdef _WIN32
    std::wstring ancho(nombre.begin(), nombre.end());
    SetThreadDescription(GetCurrentThread(), ancho.c_str());
#else
    // Linux limits thread names to 15 bytes.
    pthread_setname_np(pthread_self(), nombre.substr(0, 15).c_str());
#endif
}

std::string texto_error_sistema(int codigo) {
    return std::system_category().message(codigo);
}

int ultimo_error_red() {
#ifdef _WIN32
    return WSAGetLastError();
#else
    return errno;
#endif
}

void opciones_socket_escucha(std::uintptr_t socket) {
    int si = 1;
#ifdef _WIN32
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

BOOL WINAPI restaurar_al_interrumpir(DWORD) {
    SetConsoleMode(consola_entrada, modo_guardado);
    return FALSE; // the default handler ends the program
}
#else
termios modo_guardado{};
constexpr int SENALES_FIN[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction acciones_previas[std::size(SENALES_FIN)];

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
    if (indice < 0 || indice >= argc)
        return {};
#ifdef _WIN32
    int n = 0;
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
    if (!GetConsoleMode(consola_entrada, &modo_guardado))
        return;
    SetConsoleCtrlHandler(restaurar_al_interrumpir, TRUE);
    activa_ = SetConsoleMode(consola_entrada,
                             modo_guardado & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    if (!activa_)
        SetConsoleCtrlHandler(restaurar_al_interrumpir, FALSE);
#else
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &modo_guardado) != 0)
        return;
    struct sigaction accion {};
    accion.sa_handler = restaurar_al_interrumpir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(SENALES_FIN); ++i) {
        sigaction(SENALES_FIN[i], nullptr, &acciones_previas[i]);
        if (acciones_previas[i].sa_handler != SIG_IGN) // an ignored signal stays ignored
            sigaction(SENALES_FIN[i], &accion, nullptr);
    }
    termios sin_eco = modo_guardado;
    sin_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSANOW: what is already typed stays to be read (TCSAFLUSH would drop it).
    activa_ = tcsetattr(STDIN_FILENO, TCSANOW, &sin_eco) == 0;
    if (!activa_)
        for (std::size_t i = 0; i < std::size(SENALES_FIN); ++i)
            sigaction(SENALES_FIN[i], &acciones_previas[i], nullptr);
#endif
}

ConsolaSinEco::~ConsolaSinEco() {
    if (!activa_)
        return;
#ifdef _WIN32
    SetConsoleMode(consola_entrada, modo_guardado);
    SetConsoleCtrlHandler(restaurar_al_interrumpir, FALSE);
#else
    tcsetattr(STDIN_FILENO, TCSANOW, &modo_guardado);
    for (std::size_t i = 0; i < std::size(SENALES_FIN); ++i)
        sigaction(SENALES_FIN[i], &acciones_previas[i], nullptr);
#endif
}

void consola_utf8() {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
}

bool leer_linea(std::string& linea) {
    if (!std::getline(std::cin, linea))
        return false;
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
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

std::optional<IdentidadArchivo> identidad_archivo(const std::filesystem::path& ruta) {
#ifdef _WIN32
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
    return IdentidadArchivo{info.dwVolumeSerialNumber,
                            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
#else
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0)
        return std::nullopt;
    return IdentidadArchivo{static_cast<std::uint64_t>(datos.st_dev),
                            static_cast<std::uint64_t>(datos.st_ino)};
#endif
}

bool proceso_vivo(unsigned long id) {
#ifdef _WIN32
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool vivo = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return vivo;
#else
    if (id == 0 || id > static_cast<unsigned long>(INT_MAX))
        return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

bool volcar_archivo(const std::filesystem::path& ruta) {
#ifdef _WIN32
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

} // namespace quendal::plataforma

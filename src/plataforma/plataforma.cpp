#include "plataforma/plataforma.h"

#include <cstring>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>

#include <shellapi.h> // after windows.h
#else
#include <cerrno>
#include <climits>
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

// Turns the console echo off while alive and restores it on every path.
class EcoApagado {
public:
    EcoApagado() {
#ifdef _WIN32
        consola_ = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleMode(consola_, &modo_) &&
            SetConsoleMode(consola_, modo_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)))
            activo_ = true;
#else
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modo_) == 0) {
            termios sin_eco = modo_;
            sin_eco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            activo_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &sin_eco) == 0;
        }
#endif
    }
    ~EcoApagado() {
        if (!activo_)
            return;
#ifdef _WIN32
        SetConsoleMode(consola_, modo_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &modo_);
#endif
        std::cout << std::endl; // the Enter typed was not echoed either
    }
    EcoApagado(const EcoApagado&) = delete;
    EcoApagado& operator=(const EcoApagado&) = delete;

private:
    bool activo_ = false;
#ifdef _WIN32
    HANDLE consola_ = nullptr;
    DWORD modo_ = 0;
#else
    termios modo_{};
#endif
};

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

void consola_utf8() {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
}

bool leer_linea_sin_eco(std::string& linea) {
    EcoApagado eco;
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

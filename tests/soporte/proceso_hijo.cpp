/*
 * Starts a helper program with its standard output on a pipe, its input and errors on the null
 * device, and kills it hard. Each platform has its own Estado: on Windows process handles and a
 * pipe handle, elsewhere a process id and a pipe descriptor, both with a terminado flag so matar
 * acts only once. The parent closes its copy of the pipe's write end right after starting the
 * child, so the read end reports the end of output once the child exits; esperar_salida relies on
 * this to tell output from exit. The destructor calls matar before closing what Estado holds.
 */
#include "soporte/proceso_hijo.h"

#include "plataforma/plataforma.h"

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace quendal::pruebas {

// Looked up in the folder of the running test program.
fs::path programa_ayudante(const std::string& nombre) {
#ifdef _WIN32
    return plataforma::ruta_ejecutable().parent_path() / (nombre + ".exe");
#else
    return plataforma::ruta_ejecutable().parent_path() / nombre;
#endif
}

#ifdef _WIN32

namespace {

std::wstring ancho(const std::string& utf8) {
    // The bytes are read as UTF-8 through a u8string path, then widened.
    const fs::path p(std::u8string(utf8.begin(), utf8.end()));
    return p.wstring();
}

// One argument as the C runtime's parser reads it back (quotes, and the
// backslashes before a quote doubled).
std::wstring citado(const std::wstring& a) {
    std::wstring r = L"\"";
    std::size_t barras = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++barras;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: a\"b becomes
        // "a\\\"b".
        r.append(c == L'"' ? barras * 2 + 1 : barras, L'\\');
        barras = 0;
        r += c;
    }
    r.append(barras * 2, L'\\');
    return r + L"\"";
}

} // namespace

struct ProcesoHijo::Estado {
    PROCESS_INFORMATION proceso{};
    HANDLE lectura = nullptr;
    bool iniciado = false;
    bool terminado = false;
};

ProcesoHijo::ProcesoHijo(const fs::path& programa, const std::vector<std::string>& argumentos)
    : e_(std::make_unique<Estado>()) {
    SECURITY_ATTRIBUTES heredable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE escritura = nullptr;
    // If the pipe cannot be made, iniciado stays false and nothing is started.
    if (!CreatePipe(&e_->lectura, &escritura, &heredable, 0))
        return;
    // Only the write end is inherited, so the child cannot keep the read end open.
    SetHandleInformation(e_->lectura, HANDLE_FLAG_INHERIT, 0);
    HANDLE nulo =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &heredable, OPEN_EXISTING, 0, nullptr);
    std::wstring linea = citado(programa.wstring());
    for (const std::string& a : argumentos)
        linea += L" " + citado(ancho(a));
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = nulo;
    inicio.hStdOutput = escritura;
    inicio.hStdError = nulo;
    e_->iniciado = CreateProcessW(programa.wstring().c_str(), linea.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &inicio, &e_->proceso);
    // Closing the parent's write end leaves the child as its only holder, so the pipe breaks when
    // the child exits.
    CloseHandle(escritura);
    CloseHandle(nulo);
}

ProcesoHijo::~ProcesoHijo() {
    if (e_->iniciado) {
        matar();
        CloseHandle(e_->proceso.hProcess);
        CloseHandle(e_->proceso.hThread);
    }
    if (e_->lectura)
        CloseHandle(e_->lectura);
}

bool ProcesoHijo::iniciado() const {
    return e_->iniciado;
}

unsigned long ProcesoHijo::id() const {
    return e_->proceso.dwProcessId;
}

bool ProcesoHijo::esperar_salida(std::chrono::milliseconds limite) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (e_->iniciado && std::chrono::steady_clock::now() < fin) {
        DWORD disponibles = 0;
        // A broken pipe makes PeekNamedPipe fail.
        if (!PeekNamedPipe(e_->lectura, nullptr, 0, nullptr, &disponibles, nullptr))
            return false; // the program ended and closed its output
        if (disponibles > 0) {
            char c = 0;
            DWORD leidos = 0;
            // Consumes exactly one byte, so each output byte can satisfy one wait.
            return ReadFile(e_->lectura, &c, 1, &leidos, nullptr) && leidos == 1;
        }
        // Checks every 5 ms until the limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool ProcesoHijo::matar() {
    if (!e_->iniciado || e_->terminado)
        return false;
    // Set first, so a second call, including the destructor's, does nothing.
    e_->terminado = true;
    // Checked before terminating, so a child that already exited reports false.
    const bool corria = WaitForSingleObject(e_->proceso.hProcess, 0) == WAIT_TIMEOUT;
    // Exit code 137 matches what a shell reports for a process killed by SIGKILL.
    TerminateProcess(e_->proceso.hProcess, 137);
    WaitForSingleObject(e_->proceso.hProcess, INFINITE);
    return corria;
}

#else

struct ProcesoHijo::Estado {
    pid_t pid = -1;
    int lectura = -1;
    bool terminado = false;
};

ProcesoHijo::ProcesoHijo(const fs::path& programa, const std::vector<std::string>& argumentos)
    : e_(std::make_unique<Estado>()) {
    int tubo[2];
    if (pipe(tubo) != 0)
        return;
    const std::string ruta = programa.string();
    // argv is built before fork, so after fork the child only calls dup2, close, execv and _exit;
    // the strings it points to stay alive in the parent's frame.
    std::vector<char*> argv{const_cast<char*>(ruta.c_str())};
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nulo = open("/dev/null", O_RDWR);
        dup2(nulo, STDIN_FILENO);
        dup2(nulo, STDERR_FILENO);
        dup2(tubo[1], STDOUT_FILENO);
        close(tubo[0]);
        execv(ruta.c_str(), argv.data());
        // _exit skips atexit handlers and does not flush the stdio buffers copied from the test
        // program; 127 marks a program that could not be run.
        _exit(127);
    }
    // If fork failed pid is -1, iniciado() is false and the read end is still kept and later
    // closed.
    close(tubo[1]);
    e_->pid = pid;
    e_->lectura = tubo[0];
}

ProcesoHijo::~ProcesoHijo() {
    matar();
    if (e_->lectura >= 0)
        close(e_->lectura);
}

bool ProcesoHijo::iniciado() const {
    return e_->pid > 0;
}

unsigned long ProcesoHijo::id() const {
    return static_cast<unsigned long>(e_->pid);
}

bool ProcesoHijo::esperar_salida(std::chrono::milliseconds limite) {
    if (e_->lectura < 0)
        return false;
    pollfd espera{e_->lectura, POLLIN, 0};
    char c = 0;
    // A child that exits also wakes poll, but read then returns 0, so the result is false.
    return poll(&espera, 1, static_cast<int>(limite.count())) == 1 && read(e_->lectura, &c, 1) == 1;
}

bool ProcesoHijo::matar() {
    if (e_->pid <= 0 || e_->terminado)
        return false;
    e_->terminado = true;
    // A child that already exited but was not yet reaped still accepts the signal; the exit status
    // below tells the cases apart.
    kill(e_->pid, SIGKILL);
    int estado = 0;
    if (waitpid(e_->pid, &estado, 0) != e_->pid)
        return false;
    // Only a death by this SIGKILL counts as still running; a normal exit returns false.
    return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

#endif

} // namespace quendal::pruebas

#pragma once
// Sockets that never make a thread wait unless it asks to: non-blocking mode,
// one wait over many sockets (poll on Linux, WSAPoll on Windows) and a way to
// wake that wait from another thread. A socket of either system is held in a
// std::uintptr_t.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quendal::plataforma {

// Puts a socket in non-blocking mode: its reads, writes and accepts return at
// once, failing with red_esperaria() true when they would have had to wait.
// False when the system refuses.
bool socket_sin_bloqueo(std::uintptr_t socket);

// Puts a socket back in blocking mode, each send waiting at most `plazo` for
// room (a whole answer then goes out in one call). False when the system
// refuses.
bool socket_con_espera(std::uintptr_t socket, std::chrono::milliseconds plazo);

// True when the last failed socket call of this thread failed only because it
// would have had to wait (or was interrupted by a signal): trying again later
// may succeed.
bool red_esperaria();

// True when the last failed socket call of this thread failed for want of
// descriptors or memory (too many open connections).
bool red_sin_descriptores();

// Reads up to `n` bytes: how many were read, 0 when the other side has ended
// its sending, -1 on a failure (red_esperaria() tells a mere wait).
std::ptrdiff_t recibir(std::uintptr_t socket, char* destino, std::size_t n);

// Sends up to `n` bytes, never raising a signal when the other side is gone:
// how many were sent, or -1 on a failure (red_esperaria() tells a mere wait).
std::ptrdiff_t enviar(std::uintptr_t socket, const char* datos, std::size_t n);

// Ends both directions of a connection: a thread waiting on it returns at
// once. The socket stays open.
void cortar_conexion(std::uintptr_t socket);
// Ends both directions of a connection and closes its socket.
void cerrar_conexion(std::uintptr_t socket);

// One socket to watch and what happened to it.
struct EsperaSocket {
    std::uintptr_t socket = 0;
    bool leer = false;     // until it has something to read, or a connection to accept
    bool escribir = false; // until it can take more to send
    bool listo = false;    // out: as asked, or ended by the other side, or failed
};

// Waits up to `milisegundos` (negative: without limit) until one of `sockets`
// is ready, and marks those that are. Returns how many are (0 when the time
// passed or a signal interrupted the wait), or -1 when the system refused.
int esperar_sockets(std::span<EsperaSocket> sockets, int milisegundos);

// Wakes a thread waiting in esperar_sockets from any other thread: its socket
// is readable from despertar() until vaciar().
class Despertador {
public:
    Despertador(); // raises std::system_error when the system refuses
    ~Despertador();
    Despertador(const Despertador&) = delete;
    Despertador& operator=(const Despertador&) = delete;

    std::uintptr_t socket() const { return lectura_; }
    void despertar();
    void vaciar();

private:
    std::uintptr_t lectura_ = 0;
    std::uintptr_t escritura_ = 0;
};

} // namespace quendal::plataforma

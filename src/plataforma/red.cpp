/*
 * Wraps sockets behind one signature for both platforms. A socket travels as std::uintptr_t, so
 * the same functions take a Windows SOCKET or a Linux descriptor. `esperar_sockets` polls a span
 * of `EsperaSocket`, reusing a per-thread vector from `del_hilo`, and writes back which entries
 * are ready. `Despertador` gives a waiting loop something to wake it: `despertar` makes `lectura_`
 * readable, and the woken loop must call `vaciar`, or the next wait returns at once.
 * `red_esperaria` and `red_sin_descriptores` inspect the thread's last error, so they must be
 * called right after the failing call.
 */
#include "plataforma/red.h"

#include "plataforma/por_hilo.h"

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace quendal::plataforma {

#ifdef _WIN32

bool socket_sin_bloqueo(std::uintptr_t socket) {
    u_long si = 1;
    return ioctlsocket(static_cast<SOCKET>(socket), FIONBIO, &si) == 0;
}

bool socket_con_espera(std::uintptr_t socket, std::chrono::milliseconds plazo) {
    u_long no = 0;
    // On Windows, SO_SNDTIMEO takes a DWORD of milliseconds. The Linux branch builds a timeval
    // instead.
    const DWORD ms = static_cast<DWORD>(plazo.count());
    // Blocking mode comes back first, because a send timeout only governs a blocking send.
    return ioctlsocket(static_cast<SOCKET>(socket), FIONBIO, &no) == 0 &&
           setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_SNDTIMEO,
                      reinterpret_cast<const char*>(&ms), sizeof(ms)) == 0;
}

bool red_esperaria() {
    const int codigo = WSAGetLastError();
    // WSAEINTR counts together with would-block, so callers simply try again.
    return codigo == WSAEWOULDBLOCK || codigo == WSAEINTR;
}

bool red_sin_descriptores() {
    const int codigo = WSAGetLastError();
    // These codes mean the system ran out of sockets or buffers, not that the connection itself
    // failed.
    return codigo == WSAEMFILE || codigo == WSAENOBUFS;
}

std::ptrdiff_t recibir(std::uintptr_t socket, char* destino, std::size_t n) {
    // recv takes an int length, so a larger request is clamped to INT_MAX and returns no more than
    // that.
    const int leidos = ::recv(static_cast<SOCKET>(socket), destino,
                              static_cast<int>(std::min<std::size_t>(n, INT_MAX)), 0);
    return leidos == SOCKET_ERROR ? -1 : leidos;
}

std::ptrdiff_t enviar(std::uintptr_t socket, const char* datos, std::size_t n) {
    const int enviados = ::send(static_cast<SOCKET>(socket), datos,
                                static_cast<int>(std::min<std::size_t>(n, INT_MAX)), 0);
    return enviados == SOCKET_ERROR ? -1 : enviados;
}

void cortar_conexion(std::uintptr_t socket) {
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
}

void cerrar_conexion(std::uintptr_t socket) {
    // Shutting down both directions first ends the connection for the peer, even if another handle
    // still refers to the socket.
    cortar_conexion(socket);
    ::closesocket(static_cast<SOCKET>(socket));
}

int esperar_sockets(std::span<EsperaSocket> sockets, int milisegundos) {
    // The vector is kept per thread and only resized, so repeated waits with the same number of
    // sockets do not allocate.
    std::vector<WSAPOLLFD>& sondeo = del_hilo<std::vector<WSAPOLLFD>>();
    sondeo.resize(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sondeo[i].fd = static_cast<SOCKET>(sockets[i].socket);
        sondeo[i].events = static_cast<SHORT>((sockets[i].leer ? POLLRDNORM : 0) |
                                              (sockets[i].escribir ? POLLWRNORM : 0));
        sondeo[i].revents = 0;
    }
    const int listos = WSAPoll(sondeo.data(), static_cast<ULONG>(sondeo.size()),
                               milisegundos < 0 ? -1 : milisegundos);
    if (listos == SOCKET_ERROR)
        return -1;
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].listo = sondeo[i].revents != 0;
    return listos;
}

// A UDP socket on the loopback address that sends to itself.
Despertador::Despertador() {
    // WSAPoll waits on sockets only, so the wake-up channel is a UDP socket. A datagram that it
    // sends to itself makes it readable.
    const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        throw std::system_error(WSAGetLastError(), std::system_category(), "socket");
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int largo = sizeof(direccion);
    auto* d = reinterpret_cast<sockaddr*>(&direccion);
    // The port is left at 0, so bind picks a free one. getsockname reads that port back, so
    // connect can target the socket's own address.
    if (::bind(s, d, largo) != 0 || ::getsockname(s, d, &largo) != 0 ||
        ::connect(s, d, largo) != 0 || !socket_sin_bloqueo(s)) {
        const int codigo = WSAGetLastError();
        ::closesocket(s);
        throw std::system_error(codigo, std::system_category(), "despertador");
    }
    // The same socket serves as both ends, so the destructor closes it only once.
    lectura_ = escritura_ = s;
}

Despertador::~Despertador() {
    ::closesocket(static_cast<SOCKET>(lectura_));
}

void Despertador::despertar() {
    const char uno = 1;
    ::send(static_cast<SOCKET>(escritura_), &uno, 1, 0);
}

void Despertador::vaciar() {
    char bytes[64];
    // The socket is non-blocking, so the loop ends when no datagram is left to read.
    while (::recv(static_cast<SOCKET>(lectura_), bytes, sizeof(bytes), 0) > 0) {
    }
}

#else

bool socket_sin_bloqueo(std::uintptr_t socket) {
    const int fd = static_cast<int>(socket);
    const int banderas = ::fcntl(fd, F_GETFL, 0);
    return banderas >= 0 && ::fcntl(fd, F_SETFL, banderas | O_NONBLOCK) == 0;
}

bool socket_con_espera(std::uintptr_t socket, std::chrono::milliseconds plazo) {
    const int fd = static_cast<int>(socket);
    const int banderas = ::fcntl(fd, F_GETFL, 0);
    // The millisecond count is split into seconds and microseconds. For example, 2500 ms becomes 2
    // s and 500000 µs.
    const timeval tv{static_cast<time_t>(plazo.count() / 1000),
                     static_cast<suseconds_t>(plazo.count() % 1000 * 1000)};
    return banderas >= 0 && ::fcntl(fd, F_SETFL, banderas & ~O_NONBLOCK) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) == 0;
}

bool red_esperaria() {
    // EINTR counts as well, so callers retry an interrupted call in the same way as a would-block.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

bool red_sin_descriptores() {
    // ENFILE means the system-wide file table is full, and ENOMEM means kernel memory ran out.
    // Both are grouped with this process's own descriptor limit.
    return errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
}

std::ptrdiff_t recibir(std::uintptr_t socket, char* destino, std::size_t n) {
    ssize_t leidos;
    // The call is retried when a signal interrupts it, so callers never see EINTR from it.
    do
        leidos = ::recv(static_cast<int>(socket), destino, n, 0);
    while (leidos < 0 && errno == EINTR);
    return leidos;
}

std::ptrdiff_t enviar(std::uintptr_t socket, const char* datos, std::size_t n) {
    ssize_t enviados;
    do
        enviados = ::send(static_cast<int>(socket), datos, n, MSG_NOSIGNAL);
    while (enviados < 0 && errno == EINTR);
    return enviados;
}

void cortar_conexion(std::uintptr_t socket) {
    ::shutdown(static_cast<int>(socket), SHUT_RDWR);
}

void cerrar_conexion(std::uintptr_t socket) {
    cortar_conexion(socket);
    ::close(static_cast<int>(socket));
}

int esperar_sockets(std::span<EsperaSocket> sockets, int milisegundos) {
    std::vector<pollfd>& sondeo = del_hilo<std::vector<pollfd>>();
    sondeo.resize(sockets.size());
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sondeo[i].fd = static_cast<int>(sockets[i].socket);
        sondeo[i].events = static_cast<short>((sockets[i].leer ? POLLIN : 0) |
                                              (sockets[i].escribir ? POLLOUT : 0));
        sondeo[i].revents = 0;
    }
    const int listos = ::poll(sondeo.data(), sondeo.size(), milisegundos < 0 ? -1 : milisegundos);
    if (listos < 0)
        return errno == EINTR ? 0 : -1;
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].listo = sondeo[i].revents != 0;
    return listos;
}

// A pipe: what is written to one end makes the other readable.
Despertador::Despertador() {
    int extremos[2];
    if (::pipe(extremos) != 0)
        throw std::system_error(errno, std::system_category(), "pipe");
    for (const int fd : extremos) {
        // Both ends are non-blocking, so `despertar` never stalls on a full pipe and `vaciar`
        // stops once the pipe is empty. FD_CLOEXEC keeps them out of programs started with exec.
        if (!socket_sin_bloqueo(static_cast<std::uintptr_t>(fd)) ||
            ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
            // errno is captured before close, which may change it.
            const int codigo = errno;
            ::close(extremos[0]);
            ::close(extremos[1]);
            throw std::system_error(codigo, std::system_category(), "despertador");
        }
    }
    lectura_ = static_cast<std::uintptr_t>(extremos[0]);
    escritura_ = static_cast<std::uintptr_t>(extremos[1]);
}

Despertador::~Despertador() {
    ::close(static_cast<int>(lectura_));
    ::close(static_cast<int>(escritura_));
}

void Despertador::despertar() {
    const char uno = 1;
    // A full pipe is readable already.
    if (::write(static_cast<int>(escritura_), &uno, 1) < 0) {
    }
}

void Despertador::vaciar() {
    char bytes[64];
    // The loop reads until the pipe is empty and read fails, or until it returns 0 if the write
    // end is closed.
    while (::read(static_cast<int>(lectura_), bytes, sizeof(bytes)) > 0) {
    }
}

#endif

} // namespace quendal::plataforma

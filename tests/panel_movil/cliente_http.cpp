/*
 * An HTTP client for tests that sits directly on sockets, so each test sees exactly the bytes the
 * panel sends. ClienteHttp opens a new socket per request and binds it to the chosen loopback
 * origin before connecting. It sends the whole request, reads until the panel closes, then parses
 * the result with interpretar_respuesta. ConexionCruda keeps one socket for its whole life, sends
 * pieces when told to, and probes whether the panel has written to it or closed it. Winsock and
 * POSIX differences stay behind abrir_socket, valido, cerrar and SIN_SENAL. The header stores the
 * descriptor as std::intptr_t, and descriptor() converts it back.
 */
#include "cliente_http.h"

#include "plataforma/plataforma.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quendal::pruebas {

namespace {

#ifdef _WIN32
using Descriptor = SOCKET;
// Winsock has no MSG_NOSIGNAL flag, so send is called with no flags.
constexpr int SIN_SENAL = 0;
// Winsock is started once for the test program (the panel starts it too).
Descriptor abrir_socket() {
    // The function-local static runs WSAStartup only on the first call. If startup fails, every
    // later socket request yields INVALID_SOCKET, which callers treat as an invalid socket.
    static const bool iniciado = [] {
        WSADATA datos;
        return WSAStartup(MAKEWORD(2, 2), &datos) == 0;
    }();
    return iniciado ? ::socket(AF_INET, SOCK_STREAM, 0) : INVALID_SOCKET;
}
bool valido(Descriptor d) {
    return d != INVALID_SOCKET;
}
void cerrar(Descriptor d) {
    ::closesocket(d);
}
#else
using Descriptor = int;
// Without this flag, sending on a connection the panel already closed raises SIGPIPE and kills the
// test process. With it, send just fails.
constexpr int SIN_SENAL = MSG_NOSIGNAL;
Descriptor abrir_socket() {
    return ::socket(AF_INET, SOCK_STREAM, 0);
}
bool valido(Descriptor d) {
    return d >= 0;
}
void cerrar(Descriptor d) {
    ::close(d);
}
#endif

Descriptor descriptor(std::intptr_t fd) {
    return static_cast<Descriptor>(fd);
}

// The last socket error as text.
std::string error_red() {
    return plataforma::texto_error_sistema(plataforma::ultimo_error_red());
}

// This reads the error code left by the last failed call, so it must run right after the failing
// recv.
bool conexion_reiniciada() {
#ifdef _WIN32
    return WSAGetLastError() == WSAECONNRESET;
#else
    return errno == ECONNRESET;
#endif
}

std::string minusculas(std::string t) {
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// Closes its descriptor in the destructor. Copying is deleted so no two objects close the same
// descriptor.
class Socket {
public:
    Socket() : fd_(abrir_socket()) {
        if (!valido(fd_))
            throw std::runtime_error("socket");
    }
    ~Socket() { cerrar(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Descriptor fd() const { return fd_; }

private:
    Descriptor fd_;
};

// With port 0 the system chooses an ephemeral local port. Only dotted IPv4 text parses; anything
// else throws.
sockaddr_in direccion(const std::string& ip, int puerto) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1)
        throw std::runtime_error("dirección de prueba inválida: " + ip);
    return a;
}

void fijar_espera(Descriptor fd, int opcion, std::chrono::milliseconds plazo) {
#ifdef _WIN32
    const DWORD ms = static_cast<DWORD>(plazo.count());
    setsockopt(fd, SOL_SOCKET, opcion, reinterpret_cast<const char*>(&ms), sizeof(ms));
#else
    // For example, 1500 ms becomes {1 s, 500000 µs}.
    timeval tv{static_cast<time_t>(plazo.count() / 1000),
               static_cast<suseconds_t>(plazo.count() % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, opcion, &tv, sizeof(tv));
#endif
}

void fijar_espera_lectura(Descriptor fd, std::chrono::milliseconds plazo) {
    fijar_espera(fd, SO_RCVTIMEO, plazo);
}

void fijar_espera_escritura(Descriptor fd, std::chrono::milliseconds plazo) {
    fijar_espera(fd, SO_SNDTIMEO, plazo);
}

// Reads what has arrived (waiting as the socket's read time allows).
std::ptrdiff_t leer(Descriptor fd, char* destino, std::size_t n) {
    // Returns 0 when the panel has closed. It returns a negative value on an error or when the
    // socket's receive timeout runs out.
    return ::recv(fd, destino, static_cast<int>(n), 0);
}

} // namespace

RespuestaHttp interpretar_respuesta(const std::string& crudo) {
    RespuestaHttp r;
    const auto fin_cabeceras = crudo.find("\r\n\r\n");
    if (fin_cabeceras == std::string::npos)
        throw std::runtime_error("respuesta incompleta: " + crudo);
    const std::string cabeza = crudo.substr(0, fin_cabeceras);
    r.cuerpo = crudo.substr(fin_cabeceras + 4);
    std::size_t pos = cabeza.find("\r\n");
    const std::string linea = cabeza.substr(0, pos);
    // The status is the three characters after the first space: "HTTP/1.1 303 See Other" gives
    // 303. std::stoi throws if they are not digits.
    r.status = std::stoi(linea.substr(linea.find(' ') + 1, 3));
    while (pos != std::string::npos) {
        const std::size_t inicio = pos + 2;
        pos = cabeza.find("\r\n", inicio);
        // The final header line has no trailing CRLF, because the head was cut before the blank
        // line, so npos takes it to the end. In a line without a colon, dos is npos and dos + 1
        // wraps to 0, so both name and value become the whole line. Only leading spaces are
        // trimmed.
        const std::string h = cabeza.substr(inicio, pos == std::string::npos ? pos : pos - inicio);
        const auto dos = h.find(':');
        std::string valor = h.substr(dos + 1);
        while (!valor.empty() && valor.front() == ' ')
            valor.erase(0, 1);
        r.cabeceras.emplace_back(h.substr(0, dos), valor);
    }
    return r;
}

namespace {

// Unreserved characters pass through and every other byte becomes %XX in uppercase hex. A space
// becomes %20, not '+', and a two-byte UTF-8 letter gives two escapes.
std::string codificar(const std::string& t) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string r;
    for (unsigned char c : t) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += HEX[c >> 4];
            r += HEX[c & 15];
        }
    }
    return r;
}

} // namespace

// Returns every matching value in the order received, so repeated headers such as Set-Cookie all
// appear.
std::vector<std::string> RespuestaHttp::valores(const std::string& nombre) const {
    std::vector<std::string> r;
    for (const auto& [n, v] : cabeceras)
        if (minusculas(n) == minusculas(nombre))
            r.push_back(v);
    return r;
}

std::optional<std::string> RespuestaHttp::cabecera(const std::string& nombre) const {
    const auto v = valores(nombre);
    if (v.empty())
        return std::nullopt;
    return v.front();
}

std::optional<std::string> RespuestaHttp::cookie(const std::string& nombre) const {
    for (const auto& v : valores("Set-Cookie")) {
        // This is a starts-with test. Matching on "nombre=" rather than the bare name keeps a
        // cookie whose name merely begins with nombre from matching.
        if (v.rfind(nombre + "=", 0) == 0) {
            const auto fin = v.find(';');
            // The value runs up to the first ';' or to the end. "hotel_session=abc; Path=/" gives
            // "abc".
            return v.substr(nombre.size() + 1,
                            fin == std::string::npos ? fin : fin - nombre.size() - 1);
        }
    }
    return std::nullopt;
}

std::string RespuestaHttp::titulo() const {
    const auto a = cuerpo.find("<title>");
    const auto b = cuerpo.find("</title>");
    if (a == std::string::npos || b == std::string::npos)
        return {};
    // 7 is the length of "<title>". Only the first opening and first closing tags are used.
    return cuerpo.substr(a + 7, b - a - 7);
}

ClienteHttp::ClienteHttp(int puerto, std::string origen)
    : puerto_(puerto), origen_(std::move(origen)) {}

RespuestaHttp ClienteHttp::crudo(const std::string& peticion) const {
    Socket s;
    // The 10-second timeouts turn a panel that never answers into a failed read instead of a hung
    // test.
    fijar_espera_lectura(s.fd(), std::chrono::seconds(10));
    fijar_espera_escritura(s.fd(), std::chrono::seconds(10));
    // Binding before connecting makes the panel see the connection as coming from origen_, so
    // tests can act as different addresses.
    const sockaddr_in local = direccion(origen_, 0);
    if (::bind(s.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
        throw std::runtime_error("bind " + origen_ + ": " + error_red());
    const sockaddr_in destino = direccion("127.0.0.1", puerto_);
    if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&destino), sizeof(destino)) != 0)
        throw std::runtime_error(std::string("connect: ") + error_red());
    std::size_t enviado = 0;
    while (enviado < peticion.size()) {
        const std::ptrdiff_t n = ::send(s.fd(), peticion.data() + enviado,
                                        static_cast<int>(peticion.size() - enviado), SIN_SENAL);
        if (n <= 0)
            break; // the server may answer and close before reading everything
        enviado += static_cast<std::size_t>(n);
    }
    std::string recibido;
    char buffer[8192];
    // Reading stops at close, error or timeout. If the headers are still incomplete at that point,
    // interpretar_respuesta throws.
    for (;;) {
        const std::ptrdiff_t n = leer(s.fd(), buffer, sizeof(buffer));
        if (n <= 0)
            break;
        recibido.append(buffer, static_cast<std::size_t>(n));
    }
    return interpretar_respuesta(recibido);
}

RespuestaHttp ClienteHttp::get(const std::string& ruta, const std::string& cookie) const {
    // Connection: close makes the panel close after its reply, which is what ends crudo's read
    // loop.
    std::string p = "GET " + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!cookie.empty())
        p += "Cookie: hotel_session=" + cookie + "\r\n";
    return crudo(p + "\r\n");
}

RespuestaHttp ClienteHttp::post(const std::string& ruta, const std::string& cuerpo,
                                const std::string& cookie) const {
    std::string p = "POST " + ruta +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: " +
                    std::to_string(cuerpo.size()) + "\r\n";
    if (!cookie.empty())
        p += "Cookie: hotel_session=" + cookie + "\r\n";
    return crudo(p + "\r\n" + cuerpo);
}

// If the socket cannot be created, conectada_ stays false and the invalid descriptor is kept only
// so the destructor can skip it. A failed bind also skips connect.
ConexionCruda::ConexionCruda(int puerto, const std::string& origen)
    : fd_(static_cast<std::intptr_t>(abrir_socket())) {
    if (!valido(descriptor(fd_)))
        return;
    const sockaddr_in local = direccion(origen, 0);
    const sockaddr_in destino = direccion("127.0.0.1", puerto);
    const Descriptor fd = descriptor(fd_);
    conectada_ = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0 &&
                 ::connect(fd, reinterpret_cast<const sockaddr*>(&destino), sizeof(destino)) == 0;
}

ConexionCruda::~ConexionCruda() {
    if (valido(descriptor(fd_)))
        cerrar(descriptor(fd_));
}

bool ConexionCruda::enviar(const std::string& datos) const {
    // Succeeds only when one send call takes every byte. A partial send counts as failure and is
    // not retried.
    return ::send(descriptor(fd_), datos.data(), static_cast<int>(datos.size()), SIN_SENAL) ==
           static_cast<std::ptrdiff_t>(datos.size());
}

bool ConexionCruda::abierta() const {
    // Nothing to read without waiting: the panel has neither sent nor closed.
    const Descriptor fd = descriptor(fd_);
    fd_set legibles;
    FD_ZERO(&legibles);
    FD_SET(fd, &legibles);
    timeval ya{0, 0};
    // A zero timeout makes select only poll. Pending data, an orderly close and a reset all make
    // the socket readable and give false, and a select error gives false too.
    return ::select(static_cast<int>(fd) + 1, &legibles, nullptr, nullptr, &ya) == 0;
}

bool ConexionCruda::cerrada_por_el_panel(std::chrono::milliseconds plazo) const {
    // The timeout stays set on the socket and applies to each recv separately. A panel that keeps
    // sending can therefore stretch the total wait beyond plazo.
    fijar_espera_lectura(descriptor(fd_), plazo);
    char buffer[4096];
    for (;;) {
        const std::ptrdiff_t n = leer(descriptor(fd_), buffer, sizeof(buffer));
        if (n == 0)
            return true;
        // A reset counts as closed by the panel. A timeout is a different error, so it gives
        // false.
        if (n < 0)
            return conexion_reiniciada();
    }
}

std::string ConexionCruda::recibir_hasta(const std::string& texto,
                                         std::chrono::milliseconds plazo) const {
    fijar_espera_lectura(descriptor(fd_), plazo);
    std::string recibido;
    char buffer[4096];
    // Searching the whole accumulated text finds texto even when it is split across two reads.
    // Whatever arrived after texto in the same read is returned too.
    while (recibido.find(texto) == std::string::npos) {
        const std::ptrdiff_t n = leer(descriptor(fd_), buffer, sizeof(buffer));
        if (n <= 0)
            break;
        recibido.append(buffer, static_cast<std::size_t>(n));
    }
    return recibido;
}

RespuestaHttp ConexionCruda::respuesta(std::chrono::milliseconds plazo) const {
    fijar_espera_lectura(descriptor(fd_), plazo);
    std::string recibido;
    char buffer[8192];
    for (;;) {
        const std::ptrdiff_t n = leer(descriptor(fd_), buffer, sizeof(buffer));
        if (n <= 0)
            break;
        recibido.append(buffer, static_cast<std::size_t>(n));
    }
    return interpretar_respuesta(recibido);
}

// An empty list gives an empty string. Names are encoded the same way as values.
std::string formulario(const std::vector<std::pair<std::string, std::string>>& campos) {
    std::string r;
    for (const auto& [n, v] : campos) {
        if (!r.empty())
            r += '&';
        r += codificar(n) + "=" + codificar(v);
    }
    return r;
}

} // namespace quendal::pruebas

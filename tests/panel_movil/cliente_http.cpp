#include "cliente_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quendal::pruebas {

namespace {

std::string minusculas(std::string t) {
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (fd_ < 0)
            throw std::runtime_error("socket");
    }
    ~Socket() { ::close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in direccion(const std::string& ip, int puerto) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1)
        throw std::runtime_error("dirección de prueba inválida: " + ip);
    return a;
}

void fijar_espera_lectura(int fd, std::chrono::milliseconds plazo) {
    timeval tv{static_cast<time_t>(plazo.count() / 1000),
               static_cast<suseconds_t>(plazo.count() % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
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
    r.status = std::stoi(linea.substr(linea.find(' ') + 1, 3));
    while (pos != std::string::npos) {
        const std::size_t inicio = pos + 2;
        pos = cabeza.find("\r\n", inicio);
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
        if (v.rfind(nombre + "=", 0) == 0) {
            const auto fin = v.find(';');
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
    return cuerpo.substr(a + 7, b - a - 7);
}

ClienteHttp::ClienteHttp(int puerto, std::string origen)
    : puerto_(puerto), origen_(std::move(origen)) {}

RespuestaHttp ClienteHttp::crudo(const std::string& peticion) const {
    Socket s;
    timeval espera{10, 0};
    setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof(espera));
    setsockopt(s.fd(), SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof(espera));
    const sockaddr_in local = direccion(origen_, 0);
    if (::bind(s.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
        throw std::runtime_error("bind " + origen_ + ": " + std::strerror(errno));
    const sockaddr_in destino = direccion("127.0.0.1", puerto_);
    if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&destino), sizeof(destino)) != 0)
        throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
    std::size_t enviado = 0;
    while (enviado < peticion.size()) {
        const ssize_t n =
            ::send(s.fd(), peticion.data() + enviado, peticion.size() - enviado, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may answer and close before reading everything
        enviado += static_cast<std::size_t>(n);
    }
    std::string recibido;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(s.fd(), buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        recibido.append(buffer, static_cast<std::size_t>(n));
    }
    return interpretar_respuesta(recibido);
}

RespuestaHttp ClienteHttp::get(const std::string& ruta, const std::string& cookie) const {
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

ConexionCruda::ConexionCruda(int puerto, const std::string& origen)
    : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd_ < 0)
        return;
    const sockaddr_in local = direccion(origen, 0);
    const sockaddr_in destino = direccion("127.0.0.1", puerto);
    conectada_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0 &&
                 ::connect(fd_, reinterpret_cast<const sockaddr*>(&destino), sizeof(destino)) == 0;
}

ConexionCruda::~ConexionCruda() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ConexionCruda::enviar(const std::string& datos) const {
    return ::send(fd_, datos.data(), datos.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(datos.size());
}

bool ConexionCruda::abierta() const {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool ConexionCruda::cerrada_por_el_panel(std::chrono::milliseconds plazo) const {
    fijar_espera_lectura(fd_, plazo);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n == 0)
            return true;
        if (n < 0)
            return errno == ECONNRESET;
    }
}

std::string ConexionCruda::recibir_hasta(const std::string& texto,
                                         std::chrono::milliseconds plazo) const {
    fijar_espera_lectura(fd_, plazo);
    std::string recibido;
    char buffer[4096];
    while (recibido.find(texto) == std::string::npos) {
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        recibido.append(buffer, static_cast<std::size_t>(n));
    }
    return recibido;
}

RespuestaHttp ConexionCruda::respuesta(std::chrono::milliseconds plazo) const {
    fijar_espera_lectura(fd_, plazo);
    std::string recibido;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        recibido.append(buffer, static_cast<std::size_t>(n));
    }
    return interpretar_respuesta(recibido);
}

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

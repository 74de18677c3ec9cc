#include "panel_movil/servidor_panel.h"

#include "panel_movil/atencion_panel.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/direccion_panel.h"
#include "panel_movil/panel_handler.h"
#include "panel_movil/sesiones_panel.h"
#include "plataforma/plataforma.h"
#include "utils/errores.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace quendal {

namespace {

#ifdef _WIN32
int esperar(socket_t s, bool leer, int ms) {
    WSAPOLLFD p{s, static_cast<SHORT>(leer ? POLLRDNORM : POLLWRNORM), 0};
    return WSAPoll(&p, 1, ms);
}
constexpr int SIN_SENAL = 0;
#else
int esperar(socket_t s, bool leer, int ms) {
    pollfd p{s, static_cast<short>(leer ? POLLIN : POLLOUT), 0};
    int r;
    do
        r = ::poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r;
}
constexpr int SIN_SENAL = MSG_NOSIGNAL; // a client gone never raises SIGPIPE
#endif

void direccion_de(const sockaddr_storage& dir, std::string& ip, int& puerto) {
    char texto[INET6_ADDRSTRLEN] = "";
    if (dir.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(dir);
        inet_ntop(AF_INET, &v4.sin_addr, texto, sizeof(texto));
        puerto = ntohs(v4.sin_port);
    } else if (dir.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(dir);
        inet_ntop(AF_INET6, &v6.sin6_addr, texto, sizeof(texto));
        puerto = ntohs(v6.sin6_port);
    }
    ip = texto;
}

// One accepted connection as the server reads and writes it: reads buffered
// (the request line and headers are read byte by byte), writes gathered and
// sent together (the server writes each header line on its own), each wait
// bounded by the read or write time limit, and the whole request by a
// deadline so that a client trickling bytes cannot keep a serving thread for
// ever.
class FlujoConexion : public httplib::Stream {
public:
    static constexpr auto PLAZO_PETICION = std::chrono::seconds(30);

    FlujoConexion(socket_t s, std::chrono::milliseconds lectura,
                  std::chrono::milliseconds escritura)
        : socket_(s), lectura_(lectura), escritura_(escritura),
          limite_(std::chrono::steady_clock::now() + PLAZO_PETICION) {}

    // Waits up to `plazo` for the first byte of a request.
    bool esperar_peticion(std::chrono::milliseconds plazo) const {
        return esperar(socket_, true, static_cast<int>(plazo.count())) > 0;
    }

    bool is_readable() const override {
        if (inicio_ < fin_)
            return true;
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite_ - std::chrono::steady_clock::now());
        if (resta.count() <= 0)
            return false;
        return esperar(socket_, true, static_cast<int>(std::min(resta, lectura_).count())) > 0;
    }

    bool is_writable() const override {
        return esperar(socket_, false, static_cast<int>(escritura_.count())) > 0;
    }

    ssize_t read(char* destino, size_t n) override {
        if (inicio_ == fin_) {
            if (!vaciar()) // an interim answer (100 Continue) goes out before waiting
                return -1;
            if (!is_readable())
                return -1;
            const ssize_t leidos =
                httplib::detail::read_socket(socket_, buffer_, sizeof(buffer_), 0);
            if (leidos <= 0)
                return leidos;
            inicio_ = 0;
            fin_ = static_cast<size_t>(leidos);
        }
        const size_t copia = std::min(n, fin_ - inicio_);
        std::memcpy(destino, buffer_ + inicio_, copia);
        inicio_ += copia;
        return static_cast<ssize_t>(copia);
    }

    ssize_t write(const char* datos, size_t n) override {
        salida_.append(datos, n);
        if (salida_.size() >= SALIDA_MAXIMA && !vaciar())
            return -1;
        return static_cast<ssize_t>(n);
    }

    // Sends what was written; false when the client is gone or too slow.
    bool vaciar() {
        size_t enviado = 0;
        while (enviado < salida_.size()) {
            if (!is_writable())
                return false;
            const ssize_t n = httplib::detail::send_socket(socket_, salida_.data() + enviado,
                                                           salida_.size() - enviado, SIN_SENAL);
            if (n <= 0)
                return false;
            enviado += static_cast<size_t>(n);
        }
        salida_.clear();
        return true;
    }

    void get_remote_ip_and_port(std::string& ip, int& puerto) const override {
        sockaddr_storage dir{};
        socklen_t largo = sizeof(dir);
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            direccion_de(dir, ip, puerto);
    }

    void get_local_ip_and_port(std::string& ip, int& puerto) const override {
        sockaddr_storage dir{};
        socklen_t largo = sizeof(dir);
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            direccion_de(dir, ip, puerto);
    }

    socket_t socket() const override { return socket_; }

private:
    socket_t socket_;
    std::chrono::milliseconds lectura_;
    std::chrono::milliseconds escritura_;
    std::chrono::steady_clock::time_point limite_;
    char buffer_[4096];
    size_t inicio_ = 0;
    size_t fin_ = 0;
    static constexpr size_t SALIDA_MAXIMA = 64 * 1024;
    std::string salida_;
};

std::chrono::milliseconds milisegundos(time_t segundos, time_t microsegundos) {
    return std::chrono::milliseconds(segundos * 1000 + microsegundos / 1000);
}

// The panel's HTTP server: one request per connection, answered on the
// threads of an AtencionPanel that knows every open connection.
class ServidorHttp : public httplib::Server {
public:
    explicit ServidorHttp(std::shared_ptr<AtencionPanel> atencion)
        : atencion_(std::move(atencion)) {}

    // A longer queue of connections waiting to be accepted than the library's
    // five, so that a burst of phones is not refused by the system.
    void ampliar_cola_de_espera() {
        const socket_t s = svr_sock_;
        if (s != INVALID_SOCKET)
            ::listen(s, SOMAXCONN);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        bool atendida = false;
        if (!AtencionPanel::rechazando() && atencion_->registrar(sock)) {
            try {
                FlujoConexion flujo(sock, milisegundos(read_timeout_sec_, read_timeout_usec_),
                                    milisegundos(write_timeout_sec_, write_timeout_usec_));
                bool cerrada = false;
                if (flujo.esperar_peticion(std::chrono::seconds(keep_alive_timeout_sec_))) {
                    atendida = process_request(flujo, true, cerrada, nullptr);
                    atendida = flujo.vaciar() && atendida; // whatever was written goes out
                }
            } catch (...) {
                // The connection is closed below whatever happened.
            }
            atencion_->olvidar(sock);
        }
#ifdef _WIN32
        ::shutdown(sock, SD_BOTH);
#else
        ::shutdown(sock, SHUT_RDWR);
#endif
        httplib::detail::close_socket(sock);
        return atendida;
    }

    std::shared_ptr<AtencionPanel> atencion_;
};

std::shared_ptr<ServidorHttp> _server;
std::shared_ptr<AtencionPanel> _atencion;
std::thread _thread;
std::atomic<bool> _bucle_terminado{false};

// How long a stop waits for the requests still running before leaving them
// to end on their own.
constexpr auto ESPERA_AL_DETENER = std::chrono::milliseconds(500);

// A program that ends without stopping the panel stops it here, instead of
// ending with the serving thread still joinable.
struct ParadaAlTerminar {
    ~ParadaAlTerminar() {
        try {
            detener_servidor();
        } catch (...) {
        }
    }
} parada_al_terminar;

constexpr int PUERTO_MAXIMO = 65535;

void configurar(httplib::Server& servidor, const std::shared_ptr<AtencionPanel>& atencion) {
    servidor.new_task_queue = [atencion] { return new ColaPanel(atencion); };
    servidor.set_socket_options(
        [](socket_t s) { plataforma::opciones_socket_escucha(static_cast<std::uintptr_t>(s)); });
    servidor.set_address_family(AF_INET);
    servidor.set_default_headers(PanelHandler::cabeceras_fijas());
    // One request per connection, closed after the answer.
    servidor.set_keep_alive_max_count(1);
    servidor.set_keep_alive_timeout(2);
    servidor.set_read_timeout(5);
    servidor.set_write_timeout(5);
    servidor.set_payload_max_length(PanelHandler::MAXIMO_FORMULARIO);
    servidor.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
        PanelHandler(req, res).do_GET();
    });
    servidor.Post(".*", [](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& lector) {
        PanelHandler(req, res, &lector).do_POST();
    });
    servidor.set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { PanelHandler::ajustar_final(res); });
    servidor.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                      std::exception_ptr) { PanelHandler::fallo_interno(res); });
}

int enlazar(httplib::Server& servidor, const std::string& bind, int puerto) {
    errno = 0;
    const int puerto_real = puerto == 0 ? servidor.bind_to_any_port(bind)
                                        : (servidor.bind_to_port(bind, puerto) ? puerto : -1);
    if (puerto_real < 0) {
        const int codigo = plataforma::ultimo_error_red();
        throw std::system_error(codigo != 0 ? codigo : EADDRNOTAVAIL, std::system_category(),
                                "No se pudo abrir el panel en " + bind + ":" +
                                    std::to_string(puerto));
    }
    return puerto_real;
}

} // namespace

std::string crear_servidor(const std::string& bind, int puerto) {
    validar_direccion_panel(bind);
    if (hash_clave_guardado().empty())
        throw ErrorValidacion("Primero configure una contraseña de acceso al panel.");
    if (_server)
        throw ErrorValidacion("El panel ya está iniciado.");
    if (puerto < 0 || puerto > PUERTO_MAXIMO)
        throw ErrorValidacion("El puerto debe ser un número entre 0 y 65535.");
    if (!es_ipv4(bind)) // the panel listens on IPv4 only
        throw std::system_error(EAFNOSUPPORT, std::system_category(),
                                "No se pudo abrir el panel en " + bind);

    auto atencion = std::make_shared<AtencionPanel>();
    auto servidor = std::make_shared<ServidorHttp>(atencion);
    configurar(*servidor, atencion);
    const int puerto_real = enlazar(*servidor, bind, puerto);
    servidor->ampliar_cola_de_espera();
    atencion->iniciar(servidor);

    httplib::Server* bucle = servidor.get();
    _server = std::move(servidor);
    _atencion = std::move(atencion);
    _bucle_terminado = false;
    _thread = std::thread([bucle] {
        plataforma::nombrar_hilo(NOMBRE_HILO_PANEL);
        bucle->listen_after_bind();
        _bucle_terminado = true;
    });
    return "http://" + bind + ":" + std::to_string(puerto_real);
}

void detener_servidor() {
    if (!_server)
        return;
    auto servidor = std::move(_server);
    auto atencion = std::move(_atencion);
    _server.reset();
    _atencion.reset();
    // First the connections: the open ones are shut down, the queued ones
    // closed, and the serving loop no longer waits for room in the queue.
    atencion->cerrar();
    // stop() only reaches a loop that has begun (and must be called once).
    while (!_bucle_terminado && !servidor->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!_bucle_terminado)
        servidor->stop();
    _thread.join();
    // The serving threads own what they use; one still busy (a database
    // wait) is left to finish on its own.
    atencion->esperar_hilos(ESPERA_AL_DETENER);
    sesiones_panel().vaciar();
}

bool servidor_iniciado() {
    return _server != nullptr;
}

} // namespace quendal

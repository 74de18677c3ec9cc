#include "panel_movil/servidor_panel.h"

#include "panel_movil/atencion_panel.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/direccion_panel.h"
#include "panel_movil/panel_handler.h"
#include "panel_movil/sesiones_panel.h"
#include "plataforma/plataforma.h"
#include "plataforma/red.h"
#include "utils/errores.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace quendal {

namespace {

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

// One whole request as the server reads it and its answer as the server
// writes it: reads come from the bytes the waiting loop received (never from
// the client, so no serving thread ever waits for one); writes are gathered
// and sent together (the server writes each header line on its own), each
// wait for room bounded by the write time limit.
class FlujoPeticion : public httplib::Stream {
public:
    static constexpr auto PLAZO_ESCRITURA = std::chrono::seconds(5);

    // The socket waits again for room to send (up to the write time limit):
    // an answer longer than the system's send buffer goes out in one call.
    explicit FlujoPeticion(const PeticionRecibida& peticion)
        : peticion_(peticion),
          con_espera_(plataforma::socket_con_espera(
              static_cast<std::uintptr_t>(peticion.socket),
              std::chrono::duration_cast<std::chrono::milliseconds>(PLAZO_ESCRITURA))) {}

    bool is_readable() const override { return leido_ < peticion_.datos.size(); }

    bool is_writable() const override {
        plataforma::EsperaSocket espera{static_cast<std::uintptr_t>(peticion_.socket), false, true};
        return plataforma::esperar_sockets(
                   {&espera, 1},
                   static_cast<int>(std::chrono::milliseconds(PLAZO_ESCRITURA).count())) > 0;
    }

    // What follows the received bytes reads as a failed read (a client too
    // slow), or as the end when the client ended its sending there.
    ssize_t read(char* destino, size_t n) override {
        const std::string& datos = peticion_.datos;
        if (leido_ == datos.size())
            return peticion_.fin_del_cliente ? 0 : -1;
        const size_t copia = std::min(n, datos.size() - leido_);
        std::memcpy(destino, datos.data() + leido_, copia);
        leido_ += copia;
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
        const auto s = static_cast<std::uintptr_t>(peticion_.socket);
        size_t enviado = 0;
        while (enviado < salida_.size()) {
            const std::ptrdiff_t n =
                plataforma::enviar(s, salida_.data() + enviado, salida_.size() - enviado);
            if (n > 0)
                enviado += static_cast<size_t>(n);
            else if (con_espera_ || n == 0 || !plataforma::red_esperaria() || !is_writable())
                return false; // a blocking send failed only after the time limit
        }
        salida_.clear();
        return true;
    }

    void get_remote_ip_and_port(std::string& ip, int& puerto) const override {
        sockaddr_storage dir{};
        socklen_t largo = sizeof(dir);
        if (getpeername(peticion_.socket, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            direccion_de(dir, ip, puerto);
    }

    void get_local_ip_and_port(std::string& ip, int& puerto) const override {
        sockaddr_storage dir{};
        socklen_t largo = sizeof(dir);
        if (getsockname(peticion_.socket, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            direccion_de(dir, ip, puerto);
    }

    socket_t socket() const override { return peticion_.socket; }

private:
    const PeticionRecibida& peticion_;
    const bool con_espera_;
    size_t leido_ = 0;
    static constexpr size_t SALIDA_MAXIMA = 64 * 1024;
    std::string salida_;
};

// The panel's HTTP server: its routes and headers answer the whole requests
// that an AtencionPanel hands over, one request per connection.
class ServidorHttp : public httplib::Server {
public:
    ~ServidorHttp() override { cerrar_escucha(); }

    void atender(const PeticionRecibida& peticion) {
        FlujoPeticion flujo(peticion);
        bool cerrada = false;
        const bool continuar_enviado = peticion.continuar_enviado;
        process_request(flujo, true, cerrada, [continuar_enviado](httplib::Request& req) {
            if (continuar_enviado) // the waiting loop sent "100 Continue" already
                req.headers.erase("Expect");
        });
        flujo.vaciar(); // whatever was written goes out
    }

    socket_t socket_escucha() const { return svr_sock_; }

    // A longer queue of connections waiting to be accepted than the library's
    // five, so that a burst of phones is not refused by the system.
    void ampliar_cola_de_espera() {
        const socket_t s = svr_sock_;
        if (s != INVALID_SOCKET)
            ::listen(s, SOMAXCONN);
    }

    void cerrar_escucha() {
        const socket_t s = svr_sock_.exchange(INVALID_SOCKET);
        if (s != INVALID_SOCKET)
            httplib::detail::close_socket(s);
    }
};

std::shared_ptr<ServidorHttp> _server;
std::shared_ptr<AtencionPanel> _atencion;
std::thread _thread;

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

void configurar(httplib::Server& servidor) {
    servidor.set_socket_options(
        [](socket_t s) { plataforma::opciones_socket_escucha(static_cast<std::uintptr_t>(s)); });
    servidor.set_address_family(AF_INET);
    servidor.set_default_headers(PanelHandler::cabeceras_fijas());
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
        throw std::system_error(
            codigo != 0 ? codigo : plataforma::ERROR_RED_DIRECCION, plataforma::categoria_sistema(),
            "No se pudo abrir el panel en " + bind + ":" + std::to_string(puerto));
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
        throw std::system_error(plataforma::ERROR_RED_FAMILIA, plataforma::categoria_sistema(),
                                "No se pudo abrir el panel en " + bind);

    auto servidor = std::make_shared<ServidorHttp>();
    configurar(*servidor);
    const int puerto_real = enlazar(*servidor, bind, puerto);
    servidor->ampliar_cola_de_espera();
    // One request per connection, answered once it has arrived whole and
    // closed after the answer.
    auto atencion = std::make_shared<AtencionPanel>(
        PanelHandler::MAXIMO_FORMULARIO,
        [servidor](const PeticionRecibida& peticion) { servidor->atender(peticion); });
    atencion->iniciar();
    try {
        _thread = std::thread([atencion, escucha = servidor->socket_escucha()] {
            plataforma::nombrar_hilo(NOMBRE_HILO_PANEL);
            try {
                atencion->escuchar(escucha);
            } catch (...) {
                // Out of memory: the panel stops answering, the program goes on.
            }
        });
    } catch (...) {
        atencion->cerrar();
        throw;
    }
    _server = std::move(servidor);
    _atencion = std::move(atencion);
    return "http://" + bind + ":" + std::to_string(puerto_real);
}

void detener_servidor() {
    if (!_server)
        return;
    auto servidor = std::move(_server);
    auto atencion = std::move(_atencion);
    _server.reset();
    _atencion.reset();
    // The waiting loop ends and closes the connections it watches; the ones
    // queued are closed, the ones being answered shut down.
    atencion->cerrar();
    _thread.join();
    servidor->cerrar_escucha();
    // The serving threads own what they use; one still busy (a database
    // wait) is left to finish on its own.
    atencion->esperar_hilos(ESPERA_AL_DETENER);
    sesiones_panel().vaciar();
}

bool servidor_iniciado() {
    return _server != nullptr;
}

} // namespace quendal

#include "panel_movil/servidor_panel.h"

#include "panel_movil/clave_panel.h"
#include "panel_movil/direccion_panel.h"
#include "panel_movil/panel_handler.h"
#include "panel_movil/sesiones_panel.h"
#include "plataforma/plataforma.h"
#include "utils/errores.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace quendal {

namespace {

// Each request is answered on a thread of its own. Stopping waits for the
// threads still answering, since they use the server object.
class HiloPorPeticion : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> tarea) override {
        {
            std::lock_guard lock(mutex_);
            ++activos_;
        }
        try {
            std::thread([this, tarea] {
                ejecutar(tarea);
                terminar();
            }).detach();
        } catch (const std::system_error&) {
            // No thread available: answer on the serving thread instead.
            ejecutar(tarea);
            terminar();
        }
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        fin_.wait(lock, [this] { return activos_ == 0; });
    }

private:
    static void ejecutar(const std::function<void()>& tarea) {
        try {
            tarea();
        } catch (...) {
            // A request thread never takes the program down.
        }
    }

    void terminar() {
        std::lock_guard lock(mutex_);
        --activos_;
        fin_.notify_all(); // under the lock: `this` may be gone once it is released
    }

    std::mutex mutex_;
    std::condition_variable fin_;
    std::size_t activos_ = 0;
};

std::unique_ptr<httplib::Server> _server;
std::thread _thread;
std::atomic<bool> _bucle_terminado{false};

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
    servidor.new_task_queue = [] { return new HiloPorPeticion; };
    servidor.set_socket_options(
        [](socket_t s) { plataforma::opciones_socket_escucha(static_cast<std::uintptr_t>(s)); });
    servidor.set_address_family(AF_INET);
    servidor.set_default_headers(PanelHandler::cabeceras_fijas());
    // One request per connection, closed after the answer. The time limits
    // also bound how long a stop waits for the requests being answered.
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

    auto servidor = std::make_unique<httplib::Server>();
    configurar(*servidor);
    const int puerto_real = enlazar(*servidor, bind, puerto);

    httplib::Server* bucle = servidor.get();
    _server = std::move(servidor);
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
    _server.reset();
    // stop() only reaches a loop that has begun (and must be called once).
    while (!_bucle_terminado && !servidor->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!_bucle_terminado)
        servidor->stop();
    _thread.join();
    sesiones_panel().vaciar();
}

bool servidor_iniciado() {
    return _server != nullptr;
}

} // namespace quendal

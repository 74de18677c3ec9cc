#pragma once
// The panel's connections, from accepted to closed. One waiting loop watches
// the listening socket and every connection whose request is not whole yet:
// it reads what arrives without ever waiting on one client, and hands a
// connection to one of a fixed number of serving threads only once its
// request (the head, and the form up to its maximum) is whole. Idle or slow
// clients therefore never hold a serving thread. Every open connection is
// known, so that a stop closes them all at once.
#include "plataforma/red.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace quendal {

// A connection whose request is whole (or whose client stopped sending), as
// the waiting loop hands it to a serving thread.
struct PeticionRecibida {
    socket_t socket = INVALID_SOCKET;
    std::string datos;              // what the client sent, the request first
    bool fin_del_cliente = false;   // the client ended its sending after `datos`
    bool continuar_enviado = false; // the loop already answered "100 Continue"
};

// How far a request has arrived.
struct EncuadrePeticion {
    bool completa = false;       // it can be answered from what was received
    bool pide_continuar = false; // the client waits for "100 Continue" to send its form
    std::size_t fin_cabeza = std::string_view::npos; // where the head's empty line begins
};

// Whether `recibido` holds a whole request: the head up to its empty line and,
// for a method that carries a body, the Content-Length bytes that follow when
// that length is between 1 and `maximo_cuerpo` (any other length is the
// answer's to refuse, without reading the body). A head longer than
// AtencionPanel::MAXIMO_CABEZA without its end counts as whole: it is
// answered as it is. The head's end is looked for from `desde` on (what comes
// before was looked at already).
EncuadrePeticion encuadre_peticion(std::string_view recibido, std::size_t maximo_cuerpo,
                                   std::size_t desde = 0);

class AtencionPanel : public std::enable_shared_from_this<AtencionPanel> {
public:
    static constexpr std::size_t HILOS = 8;
    // Open connections at most (waiting, queued and being answered); beyond it
    // a new connection closes the oldest waiting one, idle ones first.
    static constexpr std::size_t MAXIMO_CONEXIONES = 256;
    static constexpr std::size_t MAXIMO_CABEZA = 64 * 1024;
    // A new connection has this long to send its first byte,
    static constexpr std::chrono::seconds PLAZO_PRIMER_BYTE{2};
    // then at most this long between two bytes,
    static constexpr std::chrono::seconds PLAZO_LECTURA{5};
    // and this long from its acceptance to send the whole request.
    static constexpr std::chrono::seconds PLAZO_PETICION{30};

    // Answers one whole request on a serving thread; the connection is closed
    // when it returns.
    using Atender = std::function<void(const PeticionRecibida&)>;

    // `maximo_cuerpo`: the longest body the loop waits for. Raises
    // std::system_error when the loop cannot be woken by a stop.
    AtencionPanel(std::size_t maximo_cuerpo, Atender atender);

    // Starts the serving threads. Raises std::system_error when none starts.
    void iniciar();

    // Runs the waiting loop on the calling thread, accepting the connections
    // of the listening socket `escucha`, until cerrar(); then closes every
    // connection it was watching.
    void escuchar(socket_t escucha);

    // No more answers: the loop ends, queued connections are closed, the ones
    // being answered shut down (their writes end at once), and the threads
    // end as soon as the request they run returns. Does not wait; can be
    // called again.
    void cerrar();
    // Waits up to `plazo` for every serving thread to end; true when they did.
    bool esperar_hilos(std::chrono::milliseconds plazo);

private:
    class Bucle;

    void trabajar();
    // Queues a whole request for the threads (closes it once closed).
    void entregar(PeticionRecibida peticion);
    // Connections queued or being answered.
    std::size_t entregadas() const;
    bool cerrada() const;

    const std::size_t maximo_cuerpo_;
    const Atender atender_;
    plataforma::Despertador despertador_;

    mutable std::mutex mutex_;
    std::condition_variable hay_tarea_;
    std::condition_variable fin_hilos_;
    std::deque<PeticionRecibida> tareas_;
    std::set<socket_t> atendiendo_;
    std::size_t hilos_vivos_ = 0;
    bool cerrada_ = false;
};

} // namespace quendal

#pragma once
// The panel's serving threads and its open connections. A fixed number of
// threads answers the connections the serving loop accepts, from a bounded
// queue; every connection being answered is known, so that a stop can shut
// them all down at once instead of waiting for slow or idle clients.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace quendal {

class AtencionPanel : public std::enable_shared_from_this<AtencionPanel> {
public:
    static constexpr std::size_t HILOS = 8;
    static constexpr std::size_t COLA_MAXIMA = 64;

    // Starts the serving threads; each keeps `servidor` alive while it runs,
    // so a thread still answering after a stop never touches a freed server.
    // Raises std::system_error when no thread can be started.
    void iniciar(const std::shared_ptr<httplib::Server>& servidor);

    // Queues the answer of one accepted connection. Waits while the queue is
    // full; once closed, the connection is closed without an answer.
    void encolar(std::function<void()> tarea);

    // Registers a connection about to be answered: false once closed.
    bool registrar(socket_t socket);
    // Forgets a connection just before it is closed.
    void olvidar(socket_t socket);

    // No more answers: queued connections are closed, the open ones shut down
    // (their reads and writes end at once), and the threads end as soon as
    // the request they run returns. Does not wait; can be called again.
    void cerrar();
    // Waits up to `plazo` for every serving thread to end; true when they did.
    bool esperar_hilos(std::chrono::milliseconds plazo);

    std::size_t hilos_vivos() const;

    // True on the thread closing a connection without answering it (the
    // queued task runs only to close its socket).
    static bool rechazando();

private:
    void trabajar();
    void rechazar(std::deque<std::function<void()>> tareas);

    mutable std::mutex mutex_;
    std::condition_variable hay_tarea_;
    std::condition_variable hay_lugar_;
    std::condition_variable fin_hilos_;
    std::deque<std::function<void()>> tareas_;
    std::set<socket_t> conexiones_;
    std::size_t hilos_vivos_ = 0;
    bool cerrada_ = false;
};

// The serving loop's view of the threads above (the server owns this object
// only while it listens; the threads share the state).
class ColaPanel : public httplib::TaskQueue {
public:
    explicit ColaPanel(std::shared_ptr<AtencionPanel> atencion) : atencion_(std::move(atencion)) {}
    void enqueue(std::function<void()> tarea) override { atencion_->encolar(std::move(tarea)); }
    void shutdown() override { atencion_->cerrar(); }

private:
    std::shared_ptr<AtencionPanel> atencion_;
};

} // namespace quendal

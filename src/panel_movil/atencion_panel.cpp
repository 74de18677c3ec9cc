#include "panel_movil/atencion_panel.h"

#include "plataforma/plataforma.h"

#include <thread>

#ifndef _WIN32
#include <sys/socket.h>
#endif

namespace quendal {

namespace {

thread_local bool rechazando_conexion = false;

void cortar(socket_t socket) {
#ifdef _WIN32
    ::shutdown(socket, SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

} // namespace

bool AtencionPanel::rechazando() {
    return rechazando_conexion;
}

void AtencionPanel::iniciar(const std::shared_ptr<httplib::Server>& servidor) {
    for (std::size_t i = 0; i < HILOS; ++i) {
        {
            std::lock_guard lock(mutex_);
            ++hilos_vivos_;
        }
        try {
            std::thread([yo = shared_from_this(), servidor] {
                plataforma::nombrar_hilo("PanelAtiende");
                yo->trabajar();
            }).detach();
        } catch (const std::system_error&) {
            std::lock_guard lock(mutex_);
            --hilos_vivos_;
            if (hilos_vivos_ == 0)
                throw;
            break; // serve with the threads already running
        }
    }
}

void AtencionPanel::trabajar() {
    for (;;) {
        std::function<void()> tarea;
        {
            std::unique_lock lock(mutex_);
            hay_tarea_.wait(lock, [this] { return cerrada_ || !tareas_.empty(); });
            if (tareas_.empty()) { // closed and nothing left
                --hilos_vivos_;
                fin_hilos_.notify_all(); // under the lock: the waiter may leave once released
                return;
            }
            tarea = std::move(tareas_.front());
            tareas_.pop_front();
        }
        hay_lugar_.notify_one();
        try {
            tarea();
        } catch (...) {
            // A serving thread never takes the program down.
        }
    }
}

void AtencionPanel::encolar(std::function<void()> tarea) {
    {
        std::unique_lock lock(mutex_);
        hay_lugar_.wait(lock, [this] { return cerrada_ || tareas_.size() < COLA_MAXIMA; });
        if (!cerrada_) {
            tareas_.push_back(std::move(tarea));
            hay_tarea_.notify_one();
            return;
        }
    }
    std::deque<std::function<void()>> una;
    una.push_back(std::move(tarea));
    rechazar(std::move(una));
}

void AtencionPanel::rechazar(std::deque<std::function<void()>> tareas) {
    rechazando_conexion = true;
    for (auto& tarea : tareas) {
        try {
            tarea();
        } catch (...) {
        }
    }
    rechazando_conexion = false;
}

bool AtencionPanel::registrar(socket_t socket) {
    std::lock_guard lock(mutex_);
    if (cerrada_)
        return false;
    conexiones_.insert(socket);
    return true;
}

void AtencionPanel::olvidar(socket_t socket) {
    // Under the lock, and before the socket is closed: a stop never shuts down
    // a number the system has given to another file meanwhile.
    std::lock_guard lock(mutex_);
    conexiones_.erase(socket);
}

void AtencionPanel::cerrar() {
    std::deque<std::function<void()>> pendientes;
    {
        std::lock_guard lock(mutex_);
        cerrada_ = true;
        pendientes.swap(tareas_);
        for (socket_t s : conexiones_)
            cortar(s);
    }
    hay_tarea_.notify_all();
    hay_lugar_.notify_all();
    rechazar(std::move(pendientes));
}

bool AtencionPanel::esperar_hilos(std::chrono::milliseconds plazo) {
    std::unique_lock lock(mutex_);
    return fin_hilos_.wait_for(lock, plazo, [this] { return hilos_vivos_ == 0; });
}

std::size_t AtencionPanel::hilos_vivos() const {
    std::lock_guard lock(mutex_);
    return hilos_vivos_;
}

} // namespace quendal

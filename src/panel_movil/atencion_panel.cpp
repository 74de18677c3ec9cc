#include "panel_movil/atencion_panel.h"

#include "panel_movil/formulario_panel.h"
#include "plataforma/plataforma.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

namespace quendal {

namespace {

using Reloj = std::chrono::steady_clock;

constexpr std::string_view FIN_LINEA = "\r\n";
constexpr std::string_view FIN_CABEZA = "\r\n\r\n";
constexpr std::string_view CONTINUAR = "HTTP/1.1 100 Continue\r\n\r\n";

// Connections accepted in one turn of the loop, so that a flood of new ones
// does not keep the loop from reading the others.
constexpr int RAFAGA_ACEPTAR = 64;
// How long the loop stops accepting when accepting fails for a reason other
// than an empty queue (no descriptor left, for instance).
constexpr auto PAUSA_ACEPTAR = std::chrono::milliseconds(10);

bool iguales_sin_caso(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto minuscula = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return minuscula(x) == minuscula(y);
           });
}

std::string_view sin_blancos(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// The value of the first header `nombre` of a head (its lines after the
// request line, each ended by CRLF).
std::optional<std::string_view> cabecera(std::string_view cabeza, std::string_view nombre) {
    std::size_t fin = cabeza.find(FIN_LINEA);
    while (fin != std::string_view::npos) {
        const std::size_t inicio = fin + FIN_LINEA.size();
        fin = cabeza.find(FIN_LINEA, inicio);
        const std::string_view linea =
            cabeza.substr(inicio, fin == std::string_view::npos ? fin : fin - inicio);
        const std::size_t dos_puntos = linea.find(':');
        if (dos_puntos != std::string_view::npos &&
            iguales_sin_caso(linea.substr(0, dos_puntos), nombre))
            return sin_blancos(linea.substr(dos_puntos + 1));
    }
    return std::nullopt;
}

// The methods whose body the HTTP server reads before answering.
bool lleva_cuerpo(std::string_view metodo) {
    for (const std::string_view m : {"POST", "PUT", "PATCH", "DELETE", "PRI"})
        if (metodo == m)
            return true;
    return false;
}

} // namespace

EncuadrePeticion encuadre_peticion(std::string_view recibido, std::size_t maximo_cuerpo,
                                   std::size_t desde) {
    EncuadrePeticion e;
    e.fin_cabeza = recibido.find(FIN_CABEZA, std::min(desde, recibido.size()));
    if (e.fin_cabeza == std::string_view::npos) {
        e.completa = recibido.size() >= AtencionPanel::MAXIMO_CABEZA;
        return e;
    }
    const std::string_view cabeza = recibido.substr(0, e.fin_cabeza + FIN_LINEA.size());
    e.completa = true;
    if (!lleva_cuerpo(cabeza.substr(0, cabeza.find(' '))))
        return e;
    const auto texto_largo = cabecera(cabeza, "Content-Length");
    const auto largo = texto_largo ? leer_entero(*texto_largo) : std::nullopt;
    if (!largo || *largo <= 0 || static_cast<std::uint64_t>(*largo) > maximo_cuerpo)
        return e; // refused without reading the body
    const std::size_t cuerpo = recibido.size() - e.fin_cabeza - FIN_CABEZA.size();
    e.completa = cuerpo >= static_cast<std::size_t>(*largo);
    e.pide_continuar = !e.completa && cabecera(cabeza, "Expect") == "100-continue";
    return e;
}

// The waiting loop: the listening socket and the connections still sending
// their request, all watched by one wait, each read only when it has bytes.
class AtencionPanel::Bucle {
public:
    Bucle(AtencionPanel& atencion, socket_t escucha) : atencion_(atencion), escucha_(escucha) {}
    ~Bucle() {
        for (const Conexion& c : espera_)
            if (c.socket != INVALID_SOCKET)
                plataforma::cerrar_conexion(c.socket);
    }
    Bucle(const Bucle&) = delete;
    Bucle& operator=(const Bucle&) = delete;

    void correr();

private:
    struct Conexion {
        Conexion(socket_t s, Reloj::time_point ahora)
            : socket(s), aceptada(ahora), ultimo_dato(ahora) {}

        socket_t socket;
        Reloj::time_point aceptada;
        Reloj::time_point ultimo_dato;
        std::string datos;
        std::size_t buscar_desde = 0;
        bool continuar_enviado = false;

        Reloj::time_point limite() const {
            if (datos.empty())
                return aceptada + PLAZO_PRIMER_BYTE;
            return std::min(ultimo_dato + PLAZO_LECTURA, aceptada + PLAZO_PETICION);
        }
    };

    int espera_maxima(Reloj::time_point ahora, bool aceptando) const;
    void leer(Conexion& c, Reloj::time_point ahora);
    void aceptar(Reloj::time_point ahora);
    bool cerrar_la_mas_antigua();
    void entregar(Conexion& c, bool fin_del_cliente);
    static void cerrar(Conexion& c);
    std::size_t en_espera() const;

    AtencionPanel& atencion_;
    socket_t escucha_;
    std::vector<Conexion> espera_; // in the order they were accepted
    Reloj::time_point reanudar_aceptar_{};
};

void AtencionPanel::Bucle::correr() {
    plataforma::socket_sin_bloqueo(escucha_);
    std::vector<plataforma::EsperaSocket> sondeo;
    while (!atencion_.cerrada()) {
        const Reloj::time_point antes = Reloj::now();
        const bool aceptando = antes >= reanudar_aceptar_;
        sondeo.clear();
        sondeo.push_back({atencion_.despertador_.socket(), true});
        if (aceptando)
            sondeo.push_back({static_cast<std::uintptr_t>(escucha_), true});
        const std::size_t primera = sondeo.size();
        for (const Conexion& c : espera_)
            sondeo.push_back({static_cast<std::uintptr_t>(c.socket), true});

        if (plataforma::esperar_sockets(sondeo, espera_maxima(antes, aceptando)) < 0) {
            std::this_thread::sleep_for(PAUSA_ACEPTAR); // the system refused: do not spin
            continue;
        }
        if (sondeo[0].listo)
            atencion_.despertador_.vaciar();
        if (atencion_.cerrada())
            break;

        const Reloj::time_point ahora = Reloj::now();
        const std::size_t vigentes = espera_.size();
        for (std::size_t i = 0; i < vigentes; ++i)
            if (sondeo[primera + i].listo)
                leer(espera_[i], ahora);
        for (std::size_t i = 0; i < vigentes; ++i) {
            Conexion& c = espera_[i];
            if (c.socket == INVALID_SOCKET || c.limite() > ahora)
                continue;
            // What came is answered as a request whose next read failed.
            if (c.datos.empty())
                cerrar(c);
            else
                entregar(c, false);
        }
        if (aceptando && sondeo[1].listo)
            aceptar(ahora);
        std::erase_if(espera_, [](const Conexion& c) { return c.socket == INVALID_SOCKET; });
    }
}

// Milliseconds until the nearest limit of a waiting connection (or until
// accepting resumes); -1 when nothing has a limit.
int AtencionPanel::Bucle::espera_maxima(Reloj::time_point ahora, bool aceptando) const {
    std::optional<Reloj::time_point> proximo;
    if (!aceptando)
        proximo = reanudar_aceptar_;
    for (const Conexion& c : espera_)
        if (!proximo || c.limite() < *proximo)
            proximo = c.limite();
    if (!proximo)
        return -1;
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(*proximo - ahora).count();
    return static_cast<int>(std::clamp<decltype(resta)>(resta, 0, INT_MAX));
}

void AtencionPanel::Bucle::leer(Conexion& c, Reloj::time_point ahora) {
    char bloque[16 * 1024];
    const std::ptrdiff_t n = plataforma::recibir(c.socket, bloque, sizeof(bloque));
    if (n < 0) {
        if (!plataforma::red_esperaria())
            cerrar(c); // reset by the client
        return;
    }
    if (n == 0) { // the client ended its sending
        if (c.datos.empty())
            cerrar(c);
        else
            entregar(c, true);
        return;
    }
    c.datos.append(bloque, static_cast<std::size_t>(n));
    c.ultimo_dato = ahora;
    const EncuadrePeticion e = encuadre_peticion(c.datos, atencion_.maximo_cuerpo_, c.buscar_desde);
    c.buscar_desde = e.fin_cabeza != std::string_view::npos
                         ? e.fin_cabeza
                         : c.datos.size() - std::min(c.datos.size(), FIN_CABEZA.size() - 1);
    if (e.completa) {
        entregar(c, false);
    } else if (e.pide_continuar && !c.continuar_enviado) {
        // The client sends its form only after this; a new connection always
        // has room for these few bytes.
        const std::ptrdiff_t enviados =
            plataforma::enviar(c.socket, CONTINUAR.data(), CONTINUAR.size());
        if (enviados == static_cast<std::ptrdiff_t>(CONTINUAR.size()))
            c.continuar_enviado = true;
        else
            cerrar(c);
    }
}

void AtencionPanel::Bucle::aceptar(Reloj::time_point ahora) {
    for (int i = 0; i < RAFAGA_ACEPTAR; ++i) {
        const socket_t s = ::accept(escucha_, nullptr, nullptr);
        if (s == INVALID_SOCKET) {
            if (plataforma::red_esperaria())
                return; // none left
            if (plataforma::red_sin_descriptores() && cerrar_la_mas_antigua())
                continue;
            reanudar_aceptar_ = ahora + PAUSA_ACEPTAR;
            return;
        }
        if (!plataforma::socket_sin_bloqueo(s)) {
            plataforma::cerrar_conexion(s);
            continue;
        }
        if (en_espera() + atencion_.entregadas() >= MAXIMO_CONEXIONES && !cerrar_la_mas_antigua()) {
            plataforma::cerrar_conexion(s); // every open connection is being answered
            continue;
        }
        espera_.emplace_back(s, ahora);
        // A browser sends its request with the connection: read it now
        // rather than one more turn of the loop later.
        leer(espera_.back(), ahora);
    }
}

// Closes the oldest waiting connection that has sent nothing, or else the
// oldest waiting one; false when none is waiting.
bool AtencionPanel::Bucle::cerrar_la_mas_antigua() {
    const auto vigente = [](const Conexion& c) { return c.socket != INVALID_SOCKET; };
    auto it = std::find_if(espera_.begin(), espera_.end(),
                           [&](const Conexion& c) { return vigente(c) && c.datos.empty(); });
    if (it == espera_.end())
        it = std::find_if(espera_.begin(), espera_.end(), vigente);
    if (it == espera_.end())
        return false;
    cerrar(*it);
    return true;
}

void AtencionPanel::Bucle::entregar(Conexion& c, bool fin_del_cliente) {
    atencion_.entregar({c.socket, std::move(c.datos), fin_del_cliente, c.continuar_enviado});
    c.socket = INVALID_SOCKET;
}

void AtencionPanel::Bucle::cerrar(Conexion& c) {
    plataforma::cerrar_conexion(c.socket);
    c.socket = INVALID_SOCKET;
}

std::size_t AtencionPanel::Bucle::en_espera() const {
    return static_cast<std::size_t>(
        std::count_if(espera_.begin(), espera_.end(),
                      [](const Conexion& c) { return c.socket != INVALID_SOCKET; }));
}

AtencionPanel::AtencionPanel(std::size_t maximo_cuerpo, Atender atender)
    : maximo_cuerpo_(maximo_cuerpo), atender_(std::move(atender)) {}

void AtencionPanel::iniciar() {
    for (std::size_t i = 0; i < HILOS; ++i) {
        {
            std::lock_guard lock(mutex_);
            ++hilos_vivos_;
        }
        try {
            std::thread([yo = shared_from_this()] {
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

void AtencionPanel::escuchar(socket_t escucha) {
    Bucle(*this, escucha).correr();
}

void AtencionPanel::trabajar() {
    for (;;) {
        PeticionRecibida peticion;
        {
            std::unique_lock lock(mutex_);
            hay_tarea_.wait(lock, [this] { return cerrada_ || !tareas_.empty(); });
            if (tareas_.empty()) { // closed and nothing left
                --hilos_vivos_;
                fin_hilos_.notify_all(); // under the lock: the waiter may leave once released
                return;
            }
            peticion = std::move(tareas_.front());
            tareas_.pop_front();
            atendiendo_.insert(peticion.socket);
        }
        try {
            atender_(peticion);
        } catch (...) {
            // A serving thread never takes the program down.
        }
        {
            // Before the socket is closed: a stop never shuts down a number
            // the system has given to another file meanwhile.
            std::lock_guard lock(mutex_);
            atendiendo_.erase(peticion.socket);
        }
        plataforma::cerrar_conexion(peticion.socket);
    }
}

void AtencionPanel::entregar(PeticionRecibida peticion) {
    {
        std::lock_guard lock(mutex_);
        if (!cerrada_) {
            tareas_.push_back(std::move(peticion));
            hay_tarea_.notify_one();
            return;
        }
    }
    plataforma::cerrar_conexion(peticion.socket);
}

std::size_t AtencionPanel::entregadas() const {
    std::lock_guard lock(mutex_);
    return tareas_.size() + atendiendo_.size();
}

bool AtencionPanel::cerrada() const {
    std::lock_guard lock(mutex_);
    return cerrada_;
}

void AtencionPanel::cerrar() {
    std::deque<PeticionRecibida> pendientes;
    {
        std::lock_guard lock(mutex_);
        cerrada_ = true;
        pendientes.swap(tareas_);
        for (socket_t s : atendiendo_)
            plataforma::cortar_conexion(s);
    }
    hay_tarea_.notify_all();
    despertador_.despertar();
    for (const PeticionRecibida& p : pendientes)
        plataforma::cerrar_conexion(p.socket);
}

bool AtencionPanel::esperar_hilos(std::chrono::milliseconds plazo) {
    std::unique_lock lock(mutex_);
    return fin_hilos_.wait_for(lock, plazo, [this] { return hilos_vivos_ == 0; });
}

} // namespace quendal

/*
 * Keeps a queue of copies to check and runs them one at a time on `hilo_`, sending each result to
 * every registered `aviso` on the window's thread. `pedir` registers a page's callback and queues
 * the copies not yet pending. `siguiente` starts the next copy only when none is in progress. The
 * thread's end callback clears `en_curso_`, reports `del_hilo_` and starts the next one, and
 * `revisar_ya` lets one path jump the queue.
 */
#include "administracion_ui/revision_copias.h"

#include <algorithm>
#include <exception>
#include <string>

namespace quendal {

void RevisionCopias::pedir(const std::vector<CopiaGuardada>& copias, QObject* contexto,
                           Aviso aviso) {
    avisos_.emplace_back(contexto, std::move(aviso));
    // Using `receptor_` as the connection's context ends the connection when this object goes, so
    // the lambda's `this` is never used after that.
    QObject::connect(contexto, &QObject::destroyed, &receptor_, [this, contexto] {
        std::erase_if(avisos_, [contexto](const auto& a) { return a.first == contexto; });
    });
    for (const CopiaGuardada& c : copias)
        if (c.por_revisar() && !pendiente(c.ruta))
            cola_.push_back(c);
    siguiente();
}

bool RevisionCopias::pendiente(const std::filesystem::path& ruta) const {
    return (en_curso_ && en_curso_->ruta == ruta) ||
           std::ranges::any_of(cola_, [&](const CopiaGuardada& c) { return c.ruta == ruta; });
}

void RevisionCopias::revisar_ya(const std::filesystem::path& ruta) {
    if (en_curso_ && en_curso_->ruta == ruta) {
        hilo_.terminar();
        return;
    }
    const auto en_cola =
        std::ranges::find_if(cola_, [&](const CopiaGuardada& c) { return c.ruta == ruta; });
    if (en_cola == cola_.end())
        return;
    CopiaGuardada c = std::move(*en_cola);
    cola_.erase(en_cola);
    informar(revisar_listada(std::move(c)));
}

void RevisionCopias::siguiente() {
    if (en_curso_ || cola_.empty())
        return;
    en_curso_ = std::move(cola_.front());
    cola_.pop_front();
    hilo_.iniciar(
        [this, c = *en_curso_] {
            try {
                del_hilo_ = revisar_listada(c);
            } catch (const std::exception& e) {
                // revisar_listada reports what it finds; this is only a guard.
                del_hilo_ = c;
                del_hilo_.estado = ESTADO_FALLIDA;
                del_hilo_.detalle = std::string("No se pudo verificar la copia. ") + e.what();
                del_hilo_.falta_revisar = CopiaGuardada::Falta::nada;
            }
        },
        [this] {
            // `en_curso_` is cleared before reporting, so `pendiente` is already false for this
            // path inside each `aviso`.
            en_curso_.reset();
            informar(del_hilo_);
            siguiente();
        });
}

void RevisionCopias::informar(const CopiaGuardada& c) {
    // A page may go while its rows are updated: each one is called on a copy.
    const auto avisos = avisos_;
    // Iterating `avisos_` directly would break when the `destroyed` handler erases from it during
    // a call.
    for (const auto& [contexto, aviso] : avisos)
        aviso(c);
}

} // namespace quendal

#pragma once
// The checks of the copies that the page of copies lists unchecked, made off
// the window's thread so that the page shows at once.
#include "copias/copias.h"
#include "piezas_ui/aviso_copia.h"

#include <QObject>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace quendal {

// One copy at a time on a worker thread (HiloAvisado, with its own SQLite
// connection); each result reaches, on the window's thread, every page that
// asked while it lives. Lives as long as the window: its end waits for the
// copy being checked and drops the rest (they are checked at the next
// opening, their records being still unwritten).
class RevisionCopias {
public:
    using Aviso = std::function<void(const CopiaGuardada&)>;

    RevisionCopias() = default;
    RevisionCopias(const RevisionCopias&) = delete;
    RevisionCopias& operator=(const RevisionCopias&) = delete;

    // Queues the copies of `copias` that need a check and are not queued
    // yet; `aviso` gets every result from now on until `contexto` goes.
    void pedir(const std::vector<CopiaGuardada>& copias, QObject* contexto, Aviso aviso);
    // Queued or being checked.
    bool pendiente(const std::filesystem::path& ruta) const;
    // Checks `ruta` before any other: waits for it when it is being checked,
    // checks it here when it is queued; reports it before returning.
    void revisar_ya(const std::filesystem::path& ruta);

private:
    void siguiente();
    void informar(const CopiaGuardada& c);

    std::deque<CopiaGuardada> cola_;
    std::optional<CopiaGuardada> en_curso_;
    CopiaGuardada del_hilo_; // written by the thread before it ends
    std::vector<std::pair<QObject*, Aviso>> avisos_;
    QObject receptor_; // forgets the pages that go
    HiloAvisado hilo_; // last: goes first, once the thread ended
};

} // namespace quendal

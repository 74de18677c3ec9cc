#pragma once
// The panel's reads. Each serving thread keeps one connection to the hotel
// file with its statements prepared once, instead of opening a connection
// (and reading the schema) for every query. The connection has the system's
// settings (foreign keys, 15 s busy wait) and holds no transaction between
// pages, so it sees what the desktop has committed.
#include "finanzas/registros_reserva.h"
#include "hotel_service/reserva.h"
#include "operaciones/registros_estadia.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace quendal {

// One stay's page data, read in one transaction.
struct ReservaPanel {
    ReservaMovil reserva;
    BalanceReserva balance;
    std::vector<CargoExtra> cargos;
    // The rate table's quote kept when it was booked, if any.
    std::optional<CotizacionAcordada> cotizacion;
};

class LecturaPanel {
public:
    explicit LecturaPanel(const std::filesystem::path& ruta);
    ~LecturaPanel();
    LecturaPanel(const LecturaPanel&) = delete;
    LecturaPanel& operator=(const LecturaPanel&) = delete;

    const std::filesystem::path& ruta() const { return ruta_; }
    sqlite3* nativo() const;

    // The live stays as `Operaciones::reservas_movil` lists them (at most 200).
    std::vector<ReservaMovil> reservas_movil();
    // The list page as `dibujar` draws the listed stays. The drawing is kept
    // and drawn again only when another connection has committed to the file
    // since (the connection asks SQLite in the same read transaction).
    using DibujoLista = std::function<std::string(const std::vector<ReservaMovil>&)>;
    const std::string& lista(const DibujoLista& dibujar);
    // Stay `id` with its balance and active charges, only when it is one of
    // the stays `reservas_movil` lists.
    std::optional<ReservaPanel> reserva(std::int64_t id);

private:
    struct Estado;
    std::filesystem::path ruta_;
    std::unique_ptr<Estado> estado_;
    std::optional<std::int64_t> version_lista_;
    std::string lista_;
};

// The calling thread's reader of the current hotel file (opened on first use,
// opened again when the program's folder changes; closed when the thread ends).
LecturaPanel& lectura_panel();

} // namespace quendal

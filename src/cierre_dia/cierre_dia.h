#pragma once
// End of day: no-shows marked at the desk or from the checklist, the day's
// checklist ("Cierre del día") with its "Revisado" marks, and the day sheet
// ("Parte diario").
//
// Stateless functions: each opens its own connection and runs as one block;
// the `_tx` ones join the caller's block.
#include "database/conexion.h"
#include "seguridad/usuario.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

// --- No-show -------------------------------------------------------------------

// Where a no-show was marked; stored as "MOSTRADOR" or "CIERRE_DIA".
enum class OrigenNoShow { mostrador, cierre_dia };
std::string_view codigo_origen(OrigenNoShow origen);

// Marks a RESERVADA stay whose arrival day has come (today or earlier) as
// NO-SHOW and audits who did it, when and from where. Its payments stay
// recorded (in its account and in the boxes); the room is free at once.
// Permission `reservas_no_show`; refusals are Spanish sentences.
void marcar_no_show(std::int64_t reserva_id, const std::optional<Usuario>& actor,
                    OrigenNoShow origen = OrigenNoShow::mostrador);

// "Marcar todas como no-show": every RESERVADA stay arriving today or earlier,
// in one block, audited with the origin "CIERRE_DIA". Returns their ids.
std::vector<std::int64_t> marcar_no_shows_vencidos(const std::optional<Usuario>& actor);

// One audited no-show with its stay's room and holder.
struct NoShowAuditado {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::optional<std::int64_t> usuario_id;
    std::string usuario; // the user's name as it was then
    std::string fecha_hora;
    std::string origen; // "MOSTRADOR" or "CIERRE_DIA"
    std::string habitacion;
    std::string nombre;
    std::string apellido;

    bool operator==(const NoShowAuditado&) const = default;
};

// The audited no-shows marked on `fecha` (stored date), oldest first; every
// day's (at most 1000, newest first) when `fecha` is empty.
std::vector<NoShowAuditado> auditoria_no_show(const std::string& fecha = "");

// --- The day's checklist -------------------------------------------------------

enum class ItemCierre {
    llegadas_vencidas,  // arrivals of today and earlier still RESERVADA
    salidas_pendientes, // departures of today and earlier still CHECK-IN
    saldos,             // stays checked out today, or in the house, with a balance
    turnos_cajas,       // open shifts, and earlier boxes still open
    habitaciones,       // rooms pending revision; rooms occupied with no single live stay
    facturas,           // invoice requests still pending for stays that left
    copia,              // the last checked backup is older than 24 hours
};
inline constexpr std::array<ItemCierre, 7> ITEMS_CIERRE = {ItemCierre::llegadas_vencidas,
                                                           ItemCierre::salidas_pendientes,
                                                           ItemCierre::saldos,
                                                           ItemCierre::turnos_cajas,
                                                           ItemCierre::habitaciones,
                                                           ItemCierre::facturas,
                                                           ItemCierre::copia};
// The code stored with a "Revisado" mark ("llegadas_vencidas", ...).
std::string_view codigo_item(ItemCierre item);
// The Spanish title shown for the item.
std::string_view titulo_item(ItemCierre item);

// listo: nothing open; revisado: open rows, marked "Revisado" today while no
// more rows than then; abierto: open rows needing an action or a mark.
enum class EstadoItem { listo, revisado, abierto };
std::string_view texto_estado(EstadoItem estado); // "Listo", "Revisado", "Pendiente"

// One open row with what its action needs (the ids that apply are set).
struct FilaCierre {
    std::optional<std::int64_t> reserva_id;
    std::optional<std::int64_t> habitacion_id;
    std::optional<std::int64_t> turno_id;
    std::optional<std::int64_t> caja_id;
    std::optional<std::int64_t> solicitud_id;
    std::string habitacion; // room number, when the row has a room
    std::string texto;      // the row as the page and the day sheet show it
    std::int64_t saldo_centavos = 0;

    bool operator==(const FilaCierre&) const = default;
};

// The latest "Revisado" mark of an item today.
struct RevisionItem {
    std::string usuario;
    std::string revisado_en;
    std::int64_t cantidad = 0; // open rows when it was marked

    bool operator==(const RevisionItem&) const = default;
};

struct ItemLista {
    ItemCierre item = ItemCierre::llegadas_vencidas;
    std::string titulo;
    std::vector<FilaCierre> filas;
    std::int64_t cantidad = 0; // filas.size()
    EstadoItem estado = EstadoItem::listo;
    std::optional<RevisionItem> revision;
};

struct ListaCierreDia {
    std::string fecha;            // today, stored form
    std::string calculada_en;     // the moment it was read
    std::vector<ItemLista> items; // in ITEMS_CIERRE order

    const ItemLista& item(ItemCierre i) const;
    // No item is abierto.
    bool sin_pendientes() const;
};

// Today's checklist, read in one block (plus the backups folder's records).
ListaCierreDia lista_cierre_dia();
// The same inside the caller's block, with today `hoy` and the moment `ahora`.
ListaCierreDia _lista_cierre_dia_tx(const ClosingConnection& con, const std::string& hoy,
                                    const std::string& ahora);

// Stores today's "Revisado" mark of `item` with who and when, and the number
// of rows open then. Permission `caja_ver` (the checklist hangs from the
// cash page).
void marcar_revisado(ItemCierre item, const std::optional<Usuario>& actor);

// --- The day sheet ---------------------------------------------------------------

// cierres/{yyyy-mm}/parte_{fecha}.pdf: the sheet written when the box of
// `fecha` is closed.
std::filesystem::path ruta_parte_diario(const std::string& fecha);

// Draws the day sheet of `fecha` from what the caller's block sees now into
// `destino`: the checklist's state with its "Revisado" marks, the day's
// arrivals, departures and guests in the house with rooms and balances,
// tomorrow's arrivals, rooms out of service or pending revision, and the
// day's figures.
void _dibujar_parte_diario_tx(const ClosingConnection& con, const std::string& fecha,
                              const std::filesystem::path& destino);

// "Imprimir parte": today's sheet as it stands now, written to
// cierres/{yyyy-mm}/parte_{fecha}_{HH-MM-SS}.pdf (never over the closing's
// sheet). Returns its path.
std::filesystem::path imprimir_parte_diario();

} // namespace quendal

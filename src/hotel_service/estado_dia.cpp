// The state of each room today, the day's summary and the room's coming stays.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"
#include "utils/fechas.h"

#include <map>
#include <set>

namespace quendal {

namespace {

// Arrivals up to this many days ahead are near.
constexpr std::int64_t DIAS_RESERVA_CERCANA = 3;

// Finds the reservation now in CHECK-IN for the room; when more than one qualifies, the latest
// checkin_real wins and ties go to the highest id. The stay has no days left to wait, so
// dias_faltan stays empty. If no row matches, the room has no current stay and the result is
// nullopt.
std::optional<DatosEstadoHabitacion> estadia_en_curso(const ClosingConnection& con,
                                                      std::int64_t habitacion_id) {
    const auto fila = con.consultar_uno(
        std::string("SELECT r.id, t.nombre, t.apellido, r.fecha_entrada, r.fecha_salida"
                    " FROM reservas r") +
            sql_hotel::JOIN_TITULAR +
            " WHERE r.habitacion_id = ? AND r.estado = 'CHECK-IN'"
            " ORDER BY r.checkin_real DESC, r.id DESC LIMIT 1",
        {habitacion_id});
    if (!fila)
        return std::nullopt;
    return DatosEstadoHabitacion{fila->entero("id"),          fila->texto("nombre"),
                                 fila->texto("apellido"),     fila->texto("fecha_entrada"),
                                 fila->texto("fecha_salida"), std::nullopt};
}

// Turns days until arrival into a state code. 0 gives RESERVADA_HOY, 1 to 3 give RESERVA_CERCANA
// and 4 or more give RESERVADA_FUTURA. For example, 3 is near and 4 is future. The only caller
// takes the value from _proxima_tx, which picks arrivals from today on.
std::string_view codigo_reservada(std::int64_t dias_faltan) {
    if (dias_faltan == 0)
        return estado_dia::RESERVADA_HOY;
    if (dias_faltan <= DIAS_RESERVA_CERCANA)
        return estado_dia::RESERVA_CERCANA;
    return estado_dia::RESERVADA_FUTURA;
}

// The rules of the day, first match wins: revision or out of service today,
// a stay in the room, its next arrival, else free.
EstadoHabitacion componer_estado(bool pendiente, std::optional<DatosEstadoHabitacion> estadia,
                                 const std::optional<ProximaReserva>& proxima) {
    // Revision or out of service beats everything else, even a guest in the room. Such a room
    // shows PENDIENTE_REVISION and carries no data.
    if (pendiente)
        return {std::string(estado_dia::PENDIENTE_REVISION), std::nullopt};
    if (estadia)
        return {std::string(estado_dia::OCUPADA), std::move(estadia)};
    // The reservation's data is copied into the state together with dias_faltan, which selects the
    // RESERVADA_* code. cantidad_personas is not carried over.
    if (proxima)
        return {std::string(codigo_reservada(proxima->dias_faltan)),
                DatosEstadoHabitacion{proxima->id, proxima->nombre, proxima->apellido,
                                      proxima->fecha_entrada, proxima->fecha_salida,
                                      proxima->dias_faltan}};
    return {std::string(estado_dia::DISPONIBLE), std::nullopt};
}

// Gathers each row's habitacion_id into a set. Duplicate rooms collapse, so callers can test
// membership with count.
std::set<std::int64_t> ids_de(const std::vector<Fila>& filas) {
    std::set<std::int64_t> r;
    for (const auto& f : filas)
        r.insert(f.entero("habitacion_id"));
    return r;
}

} // namespace

// The room's earliest RESERVADA arrival on or after `hoy`, with the lowest id winning a tie. The
// dates are compared as text, so `hoy` must use the same format as fecha_entrada. Stays whose
// arrival has already passed without a check-in are not picked.
std::optional<ProximaReserva> HotelService::_proxima_tx(const ClosingConnection& con,
                                                        std::int64_t habitacion_id,
                                                        const std::string& hoy) {
    const auto fila = con.consultar_uno(
        std::string("SELECT r.id, r.fecha_entrada, r.fecha_salida, r.cantidad_personas,"
                    " t.nombre, t.apellido FROM reservas r") +
            sql_hotel::JOIN_TITULAR +
            " WHERE r.habitacion_id = ? AND r.estado = 'RESERVADA' AND r.fecha_entrada >= ?"
            " ORDER BY r.fecha_entrada, r.id LIMIT 1",
        {habitacion_id, hoy});
    if (!fila)
        return std::nullopt;
    ProximaReserva p = filas_hotel::proxima_reserva(*fila);
    // dias_faltan is whatever dias_entre gives from `hoy` to the arrival; codigo_reservada later
    // turns it into a code.
    p.dias_faltan = dias_entre(hoy, p.fecha_entrada);
    return p;
}

// Checks revision first, then out of service for the single day `hoy` (both ends are today).
// Either one returns at once, so the stay and arrival queries never run.
EstadoHabitacion HotelService::_estado_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                          const std::string& hoy) {
    if (_pendiente_revision_tx(con, habitacion_id) ||
        _fuera_servicio_tx(con, habitacion_id, hoy, hoy))
        return componer_estado(true, std::nullopt, std::nullopt);
    return componer_estado(false, estadia_en_curso(con, habitacion_id),
                           _proxima_tx(con, habitacion_id, hoy));
}

// `hoy` is read once, before the block, so every query in it works with the same day.
EstadoHabitacion HotelService::estado_habitacion_hoy(std::int64_t habitacion_id) const {
    const std::string hoy = hoy_db();
    return bloque_lectura(
        [&](ClosingConnection& con) { return _estado_tx(con, habitacion_id, hoy); });
}

// Builds the whole map in one block. Three set-based queries collect the pending rooms, the
// current stays and the next arrivals, and the active-room list gives the rooms. Each room then
// goes through componer_estado, so every room follows the same rules as _estado_tx without
// per-room queries.
std::vector<HabitacionHoy> HotelService::_mapa_tx(const ClosingConnection& con,
                                                  const std::string& hoy) {
    // A room is pending when it has an active revision record or an active out-of-service period
    // covering `hoy`. A period whose fecha_hasta is NULL or empty has no end. ?1 binds the one
    // `hoy` twice.
    const auto pendientes = ids_de(con.consultar(
        "SELECT habitacion_id FROM revision_habitaciones WHERE activo = 1"
        " UNION SELECT habitacion_id FROM fuera_servicio WHERE activo = 1 AND fecha_desde <= ?1"
        " AND (fecha_hasta IS NULL OR fecha_hasta = '' OR fecha_hasta >= ?1)",
        {hoy}));
    // The stay of each room (latest check-in first) and each room's next
    // arrival: the first row per room counts.
    std::map<std::int64_t, DatosEstadoHabitacion> estadias;
    // try_emplace keeps the first row for each room. Rows are sorted by room, then latest
    // check-in, then highest id, so the kept stay is the same one estadia_en_curso picks.
    for (const auto& f : con.consultar(
             std::string("SELECT r.habitacion_id, r.id, t.nombre, t.apellido, r.fecha_entrada,"
                         " r.fecha_salida FROM reservas r") +
             sql_hotel::JOIN_TITULAR +
             " WHERE r.estado = 'CHECK-IN'"
             " ORDER BY r.habitacion_id, r.checkin_real DESC, r.id DESC"))
        estadias.try_emplace(f.entero("habitacion_id"),
                             DatosEstadoHabitacion{f.entero("id"), f.texto("nombre"),
                                                   f.texto("apellido"), f.texto("fecha_entrada"),
                                                   f.texto("fecha_salida"), std::nullopt});
    // Each active room's next arrival, sought room by room in the state index.
    std::map<std::int64_t, ProximaReserva> proximas;
    // The correlated subquery gives each active room the same reservation _proxima_tx would pick.
    // Rooms with no such arrival drop out of the inner join and have no entry in proximas.
    for (const auto& f : con.consultar(
             std::string("SELECT h.id AS habitacion_id, r.id, r.fecha_entrada, r.fecha_salida,"
                         " r.cantidad_personas, t.nombre, t.apellido FROM habitaciones h"
                         " JOIN reservas r ON r.id = (SELECT p.id FROM reservas p"
                         "   WHERE p.habitacion_id = h.id AND p.estado = 'RESERVADA'"
                         "   AND p.fecha_entrada >= ? ORDER BY p.fecha_entrada, p.id LIMIT 1)") +
                 sql_hotel::JOIN_TITULAR + " WHERE h.activa = 1",
             {hoy})) {
        ProximaReserva p = filas_hotel::proxima_reserva(f);
        p.dias_faltan = dias_entre(hoy, p.fecha_entrada);
        proximas.emplace(f.entero("habitacion_id"), std::move(p));
    }
    std::vector<HabitacionHoy> mapa;
    // Only the rooms _activas_tx returns, in its order, appear in the map. Stays or arrivals in
    // other rooms are ignored.
    for (auto& h : _activas_tx(con, patron_busqueda(""))) {
        const auto estadia = estadias.find(h.id);
        const auto proxima = proximas.find(h.id);
        EstadoHabitacion estado = componer_estado(
            pendientes.count(h.id) > 0,
            estadia == estadias.end() ? std::nullopt : std::optional(estadia->second),
            proxima == proximas.end() ? std::nullopt : std::optional(proxima->second));
        mapa.push_back({std::move(h), std::move(estado)});
    }
    return mapa;
}

std::vector<HabitacionHoy> HotelService::habitaciones_hoy() const {
    const std::string hoy = hoy_db();
    return bloque_lectura([&](ClosingConnection& con) { return _mapa_tx(con, hoy); });
}

// disponibles counts DISPONIBLE plus the near and future arrivals, so a RESERVADA_HOY room counts
// only in total. Example: five rooms in OCUPADA, RESERVADA_HOY, RESERVA_CERCANA, DISPONIBLE and
// PENDIENTE_REVISION give total 5, disponibles 2, ocupadas 1, proximas 1 and pendientes_revision
// 1.
ResumenHoy HotelService::resumen_hoy() const {
    const std::string hoy = hoy_db();
    return bloque_lectura([&](ClosingConnection& con) {
        ResumenHoy r;
        for (const auto& h : _mapa_tx(con, hoy)) {
            const std::string& codigo = h.estado.codigo;
            ++r.total;
            if (codigo == estado_dia::DISPONIBLE || codigo == estado_dia::RESERVA_CERCANA ||
                codigo == estado_dia::RESERVADA_FUTURA)
                ++r.disponibles;
            if (codigo == estado_dia::OCUPADA)
                ++r.ocupadas;
            if (codigo == estado_dia::RESERVA_CERCANA)
                ++r.proximas;
            if (codigo == estado_dia::PENDIENTE_REVISION)
                ++r.pendientes_revision;
        }
        // Check-ins whose moment falls on today: a range on checkin_real, which
        // its index serves (the + keeps the planner off the state index).
        r.reservadas_hoy = con.consultar_uno("SELECT COUNT(*) AS n FROM reservas"
                                             " WHERE checkin_real >= ? AND checkin_real < ?"
                                             " AND +estado IN ('CHECK-IN', 'FINALIZADA')",
                                             {hoy, sumar_dias(hoy, 1)})
                               ->entero("n");
        // Both counts read reservas directly, with no filter on the room. They therefore include
        // rooms left out of the map, such as inactive ones.
        r.por_llegar_hoy = con.consultar_uno("SELECT COUNT(*) AS n FROM reservas"
                                             " WHERE estado = 'RESERVADA' AND fecha_entrada = ?",
                                             {hoy})
                               ->entero("n");
        return r;
    });
}

std::optional<ProximaReserva>
HotelService::proxima_reserva_habitacion(std::int64_t habitacion_id) const {
    const std::string hoy = hoy_db();
    return bloque_lectura(
        [&](ClosingConnection& con) { return _proxima_tx(con, habitacion_id, hoy); });
}

// Unlike _proxima_tx, this keeps RESERVADA stays whose departure is still ahead, even if their
// arrival has passed. `limite` caps the rows, earliest arrival first.
std::vector<ReservaPendiente>
HotelService::reservas_pendientes_habitacion(std::int64_t habitacion_id,
                                             std::int64_t limite) const {
    const std::string hoy = hoy_db();
    const std::string sql =
        std::string("SELECT r.id, r.fecha_entrada, r.fecha_salida, r.cantidad_personas,"
                    " r.estado, t.nombre, t.apellido, t.celular FROM reservas r") +
        sql_hotel::JOIN_TITULAR +
        " WHERE r.habitacion_id = ? AND r.estado = 'RESERVADA' AND r.fecha_salida >= ?"
        " ORDER BY r.fecha_entrada, r.id LIMIT ?";
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(con.consultar(sql, {habitacion_id, hoy, limite}),
                                  filas_hotel::reserva_pendiente);
    });
}

// Active rooms with an active revision record and a RESERVADA arrival today. DISTINCT merges rows
// that repeat the same room and holder, so a room keeps one row per distinct holder name.
std::vector<LlegadaPendienteRevision> HotelService::pendientes_revision_con_llegada_hoy() const {
    const std::string hoy = hoy_db();
    const std::string sql =
        std::string("SELECT DISTINCT h.id, h.numero, t.nombre, t.apellido FROM habitaciones h"
                    " JOIN reservas r ON r.habitacion_id = h.id") +
        sql_hotel::JOIN_TITULAR +
        " WHERE h.activa = 1 AND r.estado = 'RESERVADA' AND r.fecha_entrada = ?"
        " AND EXISTS (SELECT 1 FROM revision_habitaciones v WHERE v.habitacion_id = h.id"
        " AND v.activo = 1) ORDER BY h.numero";
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(con.consultar(sql, {hoy}), filas_hotel::llegada_pendiente);
    });
}

} // namespace quendal

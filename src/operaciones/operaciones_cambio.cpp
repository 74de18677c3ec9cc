/*
 * Moves a live stay to another room and lists which rooms could take it. Both rest on one test,
 * rechazo_destino, which checks the target room in a fixed order: that it exists and has the
 * capacity, that it is not the current room, that it has no overlapping booking, that it is not
 * out of service, and, when the stay occupies a room today, that it is not pending review.
 * cambiar_habitacion reloads the stay, refuses on the first failed check, repoints the reservation
 * and records the move with the trimmed reason, all in one bloque. destinos_cambio runs the same
 * test read-only over every other active room, and historial_cambios reads the recorded moves back
 * with both room numbers.
 */
#include "database/database.h"
#include "hotel_service/sql_hotel.h"
#include "operaciones/estadia_viva.h"
#include "operaciones/operaciones.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <algorithm>

namespace quendal {

namespace {

// The days still to be spent, from `desde` to `hasta` (end excluded).
struct Periodo {
    std::string desde;
    std::string hasta;
};

// Why a room cannot take a stay: in a few words for a list, and the sentence
// that refuses the change.
struct DestinoRechazado {
    std::string breve;
    std::string mensaje;
};

// A checked-in stay counts from today, or from its entry if that is later; a reserved stay counts
// from its entry. The end is never before today. Dates are compared as strings, so this relies on
// the stored format sorting in date order.
Periodo periodo_restante(const Fila& reserva) {
    const std::string hoy = hoy_db();
    const std::string entrada = reserva.texto("fecha_entrada");
    Periodo p;
    p.desde = reserva.texto("estado") == "CHECK-IN" ? std::max(hoy, entrada) : entrada;
    p.hasta = std::max(reserva.texto("fecha_salida"), hoy);
    // Example: a checked-in guest past departure, with today on day 10 and salida on day 8, gives
    // desde 10 and hasta 10; the range is empty, so hasta becomes day 11 and the overlap queries
    // still cover one night.
    if (p.desde >= p.hasta)
        p.hasta = sumar_dias(p.desde, 1);
    return p;
}

bool existe(const ClosingConnection& con, std::string_view sql, Parametros parametros) {
    return con.consultar_uno(sql, parametros).has_value();
}

constexpr const char* SQL_RESERVA =
    "SELECT id, habitacion_id, estado, fecha_entrada, fecha_salida, cantidad_personas "
    "FROM reservas WHERE id = ?";

// Why room `nueva` (active rooms only; nothing when it is missing or
// inactive) cannot take the rest of the live stay `reserva`, in the order
// the change tests it; nothing when it can.
std::optional<DestinoRechazado> rechazo_destino(const ClosingConnection& con, const Fila& reserva,
                                                const std::optional<Fila>& nueva) {
    // An empty `nueva` means the caller's query found no active room with that id; it shares the
    // capacity case's message.
    if (!nueva)
        return DestinoRechazado{"inactiva",
                                "La nueva habitación no existe o tiene capacidad insuficiente."};
    const std::int64_t capacidad = nueva->entero("capacidad");
    // Equal capacity is accepted; only a room smaller than the party is refused.
    if (capacidad < reserva.entero("cantidad_personas"))
        return DestinoRechazado{"capacidad " + std::to_string(capacidad),
                                "La nueva habitación no existe o tiene capacidad insuficiente."};
    const std::int64_t nueva_id = nueva->entero("id");
    // destinos_cambio already drops the current room in SQL, so this case is only reached from
    // cambiar_habitacion.
    if (reserva.entero("habitacion_id") == nueva_id)
        return DestinoRechazado{"habitación actual", "Seleccione una habitación diferente."};
    const Periodo p = periodo_restante(reserva);
    // Another live booking overlaps when its half-open range [fecha_entrada, fecha_salida) meets
    // [desde, hasta). The stay itself is excluded by id, and a departure on the same day as an
    // arrival does not overlap.
    if (existe(con,
               "SELECT 1 FROM reservas WHERE habitacion_id = ? AND id <> ? "
               "AND estado IN ('RESERVADA', 'CHECK-IN') AND fecha_entrada < ? AND fecha_salida > ?",
               {nueva_id, reserva.entero("id"), p.hasta, p.desde}))
        return DestinoRechazado{"ocupada", "La habitación nueva tiene una reserva superpuesta."};
    // A null or empty fecha_hasta means the block has no end; fecha_hasta is compared with >=, so
    // a block ending on the first remaining day still refuses the room.
    if (existe(con,
               "SELECT 1 FROM fuera_servicio WHERE habitacion_id = ? AND activo = 1 "
               "AND fecha_desde < ? AND (fecha_hasta IS NULL OR fecha_hasta = '' "
               "OR fecha_hasta >= ?)",
               {nueva_id, p.hasta, p.desde}))
        return DestinoRechazado{"fuera de servicio",
                                "La habitación nueva está fuera de servicio durante esas fechas."};
    // The review flag only matters when the guest would sleep in the new room tonight: already
    // checked in, or a stay whose remaining period starts today.
    const bool ocupa_hoy = reserva.texto("estado") == "CHECK-IN" || p.desde == hoy_db();
    if (ocupa_hoy &&
        existe(con, "SELECT 1 FROM revision_habitaciones WHERE habitacion_id = ? AND activo = 1",
               {nueva_id}))
        return DestinoRechazado{"pendiente de revisión",
                                "La habitación nueva está pendiente de revisión."};
    return std::nullopt;
}

// The live stay, or the refusal.
Fila reserva_viva(const ClosingConnection& con, std::int64_t reserva_id) {
    // A missing id and a stay that es_estadia_viva rejects both give the same refusal.
    auto reserva = con.consultar_uno(SQL_RESERVA, {reserva_id});
    if (!reserva || !es_estadia_viva(reserva->texto("estado")))
        throw ErrorValidacion("La reserva no se encuentra activa.");
    return std::move(*reserva);
}

} // namespace

std::int64_t Operaciones::cambiar_habitacion(std::int64_t reserva_id, std::int64_t nueva_id,
                                             const std::string& motivo) const {
    // The reason is trimmed and checked before any block opens, so a blank reason never reaches
    // the database.
    const std::string razon = recortar(motivo);
    if (razon.empty())
        throw ErrorValidacion("Debe indicar el motivo del cambio.");
    return bloque([&](ClosingConnection& con) {
        const Fila reserva = reserva_viva(con, reserva_id);
        const auto nueva = con.consultar_uno(
            "SELECT id, capacidad FROM habitaciones WHERE id = ? AND activa = 1", {nueva_id});
        if (const auto rechazo = rechazo_destino(con, reserva, nueva))
            throw ErrorValidacion(rechazo->mensaje);
        // The previous room is read before the update so that the history row and the return value
        // both carry it.
        const std::int64_t anterior = reserva.entero("habitacion_id");
        con.ejecutar("UPDATE reservas SET habitacion_id = ? WHERE id = ?", {nueva_id, reserva_id});
        con.insertar("INSERT INTO cambios_habitacion (reserva_id, habitacion_anterior_id, "
                     "habitacion_nueva_id, fecha_hora, motivo) VALUES (?, ?, ?, ?, ?)",
                     {reserva_id, anterior, nueva_id, ahora(), razon});
        return anterior;
    });
}

std::vector<DestinoCambio> Operaciones::destinos_cambio(std::int64_t reserva_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        const Fila reserva = reserva_viva(con, reserva_id);
        std::vector<DestinoCambio> r;
        // The current room is filtered out here, and every remaining room runs the full
        // rechazo_destino, which can mean up to three extra queries per room.
        for (const Fila& h :
             con.consultar(std::string("SELECT h.id, h.numero, h.piso, h.capacidad FROM "
                                       "habitaciones h WHERE h.activa = 1 AND h.id <> ?") +
                               sql_hotel::ORDEN_HABITACIONES,
                           {reserva.entero("habitacion_id")})) {
            const auto rechazo = rechazo_destino(con, reserva, h);
            // A room is offered as available when there is no refusal; its short reason is empty
            // in that case.
            r.push_back({h.entero("id"), h.texto("numero"), h.texto("piso"), h.entero("capacidad"),
                         !rechazo, rechazo ? rechazo->breve : std::string()});
        }
        return r;
    });
}

std::vector<CambioHabitacion> Operaciones::historial_cambios(std::int64_t reserva_id) const {
    const auto filas = bloque_lectura([&](ClosingConnection& con) {
        // Inner joins drop any move whose old or new room no longer exists in habitaciones;
        // ordering by c.id gives the moves in the order they were recorded.
        return con.consultar(
            "SELECT c.*, ha.numero AS anterior, hn.numero AS nueva FROM cambios_habitacion c "
            "JOIN habitaciones ha ON ha.id = c.habitacion_anterior_id "
            "JOIN habitaciones hn ON hn.id = c.habitacion_nueva_id "
            "WHERE c.reserva_id = ? ORDER BY c.id",
            {reserva_id});
    });
    std::vector<CambioHabitacion> r;
    for (const auto& f : filas)
        r.push_back({f.entero("id"), f.entero("reserva_id"), f.entero("habitacion_anterior_id"),
                     f.entero("habitacion_nueva_id"), f.texto("fecha_hora"), f.texto("motivo"),
                     f.texto("anterior"), f.texto("nueva")});
    return r;
}

} // namespace quendal

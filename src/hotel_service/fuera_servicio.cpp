// Out-of-service periods: a room blocked between two dates, or without end.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

namespace {

// A period without end reaches this day in the overlap tests.
constexpr const char* SIN_FIN = "9999-12-31";

// The base query for active periods with the room's number and floor. It ends in a WHERE clause,
// so callers append " AND ..." conditions or an ORDER BY.
constexpr const char* SQL_PERIODOS =
    "SELECT f.*, h.numero, h.piso FROM fuera_servicio f"
    " JOIN habitaciones h ON h.id = f.habitacion_id WHERE f.activo = 1";

} // namespace

// The motivo is trimmed and must not be empty. Inside the write block the checks run in order:
// occupied room, an active period overlapping the range, then a reservation overlapping it. The
// first one that fails throws and nothing is inserted.
void HotelService::poner_fuera_servicio(std::int64_t habitacion_id, const std::string& fecha_desde,
                                        const std::string& fecha_hasta, const std::string& motivo,
                                        const std::string& observaciones) const {
    const std::string m = recortar(motivo);
    if (m.empty())
        throw ErrorValidacion("Debe indicar el motivo.");
    // For the overlap checks an open period reaches SIN_FIN, so it collides with anything from
    // fecha_desde on. The row itself still stores NULL as its end.
    const std::string hasta = fecha_hasta.empty() ? std::string(SIN_FIN) : fecha_hasta;
    bloque([&](ClosingConnection& con) {
        if (_ocupada_tx(con, habitacion_id))
            throw ErrorValidacion("La habitación está ocupada. No puede ponerse fuera de servicio "
                                  "hasta realizar el check-out.");
        if (_fuera_servicio_tx(con, habitacion_id, fecha_desde, hasta))
            throw ErrorValidacion(
                "La habitación ya se encuentra marcada fuera de servicio dentro de ese período.");
        if (_superposicion_tx(con, habitacion_id, fecha_desde, hasta, std::nullopt))
            throw ErrorValidacion("La habitación tiene una reserva dentro de ese período. "
                                  "Reubique o cancele la reserva antes de bloquearla.");
        con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta, motivo,"
                     " observaciones, activo, creado_en) VALUES (?, ?, ?, ?, ?, 1, ?)",
                     {habitacion_id, fecha_desde,
                      fecha_hasta.empty() ? Valor() : Valor(fecha_hasta), m,
                      recortar(observaciones), ahora_db()});
    });
}

// Only activo and cerrado_en change; fecha_desde and fecha_hasta are kept. Every active period of
// the room is closed, including one that has not begun yet.
void HotelService::_terminar_fuera_servicio_tx(ClosingConnection& con, std::int64_t habitacion_id,
                                               const std::string& ahora) {
    // Ended today, not erased: the days already out of service stay so in
    // the figures of their months; a period not begun yet keeps none.
    con.ejecutar("UPDATE fuera_servicio SET activo = 0, cerrado_en = ?"
                 " WHERE habitacion_id = ? AND activo = 1",
                 {ahora, habitacion_id});
}

// Revision records stay as they are. habilitar_revision is the call that clears them as well.
void HotelService::habilitar_habitacion(std::int64_t habitacion_id) const {
    bloque([&](ClosingConnection& con) {
        _terminar_fuera_servicio_tx(con, habitacion_id, ahora_db());
    });
}

// The active period covering today, where a NULL or empty end means it is still open. When several
// cover today, the latest start wins, and ties go to the highest id.
std::optional<FueraServicio>
HotelService::detalle_fuera_servicio_actual(std::int64_t habitacion_id) const {
    const std::string hoy = hoy_db();
    return bloque_lectura([&](ClosingConnection& con) -> std::optional<FueraServicio> {
        const auto fila = con.consultar_uno(
            std::string(SQL_PERIODOS) +
                " AND f.habitacion_id = ? AND f.fecha_desde <= ?"
                " AND (f.fecha_hasta IS NULL OR f.fecha_hasta = '' OR f.fecha_hasta >= ?)"
                " ORDER BY f.fecha_desde DESC, f.id DESC LIMIT 1",
            {habitacion_id, hoy, hoy});
        if (!fila)
            return std::nullopt;
        return filas_hotel::fuera_servicio(*fila);
    });
}

// Every active period is listed whatever its dates, so past and future ones appear too, latest
// start first.
std::vector<FueraServicio> HotelService::listar_fuera_servicio() const {
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(
            con.consultar(std::string(SQL_PERIODOS) + " ORDER BY f.fecha_desde DESC, f.id DESC"),
            filas_hotel::fuera_servicio);
    });
}

} // namespace quendal

// Availability: out-of-service periods, revision records, overlaps and free rooms.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"
#include "utils/fechas.h"

namespace quendal {

namespace {

// An excluded id of 0 excludes nothing.
std::optional<std::int64_t> excluida(std::optional<std::int64_t> id) {
    // Both SQL uses test this value with IS NULL, so turning 0 into no value makes the id filter
    // pass every row.
    if (id && *id == 0)
        return std::nullopt;
    return id;
}

} // namespace

// Both ends are included on both sides: a period from day 5 to day 8 blocks a test of day 8 to 8
// but not one starting on day 9. Only active periods count, and a null or empty end means
// open-ended.
bool HotelService::_fuera_servicio_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                      const std::string& entrada, const std::string& salida) {
    return con
        .consultar_uno("SELECT 1 FROM fuera_servicio WHERE habitacion_id = ? AND activo = 1"
                       " AND fecha_desde <= ?"
                       " AND (fecha_hasta IS NULL OR fecha_hasta = '' OR fecha_hasta >= ?)"
                       " LIMIT 1",
                       {habitacion_id, salida, entrada})
        .has_value();
}

// Any active revision record of the room is enough.
bool HotelService::_pendiente_revision_tx(const ClosingConnection& con,
                                          std::int64_t habitacion_id) {
    return con
        .consultar_uno("SELECT 1 FROM revision_habitaciones WHERE habitacion_id = ?"
                       " AND activo = 1 LIMIT 1",
                       {habitacion_id})
        .has_value();
}

// Ranges are half-open: an existing stay from day 10 to 14 and a new one from 14 to 16 do not
// overlap, since 14 > 14 fails, so back-to-back stays are allowed. Only RESERVADA and CHECK-IN
// stays count.
bool HotelService::_superposicion_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                     const std::string& fecha_entrada,
                                     const std::string& fecha_salida,
                                     std::optional<std::int64_t> excluir_reserva_id) {
    const auto excluir = excluida(excluir_reserva_id);
    // The excluded id is bound twice because the SQL names it in both the IS NULL test and the
    // comparison.
    return con
        .consultar_uno("SELECT 1 FROM reservas WHERE habitacion_id = ?"
                       " AND estado IN ('RESERVADA', 'CHECK-IN')"
                       " AND fecha_entrada < ? AND fecha_salida > ?"
                       " AND (? IS NULL OR id <> ?) LIMIT 1",
                       {habitacion_id, fecha_salida, fecha_entrada, excluir, excluir})
        .has_value();
}

bool HotelService::esta_fuera_servicio(std::int64_t habitacion_id,
                                       const std::optional<std::string>& entrada,
                                       const std::optional<std::string>& salida) const {
    // No arrival means today, and no departure means the arrival day, giving a one-day test.
    const std::string desde = entrada.value_or(hoy_db());
    const std::string hasta = salida.value_or(desde);
    return bloque_lectura([&](ClosingConnection& con) {
        return _fuera_servicio_tx(con, habitacion_id, desde, hasta);
    });
}

bool HotelService::esta_pendiente_revision(std::int64_t habitacion_id) const {
    return bloque_lectura(
        [&](ClosingConnection& con) { return _pendiente_revision_tx(con, habitacion_id); });
}

bool HotelService::hay_superposicion(std::int64_t habitacion_id, const std::string& fecha_entrada,
                                     const std::string& fecha_salida,
                                     std::optional<std::int64_t> excluir_reserva_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        return _superposicion_tx(con, habitacion_id, fecha_entrada, fecha_salida,
                                 excluir_reserva_id);
    });
}

// The room must be active, hold the party size, and be free of overlapping live stays and active
// out-of-service periods by the same bounds as the single-room tests.
std::vector<Habitacion> HotelService::habitaciones_disponibles(
    const std::string& fecha_entrada, const std::string& fecha_salida,
    std::int64_t cantidad_personas, std::optional<std::int64_t> excluir_reserva_id) const {
    const auto excluir = excluida(excluir_reserva_id);
    // The revision exclusion applies only to arrivals today; rooms in revision are still offered
    // for later dates.
    const bool llega_hoy = fecha_entrada == hoy_db();
    // One query with the same four exclusions as the single-room tests.
    const std::string sql =
        std::string("SELECT h.* FROM habitaciones h WHERE h.activa = 1 AND h.capacidad >= ?1"
                    " AND NOT EXISTS (SELECT 1 FROM reservas r WHERE r.habitacion_id = h.id"
                    "   AND r.estado IN ('RESERVADA', 'CHECK-IN')"
                    "   AND r.fecha_entrada < ?3 AND r.fecha_salida > ?2"
                    "   AND (?4 IS NULL OR r.id <> ?4))"
                    " AND NOT EXISTS (SELECT 1 FROM fuera_servicio f WHERE f.habitacion_id = h.id"
                    "   AND f.activo = 1 AND f.fecha_desde <= ?3"
                    "   AND (f.fecha_hasta IS NULL OR f.fecha_hasta = '' OR f.fecha_hasta >= ?2))"
                    " AND NOT (?5 AND EXISTS (SELECT 1 FROM revision_habitaciones v"
                    "   WHERE v.habitacion_id = h.id AND v.activo = 1))") +
        sql_hotel::ORDEN_HABITACIONES;
    return bloque_lectura([&](ClosingConnection& con) {
        // Numbered placeholders: ?1 capacity, ?2 arrival, ?3 departure, ?4 excluded id (used
        // twice), ?5 the today flag. Rooms come in ORDEN_HABITACIONES order.
        return filas_hotel::todas(con.consultar(sql, {cantidad_personas, fecha_entrada,
                                                      fecha_salida, excluir, llega_hoy}),
                                  filas_hotel::habitacion);
    });
}

} // namespace quendal

// The state of each room today, the day's summary and the room's coming stays.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"
#include "utils/fechas.h"

namespace quendal {

namespace {

// Arrivals up to this many days ahead are near.
constexpr std::int64_t DIAS_RESERVA_CERCANA = 3;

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

std::string_view codigo_reservada(std::int64_t dias_faltan) {
    if (dias_faltan == 0)
        return estado_dia::RESERVADA_HOY;
    if (dias_faltan <= DIAS_RESERVA_CERCANA)
        return estado_dia::RESERVA_CERCANA;
    return estado_dia::RESERVADA_FUTURA;
}

} // namespace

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
    p.dias_faltan = dias_entre(hoy, p.fecha_entrada);
    return p;
}

EstadoHabitacion HotelService::_estado_tx(const ClosingConnection& con, std::int64_t habitacion_id,
                                          const std::string& hoy) {
    if (_pendiente_revision_tx(con, habitacion_id) ||
        _fuera_servicio_tx(con, habitacion_id, hoy, hoy))
        return {std::string(estado_dia::PENDIENTE_REVISION), std::nullopt};
    if (auto estadia = estadia_en_curso(con, habitacion_id))
        return {std::string(estado_dia::OCUPADA), std::move(estadia)};
    if (const auto p = _proxima_tx(con, habitacion_id, hoy))
        return {std::string(codigo_reservada(p->dias_faltan)),
                DatosEstadoHabitacion{p->id, p->nombre, p->apellido, p->fecha_entrada,
                                      p->fecha_salida, p->dias_faltan}};
    return {std::string(estado_dia::DISPONIBLE), std::nullopt};
}

EstadoHabitacion HotelService::estado_habitacion_hoy(std::int64_t habitacion_id) const {
    const std::string hoy = hoy_db();
    return bloque_lectura(
        [&](ClosingConnection& con) { return _estado_tx(con, habitacion_id, hoy); });
}

ResumenHoy HotelService::resumen_hoy() const {
    const std::string hoy = hoy_db();
    return bloque_lectura([&](ClosingConnection& con) {
        ResumenHoy r;
        for (const auto& fila : con.consultar("SELECT id FROM habitaciones WHERE activa = 1")) {
            const std::string codigo = _estado_tx(con, fila.entero("id"), hoy).codigo;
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
        r.reservadas_hoy = con.consultar_uno("SELECT COUNT(*) AS n FROM reservas"
                                             " WHERE substr(checkin_real, 1, 10) = ?"
                                             " AND estado IN ('CHECK-IN', 'FINALIZADA')",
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

// Reservations: changing, listing, reading and the no-show.
#include "database/database.h"
#include "database/textos_busqueda.h"
#include "hotel_service/cotizacion_reserva.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/plan_busqueda.h"
#include "hotel_service/sql_hotel.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

// Runs the same room checks as `crear_reserva`, then requires the reservation to exist and be
// RESERVADA or CHECK-IN. The room checks come first, so a missing room is reported before a
// missing reservation.
void HotelService::actualizar_reserva(std::int64_t reserva_id, std::int64_t habitacion_id,
                                      const std::string& fecha_entrada,
                                      const std::string& fecha_salida,
                                      std::int64_t cantidad_personas,
                                      const std::string& observaciones,
                                      const std::optional<CotizacionAcordada>& cotizacion) const {
    const std::string hoy = hoy_db();
    bloque([&](ClosingConnection& con) {
        const auto habitacion = _habitacion_tx(con, habitacion_id);
        if (!habitacion)
            throw ErrorValidacion("La habitación no existe.");
        if (cantidad_personas > habitacion->capacidad)
            throw ErrorValidacion("La cantidad de personas supera la capacidad de la habitación.");
        // Passing `reserva_id` keeps the reservation from overlapping with its own current dates.
        if (_superposicion_tx(con, habitacion_id, fecha_entrada, fecha_salida, reserva_id))
            throw ErrorValidacion("Las nuevas fechas se superponen con otra reserva/estadía.");
        if (_fuera_servicio_tx(con, habitacion_id, fecha_entrada, fecha_salida))
            throw ErrorValidacion("La habitación no se encuentra disponible en esas fechas.");
        if (fecha_entrada == hoy && _pendiente_revision_tx(con, habitacion_id))
            throw ErrorValidacion(
                "La habitación está pendiente de revisión y no puede recibir un check-in hoy.");
        const auto estado =
            con.consultar_uno("SELECT estado FROM reservas WHERE id = ?", {reserva_id});
        if (!estado)
            throw ErrorValidacion("Reserva inexistente.");
        const std::string e = estado->texto("estado");
        if (e != estado_reserva::RESERVADA && e != estado_reserva::CHECK_IN)
            throw ErrorValidacion("No se puede editar una reserva cerrada/cancelada.");
        // Only the room, dates, party size and notes change. The state, the holder, the companions
        // and `total_centavos` keep their stored values.
        con.ejecutar("UPDATE reservas SET habitacion_id = ?, fecha_entrada = ?, fecha_salida = ?,"
                     " cantidad_personas = ?, observaciones = ? WHERE id = ?",
                     {habitacion_id, fecha_entrada, fecha_salida, cantidad_personas,
                      recortar(observaciones), reserva_id});
        // Without a quote, the quote already stored for the reservation is left as it was.
        if (cotizacion)
            _guardar_cotizacion_tx(con, reserva_id, *cotizacion);
    });
}

// Takes one of two paths. Open reservations are filtered directly against their search rows. When
// closed ones are included, the matching ids come from the ordered index search and are then read
// back with their room and holder.
std::vector<ReservaListada> HotelService::listar_reservas(bool incluir_cerradas,
                                                          std::string_view termino) const {
    const std::string columnas =
        std::string("SELECT r.*, h.numero AS habitacion, h.piso, t.nombre, t.apellido, t.dni,"
                    " t.celular FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id") +
        sql_hotel::JOIN_TITULAR;
    // The 500 here matches the `limite` given to `ids_en_orden`. That id list may run past 500
    // with the last day's other matches, and this LIMIT cuts the result back to 500.
    const std::string orden = " ORDER BY r.fecha_entrada DESC, h.numero LIMIT 500";
    return bloque_busqueda([&](ClosingConnection& con) {
        const std::string patron = patron_busqueda(termino);
        std::vector<Fila> filas;
        // Through the LEFT JOIN, a reservation without a search row still shows when the pattern
        // is `%%`, the no-term case. Any real term fails `LIKE` against its NULL columns, so that
        // reservation is dropped.
        if (!incluir_cerradas) {
            // The stays to come and in the house are few: each is compared.
            filas = con.consultar(columnas +
                                      " LEFT JOIN reservas_busqueda b ON b.id = r.id"
                                      " WHERE r.estado IN ('RESERVADA', 'CHECK-IN')"
                                      " AND (?1 = '%%' OR b.personas LIKE ?1"
                                      " OR b.habitacion LIKE ?1)" +
                                      orden,
                                  {patron});
        } else {
            // The ids travel as one JSON array parameter. `IN` keeps no order, so `orden` sorts
            // them again: ids [7,3] come back ordered by entry date and room number, not as 7 then
            // 3.
            filas =
                con.consultar(columnas + " WHERE r.id IN (SELECT value FROM json_each(?))" + orden,
                              {ids_json(ids_en_orden(con, termino, INDICE_LISTA, 500))});
        }
        return filas_hotel::todas(filas, filas_hotel::reserva_listada);
    });
}

// Returns no value when the reservation is missing. Because both joins are inner, a missing room
// or holder row also gives no value.
std::optional<ReservaDetalle> HotelService::obtener_reserva(std::int64_t reserva_id) const {
    const std::string sql =
        std::string("SELECT r.*, h.numero AS habitacion, h.piso, h.capacidad, h.tipo, t.nombre,"
                    " t.apellido, t.dni, t.celular, t.email FROM reservas r"
                    " JOIN habitaciones h ON h.id = r.habitacion_id") +
        sql_hotel::JOIN_TITULAR + " WHERE r.id = ?";
    return bloque_lectura([&](ClosingConnection& con) -> std::optional<ReservaDetalle> {
        const auto fila = con.consultar_uno(sql, {reserva_id});
        if (!fila)
            return std::nullopt;
        return filas_hotel::reserva_detalle(*fila);
    });
}

// The holder comes first through `es_titular DESC`, then the companions by surname and name.
std::vector<HuespedReserva> HotelService::huespedes_de_reserva(std::int64_t reserva_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(
            con.consultar("SELECT g.*, rh.es_titular FROM reserva_huespedes rh"
                          " JOIN huespedes g ON g.id = rh.huesped_id WHERE rh.reserva_id = ?"
                          " ORDER BY rh.es_titular DESC, g.apellido, g.nombre",
                          {reserva_id}),
            filas_hotel::huesped_reserva);
    });
}

// Returns true only when exactly one row changed, meaning the reservation exists and was
// RESERVADA. A reservation in CHECK-IN, already NO-SHOW or absent gives false without an error.
bool HotelService::_marcar_no_show_tx(ClosingConnection& con, std::int64_t reserva_id) {
    return con.ejecutar(
               "UPDATE reservas SET estado = 'NO-SHOW' WHERE id = ? AND estado = 'RESERVADA'",
               {reserva_id}) == 1;
}

// The result is dropped, so marking a reservation that isn't RESERVADA quietly changes nothing.
void HotelService::marcar_no_show(std::int64_t reserva_id) const {
    bloque([&](ClosingConnection& con) { _marcar_no_show_tx(con, reserva_id); });
}

} // namespace quendal

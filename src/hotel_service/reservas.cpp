// Reservations: changing, listing, reading and the no-show.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

void HotelService::actualizar_reserva(std::int64_t reserva_id, std::int64_t habitacion_id,
                                      const std::string& fecha_entrada,
                                      const std::string& fecha_salida,
                                      std::int64_t cantidad_personas,
                                      const std::string& observaciones) const {
    const std::string hoy = hoy_db();
    bloque([&](ClosingConnection& con) {
        const auto habitacion = _habitacion_tx(con, habitacion_id);
        if (!habitacion)
            throw ErrorValidacion("La habitación no existe.");
        if (cantidad_personas > habitacion->capacidad)
            throw ErrorValidacion("La cantidad de personas supera la capacidad de la habitación.");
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
        con.ejecutar("UPDATE reservas SET habitacion_id = ?, fecha_entrada = ?, fecha_salida = ?,"
                     " cantidad_personas = ?, observaciones = ? WHERE id = ?",
                     {habitacion_id, fecha_entrada, fecha_salida, cantidad_personas,
                      recortar(observaciones), reserva_id});
    });
}

std::vector<ReservaListada> HotelService::listar_reservas(bool incluir_cerradas,
                                                          std::string_view termino) const {
    const std::string patron = patron_busqueda(termino);
    const std::string columnas =
        "SELECT r.*, h.numero AS habitacion, h.piso, t.nombre, t.apellido, t.dni, t.celular";
    const std::string vivas = incluir_cerradas ? "" : " AND r.estado IN ('RESERVADA', 'CHECK-IN')";
    const std::string orden = " ORDER BY r.fecha_entrada DESC, h.numero LIMIT 500";
    std::string sql;
    if (busqueda_indexable(termino)) {
        // The first 500 matches from the holder and room indexes alone (both
        // cover what the order needs), then their rows.
        const std::string rama = " SELECT r.id, r.fecha_entrada, h.numero FROM reservas r"
                                 " JOIN habitaciones h ON h.id = r.habitacion_id WHERE ";
        sql = "WITH coinciden AS MATERIALIZED (" + rama + "r.titular_id IN (" +
              sql_hotel::HUESPEDES_COINCIDENTES + ")" + vivas + " UNION" + rama +
              "r.habitacion_id IN (" + sql_hotel::HABITACIONES_COINCIDENTES + ")" + vivas +
              " ORDER BY 2 DESC, 3 LIMIT 500) " + columnas +
              " FROM coinciden c CROSS JOIN reservas r ON r.id = c.id"
              " JOIN habitaciones h ON h.id = r.habitacion_id" +
              sql_hotel::JOIN_TITULAR + orden;
    } else {
        // Short terms match most rows: read latest first (the live-only list
        // through the state index, the full one through the arrival index)
        // and stop at the limit.
        sql = columnas + " FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id" +
              sql_hotel::JOIN_TITULAR +
              " LEFT JOIN huespedes_busqueda b ON b.id = t.id"
              " WHERE (?1 = '%%' OR b.personas LIKE ?1 OR r.habitacion_id IN (" +
              sql_hotel::HABITACIONES_COINCIDENTES + "))" + vivas + orden;
    }
    const bool indexable = busqueda_indexable(termino);
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(indexable ? con.consultar(sql, {patron, frase_busqueda(termino)})
                                            : con.consultar(sql, {patron}),
                                  filas_hotel::reserva_listada);
    });
}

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

void HotelService::marcar_no_show(std::int64_t reserva_id) const {
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE reservas SET estado = 'NO-SHOW' WHERE id = ? AND estado = 'RESERVADA'",
                     {reserva_id});
    });
}

} // namespace quendal

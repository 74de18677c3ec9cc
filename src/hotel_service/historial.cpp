// The history of finished, cancelled and no-show stays.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"

namespace quendal {

std::vector<ReservaHistorial> HotelService::historial(std::string_view termino) const {
    const std::string patron = patron_busqueda(termino);
    const std::string columnas =
        "SELECT r.*, h.numero AS habitacion, h.piso, t.nombre, t.apellido, t.dni, t.celular,"
        " t.email";
    // By the check-out moment when there is one, else the departure date; as
    // texts, so on one day a check-out moment sorts after a bare date.
    const std::string orden =
        " ORDER BY COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) DESC, r.id DESC"
        " LIMIT 1000";
    std::string sql;
    if (busqueda_indexable(termino)) {
        // From the few matching holders and rooms to their reservations.
        sql = "WITH coinciden AS MATERIALIZED (SELECT id FROM reservas WHERE titular_id IN (" +
              std::string(sql_hotel::HUESPEDES_COINCIDENTES_CON_EMAIL) +
              ") UNION SELECT id FROM reservas WHERE habitacion_id IN (" +
              sql_hotel::HABITACIONES_COINCIDENTES + ")) " + columnas +
              " FROM coinciden c CROSS JOIN reservas r ON r.id = c.id"
              " JOIN habitaciones h ON h.id = r.habitacion_id" +
              sql_hotel::JOIN_TITULAR +
              " WHERE r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW')" + orden;
    } else {
        // Short terms match most rows: the order's expression is indexed, so
        // the newest stays are read first and the scan stops at the limit
        // (the + keeps the planner off the state index).
        sql = columnas + " FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id" +
              sql_hotel::JOIN_TITULAR +
              " LEFT JOIN huespedes_busqueda b ON b.id = t.id"
              " WHERE +r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW')"
              " AND (?1 = '%%' OR b.personas LIKE ?1 OR b.email LIKE ?1"
              " OR plegar(h.numero) LIKE ?1)" +
              orden;
    }
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(con.consultar(sql, {patron}), filas_hotel::reserva_historial);
    });
}

} // namespace quendal

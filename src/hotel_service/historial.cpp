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
    const std::string cerradas = " AND r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW')";
    std::string sql;
    if (busqueda_indexable(termino)) {
        // The first 1000 matches (the holder index covers the order), then
        // their rows.
        const std::string rama = " SELECT r.id, COALESCE(NULLIF(r.checkout_real, ''),"
                                 " r.fecha_salida) AS cierre FROM reservas r WHERE ";
        sql = "WITH coinciden AS MATERIALIZED (" + rama + "r.titular_id IN (" +
              sql_hotel::HUESPEDES_COINCIDENTES_CON_EMAIL + ")" + cerradas + " UNION" + rama +
              "r.habitacion_id IN (" + sql_hotel::HABITACIONES_COINCIDENTES + ")" + cerradas +
              " ORDER BY 2 DESC, 1 DESC LIMIT 1000) " + columnas +
              " FROM coinciden c CROSS JOIN reservas r ON r.id = c.id"
              " JOIN habitaciones h ON h.id = r.habitacion_id" +
              sql_hotel::JOIN_TITULAR + orden;
    } else {
        // Short terms match most rows: the order's expression is indexed, so
        // the newest stays are read first and the scan stops at the limit
        // (the + keeps the planner off the state index).
        sql = columnas + " FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id" +
              sql_hotel::JOIN_TITULAR +
              " LEFT JOIN huespedes_busqueda b ON b.id = t.id"
              " WHERE +r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW')"
              " AND (?1 = '%%' OR b.personas LIKE ?1 OR b.email LIKE ?1"
              " OR r.habitacion_id IN (" +
              sql_hotel::HABITACIONES_COINCIDENTES + "))" + orden;
    }
    const bool indexable = busqueda_indexable(termino);
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(indexable ? con.consultar(sql, {patron, frase_busqueda(termino)})
                                            : con.consultar(sql, {patron}),
                                  filas_hotel::reserva_historial);
    });
}

} // namespace quendal

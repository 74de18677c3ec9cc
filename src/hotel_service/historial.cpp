// The history of finished, cancelled and no-show stays.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"

namespace quendal {

std::vector<ReservaHistorial> HotelService::historial(std::string_view termino) const {
    const std::string patron = patron_busqueda(termino);
    // By the check-out moment when there is one, else the departure date; as
    // texts, so on one day a check-out moment sorts after a bare date. The
    // order's expression is indexed, so the newest stays are read first and
    // the scan stops at the limit (the + keeps the planner off the state index).
    const std::string sql =
        std::string("SELECT r.*, h.numero AS habitacion, h.piso, t.nombre, t.apellido, t.dni,"
                    " t.celular, t.email FROM reservas r"
                    " JOIN habitaciones h ON h.id = r.habitacion_id") +
        sql_hotel::JOIN_TITULAR +
        " WHERE +r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW')"
        " AND (t.nombre LIKE ?1 OR t.apellido LIKE ?1 OR t.dni LIKE ?1 OR t.celular LIKE ?1"
        " OR t.email LIKE ?1 OR h.numero LIKE ?1)"
        " ORDER BY COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) DESC, r.id DESC"
        " LIMIT 1000";
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(con.consultar(sql, {patron}), filas_hotel::reserva_historial);
    });
}

} // namespace quendal

// The history of finished, cancelled and no-show stays.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/plan_busqueda.h"
#include "hotel_service/sql_hotel.h"

namespace quendal {

std::vector<ReservaHistorial> HotelService::historial(std::string_view termino) const {
    const std::string columnas =
        std::string("SELECT r.*, h.numero AS habitacion, h.piso, t.nombre, t.apellido, t.dni,"
                    " t.celular, t.email FROM reservas r"
                    " JOIN habitaciones h ON h.id = r.habitacion_id") +
        sql_hotel::JOIN_TITULAR;
    // By the check-out moment when there is one, else the departure date; as
    // texts, so on one day a check-out moment sorts after a bare date.
    const std::string orden =
        " ORDER BY COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) DESC, r.id DESC"
        " LIMIT 1000";
    return bloque_lectura([&](ClosingConnection& con) {
        std::vector<Fila> filas;
        if (const auto ids = buscar_en_orden(con, termino, INDICE_HISTORIAL, 1000)) {
            filas =
                con.consultar(columnas + " WHERE r.id IN (SELECT value FROM json_each(?))" + orden,
                              {ids_json(*ids)});
        } else {
            // No term, or one that most rows hold: the search rows read
            // newest first fill the list within their first rows.
            filas = con.consultar(
                "WITH coinciden AS MATERIALIZED (SELECT id FROM reservas_busqueda"
                " WHERE cerrada = 1 AND (?1 = '%%' OR personas LIKE ?1 OR email LIKE ?1"
                " OR habitacion LIKE ?1) ORDER BY cierre DESC, id DESC LIMIT 1000) " +
                    columnas + " WHERE r.id IN (SELECT id FROM coinciden)" + orden,
                {patron_busqueda(termino)});
        }
        return filas_hotel::todas(filas, filas_hotel::reserva_historial);
    });
}

} // namespace quendal

// The history of finished, cancelled and no-show stays.
#include "database/database.h"
#include "database/textos_busqueda.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/plan_busqueda.h"
#include "hotel_service/sql_hotel.h"

namespace quendal {

std::vector<ReservaHistorial> HotelService::historial(std::string_view termino) const {
    // The chosen stays (distinct ids, from the search's index) are looked up
    // one by one from their list: no temporary index of the list is built.
    const std::string columnas =
        std::string("SELECT ") + sql_hotel::COLUMNAS_RESERVA +
        ", h.numero AS habitacion, h.piso, t.nombre, t.apellido, t.dni,"
        " t.celular, t.email FROM json_each(?) e JOIN reservas r ON r.id = e.value"
        " JOIN habitaciones h ON h.id = r.habitacion_id" +
        sql_hotel::JOIN_TITULAR;
    // By the check-out moment when there is one, else the departure date; as
    // texts, so on one day a check-out moment sorts after a bare date.
    const std::string orden =
        " ORDER BY COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) DESC, r.id DESC"
        " LIMIT 1000";
    return bloque_busqueda([&](ClosingConnection& con) {
        const auto ids = ids_en_orden(con, termino, INDICE_HISTORIAL, 1000);
        const auto filas = con.consultar(columnas + orden, {ids_json(ids)});
        return filas_hotel::todas(filas, filas_hotel::reserva_historial);
    });
}

} // namespace quendal

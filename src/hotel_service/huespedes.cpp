// Guests: recording, changing and the search of the people in the hotel.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

namespace {

// Each guest's counted stay: in CHECK-IN first, else the earliest arrival,
// then the lower reservation id. A group is listed when any of its persons,
// or its room number, matches.
constexpr const char* SQL_BUSCAR_HUESPEDES = R"SQL(
WITH vivas AS (
    SELECT r.id, r.estado, r.fecha_entrada, r.habitacion_id FROM reservas r
    WHERE r.estado = 'CHECK-IN'
    UNION ALL
    SELECT r.id, r.estado, r.fecha_entrada, r.habitacion_id FROM reservas r
    WHERE r.estado = 'RESERVADA' AND r.fecha_salida > ?1
),
contadas AS (
    SELECT rh.huesped_id, rh.reserva_id, rh.es_titular, v.estado, v.fecha_entrada,
           v.habitacion_id, 1 AS prioridad,
           min((v.estado <> 'CHECK-IN') || v.fecha_entrada || substr('000000000000' || v.id, -12))
               AS primera
    FROM vivas v
    JOIN reserva_huespedes rh ON rh.reserva_id = v.id
    GROUP BY rh.huesped_id
),
coincidentes AS (
    SELECT rh.reserva_id
    FROM reserva_huespedes rh
    JOIN huespedes_busqueda p ON p.id = rh.huesped_id
    WHERE rh.reserva_id IN (SELECT reserva_id FROM contadas)
      AND (p.personas LIKE ?2 OR p.email LIKE ?2)
    UNION
    SELECT b.id FROM reservas_busqueda b
    WHERE b.id IN (SELECT reserva_id FROM contadas) AND b.habitacion LIKE ?2
),
elegidas AS (
    SELECT c.*, h.numero, h.piso, n.apellido, n.nombre
    FROM contadas c
    JOIN habitaciones h ON h.id = c.habitacion_id
    JOIN huespedes n ON n.id = c.huesped_id
    WHERE ?2 = '%%' OR c.reserva_id IN (SELECT reserva_id FROM coincidentes)
    ORDER BY CASE WHEN c.estado = 'CHECK-IN' THEN 0 ELSE 1 END,
             h.piso COLLATE NOCASE, h.numero COLLATE NOCASE, c.fecha_entrada, c.reserva_id,
             c.es_titular DESC, n.apellido COLLATE NOCASE, n.nombre COLLATE NOCASE
    LIMIT 500
)
SELECT g.*, e.reserva_id, e.estado AS estado_reserva, e.fecha_entrada,
       e.numero AS numero_habitacion, e.piso AS piso_habitacion, e.es_titular, e.prioridad,
       CASE WHEN e.estado = 'CHECK-IN' THEN e.numero END AS habitacion_actual,
       CASE WHEN e.estado = 'RESERVADA' THEN e.fecha_entrada END AS proxima_llegada,
       CASE WHEN e.estado = 'RESERVADA' THEN e.numero END AS proxima_habitacion
FROM elegidas e
JOIN huespedes g ON g.id = e.huesped_id
ORDER BY CASE WHEN e.estado = 'CHECK-IN' THEN 0 ELSE 1 END,
         e.piso COLLATE NOCASE, e.numero COLLATE NOCASE, e.fecha_entrada, e.reserva_id,
         e.es_titular DESC, e.apellido COLLATE NOCASE, e.nombre COLLATE NOCASE
LIMIT 500
)SQL";

} // namespace

std::int64_t HotelService::_insertar_huesped_tx(ClosingConnection& con, const DatosHuesped& d) {
    return con.insertar("INSERT INTO huespedes (nombre, apellido, dni, celular, email,"
                        " observaciones, creado_en) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {recortar(d.nombre), recortar(d.apellido), recortar(d.dni),
                         recortar(d.celular), recortar(d.email), recortar(d.observaciones),
                         ahora_db()});
}

std::int64_t HotelService::crear_huesped(const std::string& nombre, const std::string& apellido,
                                         const std::string& dni, const std::string& celular,
                                         const std::string& email,
                                         const std::string& observaciones) const {
    if (recortar(nombre).empty() || recortar(apellido).empty())
        throw ErrorValidacion("Nombre y apellido son obligatorios.");
    const DatosHuesped datos{nombre, apellido, dni, celular, email, observaciones};
    return bloque([&](ClosingConnection& con) { return _insertar_huesped_tx(con, datos); });
}

void HotelService::actualizar_huesped(std::int64_t huesped_id, const std::string& nombre,
                                      const std::string& apellido, const std::string& dni,
                                      const std::string& celular, const std::string& email,
                                      const std::string& observaciones) const {
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE huespedes SET nombre = ?, apellido = ?, dni = ?, celular = ?,"
                     " email = ?, observaciones = ? WHERE id = ?",
                     {recortar(nombre), recortar(apellido), recortar(dni), recortar(celular),
                      recortar(email), recortar(observaciones), huesped_id});
    });
}

std::vector<HuespedBuscado> HotelService::buscar_huespedes(std::string_view termino) const {
    const std::string patron = patron_busqueda(termino);
    const std::string hoy = hoy_db();
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(con.consultar(SQL_BUSCAR_HUESPEDES, {hoy, patron}),
                                  filas_hotel::huesped_buscado);
    });
}

} // namespace quendal

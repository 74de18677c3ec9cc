// Rooms: listing, reading, saving and removing.
#include "database/database.h"
#include "database/historia_habitaciones.h"
#include "database/textos_busqueda.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "hotel_service/sql_hotel.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <charconv>

namespace quendal {

namespace {

// The capacity typed by the user, with the refusals of a room form.
std::int64_t leer_capacidad(const std::string& texto) {
    // The text is trimmed and must be digits only, so an empty text, a sign, spaces inside or a
    // decimal point are all refused. "007" reads as 7. A value too large for int64 makes
    // from_chars fail with an error code and is refused the same way.
    const std::string t = recortar(texto);
    const bool solo_digitos = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    std::int64_t valor = 0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // A number too large to hold is no number of persons either.
    if (!solo_digitos || ec != std::errc() || fin != t.data() + t.size())
        throw ErrorValidacion("La capacidad de personas debe contener solamente números.");
    // "0" or "000" passes the digit check but gives zero, which is not a valid capacity.
    if (valor == 0)
        throw ErrorValidacion("La capacidad de personas debe ser mayor a cero.");
    return valor;
}

} // namespace

// With the LEFT JOIN, a room lacking a habitaciones_busqueda row is listed only when the pattern
// is '%%', which skips every LIKE test. With any other pattern its b.* columns are NULL and no
// LIKE matches.
std::vector<Habitacion> HotelService::_activas_tx(const ClosingConnection& con,
                                                  const std::string& patron) {
    const auto filas = con.consultar(
        std::string("SELECT h.* FROM habitaciones h"
                    " LEFT JOIN habitaciones_busqueda b ON b.id = h.id WHERE h.activa = 1"
                    " AND (?1 = '%%' OR b.numero LIKE ?1 OR b.piso LIKE ?1 OR b.tipo LIKE ?1"
                    " OR b.observaciones LIKE ?1)") +
            sql_hotel::ORDEN_HABITACIONES,
        {patron});
    return filas_hotel::todas(filas, filas_hotel::habitacion);
}

std::vector<Habitacion> HotelService::listar_habitaciones(std::string_view termino) const {
    const std::string patron = patron_busqueda(termino);
    return bloque_busqueda([&](ClosingConnection& con) { return _activas_tx(con, patron); });
}

// Reads the room whether it is active or not; an unknown id gives nullopt.
std::optional<Habitacion> HotelService::_habitacion_tx(const ClosingConnection& con,
                                                       std::int64_t habitacion_id) {
    const auto fila = con.consultar_uno("SELECT * FROM habitaciones WHERE id = ?", {habitacion_id});
    if (!fila)
        return std::nullopt;
    return filas_hotel::habitacion(*fila);
}

std::optional<Habitacion> HotelService::obtener_habitacion(std::int64_t habitacion_id) const {
    return bloque_lectura(
        [&](ClosingConnection& con) { return _habitacion_tx(con, habitacion_id); });
}

bool HotelService::_ocupada_tx(const ClosingConnection& con, std::int64_t habitacion_id) {
    return con
        .consultar_uno("SELECT 1 FROM reservas WHERE habitacion_id = ? AND estado = 'CHECK-IN'"
                       " LIMIT 1",
                       {habitacion_id})
        .has_value();
}

// Any RESERVADA or CHECK-IN reservation counts, whatever its dates, including a RESERVADA whose
// dates have passed.
bool HotelService::_con_reserva_activa_tx(const ClosingConnection& con,
                                          std::int64_t habitacion_id) {
    return con
        .consultar_uno("SELECT 1 FROM reservas WHERE habitacion_id = ?"
                       " AND estado IN ('RESERVADA', 'CHECK-IN') LIMIT 1",
                       {habitacion_id})
        .has_value();
}

// A reservation in any state counts as history, a cancelled one included.
bool HotelService::_con_historial_tx(const ClosingConnection& con, std::int64_t habitacion_id) {
    return con
        .consultar_uno("SELECT 1 FROM reservas WHERE habitacion_id = ? LIMIT 1", {habitacion_id})
        .has_value();
}

bool HotelService::habitacion_con_historial(std::int64_t habitacion_id) const {
    return bloque_lectura(
        [&](ClosingConnection& con) { return _con_historial_tx(con, habitacion_id); });
}

bool HotelService::habitacion_ocupada(std::int64_t habitacion_id) const {
    return bloque_lectura([&](ClosingConnection& con) { return _ocupada_tx(con, habitacion_id); });
}

bool HotelService::habitacion_con_reserva_activa(std::int64_t habitacion_id) const {
    return bloque_lectura(
        [&](ClosingConnection& con) { return _con_reserva_activa_tx(con, habitacion_id); });
}

// The number is turned back into text so it goes through the same leer_capacidad checks. A
// negative value then fails on its '-' sign.
void HotelService::guardar_habitacion(const std::string& numero, const std::string& piso,
                                      const std::optional<std::string>& tipo,
                                      std::int64_t capacidad, const std::string& observaciones,
                                      std::optional<std::int64_t> habitacion_id) const {
    guardar_habitacion(numero, piso, tipo, std::to_string(capacidad), observaciones, habitacion_id);
}

void HotelService::guardar_habitacion(const std::string& numero, const std::string& piso,
                                      const std::optional<std::string>& tipo,
                                      const std::string& capacidad,
                                      const std::string& observaciones,
                                      std::optional<std::int64_t> habitacion_id) const {
    const std::string n = recortar(numero);
    const std::string p = recortar(piso);
    // A missing or empty tipo becomes "Estándar"; any other value is trimmed.
    const std::string t = (!tipo || tipo->empty()) ? std::string("Estándar") : recortar(*tipo);
    if (n.empty() || p.empty())
        throw ErrorValidacion("Número de habitación y piso son obligatorios.");
    const std::int64_t cap = leer_capacidad(capacidad);
    const std::string obs = recortar(observaciones);
    // A new room is inserted with precio 0 and activa 1. alta_habitacion_tx then runs in the same
    // block, with today's date and the new id.
    bloque([&](ClosingConnection& con) {
        if (!habitacion_id) {
            const std::int64_t id =
                con.insertar("INSERT INTO habitaciones (numero, piso, tipo, capacidad, precio,"
                             " activa, observaciones) VALUES (?, ?, ?, ?, 0, 1, ?)",
                             {n, p, t, cap, obs});
            alta_habitacion_tx(con, id, hoy_db());
            return;
        }
        // Only a guest in CHECK-IN blocks a change; future reservations do not. An unknown id
        // updates no row and raises no error.
        if (_ocupada_tx(con, *habitacion_id))
            throw ErrorValidacion("La habitación está ocupada. No se puede modificar mientras "
                                  "tenga un huésped alojado.");
        con.ejecutar("UPDATE habitaciones SET numero = ?, piso = ?, tipo = ?, capacidad = ?,"
                     " observaciones = ? WHERE id = ?",
                     {n, p, t, cap, obs, *habitacion_id});
    });
}

// The checks run in this order: occupied, active reservation, then history. Neither a guest inside
// nor a pending reservation ever loses its room. baja_habitacion_tx runs before the row is
// deactivated or deleted.
void HotelService::eliminar_habitacion(std::int64_t habitacion_id) const {
    bloque([&](ClosingConnection& con) {
        if (_ocupada_tx(con, habitacion_id))
            throw ErrorValidacion("La habitación está ocupada. No se puede eliminar ni "
                                  "desactivar mientras tenga un huésped alojado.");
        if (_con_reserva_activa_tx(con, habitacion_id))
            throw ErrorValidacion("La habitación tiene una reserva activa. Cancele o reasigne la "
                                  "reserva antes de eliminarla.");
        const bool con_historia = _con_historial_tx(con, habitacion_id);
        // The nights it was on the list stay in the figures of their months.
        baja_habitacion_tx(con, habitacion_id, hoy_db());
        if (con_historia)
            con.ejecutar("UPDATE habitaciones SET activa = 0 WHERE id = ?", {habitacion_id});
        else
            con.ejecutar("DELETE FROM habitaciones WHERE id = ?", {habitacion_id});
    });
}

} // namespace quendal

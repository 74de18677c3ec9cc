// Booking a stay with its deposit, and cancelling a booking.
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/cotizacion_reserva.h"
#include "hotel_service/hotel_service.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

namespace {

// Each call inserts one `reserva_huespedes` row, with `es_titular` stored as 1 for the holder and
// 0 for a companion.
void vincular_huesped(ClosingConnection& con, std::int64_t reserva_id, std::int64_t huesped_id,
                      bool titular) {
    con.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular)"
                 " VALUES (?, ?, ?)",
                 {reserva_id, huesped_id, titular ? 1 : 0});
}

} // namespace

// Validates and then writes the holder, the reservation, its quote, its companions and the deposit
// inside one `bloque`, and returns the new reservation's id. Any `ErrorValidacion` thrown here
// leaves nothing written.
std::int64_t HotelService::crear_reserva(
    std::int64_t habitacion_id, const DatosHuesped& titular, const std::string& fecha_entrada,
    const std::string& fecha_salida, std::int64_t cantidad_personas,
    const std::string& observaciones, const std::vector<DatosHuesped>& acompanantes,
    std::int64_t total_centavos, std::int64_t sena_centavos, const std::string& metodo_sena,
    const std::optional<CotizacionAcordada>& cotizacion) const {
    // `hoy` is compared as text with `fecha_entrada`, so the pending-revision check only applies
    // to a stay that begins on exactly today's date.
    const std::string hoy = hoy_db();
    // Checks and writes under one write lock, so that no other booking can
    // take the room in between.
    return bloque([&](ClosingConnection& con) {
        const auto habitacion = _habitacion_tx(con, habitacion_id);
        if (!habitacion)
            throw ErrorValidacion("La habitación no existe.");
        if (cantidad_personas > habitacion->capacidad)
            throw ErrorValidacion("La habitación admite " + std::to_string(habitacion->capacidad) +
                                  " persona(s) como máximo.");
        // `std::nullopt` excludes no reservation, because the new one is not stored yet.
        // `actualizar_reserva` passes its own id here instead.
        if (_superposicion_tx(con, habitacion_id, fecha_entrada, fecha_salida, std::nullopt))
            throw ErrorValidacion("La habitación ya tiene una reserva/estadía que se superpone.");
        if (_fuera_servicio_tx(con, habitacion_id, fecha_entrada, fecha_salida))
            throw ErrorValidacion(
                "La habitación no se encuentra disponible dentro del período indicado.");
        if (fecha_entrada == hoy && _pendiente_revision_tx(con, habitacion_id))
            throw ErrorValidacion(
                "La habitación está pendiente de revisión y no puede recibir un check-in hoy.");
        // The amounts are checked after the room checks. A deposit equal to the total passes, but
        // a total of 10000 with a deposit of 12000 is rejected.
        if (total_centavos < 0 || sena_centavos < 0 || sena_centavos > total_centavos)
            throw ErrorValidacion(
                "El total y la seña deben ser válidos, y la seña no puede superar el total.");

        // The holder is written first because the reservation row needs `titular_id`.
        const std::int64_t titular_id = _insertar_huesped_tx(con, titular);
        // `fecha_reserva` takes `ahora_db()`, the moment of booking, while `hoy` is only the date
        // used for the check-in rule.
        const std::int64_t reserva_id = con.insertar(
            "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
            " fecha_salida, cantidad_personas, estado, observaciones, total_centavos)"
            " VALUES (?, ?, ?, ?, ?, ?, 'RESERVADA', ?, ?)",
            {habitacion_id, titular_id, ahora_db(), fecha_entrada, fecha_salida, cantidad_personas,
             recortar(observaciones), total_centavos});
        if (cotizacion)
            _guardar_cotizacion_tx(con, reserva_id, *cotizacion);
        vincular_huesped(con, reserva_id, titular_id, true);
        // Each companion is copied by value, so the trimming does not touch the caller's vector. A
        // companion with both names blank is skipped, and a companion with only one name blank
        // gets a placeholder for it.
        for (DatosHuesped a : acompanantes) {
            a.nombre = recortar(a.nombre);
            a.apellido = recortar(a.apellido);
            if (a.nombre.empty() && a.apellido.empty())
                continue;
            if (a.nombre.empty())
                a.nombre = "Sin nombre";
            if (a.apellido.empty())
                a.apellido = "Sin apellido";
            vincular_huesped(con, reserva_id, _insertar_huesped_tx(con, a), false);
        }
        // The deposit is recorded in the same transaction. With a deposit of zero no payment is
        // written and `metodo_sena` goes unused.
        if (sena_centavos > 0)
            FinanzasService{}._pago_reserva_tx(con, reserva_id, sena_centavos, metodo_sena,
                                               "Seña al reservar");
        return reserva_id;
    });
}

// Cancelling goes entirely through the finance service with a refund of zero cents.
void HotelService::cancelar_reserva(std::int64_t reserva_id) const {
    FinanzasService{}.cancelar_con_devolucion(reserva_id, std::int64_t{0});
}

} // namespace quendal

/*
 * Declares one reader per record kind, each turning one row into that record, plus todas to apply
 * a reader to a whole result.
 */
#pragma once
// Turns result rows of the hotel queries into the service's records.
#include "database/fila.h"
#include "hotel_service/estado_habitacion.h"
#include "hotel_service/habitacion.h"
#include "hotel_service/huesped.h"
#include "hotel_service/reserva.h"
#include "hotel_service/revision.h"

#include <vector>

namespace quendal::filas_hotel {

Habitacion habitacion(const Fila& f);
Huesped huesped(const Fila& f);
HuespedReserva huesped_reserva(const Fila& f);
HuespedBuscado huesped_buscado(const Fila& f);
Reserva reserva(const Fila& f);
ReservaListada reserva_listada(const Fila& f);
ReservaHistorial reserva_historial(const Fila& f);
ReservaDetalle reserva_detalle(const Fila& f);
ProximaReserva proxima_reserva(const Fila& f);
ReservaPendiente reserva_pendiente(const Fila& f);
LlegadaPendienteRevision llegada_pendiente(const Fila& f);
RegistroPendiente registro_pendiente(const Fila& f);
PendienteListado pendiente_listado(const Fila& f);
FueraServicio fuera_servicio(const Fila& f);

// Reads every row with `leer`.
template <class F> auto todas(const std::vector<Fila>& filas, F leer) {
    // The element type is taken from leer's result. decltype does not evaluate filas.front(), so
    // an empty result is allowed and gives an empty vector.
    std::vector<decltype(leer(filas.front()))> r;
    r.reserve(filas.size());
    for (const auto& f : filas)
        r.push_back(leer(f));
    return r;
}

} // namespace quendal::filas_hotel

#pragma once
// Writing the quote a reservation keeps beside its agreed total.
#include "database/conexion.h"
#include "hotel_service/reserva.h"

#include <cstdint>

namespace quendal {

// Inside the caller's block: stores `c` as reservation `reserva_id`'s quote.
// A negative total is refused (ErrorValidacion).
void _guardar_cotizacion_tx(ClosingConnection& con, std::int64_t reserva_id,
                            const CotizacionAcordada& c);

} // namespace quendal

/*
 * Stores a reservation's agreed quote total and trimmed detail, refusing a negative total before
 * anything is written.
 */
#include "hotel_service/cotizacion_reserva.h"

#include "utils/errores.h"
#include "utils/texto.h"

namespace quendal {

void _guardar_cotizacion_tx(ClosingConnection& con, std::int64_t reserva_id,
                            const CotizacionAcordada& c) {
    // Zero is accepted; only a total below zero is refused.
    if (c.total_centavos < 0)
        throw ErrorValidacion("El total cotizado no puede ser negativo.");
    con.ejecutar("UPDATE reservas SET total_cotizado_centavos = ?, detalle_cotizacion = ? "
                 "WHERE id = ?",
                 {c.total_centavos, recortar(c.detalle), reserva_id});
}

} // namespace quendal

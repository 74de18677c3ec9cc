#pragma once
// Finance records read from result rows (internal to the finance unit).
#include "database/fila.h"
#include "finanzas/registros_caja.h"
#include "finanzas/registros_compras.h"
#include "finanzas/registros_reserva.h"

namespace quendal::filas {

Caja caja(const Fila& f);
Movimiento movimiento(const Fila& f);
PagoReserva pago_reserva(const Fila& f);
ReservaConSaldo reserva_con_saldo(const Fila& f);
Proveedor proveedor(const Fila& f);
Compra compra(const Fila& f);

} // namespace quendal::filas

#pragma once
// Records of the account of a stay.
#include <cstdint>
#include <string>

namespace quendal {

// What a transaction reads of a stay: its state, its total and its net paid.
struct BalanceTx {
    std::string estado;
    std::int64_t total_centavos = 0;
    std::int64_t pagado = 0;
};

// The balance of a stay as shown; `saldo` is never below 0.
struct BalanceReserva {
    std::int64_t total = 0;
    std::int64_t pagado = 0;
    std::int64_t saldo = 0;
    std::string estado;
};

// One payment or refund of a stay with the movement that carries it.
struct PagoReserva {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::int64_t movimiento_id = 0;
    std::string tipo; // PAGO or DEVOLUCION
    std::string concepto;
    std::int64_t importe_centavos = 0;
    std::string fecha_hora;
    std::string metodo;
    std::string mov_tipo; // INGRESO or EGRESO
};

// A stay that still owes money.
struct ReservaConSaldo {
    std::int64_t id = 0;
    std::string habitacion;
    std::string nombre;
    std::string apellido;
    std::string fecha_entrada;
    std::int64_t total_centavos = 0;
    std::int64_t neto = 0;
    std::int64_t saldo = 0;
};

} // namespace quendal

#pragma once
// The internal stay ticket: a narrow receipt-style page with the stay's data,
// its account and every payment and refund. Not a tax document.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quendal {

// One payment (`tipo` "PAGO") or refund (any other `tipo`) of the stay.
struct PagoTicket {
    std::string tipo;
    std::string fecha_hora;
    std::string metodo;
    std::int64_t importe_centavos = 0;
};

// What the ticket shows: the reservation with its room `numero` and holder,
// and the stay's balance (`total`, `pagado` net, `saldo`) in cents.
struct DatosTicket {
    std::int64_t reserva_id = 0;
    std::string numero;
    std::string nombre;
    std::string apellido;
    std::string dni;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::int64_t cantidad_personas = 0;
    std::int64_t total = 0;
    std::int64_t pagado = 0;
    std::int64_t saldo = 0;
    std::vector<PagoTicket> pagos;
};

// Draws the ticket into `destino`; `emitido` is the moment of issue as shown
// on it ("dd/mm/aaaa hh:mm").
void dibujar_ticket(const DatosTicket& datos, const std::string& emitido,
                    const std::filesystem::path& destino);

// tickets/{yyyy-mm-dd}/ticket_reserva_{id}_{hhmmss}_{microseconds}.pdf for
// the local time of `momento`.
std::filesystem::path ruta_ticket(std::int64_t reserva_id,
                                  std::chrono::system_clock::time_point momento);

// Writes a new ticket of the reservation and returns its path. Refuses
// "Reserva inexistente." before anything is written.
std::filesystem::path emitir_ticket(std::int64_t reserva_id);

} // namespace quendal

#pragma once
// The internal stay ticket: a narrow receipt-style page with the stay's data,
// its account and every payment and refund. Not a tax document.
#include "finanzas/registros_reserva.h"
#include "hotel_service/reserva.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quendal {

// What the ticket shows: the reservation with its room and holder, the
// stay's balance and its payments and refunds (by time, then id).
struct DatosTicket {
    ReservaDetalle reserva;
    BalanceReserva balance;
    std::vector<PagoReserva> pagos;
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

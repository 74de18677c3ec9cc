#pragma once
// The registration card ("Ficha de registro") of a stay: one A4 page with the
// hotel's name, the room, the dates, every person's register data, the
// hotel's rules (a setting) and lines for the signatures.
#include <cstdint>
#include <filesystem>

namespace quendal {

// Writes the card of `reserva_id` to `destino` (any state of the stay).
// ErrorValidacion "Reserva inexistente." before any file is written. A card
// whose rules or persons do not fit one page goes on to a second one rather
// than lose a line.
void emitir_ficha_registro(std::int64_t reserva_id, const std::filesystem::path& destino);

// Writes the card into a new file of the day's folder under tickets/
// ("ficha_registro_reserva_{id}_{hhmmss}_{µs}.pdf"; an earlier print is never
// overwritten) and returns its path.
std::filesystem::path emitir_ficha_registro(std::int64_t reserva_id);

} // namespace quendal

#pragma once
// The dates the rate table and the quote take: stored dates, exactly.
#include <chrono>
#include <string>

namespace quendal {

// "2025-01-31" as a day; any other text (a shown date, a moment, a day that
// does not exist) raises ErrorValidacion "Fecha inválida: {texto}.".
std::chrono::sys_days dia_tarifa(const std::string& texto);

} // namespace quendal

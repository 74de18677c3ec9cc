#pragma once
// The grammar of amount text as a user types it.
#include <string_view>

namespace quendal {

// True for a complete amount text: 120000, 120000,50, 120.000,50, 1.234, 12.5.
bool importe_final_valido(std::string_view texto);

// True for a text met on the way to a complete one (empty, "120000,", "1.23").
bool importe_parcial_valido(std::string_view texto);

} // namespace quendal

#pragma once
// Shared by the stay operations of the operations unit.
#include <string_view>

namespace quendal {

// A stay holds its room and may change while it is booked or checked in.
inline bool es_estadia_viva(std::string_view estado) {
    return estado == "RESERVADA" || estado == "CHECK-IN";
}

} // namespace quendal

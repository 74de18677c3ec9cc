#pragma once
#include <string>
#include <string_view>

namespace quendal {

// Removes leading and trailing blanks (spaces, tabs, line breaks, and the
// no-break space U+00A0).
std::string recortar(std::string_view texto);

} // namespace quendal

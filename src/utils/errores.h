#pragma once
// The two kinds of refusal of the system. Each carries a complete Spanish
// sentence that the screens show unchanged.
#include <stdexcept>
#include <string>

namespace quendal {

// Bad input, or a state that does not allow the operation.
class ErrorValidacion : public std::runtime_error {
public:
    explicit ErrorValidacion(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

// The acting user may not do this.
class ErrorPermiso : public std::runtime_error {
public:
    explicit ErrorPermiso(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

} // namespace quendal

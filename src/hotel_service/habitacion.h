#pragma once
// A room row of `habitaciones`.
#include <cstdint>
#include <string>

namespace quendal {

struct Habitacion {
    std::int64_t id = 0;
    std::string numero;
    std::string piso;
    std::string tipo;
    std::int64_t capacidad = 1;
    double precio = 0; // written as 0 and never used: the price belongs to the stay
    std::int64_t activa = 1;
    std::string observaciones;

    bool operator==(const Habitacion&) const = default;
};

} // namespace quendal

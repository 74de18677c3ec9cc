#pragma once
// The ranges of days the whole hotel was (or will be) closed: no room is
// available on them, so they are not days open in the occupancy survey.
// Both ends included. A range that touches a finished month can be neither
// added nor removed: that month's figures stay as they were.
#include "seguridad/usuario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

struct CierreHotel {
    std::int64_t id = 0;
    std::string fecha_desde;
    std::string fecha_hasta;
    std::string motivo;
    std::string creado_en;

    bool operator==(const CierreHotel&) const = default;
};

// Creates the table `cierres_hotel` when missing, taking a copy of the
// database first (an existing file only). Safe to repeat.
void init_cierres_hotel_db();

// Every range, by first day.
std::vector<CierreHotel> listar_cierres_hotel();

// Adds a range. Refuses, in this order: an actor who is not an active
// administrator (ErrorPermiso); a malformed date, a last day before the
// first, a first day in a finished month, a range overlapping another
// (ErrorValidacion). The reason is trimmed and may be empty.
std::int64_t agregar_cierre_hotel(const std::optional<Usuario>& actor, const std::string& desde,
                                  const std::string& hasta, const std::string& motivo);

// Removes a range: administrators only; a range that touches a finished
// month is refused (ErrorValidacion), as is an identifier of no range.
void eliminar_cierre_hotel(const std::optional<Usuario>& actor, std::int64_t id);

} // namespace quendal

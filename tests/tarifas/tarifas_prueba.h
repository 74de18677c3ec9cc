#pragma once
// Fixture for rates and seasons: a fresh database with an owner, an
// employee, rooms of a few types and a rate table with three seasons.
#include "hotel_service/hotel_service.h"
#include "soporte/base_temporal.h"
#include "tarifas/tarifas.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace quendal {

void PrintTo(const NocheCotizada& n, std::ostream* os);

} // namespace quendal

namespace quendal::pruebas {

// The message of the ErrorValidacion or ErrorPermiso `f` raises ("" if none).
template <class Error, class F> std::string mensaje_de(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

class TarifasPrueba : public BaseTemporal {
protected:
    void SetUp() override;

    // An account written straight into the users table (no password needed here).
    Usuario cuenta(const std::string& usuario, const std::string& rol);
    std::int64_t habitacion(const std::string& numero, const std::string& tipo);
    // Books a stay in `habitacion_id` with no deposit.
    std::int64_t reservar(std::int64_t habitacion_id, const std::string& entrada,
                          const std::string& salida, std::int64_t personas, std::int64_t total,
                          const std::optional<CotizacionAcordada>& cotizacion);
    std::int64_t contar(const std::string& sql);

    HotelService hotel_;
    Usuario dueno_, ana_;
    // Rooms: 101 and 102 "Doble" (102 with its own rate), 103 "Triple" (no
    // rate), 104 "Suite".
    std::int64_t h101_ = 0, h102_ = 0, h103_ = 0, h104_ = 0;
};

} // namespace quendal::pruebas

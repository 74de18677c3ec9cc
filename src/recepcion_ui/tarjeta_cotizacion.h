#pragma once
// The quotes of the availability page's cards: every free room quoted for
// the stay in one reading of the rate table, as a line under each card's
// text and a tooltip with the breakdown.
#include "hotel_service/habitacion.h"
#include "tarifas/tarifas.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quendal {

class CotizacionesTarjetas {
public:
    // Quotes `libres` for the stay; a room whose quote fails (a sum beyond
    // 64 bits) says "Tarifa no calculable" and the reason is kept in error().
    CotizacionesTarjetas(const std::vector<Habitacion>& libres, const std::string& entrada,
                         const std::string& salida, std::int64_t personas);

    // "\n$ 195.000,00 por 3 noches", "\nIncompleta: 1 noche sin tarifa" or
    // "\nSin tarifa cargada", then the season's minimum-nights warnings; empty
    // when no room has any rate for the stay (a hotel that keeps no rates).
    QString linea(std::int64_t habitacion_id) const;
    // The breakdown for the card's tooltip; empty without a quote.
    QString detalle(std::int64_t habitacion_id) const;
    // "No se pudieron calcular las tarifas de algunas habitaciones: {motivo}",
    // or empty.
    const QString& error() const { return error_; }

private:
    std::map<std::int64_t, Cotizacion> cotizaciones_;
    std::set<std::int64_t> fallidas_;
    bool con_tarifas_ = false;
    QString error_;
};

} // namespace quendal

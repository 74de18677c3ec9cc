#pragma once
// The occupancy and revenue figures of a month or a year.
//
// Amounts are integer cents throughout. A stay's total is spread over its
// nights in whole cents: each night gets the total divided by the nights,
// rounded down, and the cents left over go one each to the first nights, so
// the nights of a stay add up to its total exactly and a stay across a
// month's end counts in both months. ADR and RevPAR are rounded to the
// nearest cent, occupancy to the nearest hundredth of a percent and the
// average stay to the nearest hundredth of a night, halves upwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One day of the occupancy chart.
struct OcupacionDia {
    std::string fecha;
    std::int64_t noches_disponibles = 0;
    std::int64_t noches_vendidas = 0;
    std::int64_t ocupacion_bp = 0; // hundredths of a percent

    bool operator==(const OcupacionDia&) const = default;
};

// Money in of one payment method (cash-box incomes of the period).
struct IngresoMetodo {
    std::string metodo;
    std::int64_t total = 0;

    bool operator==(const IngresoMetodo&) const = default;
};

// The figures of the days from `desde` (included) to `hasta` (excluded).
//
// What is done later never changes them. A room counts for the nights it was
// on the list (from the day it was added or put back to the day it was taken
// off or deleted), also when it is no longer there. A room-night is
// available unless an out-of-service period covers it; a period ended by
// enabling the room covers its days up to the day before. A night sold
// counts as available anyway. A room-night is sold when a stay in RESERVADA,
// CHECK-IN or FINALIZADA spent it there: a stay moved to another room counts
// each night in the room it was spent in, and a finished stay holds its room
// up to its real check-out day when it left early. A stay that left on its
// arrival day sold no night: its total counts on that day. Arrivals and
// departures count those stays by their first and their first free day;
// cancellations and no-shows count by the arrival they had. `habitaciones`
// counts the rooms on the list (or sold) on some night of the days.
struct CifrasPeriodo {
    std::string desde;
    std::string hasta;
    std::int64_t habitaciones = 0;
    std::int64_t noches_disponibles = 0;
    std::int64_t noches_vendidas = 0;
    std::int64_t ocupacion_bp = 0; // hundredths of a percent; 0 without available nights
    std::int64_t ingresos_estadia = 0;
    std::optional<std::int64_t> adr;    // nothing without nights sold
    std::optional<std::int64_t> revpar; // nothing without nights available
    std::int64_t llegadas = 0;
    std::int64_t salidas = 0;
    std::int64_t cancelaciones = 0;
    std::int64_t no_shows = 0;
    // Whole nights of the arriving stays per arrival, in hundredths.
    std::optional<std::int64_t> estadia_media_centesimos;
    std::vector<IngresoMetodo> ingresos_por_metodo; // every method, in the choice order
    std::int64_t ingresos_caja = 0;
    std::vector<OcupacionDia> dias; // one per day (months only)

    bool operator==(const CifrasPeriodo&) const = default;
};

struct CifrasAnio {
    int anio = 0;
    std::vector<CifrasPeriodo> meses; // January to December
    CifrasPeriodo total;

    bool operator==(const CifrasAnio&) const = default;
};

} // namespace quendal

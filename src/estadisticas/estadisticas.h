#pragma once
// The owner's figures: occupancy, average rate, revenue per available room,
// arrivals, cancellations, no-shows and money in by payment method. Read in
// one block; nothing is stored.
#include "estadisticas/cifras.h"

#include <cstdint>
#include <vector>

namespace quendal {

class EstadisticasService {
public:
    // `mes` from 1 to 12; ErrorValidacion for a month or year out of range.
    CifrasPeriodo cifras_mes(int anio, int mes) const;
    CifrasAnio cifras_anio(int anio) const;
};

// The share of each night of a stay: `total` over `noches` in whole cents,
// the cents left over one each to the first nights.
std::vector<std::int64_t> repartir_en_noches(std::int64_t total, std::int64_t noches);

// `numerador` / `denominador` rounded to the nearest whole, halves upwards
// (both not negative, the denominator above 0).
std::int64_t dividir_redondeando(std::int64_t numerador, std::int64_t denominador);

} // namespace quendal

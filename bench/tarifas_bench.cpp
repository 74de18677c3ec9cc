// Quotes from the rate table on a hotel of ten years with 200 rooms, two
// types, a few rooms with their own rates and four seasons a year.
// Targets: one stay of 30 nights within 1 ms of CPU; the quotes of 200 free
// rooms for one stay (the availability page) within 25 ms.
#include "hotel_service/hotel_service.h"
#include "tarifas/tarifas.h"
#include "tarifas_generador.h"

#include <benchmark/benchmark.h>

namespace {

const std::vector<std::int64_t>& habitaciones() {
    static const std::vector<std::int64_t> ids = quendal::bench::preparar_tarifas_bench();
    return ids;
}

// One stay of 30 nights across a season's edge and two weekends. Target: 1 ms CPU.
void BM_cotizacion_de_30_noches(benchmark::State& state) {
    const std::int64_t id = habitaciones().at(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(quendal::cotizar(id, "2026-07-05", "2026-08-04", 3));
}
BENCHMARK(BM_cotizacion_de_30_noches)->Unit(benchmark::kMicrosecond);

// The availability page: every free room quoted for a week. Target: 25 ms.
void BM_cotizaciones_de_200_habitaciones(benchmark::State& state) {
    const auto& ids = habitaciones();
    for (auto _ : state)
        benchmark::DoNotOptimize(quendal::cotizar_habitaciones(ids, "2026-07-15", "2026-07-22", 2));
    state.counters["habitaciones"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_cotizaciones_de_200_habitaciones)->Unit(benchmark::kMillisecond);

// The same page with its free-room search, as the screen will draw it.
void BM_disponibilidad_con_cotizaciones(benchmark::State& state) {
    habitaciones();
    const quendal::HotelService hotel;
    for (auto _ : state) {
        std::vector<std::int64_t> libres;
        for (const auto& h : hotel.habitaciones_disponibles("2026-07-15", "2026-07-22", 2))
            libres.push_back(h.id);
        benchmark::DoNotOptimize(
            quendal::cotizar_habitaciones(libres, "2026-07-15", "2026-07-22", 2));
    }
}
BENCHMARK(BM_disponibilidad_con_cotizaciones)->Unit(benchmark::kMillisecond);

} // namespace

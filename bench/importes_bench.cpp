// Amount conversions run on every keystroke of an amount entry and for every
// row the screens show.
#include "campos_numericos/importe_texto.h"
#include "finanzas/importes.h"

#include <benchmark/benchmark.h>

static void BM_centavos(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(quendal::centavos("1.234.567,89"));
}
BENCHMARK(BM_centavos);

static void BM_pesos(benchmark::State& state) {
    std::int64_t v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(quendal::pesos(v++ * 12345));
}
BENCHMARK(BM_pesos);

static void BM_importe_parcial(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(quendal::importe_parcial_valido("120.000,5"));
}
BENCHMARK(BM_importe_parcial);

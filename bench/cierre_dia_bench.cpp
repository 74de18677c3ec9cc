// The day's checklist ("Cierre del día") on the benchmark hotel: 200 rooms
// and ten years of reservations. Target: 20 ms of CPU per computation.
#include "cierre_dia/cierre_dia.h"
#include "generador_hotel.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quendal;

void BM_lista_cierre_dia(benchmark::State& state) {
    static const bool lista = [] {
        bench::fijar_hoy_bench();
        bench::preparar_base(std::filesystem::temp_directory_path() / "quendal_cierre_dia_bench");
        return true;
    }();
    benchmark::DoNotOptimize(lista);
    for (auto _ : state)
        benchmark::DoNotOptimize(lista_cierre_dia());
}
BENCHMARK(BM_lista_cierre_dia)->Unit(benchmark::kMillisecond);

} // namespace

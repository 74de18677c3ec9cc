// The front desk's heaviest reads on a hotel of ten years: the room map, the
// free rooms of a week, the reservation list, the guest search and the stay
// history, the typed searches, the occupancy calendar and the owner's figures.
// Targets: the whole map and the calendar of 200 rooms by 30 days under
// 25 ms, every list under 50 ms, every typed search under 10 ms for terms of
// one to many letters, the figures of a year under 100 ms.
#include "estadisticas/estadisticas.h"
#include "generador_hotel.h"
#include "hotel_service/hotel_service.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using quendal::HotelService;

const HotelService& hotel() {
    static const HotelService servicio = [] {
        quendal::bench::preparar_base(std::filesystem::temp_directory_path() /
                                      "quendal_hotel_bench");
        return HotelService{};
    }();
    return servicio;
}

// What the room map reads at every refresh, one room at a time.
void BM_mapa_de_habitaciones(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.resumen_hoy());
        for (const auto& habitacion : h.listar_habitaciones())
            benchmark::DoNotOptimize(h.estado_habitacion_hoy(habitacion.id));
    }
}
BENCHMARK(BM_mapa_de_habitaciones)->Unit(benchmark::kMillisecond);

// The same data with every room's state from one block.
void BM_mapa_de_habitaciones_en_un_bloque(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.resumen_hoy());
        benchmark::DoNotOptimize(h.habitaciones_hoy());
    }
}
BENCHMARK(BM_mapa_de_habitaciones_en_un_bloque)->Unit(benchmark::kMillisecond);

// Everything the map screen reads when it is drawn: the summary cards, the
// revision band and every room with its state. Target: 25 ms.
void BM_mapa_de_la_pantalla(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.resumen_hoy());
        benchmark::DoNotOptimize(h.pendientes_revision_con_llegada_hoy());
        benchmark::DoNotOptimize(h.habitaciones_hoy());
    }
}
BENCHMARK(BM_mapa_de_la_pantalla)->Unit(benchmark::kMillisecond);

void BM_habitaciones_disponibles_una_semana(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.habitaciones_disponibles("2026-06-22", "2026-06-29", 2));
}
BENCHMARK(BM_habitaciones_disponibles_una_semana)->Unit(benchmark::kMillisecond);

void BM_listar_reservas_con_cerradas(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.listar_reservas(true, "Gonz"));
}
BENCHMARK(BM_listar_reservas_con_cerradas)->Unit(benchmark::kMillisecond);

void BM_listar_reservas_vivas(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.listar_reservas(false, ""));
}
BENCHMARK(BM_listar_reservas_vivas)->Unit(benchmark::kMillisecond);

void BM_buscar_huespedes(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.buscar_huespedes("Mart"));
}
BENCHMARK(BM_buscar_huespedes)->Unit(benchmark::kMillisecond);

void BM_historial(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.historial("Pere"));
}
BENCHMARK(BM_historial)->Unit(benchmark::kMillisecond);

// The occupancy calendar of every room over the coming 30 days.
void BM_calendario_30_dias(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.calendario_ocupacion(quendal::bench::HOY, 30));
}
BENCHMARK(BM_calendario_30_dias)->Unit(benchmark::kMillisecond);

// The same over the 30 days that began two weeks ago, finished stays included.
void BM_calendario_30_dias_con_pasado(benchmark::State& state) {
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            h.calendario_ocupacion(quendal::sumar_dias(quendal::bench::HOY, -14), 30));
}
BENCHMARK(BM_calendario_30_dias_con_pasado)->Unit(benchmark::kMillisecond);

// The owner's figures of the benchmark's current year, month by month.
void BM_cifras_del_anio(benchmark::State& state) {
    hotel();
    const quendal::EstadisticasService estadisticas;
    for (auto _ : state)
        benchmark::DoNotOptimize(estadisticas.cifras_anio(2026));
}
BENCHMARK(BM_cifras_del_anio)->Unit(benchmark::kMillisecond);

// One month with its day-by-day chart.
void BM_cifras_de_un_mes(benchmark::State& state) {
    hotel();
    const quendal::EstadisticasService estadisticas;
    for (auto _ : state)
        benchmark::DoNotOptimize(estadisticas.cifras_mes(2026, 5));
}
BENCHMARK(BM_cifras_de_un_mes)->Unit(benchmark::kMillisecond);

using quendal::bench::N_TERMINOS;

template <class F> void por_termino(benchmark::State& state, F buscar) {
    const char* termino = quendal::bench::TERMINOS[state.range(0)];
    state.SetLabel(termino);
    const auto& h = hotel();
    for (auto _ : state)
        benchmark::DoNotOptimize(buscar(h, termino));
}

void BM_buscar_reservas_con_cerradas(benchmark::State& state) {
    por_termino(state,
                [](const HotelService& h, const char* t) { return h.listar_reservas(true, t); });
}
BENCHMARK(BM_buscar_reservas_con_cerradas)
    ->DenseRange(0, N_TERMINOS - 1)
    ->Unit(benchmark::kMillisecond);

void BM_buscar_reservas_vivas(benchmark::State& state) {
    por_termino(state,
                [](const HotelService& h, const char* t) { return h.listar_reservas(false, t); });
}
BENCHMARK(BM_buscar_reservas_vivas)->DenseRange(0, N_TERMINOS - 1)->Unit(benchmark::kMillisecond);

void BM_buscar_en_historial(benchmark::State& state) {
    por_termino(state, [](const HotelService& h, const char* t) { return h.historial(t); });
}
BENCHMARK(BM_buscar_en_historial)->DenseRange(0, N_TERMINOS - 1)->Unit(benchmark::kMillisecond);

void BM_buscar_huespedes_en_el_hotel(benchmark::State& state) {
    por_termino(state, [](const HotelService& h, const char* t) { return h.buscar_huespedes(t); });
}
BENCHMARK(BM_buscar_huespedes_en_el_hotel)
    ->DenseRange(0, N_TERMINOS - 1)
    ->Unit(benchmark::kMillisecond);

void BM_buscar_habitaciones(benchmark::State& state) {
    por_termino(state,
                [](const HotelService& h, const char* t) { return h.listar_habitaciones(t); });
}
BENCHMARK(BM_buscar_habitaciones)->DenseRange(0, N_TERMINOS - 1)->Unit(benchmark::kMillisecond);

} // namespace

// Quotes from the rate table on a hotel of ten years with 200 rooms, two
// types, a few rooms with their own rates and four seasons a year.
// Targets: one stay of 30 nights within 1 ms of CPU; the quotes of 200 free
// rooms for one stay (the availability page) within 25 ms.
#include "database/database.h"
#include "generador_hotel.h"
#include "hotel_service/hotel_service.h"
#include "tarifas/tarifas.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::vector<std::int64_t> preparar() {
    quendal::bench::preparar_base(std::filesystem::temp_directory_path() / "quendal_tarifas_bench");
    quendal::bloque([](quendal::ClosingConnection& con) {
        if (con.consultar_uno("SELECT COUNT(*) AS n FROM tarifas")->entero("n") > 0)
            return;
        con.ejecutar(
            "INSERT INTO tarifas (tipo, personas_base, noche_centavos, "
            "persona_extra_centavos, fin_semana_centavos) VALUES "
            "('Doble', 2, 4800000, 1000000, 5500000), ('Triple', 3, 6000000, 900000, NULL)");
        con.ejecutar("INSERT INTO tarifas (habitacion_id, personas_base, noche_centavos, "
                     "persona_extra_centavos) SELECT id, 2, 5200000, 1200000 FROM habitaciones "
                     "WHERE numero LIKE '%01'");
        for (int anio = 2017; anio <= 2027; ++anio) {
            const std::string a = std::to_string(anio);
            const std::int64_t alta = con.insertar(
                "INSERT INTO temporadas (nombre, fecha_desde, fecha_hasta, prioridad, creado_en) "
                "VALUES ('Temporada alta', ?, ?, 0, '2016-01-01 00:00:00')",
                {a + "-01-01", a + "-02-28"});
            con.ejecutar("INSERT INTO tarifas_temporada (temporada_id, tipo, noche_centavos) "
                         "VALUES (?, 'Doble', 6500000), (?, 'Triple', 8000000)",
                         {alta, alta});
            con.insertar("INSERT INTO temporadas (nombre, fecha_desde, fecha_hasta, prioridad, "
                         "porcentaje, creado_en) VALUES ('Vacaciones de invierno', ?, ?, 0, 15, "
                         "'2016-01-01 00:00:00'), ('Fin de semana largo', ?, ?, 1, 25, "
                         "'2016-01-01 00:00:00'), ('Fiestas', ?, ?, 0, 30, '2016-01-01 00:00:00')",
                         {a + "-07-10", a + "-07-31", a + "-07-18", a + "-07-21", a + "-12-20",
                          a + "-12-31"});
        }
    });
    std::vector<std::int64_t> ids;
    for (const auto& h : quendal::HotelService{}.listar_habitaciones())
        ids.push_back(h.id);
    return ids;
}

const std::vector<std::int64_t>& habitaciones() {
    static const std::vector<std::int64_t> ids = preparar();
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

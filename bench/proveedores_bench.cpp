// The typed supplier search on a list far longer than a small hotel keeps:
// 2,000 suppliers (a tenth of them inactive) with trade, phone, e-mail and
// notes. Target: every term under 10 ms.
#include "arranque/arranque.h"
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "generador_hotel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace quendal;

constexpr int PROVEEDORES = 2000;

// The static initialiser runs only on the first call: it wipes the temporary folder, prepares
// program and tables, inserts the suppliers and builds the service, so every benchmark searches
// the same data and setup stays out of the timed loop.
const FinanzasService& finanzas() {
    static const FinanzasService servicio = [] {
        const auto base = std::filesystem::temp_directory_path() / "quendal_proveedores_bench";
        std::filesystem::remove_all(base);
        preparar_programa(base);
        preparar_tablas();
        const char* const rubros[] = {"Lavandería",    "Limpieza",     "Alimentos", "Bebidas",
                                      "Mantenimiento", "Electricidad", "Gas",       "Internet"};
        bloque([&](ClosingConnection& con) {
            // Row i takes its surname by i, its contact's first name changing only every 7 rows,
            // trade by i over the 8 trades, and is inactive when i % 10 == 0; e.g. i = 0 is
            // inactive, i = 1…9 active, so 200 of 2,000 are inactive.
            for (int i = 0; i < PROVEEDORES; ++i) {
                const auto n = static_cast<std::size_t>(i);
                const std::string apellido =
                    bench::detalle::APELLIDOS[n % bench::detalle::APELLIDOS.size()];
                const std::string nombre =
                    bench::detalle::NOMBRES[(n / 7) % bench::detalle::NOMBRES.size()];
                con.insertar("INSERT INTO proveedores (nombre, rubro, telefono, email,"
                             " observaciones, activo) VALUES (?, ?, ?, ?, ?, ?)",
                             {"Distribuidora " + apellido + " " + std::to_string(i),
                              std::string(rubros[n % std::size(rubros)]),
                              "11-4" + std::to_string(100000 + i * 37),
                              "ventas" + std::to_string(i) + "@proveedor.com.ar",
                              "Contacto: " + nombre + " " + apellido, std::int64_t{i % 10 != 0}});
            }
        });
        return FinanzasService{};
    }();
    return servicio;
}

void BM_buscar_proveedores(benchmark::State& state) {
    // One run per term: DenseRange gives range(0) from 0 to N_TERMINOS − 1, each indexing TERMINOS
    // and shown as the run's label.
    const char* termino = bench::TERMINOS[state.range(0)];
    state.SetLabel(termino);
    const auto& f = finanzas();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.proveedores(termino));
}
BENCHMARK(BM_buscar_proveedores)
    ->DenseRange(0, bench::N_TERMINOS - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace

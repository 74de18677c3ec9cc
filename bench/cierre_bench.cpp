// The closing report of a cash box with 1,000 movements, written from scratch
// each time (a report already written is reused, so it is removed between
// runs). Target: 50 ms.
#include "arranque/arranque.h"
#include "database/database.h"
#include "finanzas/cierre_pdf.h"
#include "finanzas/finanzas_service.h"
#include "generador_hotel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace quendal;

constexpr int MOVIMIENTOS = 1000;

// A fresh program folder with today's box closed after 1,000 movements of
// every kind and method; returns the box's id.
std::int64_t preparar_caja() {
    bench::fijar_hoy_bench();
    const auto base = std::filesystem::temp_directory_path() / "quendal_cierre_bench";
    std::filesystem::remove_all(base);
    preparar_programa(base);
    preparar_tablas();
    const FinanzasService finanzas;
    finanzas.abrir_caja(Importe("50000"));
    const char* const metodos[] = {"Efectivo", "Transferencia", "Tarjeta"};
    bloque([&](ClosingConnection& con) {
        for (int i = 0; i < MOVIMIENTOS; ++i) {
            const bool ingreso = i % 4 != 0;
            finanzas._movimiento_tx(con, ingreso ? "INGRESO" : "EGRESO",
                                    ingreso ? "Alojamiento" : "Compras",
                                    "Movimiento de prueba número " + std::to_string(i) +
                                        (i % 10 == 0 ? " con una descripción bastante más larga "
                                                       "que las demás para el informe"
                                                     : ""),
                                    metodos[i % 3], 1000 + i * 37);
        }
    });
    return finanzas.cerrar_caja(Importe("1000000"), "Cierre de la prueba de rendimiento");
}

void BM_informe_de_cierre_1000_movimientos(benchmark::State& state) {
    static const std::int64_t caja = preparar_caja();
    static const std::filesystem::path ruta = crear_pdf_cierre(caja);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(ruta);
        state.ResumeTiming();
        benchmark::DoNotOptimize(crear_pdf_cierre(caja));
    }
}
BENCHMARK(BM_informe_de_cierre_1000_movimientos)->Unit(benchmark::kMillisecond);

} // namespace

// The monthly occupancy survey on the hotel of ten years (200 rooms,
// 100,000 reservations with their companions), every person with a
// residence: Argentina by province for most, a few countries abroad.
// Target: a month under 50 ms of CPU.
#include "estadisticas/encuesta.h"
#include "generador_hotel.h"
#include "registro/registro.h"
#include "seguridad/usuarios.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using quendal::Usuario;

// Gives every guest without a residence one, by its identifier, and
// returns the owner's account (created once).
Usuario preparar() {
    using namespace quendal;
    bench::preparar_base(std::filesystem::temp_directory_path() / "quendal_encuesta_bench");
    bloque([](ClosingConnection& con) {
        if (!con.consultar_uno("SELECT id FROM huespedes WHERE pais_residencia IS NULL LIMIT 1"))
            return;
        const char* const exterior[] = {"UY", "CL", "BR", "ES", "US", "DE"};
        for (int k = 0; k < 30; ++k)
            con.ejecutar(k < 24 ? "UPDATE huespedes SET pais_residencia = 'AR',"
                                  " provincia_residencia = ?1 WHERE id % 30 = ?2"
                                : "UPDATE huespedes SET pais_residencia = ?1 WHERE id % 30 = ?2",
                         {k < 24 ? std::string(PROVINCIAS[static_cast<std::size_t>(k)])
                                 : std::string(exterior[k - 24]),
                          std::int64_t{k}});
    });
    if (!hay_usuarios())
        crear_usuario("dueno", "Dueño", "clave del dueño 1234", ROL_ADMIN);
    const auto id = bloque_lectura([](ClosingConnection& con) {
        return con.consultar_uno("SELECT id FROM usuarios_login WHERE usuario = 'dueno'")
            ->entero("id");
    });
    return Usuario{id, "dueno", "Dueño", ROL_ADMIN};
}

const Usuario& duenio() {
    static const Usuario u = preparar();
    return u;
}

// A finished month (May) and the month in course (June, today the 15th).
void BM_encuesta_de_un_mes(benchmark::State& state) {
    const Usuario& u = duenio();
    const int mes = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(quendal::encuesta_mes(u, 2026, mes));
}
BENCHMARK(BM_encuesta_de_un_mes)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace

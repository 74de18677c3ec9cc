// The phone panel under load over real HTTP on 127.0.0.1: the pages a phone
// opens most (the list of 60 live stays, one stay) and the login, whose scrypt
// cost is deliberate. Each request opens its own connection, as the panel
// closes it after every answer.
#include "arranque/arranque.h"
#include "database/database.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "soporte/base_temporal.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>

namespace {

using namespace quendal;

// The password set on the panel and posted to /login, both here in the setup and in the login
// benchmark; if they differed, setup would get no cookie and BM_ingreso would stop at its first
// rejection.
constexpr const char* CLAVE = "clave-de-la-prueba-de-carga";

// Built once in main, before any benchmark runs, and shared by every thread through `entorno`; its
// destructor stops the server when main returns.
struct Entorno {
    pruebas::CarpetaTemporal carpeta;
    int puerto = 0;
    std::string cookie;
    std::int64_t reserva = 0;

    // The order is needed: program folder, tables, the 60 stays in one block, then the password,
    // the server and last the login whose cookie every page request sends.
    Entorno() {
        preparar_programa(carpeta.ruta());
        preparar_tablas();
        bloque([&](ClosingConnection& c) {
            // Row i gets its own room (100 to 159) and titular; every third stay (i = 0, 3, …, 57,
            // twenty in all) is CHECK-IN, the rest RESERVADA.
            for (int i = 0; i < 60; ++i) {
                const auto hab =
                    c.insertar("INSERT INTO habitaciones (numero, piso) VALUES (?, '1')",
                               {std::to_string(100 + i)});
                const auto titular = c.insertar(
                    "INSERT INTO huespedes (nombre, apellido) VALUES ('Huésped', ?)", {i});
                // Ends holding the last stay's id (i = 59, RESERVADA), the one BM_una_reserva asks
                // for.
                reserva = c.insertar(
                    "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                    "fecha_entrada, "
                    "fecha_salida, estado, total_centavos) VALUES (?, ?, '2026-01-01 10:00:00', "
                    "'2026-02-01', '2026-02-04', ?, 150000)",
                    {hab, titular, i % 3 == 0 ? "CHECK-IN" : "RESERVADA"});
            }
        });
        configurar_clave(CLAVE);
        const std::string url = crear_servidor("127.0.0.1", 0);
        // The port is the text after the address's last colon, e.g. "…:54321" gives 54321.
        puerto = std::stoi(url.substr(url.rfind(':') + 1));
        httplib::Client cliente("127.0.0.1", puerto);
        const auto r = cliente.Post("/login", "clave=" + std::string(CLAVE),
                                    "application/x-www-form-urlencoded");
        const std::string set_cookie = r ? r->get_header_value("Set-Cookie") : "";
        // Keeps only the name=value pair before the first ';'; with no answer it stays empty.
        cookie = set_cookie.substr(0, set_cookie.find(';'));
    }
    ~Entorno() { detener_servidor(); }
};

Entorno* entorno = nullptr;

// Each thread makes its own client; a missing answer or any status other than 200 marks the run as
// failed and ends the loop.
void pedir(benchmark::State& state, const std::string& ruta) {
    httplib::Client cliente("127.0.0.1", entorno->puerto);
    const httplib::Headers cabeceras{{"Cookie", entorno->cookie}};
    for (auto _ : state) {
        const auto r = cliente.Get(ruta, cabeceras);
        if (!r || r->status != 200) {
            state.SkipWithError("respuesta inesperada");
            break;
        }
        benchmark::DoNotOptimize(r->body.size());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_lista_de_reservas(benchmark::State& state) {
    pedir(state, "/");
}
// Runs with 1, 2 and 4 threads on wall time, since the time goes in waiting for the server.
BENCHMARK(BM_lista_de_reservas)->UseRealTime()->ThreadRange(1, 4);

void BM_una_reserva(benchmark::State& state) {
    pedir(state, "/reserva?id=" + std::to_string(entorno->reserva));
}
BENCHMARK(BM_una_reserva)->UseRealTime()->ThreadRange(1, 4);

void BM_ingreso(benchmark::State& state) {
    httplib::Client cliente("127.0.0.1", entorno->puerto);
    for (auto _ : state) {
        const auto r = cliente.Post("/login", "clave=" + std::string(CLAVE),
                                    "application/x-www-form-urlencoded");
        // A successful login answers 303; anything else fails the run.
        if (!r || r->status != 303) {
            state.SkipWithError("ingreso rechazado");
            break;
        }
    }
}
BENCHMARK(BM_ingreso)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the run before the database or the server is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Entorno e;
    entorno = &e;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

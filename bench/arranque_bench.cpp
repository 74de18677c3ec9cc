// The program's start on the benchmark hotel, offscreen: from the working
// folders to the login window laid out and painted once (what
// ejecutar_quendal does before it waits for the user), CPU and wall time.
// `primer_inicio_del_dia`: no copy of today exists yet, so the daily copy
// starts behind the window; `inicio_siguiente`: today's copy exists.
// Target: the login window within 300 ms on every start. The copy itself
// runs on its worker after the first paint: its duration is reported as
// `copia_ms` (not part of the start).
#include "arranque/arranque.h"
#include "escritorio_bench.h"
#include "generador_hotel.h"
#include "inicio_sesion/ventana_inicio_sesion.h"
#include "main/apariencia.h"
#include "piezas_ui/aviso_copia.h"
#include "rutas/rutas.h"
#include "ventanas_seguras/dialogos.h"

#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using quendal::bench::Reloj;
namespace fs = std::filesystem;

using quendal::bench::cpu_ms;
using quendal::bench::desde_ms;
using quendal::bench::DialogosCallados;

class Pintada : public QObject {
public:
    bool pintada = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            pintada = true;
        return QObject::eventFilter(o, e);
    }
};

fs::path base_del_hotel() {
    return fs::temp_directory_path() / "quendal_paginas_bench";
}

// Today's copies gone: the next start is the first of the day.
void sin_copias_de_hoy() {
    for (const auto& c : quendal::listar_copias())
        if (c.fecha.rfind(quendal::hoy_db(), 0) == 0) {
            fs::remove(c.ruta);
            fs::remove(fs::path(c.ruta) += ".estado"); // its record
        }
}

// One start as the program makes it, until the login window is painted.
void BM_inicio(benchmark::State& state, bool primero_del_dia) {
    double cpu = 0, copia_ms = 0;
    bool copio = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (primero_del_dia)
            sin_copias_de_hoy();
        state.ResumeTiming();
        const double c0 = cpu_ms();
        const auto t0 = Reloj::now();
        quendal::preparar_programa(base_del_hotel());
        quendal::aplicar_apariencia(*qApp);
        quendal::preparar_tablas();
        auto copia = std::make_unique<quendal::CopiaEnSegundoPlano>(quendal::MotivoCopia::diaria);
        auto ventana = std::make_unique<quendal::VentanaInicioSesion>();
        Pintada pintada;
        ventana->installEventFilter(&pintada);
        ventana->show();
        ventana->acompanar_copia(*copia);
        while (!pintada.pintada)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // what the first paint queued
        const double ms = desde_ms(t0);
        cpu = cpu_ms() - c0;
        state.SetIterationTime(ms / 1e3);
        state.PauseTiming();
        copio = copia->iniciada();
        const auto t1 = Reloj::now();
        copia->esperar();
        copia_ms = desde_ms(t1);
        ventana.reset();
        copia.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu;
    state.counters["copia_ms"] = copia_ms;
    state.counters["copia_iniciada"] = copio ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qt_argc = 1;
    static char nombre[] = "arranque_bench";
    static char* qt_argv[] = {nombre, nullptr};
    const auto t0 = Reloj::now();
    QApplication app(qt_argc, qt_argv);
    std::fprintf(stderr, "QApplication: %.1f ms\n", desde_ms(t0));
    DialogosCallados dialogos;
    quendal::fijar_dialogos(&dialogos);
    quendal::bench::preparar_base(base_del_hotel());

    benchmark::Initialize(&argc, argv);
    for (const bool primero : {true, false})
        benchmark::RegisterBenchmark(primero ? "primer_inicio_del_dia" : "inicio_siguiente",
                                     [primero](benchmark::State& s) { BM_inicio(s, primero); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quendal::fijar_dialogos(nullptr);
    return 0;
}

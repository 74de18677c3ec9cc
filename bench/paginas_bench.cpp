// Every sidebar page of the benchmark hotel as the owner sees it, offscreen:
// from the sidebar entry's click until the page is laid out and painted once
// (the previous page detached), CPU and wall time; the main window opening on
// the map; each typed search from the pause's end to the painted result; and
// the resident memory and the heap in use after each of five rounds over
// every page.
// Targets: every page within 50 ms, the window within 100 ms, every search
// within 16 ms, no growth of memory from the second round to the fifth.
// Each page's figures are the median of 5 openings after one warm-up; the
// counters `primera_ms`/`primera_cpu_ms` give the first opening of the run.
#include "botones_legibles/boton_legible.h"
#include "escritorio_bench.h"
#include "generador_hotel.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "seguridad/usuarios.h"
#include "ventanas_seguras/dialogos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using quendal::bench::Reloj;

using quendal::bench::cpu_ms;
using quendal::bench::desde_ms;
using quendal::bench::DialogosCallados;

double memoria_residente_mb() {
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::stod(linea.substr(6)) / 1024.0;
    return 0;
}

// Bytes of the heap in use (live allocations): a growth that the resident
// size can hide when earlier pages freed more than later ones take.
double monticulo_en_uso_mb() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Counts the paint events of the window's widgets (the page painted).
class ContadorPintura : public QObject {
public:
    int pinturas = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return QObject::eventFilter(o, e);
    }
};

struct Entorno {
    std::unique_ptr<QApplication> app;
    DialogosCallados dialogos;
    quendal::Usuario usuario;
    std::unique_ptr<quendal::Quendal> ventana;
    ContadorPintura contador;
    std::vector<QString> botones; // the sidebar entries, in order
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

quendal::Usuario duenio() {
    const auto f = quendal::bloque_lectura([](quendal::ClosingConnection& con) {
        return con.consultar_uno("SELECT id FROM usuarios_login WHERE usuario = 'bench'");
    });
    const std::int64_t id =
        f ? f->entero("id")
          : quendal::crear_usuario("bench", "Bench", "clave-de-bench-1", quendal::ROL_ADMIN);
    return quendal::Usuario{id, "bench", "Bench", quendal::ROL_ADMIN};
}

// Runs what the event loop would before the next frame: the previous page's
// widgets go, layouts settle and the window paints.
void hasta_pintar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct Medida {
    double wall_ms = 0;
    double cpu_ms = 0;
    int pinturas = 0;
};

template <class F> Medida medir(F&& accion) {
    Entorno& e = entorno();
    e.contador.pinturas = 0;
    const double c0 = cpu_ms();
    const auto t0 = Reloj::now();
    accion();
    hasta_pintar();
    return {desde_ms(t0), cpu_ms() - c0, e.contador.pinturas};
}

void vigilar_pintura(QWidget* raiz) {
    Entorno& e = entorno();
    raiz->installEventFilter(&e.contador);
    for (QWidget* w : raiz->findChildren<QWidget*>())
        w->installEventFilter(&e.contador);
}

void abrir_ventana() {
    Entorno& e = entorno();
    if (e.ventana)
        e.ventana->destruir();
    e.ventana.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    e.ventana = std::make_unique<quendal::Quendal>(e.usuario);
    e.ventana->resize(1400, 840);
    e.ventana->show();
}

quendal::BotonLegible* boton(const QString& nombre) {
    return entorno().ventana->findChild<quendal::BotonLegible*>(nombre);
}

// A page's figures: the first opening, then one warm-up, then one opening per
// repetition.
void BM_pagina(benchmark::State& state, const QString& nombre) {
    static std::map<QString, Medida> primeras;
    Entorno& e = entorno();
    auto abrir = [&] { return medir([&] { boton(nombre)->click(); }); };
    // Every opening starts from the map, as the desk does.
    auto desde_el_mapa = [&] {
        boton("mapaButton")->click();
        hasta_pintar();
        vigilar_pintura(e.ventana.get());
    };
    if (!primeras.count(nombre)) {
        desde_el_mapa();
        primeras[nombre] = abrir();
        desde_el_mapa();
        abrir(); // warm-up
    }
    Medida m;
    for (auto _ : state) {
        state.PauseTiming();
        desde_el_mapa();
        state.ResumeTiming();
        m = abrir();
        state.SetIterationTime(m.wall_ms / 1e3);
    }
    state.counters["cpu_ms"] = m.cpu_ms;
    state.counters["primera_ms"] = primeras[nombre].wall_ms;
    state.counters["primera_cpu_ms"] = primeras[nombre].cpu_ms;
    state.counters["pinturas"] = m.pinturas;
}

// The main window built, shown on the map and painted.
void BM_ventana_con_el_mapa(benchmark::State& state) {
    static bool primera_hecha = false;
    static Medida primera;
    if (!primera_hecha) {
        primera = medir(abrir_ventana);
        abrir_ventana(); // warm-up
        primera_hecha = true;
    }
    Medida m;
    for (auto _ : state) {
        m = medir(abrir_ventana);
        state.SetIterationTime(m.wall_ms / 1e3);
    }
    state.counters["cpu_ms"] = m.cpu_ms;
    state.counters["primera_ms"] = primera.wall_ms;
    state.counters["primera_cpu_ms"] = primera.cpu_ms;
}

// One typed term on a list page: from the pause's end (Enter, which runs the
// same search at once) to the painted result.
void BM_busqueda(benchmark::State& state, const QString& pagina, const QString& termino) {
    Entorno& e = entorno();
    boton(pagina)->click();
    hasta_pintar();
    vigilar_pintura(e.ventana.get());
    auto* campo = e.ventana->area()->findChild<QLineEdit*>("buscarLineEdit");
    // The owner types in the field: Enter goes to it, not to the sidebar
    // entry clicked last.
    e.ventana->activateWindow();
    campo->setFocus();
    auto buscar = [&] {
        return medir([&] {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(campo, &enter);
        });
    };
    Medida m;
    for (auto _ : state) {
        state.PauseTiming();
        campo->setText(QString());
        buscar();
        campo->setText(termino);
        state.ResumeTiming();
        m = buscar();
        state.SetIterationTime(m.wall_ms / 1e3);
    }
    state.counters["cpu_ms"] = m.cpu_ms;
    state.counters["pinturas"] = m.pinturas;
}

// A stay in the house with 120 payments (added once to the hotel): its
// payments window from the call until it is laid out and painted.
std::int64_t reserva_con_120_pagos() {
    return quendal::bloque([](quendal::ClosingConnection& con) {
        const std::int64_t id =
            con.consultar_uno("SELECT id FROM reservas WHERE estado = 'CHECK-IN' ORDER BY id "
                              "LIMIT 1")
                ->entero("id");
        const std::int64_t hay =
            con.consultar_uno("SELECT count(*) AS n FROM pagos_reserva WHERE reserva_id = ?", {id})
                ->entero("n");
        const std::int64_t caja =
            con.consultar_uno("SELECT max(id) AS id FROM cajas")->entero("id");
        for (std::int64_t i = hay; i < 120; ++i) {
            const std::int64_t mov = con.insertar(
                "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
                "metodo, importe_centavos, reserva_id) VALUES (?, '2026-06-14 10:00:00', "
                "'INGRESO', 'Alojamiento', 'Pago a cuenta', 'Efectivo', 1000, ?)",
                {caja, id});
            con.insertar("INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto, "
                         "importe_centavos) VALUES (?, ?, 'PAGO', ?, 1000)",
                         {id, mov, "Pago a cuenta número " + std::to_string(i + 1)});
        }
        con.ejecutar("UPDATE reservas SET total_centavos = max(total_centavos, 200000) "
                     "WHERE id = ?",
                     {id});
        return id;
    });
}

void BM_ventana_de_pagos(benchmark::State& state) {
    Entorno& e = entorno();
    static const std::int64_t reserva = reserva_con_120_pagos();
    const auto cerrar = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "pagosReservaDialogo")
                delete w;
        hasta_pintar();
    };
    Medida m;
    for (auto _ : state) {
        m = medir([&] { e.ventana->ventana_pagos_reserva(reserva); });
        state.SetIterationTime(m.wall_ms / 1e3);
        state.PauseTiming();
        cerrar();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = m.cpu_ms;
}

// Resident memory and heap in use after each of five rounds over every page.
void BM_memoria_cinco_rondas(benchmark::State& state) {
    Entorno& e = entorno();
    std::vector<double> rss, monticulo;
    for (auto _ : state) {
        rss.clear();
        monticulo.clear();
        for (int ronda = 0; ronda < 5; ++ronda) {
            for (const QString& b : e.botones) {
                boton(b)->click();
                hasta_pintar();
            }
            rss.push_back(memoria_residente_mb());
            monticulo.push_back(monticulo_en_uso_mb());
        }
    }
    for (std::size_t i = 0; i < rss.size(); ++i) {
        state.counters["rss_mb_ronda" + std::to_string(i + 1)] = rss[i];
        state.counters["monticulo_mb_ronda" + std::to_string(i + 1)] = monticulo[i];
    }
    state.counters["crecimiento_2_a_5_mb"] = rss.back() - rss[1];
    state.counters["crecimiento_monticulo_2_a_5_mb"] = monticulo.back() - monticulo[1];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qt_argc = 1;
    static char nombre[] = "paginas_bench";
    static char* qt_argv[] = {nombre, nullptr};
    Entorno& e = entorno();
    e.app = std::make_unique<QApplication>(qt_argc, qt_argv);
    quendal::aplicar_apariencia(*e.app); // the program's style, fonts and palette
    quendal::fijar_dialogos(&e.dialogos);
    quendal::bench::preparar_base(std::filesystem::temp_directory_path() / "quendal_paginas_bench");
    e.usuario = duenio();
    abrir_ventana();
    hasta_pintar();
    for (auto* b :
         e.ventana->findChild<QWidget*>("navegacion")->findChildren<quendal::BotonLegible*>())
        e.botones.push_back(b->objectName());

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ventana_con_el_mapa", BM_ventana_con_el_mapa)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly();
    for (const QString& b : e.botones)
        benchmark::RegisterBenchmark(("pagina/" + b.toStdString()).c_str(),
                                     [b](benchmark::State& s) { BM_pagina(s, b); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly();
    for (const char* pagina : {"reservasButton", "huespedesButton", "historialButton"})
        for (const char* t : quendal::bench::TERMINOS)
            benchmark::RegisterBenchmark((std::string("busqueda/") + pagina + "/" + t).c_str(),
                                         [p = QString::fromUtf8(pagina), t = QString::fromUtf8(t)](
                                             benchmark::State& s) { BM_busqueda(s, p, t); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(5)
                ->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("ventana_de_pagos_120", BM_ventana_de_pagos)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly();
    benchmark::RegisterBenchmark("memoria_cinco_rondas", BM_memoria_cinco_rondas)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    e.ventana->destruir();
    e.ventana.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    quendal::fijar_dialogos(nullptr);
    e.app.reset();
    return 0;
}

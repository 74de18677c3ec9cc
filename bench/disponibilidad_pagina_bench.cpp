// The availability page as the desk sees it, on the benchmark hotel with its
// rate table: "Buscar disponibilidad" for a week and two persons finds the
// free rooms, quotes them all and draws one card per room with its quote.
// Target: within 25 ms for 200 rooms. Runs on the offscreen platform.
#include "botones_legibles/boton_legible.h"
#include "main/quendal.h"
#include "seguridad/usuarios.h"
#include "tarifas_generador.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& aplicacion() {
    static int argc = 1;
    static char nombre[] = "disponibilidad_pagina_bench";
    static char* argv[] = {nombre, nullptr};
    static const bool plataforma = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    (void)plataforma;
    static QApplication app(argc, argv);
    return app;
}

// The owner's account of the benchmark database (made on the first run).
quendal::Usuario duenio() {
    const auto f = quendal::bloque_lectura([](quendal::ClosingConnection& con) {
        return con.consultar_uno("SELECT id FROM usuarios_login WHERE usuario = 'bench'");
    });
    const std::int64_t id =
        f ? f->entero("id")
          : quendal::crear_usuario("bench", "Bench", "clave-de-bench-1", quendal::ROL_ADMIN);
    return quendal::Usuario{id, "bench", "Bench", quendal::ROL_ADMIN};
}

void BM_pagina_de_disponibilidad_con_tarifas(benchmark::State& state) {
    aplicacion();
    quendal::bench::preparar_tarifas_bench();
    auto v = std::make_unique<quendal::Quendal>(duenio());
    v->mostrar_disponibilidad();
    auto* entrada = v->area()->findChild<quendal::SelectorFecha*>("entradaSelectorFecha");
    auto* salida = v->area()->findChild<quendal::SelectorFecha*>("salidaSelectorFecha");
    auto* personas = v->area()->findChild<QLineEdit*>("personasLineEdit");
    auto* buscar = v->area()->findChild<QPushButton*>("buscarDisponibilidadButton");
    entrada->set_fecha(quendal::fecha_desde_db("2027-07-15"));
    salida->set_fecha(quendal::fecha_desde_db("2027-07-22"));
    personas->setText("2");
    int tarjetas = 0;
    for (auto _ : state) {
        buscar->click();
        // The previous cards go when control returns to the loop, as on screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        tarjetas = 0;
        for (auto* b : v->area()->findChildren<quendal::BotonLegible*>())
            tarjetas += b->objectName().startsWith("tarjeta") ? 1 : 0;
    }
    state.counters["tarjetas"] = tarjetas;
    v->destruir();
}
BENCHMARK(BM_pagina_de_disponibilidad_con_tarifas)->Unit(benchmark::kMillisecond);

} // namespace

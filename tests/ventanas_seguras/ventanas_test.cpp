/*
 * Tests two pieces: the function that fits a requested window size to a screen, and
 * ToplevelSeguro's delayed callbacks and closing behaviour. The sizing tests check pure arithmetic
 * and then apply it to a real widget. The ToplevelSeguro tests schedule callbacks with after(),
 * close the window with destroy() or close(), and then run the event loop for longer than the
 * delays. QPointer shows whether the window was deleted.
 */
#include "soporte/dialogos_guion.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

using quendal::ToplevelSeguro;
using quendal::pruebas::esperar_hasta;
using quendal::pruebas::procesar_eventos;

// One sizing case: the screen, the requested width and height, and the size expected back.
struct CasoAjuste {
    QSize pantalla;
    int ancho, alto;
    QSize esperado;
};

TEST(AjustarVentana, la_ventana_queda_dentro_de_la_pantalla_y_sobre_el_minimo) {
    // The first case shows the cap, 1366-90=1276 and 768-135=633. The others show that no result
    // goes below 440x370, even when the screen is smaller.
    const CasoAjuste casos[] = {
        {{1366, 768}, 1400, 840, {1276, 633}}, // larger than the screen
        {{1366, 768}, 300, 200, {440, 370}},   // below the minimum
        {{1920, 1080}, 1400, 840, {1400, 840}}, {{1920, 1080}, 620, 570, {620, 570}},
        {{500, 400}, 1000, 1000, {440, 370}}, // tiny screen: the minimum wins
    };
    for (const auto& c : casos)
        EXPECT_EQ(quendal::medidas_ajustadas(c.pantalla, c.ancho, c.alto), c.esperado)
            << c.ancho << "x" << c.alto << " en " << c.pantalla.width() << "x"
            << c.pantalla.height();
}

TEST(AjustarVentana, ajusta_la_ventana_a_la_pantalla_que_la_muestra) {
    QWidget w;
    const QSize pantalla = quendal::tamano_pantalla(&w);
    // A 5000x5000 request is larger than any screen, so the expected size is the screen margin
    // clamped to the minimum.
    const QSize r = quendal::ajustar_ventana(&w, 5000, 5000);
    EXPECT_EQ(r,
              QSize(std::max(440, pantalla.width() - 90), std::max(370, pantalla.height() - 135)));
    EXPECT_EQ(w.size(), r);
}

class VentanaSegura : public ::testing::Test {
protected:
    void TearDown() override { procesar_eventos(); }
    // The parent of every window these tests create. TearDown processes pending events after each
    // test.
    QWidget principal_;
};

TEST_F(VentanaSegura, un_timer_pendiente_no_corre_despues_de_cerrar_la_ventana) {
    QPointer<ToplevelSeguro> win = new ToplevelSeguro(&principal_, "Prueba");
    bool corrio = false;
    win->after(30, [&] { corrio = true; });
    EXPECT_EQ(win->timers_registrados(), 1u);
    win->destroy();
    EXPECT_TRUE(win->cerrando());
    EXPECT_EQ(win->timers_registrados(), 0u);
    // Waiting 150 ms, well past the 30 ms delay, shows that the cleared timer never fires.
    // Processing the events also lets the deletion happen.
    procesar_eventos(150);
    EXPECT_FALSE(corrio);
    EXPECT_TRUE(win.isNull());
}

TEST_F(VentanaSegura, un_segundo_destroy_no_hace_nada) {
    QPointer<ToplevelSeguro> win = new ToplevelSeguro(&principal_);
    win->destroy();
    win->destroy();
    // After closing, scheduling still works but is not recorded.
    win->after(10, [] {});
    EXPECT_EQ(win->timers_registrados(), 0u);
    procesar_eventos(30);
    EXPECT_TRUE(win.isNull());
}

TEST_F(VentanaSegura, los_timers_corren_se_olvidan_y_se_pueden_cancelar) {
    auto* win = new ToplevelSeguro(&principal_);
    int corridas = 0;
    win->after(5, [&] { ++corridas; });
    const int cancelado = win->after(5, [&] { corridas += 100; });
    // With no action, after() schedules nothing worth recording, so only two timers count.
    win->after(5); // no action: not recorded
    EXPECT_EQ(win->timers_registrados(), 2u);
    win->after_cancel(cancelado);
    win->after_cancel(9999); // unknown id: ignored
    ASSERT_TRUE(esperar_hasta([&] { return corridas > 0; }));
    // Waiting past the first firing gives the cancelled timer time to run. If it had run, it would
    // have added 100.
    procesar_eventos(30);
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(win->timers_registrados(), 0u);
    win->destroy();
}

TEST_F(VentanaSegura, cerrar_una_ventana_no_toca_los_timers_de_otra) {
    auto* una = new ToplevelSeguro(&principal_);
    auto* otra = new ToplevelSeguro(&principal_);
    bool corrio_otra = false;
    // ADD_FAILURE flags the test if the closed window's timer ever runs.
    una->after(20, [] { ADD_FAILURE() << "corrió un timer de una ventana cerrada"; });
    otra->after(20, [&] { corrio_otra = true; });
    una->destroy();
    EXPECT_TRUE(esperar_hasta([&] { return corrio_otra; }));
    otra->destroy();
}

TEST_F(VentanaSegura, el_boton_de_cierre_destruye_la_ventana_o_corre_su_manejador) {
    QPointer<ToplevelSeguro> sin_manejador = new ToplevelSeguro(&principal_);
    sin_manejador->show();
    sin_manejador->close();
    EXPECT_TRUE(sin_manejador->cerrando());

    QPointer<ToplevelSeguro> con_manejador = new ToplevelSeguro(&principal_);
    int pedidos = 0;
    // With a handler, close() only calls the handler, so the window stays open.
    con_manejador->al_pedir_cierre([&] { ++pedidos; });
    con_manejador->show();
    con_manejador->close();
    EXPECT_EQ(pedidos, 1);
    EXPECT_FALSE(con_manejador->cerrando());
    procesar_eventos();
    EXPECT_TRUE(sin_manejador.isNull());
    EXPECT_FALSE(con_manejador.isNull());
    con_manejador->destroy();
}

TEST_F(VentanaSegura, queda_sobre_la_ventana_de_su_master) {
    QWidget hijo(&principal_);
    // The window is given a child widget but ends up owned by that child's top-level window.
    auto* win = new ToplevelSeguro(&hijo, "Título");
    EXPECT_EQ(win->parentWidget(), &principal_);
    EXPECT_TRUE(win->isWindow());
    EXPECT_EQ(win->windowTitle(), "Título");
    win->destroy();
}

} // namespace

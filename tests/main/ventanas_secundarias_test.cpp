/*
 * Checks that the desk's secondary windows close on Escape and on their own close button, and that
 * closing really releases them. Before each test the fixture creates one room, opens the day's
 * cash box and books a stay. Each test then builds a Quendal on the owner account, opens a window
 * through the reception UI, sends a key or a click, and finds the window again by object name
 * through `ventana`. A QPointer shows whether the widget itself was deleted once pending events
 * have run.
 */
#include "soporte/recepcion_prueba.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

using namespace quendal;
using pruebas::procesar_eventos;

class VentanasSecundarias : public pruebas::Recepcion {
protected:
    // The base SetUp runs first, so the room, the cash box and the stay are built on the fresh
    // fixture state.
    void SetUp() override {
        Recepcion::SetUp();
        hab_ = habitacion("101");
        finanzas_.abrir_caja(0);
        reserva_ = reservar(hab_, 0, 2, "Ana Pérez", 100000);
    }
    // Ids stay 0 until SetUp fills them; the lambdas below read them at call time.
    std::int64_t hab_ = 0;
    std::int64_t reserva_ = 0;
};

// Escape pressed on the window or on the field that has the focus closes
// every kind of secondary window, as its close button does.
TEST_F(VentanasSecundarias, escape_cierra_cada_ventana_como_su_boton_de_cierre) {
    Quendal v(duenio_);
    // Each lambda captures `v` and the fixture by reference, so every case opens its window on the
    // same main window.
    struct Caso {
        const char* ventana;
        std::function<void()> abrir;
        const char* recibe; // the child that gets the key; the window itself when null
    };
    const std::vector<Caso> casos{
        {"detalleHabitacionVentana", [&] { v.recepcion_ui().detalle_habitacion(hab_); }, nullptr},
        {"detalleHabitacionVentana", [&] { v.recepcion_ui().detalle_habitacion(hab_); },
         "detalleTextEdit"},
        {"detalleReservaVentana", [&] { v.recepcion_ui().ver_reserva(reserva_); }, nullptr},
        {"detalleReservaVentana", [&] { v.recepcion_ui().ver_reserva(reserva_); }, "ticketButton"},
        {"checkinDialogo", [&] { v.recepcion_ui()._accion_checkin(reserva_); }, nullptr},
        {"checkinDialogo", [&] { v.recepcion_ui()._accion_checkin(reserva_); }, "importeLineEdit"},
        {"cancelarDialogo", [&] { v.recepcion_ui()._accion_cancelar(reserva_); },
         "devolucionLineEdit"},
        {"nuevaReservaVentana", [&] { v.recepcion_ui().form_reserva(); }, "personasLineEdit"},
        {"nuevaReservaVentana", [&] { v.recepcion_ui().form_reserva(); }, "observacionesTextEdit"},
    };
    // The same window kind is listed twice: once with the key sent to the window, once to a child
    // that has its own key handling.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + " / " + (c.recibe ? c.recibe : "ventana"));
        c.abrir();
        procesar_eventos();
        QPointer<QWidget> w = ventana(c.ventana);
        ASSERT_NE(w, nullptr);
        // findChild searches the whole child tree by object name, so the child need not be a
        // direct child.
        QWidget* destino = c.recibe ? w->findChild<QWidget*>(c.recibe) : w.data();
        ASSERT_NE(destino, nullptr);
        QTest::keyClick(destino, Qt::Key_Escape);
        // Checked before events run: the window must already be out of the lookup right after the
        // key, while its deletion may wait for the event loop (checked next).
        EXPECT_EQ(ventana(c.ventana), nullptr);
        procesar_eventos();
        EXPECT_TRUE(w.isNull());
    }
    // Nothing was saved or asked on the way.
    EXPECT_TRUE(dialogos_.mostrados().empty());
    // The check-in and cancel dialogs were closed without running their action, so the stay keeps
    // its first state.
    EXPECT_EQ(hotel_.obtener_reserva(reserva_)->estado, "RESERVADA");
}

// Checked before any event processing: the single-instance registry must drop the form as soon as
// Escape closes it, or the second form_reserva would find the old entry.
TEST_F(VentanasSecundarias, escape_en_el_formulario_unico_lo_libera_del_registro) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva();
    QWidget* primero = ventana("nuevaReservaVentana");
    ASSERT_NE(primero, nullptr);
    QTest::keyClick(primero->findChild<QLineEdit*>("personasLineEdit"), Qt::Key_Escape);
    EXPECT_FALSE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
    procesar_eventos();
    v.recepcion_ui().form_reserva();
    QWidget* segundo = ventana("nuevaReservaVentana");
    ASSERT_NE(segundo, nullptr);
    // A stale registry entry would have shown a box instead of opening a second form.
    EXPECT_TRUE(dialogos_.mostrados().empty()); // no "Ventana abierta" box
    // Escape with a modifier leaves the window open.
    QTest::keyClick(segundo, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(ventana("nuevaReservaVentana"), segundo);
    EXPECT_TRUE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
}

// The close button must behave like Escape: out of the lookup at once, deleted after events run.
TEST_F(VentanasSecundarias, la_vista_de_la_reserva_se_cierra_con_su_boton_cerrar) {
    Quendal v(duenio_);
    v.recepcion_ui().ver_reserva(reserva_);
    QPointer<QWidget> w = ventana("detalleReservaVentana");
    ASSERT_NE(w, nullptr);
    auto* cerrar = w->findChild<QPushButton*>("cerrarButton");
    ASSERT_NE(cerrar, nullptr);
    EXPECT_EQ(cerrar->text(), "Cerrar");
    cerrar->click();
    EXPECT_EQ(ventana("detalleReservaVentana"), nullptr);
    procesar_eventos();
    EXPECT_TRUE(w.isNull());
}

} // namespace

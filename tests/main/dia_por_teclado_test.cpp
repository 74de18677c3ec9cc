// A whole day at the desk by keyboard only: open the box, book a stay with a
// companion, check in with a payment in two methods, add a charge at the desk,
// check out with a balance, go through the day's checklist and close the box
// with a difference. Every step is a real key event sent to the widget with
// the focus (no mouse event, no button clicked by the test); questions are
// answered by the scripted boxes.
#include "main/teclado_prueba.h"
#include "soporte/recepcion_prueba.h"

#include "finanzas_ui/finanzas_ui.h"
#include "operaciones/operaciones.h"
#include "piezas_ui/arbol_hotel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using namespace quendal;
using pruebas::procesar_eventos;
using namespace pruebas;

class DiaPorTeclado : public pruebas::Recepcion {
protected:
    // Presses Tab until the focus is on a widget that `es` accepts, as a
    // person moving through the screen would.
    static void tab_hasta(const std::function<bool(QWidget*)>& es, const std::string& que) {
        for (int i = 0; i < 400; ++i) {
            ASSERT_NE(foco(), nullptr) << "no widget holds the focus on the way to " << que;
            if (es(foco()))
                return;
            tecla(Qt::Key_Tab);
        }
        FAIL() << "Tab never reached " << que << "; the focus is on "
               << (foco() ? foco()->objectName().toStdString() : "nothing");
    }
    static void tab_hasta(const char* nombre) {
        tab_hasta([nombre](QWidget* w) { return w->objectName() == nombre; }, nombre);
    }
    // Tab to the button and press Enter.
    static void pulsar_con_enter(const char* boton) {
        ASSERT_NO_FATAL_FAILURE(tab_hasta(boton));
        tecla(Qt::Key_Return);
    }
};

TEST_F(DiaPorTeclado, un_dia_entero_en_el_mostrador_sin_tocar_el_mouse) {
    habitacion("101");
    habitacion("102");
    Quendal v(duenio_);
    v.show();
    v.activateWindow(); // as the window system does when the program starts
    procesar_eventos();

    // 1. The box opens with a fund of $ 10.000.
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("cajaButton"));
    ASSERT_EQ(v.titulo(), "Caja diaria");
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("abrirCajaButton"));
    ASSERT_NE(ventana("abrirCajaDialogo"), nullptr);
    ASSERT_EQ(foco()->objectName(), "fondoLineEdit");
    teclear("10000");
    tecla(Qt::Key_Return);
    ASSERT_EQ(ventana("abrirCajaDialogo"), nullptr);
    ASSERT_TRUE(finanzas_.caja_hoy().has_value());
    EXPECT_EQ(finanzas_.caja_hoy()->fondo_inicial_centavos, 1000000);

    // 2. A stay for two in 101, tonight and tomorrow, with a companion.
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("reservasButton"));
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("nuevaReservaButton"));
    QWidget* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(foco()->objectName(), "nombreLineEdit");
    teclear("Carla");
    tecla(Qt::Key_Tab);
    teclear("Gómez");
    QWidget* salida = form->findChild<QWidget*>("salidaSelectorFecha");
    ASSERT_NE(salida, nullptr);
    tab_hasta(
        [salida](QWidget* w) { return qobject_cast<QLineEdit*>(w) && salida->isAncestorOf(w); },
        "the check-out date");
    reemplazar(QString::fromStdString(a_mostrar(fecha_desde_db(dia(2)))));
    tab_hasta("personasLineEdit");
    reemplazar("2");
    tecla(Qt::Key_Return); // looks for the free rooms
    tab_hasta("tarjeta101Button");
    tecla(Qt::Key_Return);
    EXPECT_EQ(form->findChild<QLabel*>("habitacionElegidaLabel")->text(),
              "Habitación seleccionada: Habitación 101 - Piso 1");
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("agregarAcompananteButton"));
    ASSERT_NE(ventana("acompananteVentana"), nullptr);
    ASSERT_EQ(foco()->objectName(), "nombreLineEdit");
    teclear("Luis");
    tecla(Qt::Key_Tab);
    teclear("Gómez");
    tecla(Qt::Key_Return); // adds him; the count is complete, so the dialog closes
    EXPECT_EQ(ventana("acompananteVentana"), nullptr);
    ASSERT_EQ(foco() ? foco()->window() : nullptr, form);
    tab_hasta("totalLineEdit");
    teclear("900");
    tecla(Qt::Key_Return); // saves
    ASSERT_EQ(ventana("nuevaReservaVentana"), nullptr);
    const auto reservas = hotel_.listar_reservas(true);
    ASSERT_EQ(reservas.size(), 1u);
    const std::int64_t id = reservas[0].id;
    EXPECT_EQ(hotel_.huespedes_de_reserva(id).size(), 2u); // holder and companion

    // 3. Check-in with $ 500 in cash and $ 400 by transfer.
    // Reached by Tab, the list chooses its first (and only) stay.
    tab_hasta([](QWidget* w) { return qobject_cast<ArbolHotel*>(w) != nullptr; }, "the list");
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("checkinButton"));
    ASSERT_NE(ventana("checkinDialogo"), nullptr);
    ASSERT_EQ(foco()->objectName(), "importeLineEdit");
    teclear("500"); // replaces the proposed balance
    tab_hasta("importe2LineEdit");
    teclear("400");
    dialogos_.responder(Respuesta::si); // "Confirmar ingreso": the two amounts and methods
    tecla(Qt::Key_Return);
    ASSERT_EQ(ventana("checkinDialogo"), nullptr);
    EXPECT_EQ(hotel_.obtener_reserva(id)->estado, "CHECK-IN");
    const BalanceReserva tras_ingreso = finanzas_.balance_reserva(id);
    EXPECT_EQ(tras_ingreso.pagado, 90000);
    EXPECT_EQ(tras_ingreso.saldo, 0);

    // 4. A $ 150 minibar charge from the desk's payments window (the
    // check-in leaves the desk on the map: back to the list).
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("reservasButton"));
    tab_hasta([](QWidget* w) { return qobject_cast<ArbolHotel*>(w) != nullptr; }, "the list");
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("cobrosButton"));
    QWidget* pagos = ventana("pagosReservaDialogo");
    ASSERT_NE(pagos, nullptr);
    tab_hasta("cargoConceptoLineEdit");
    teclear("Frigobar");
    tab_hasta("cargoImporteLineEdit");
    teclear("150");
    tecla(Qt::Key_Return);
    EXPECT_EQ(finanzas_.balance_reserva(id).saldo, 15000);
    tecla(Qt::Key_Escape); // nothing typed is left: it closes at once
    ASSERT_EQ(ventana("pagosReservaDialogo"), nullptr);

    // 5. Check-out leaving the $ 150 owed (authorised).
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si); // "Check-out": confirm
    dialogos_.responder(Respuesta::si); // the balance: leave it owed
    dialogos_.responder(Respuesta::si); // the room waits for its revision
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("checkoutButton"));
    ASSERT_EQ(dialogos_.de_tipo("con_opcion").size(), 1u);
    EXPECT_EQ(dialogos_.de_tipo("con_opcion")[0].predeterminada, Respuesta::no);
    EXPECT_EQ(hotel_.obtener_reserva(id)->estado, "FINALIZADA");
    EXPECT_EQ(finanzas_.balance_reserva(id).saldo, 15000);

    // 6. Closing the box shows the day's checklist first: the $ 150 owed, the
    // room waiting for its revision and no copy of the day. The copy is
    // taken now, the other two are marked as reviewed, and the closing goes on.
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("cajaButton"));
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("cerrarCajaButton"));
    ASSERT_EQ(v.titulo(), "Cierre del día");
    ASSERT_EQ(ventana("cerrarCajaDialogo"), nullptr);
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("copiaAhoraButton"));
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("revisadoSaldosButton"));
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("revisadoHabitacionesButton"));
    ASSERT_NO_FATAL_FAILURE(pulsar_con_enter("cerrarCajaHoyButton"));

    // 7. The box closes $ 5 short: $ 10.000 + $ 500 expected, $ 10.495 counted.
    ASSERT_NE(ventana("cerrarCajaDialogo"), nullptr);
    ASSERT_EQ(foco()->objectName(), "contadoLineEdit");
    teclear("10495");
    dialogos_.responder(Respuesta::si);
    tecla(Qt::Key_Return);
    ASSERT_EQ(ventana("cerrarCajaDialogo"), nullptr);
    const auto cajas = finanzas_.listado_cajas();
    ASSERT_FALSE(cajas.empty());
    const ResumenCaja cierre = finanzas_.resumen_caja(cajas.front().id);
    EXPECT_EQ(cierre.caja.estado, "CERRADA");
    EXPECT_EQ(cierre.diferencia, std::optional<std::int64_t>(-500));
    EXPECT_EQ(dialogos_.respuestas_pendientes(), 0u);
}

} // namespace

/*
 * Sets up each reception test with the clock held at noon of one fixed day, the owner's account
 * and a DialogosGuion, on top of the temporary program folder from BaseTemporal. Helpers make
 * rooms and bookings through HotelService with days counted from that day, find open secondary
 * windows by object name, and press buttons or type searches, then process events so the screen's
 * reaction has run before the test checks it. TearDown closes every window this kind left open
 * before the base fixture removes the folder.
 */
#pragma once
// Shared fixture of the reception screens' tests: a fresh database with a
// fixed today, the owner's account and the scripted message boxes.
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/quendal.h"
#include "piezas_ui/arbol_hotel.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quendal::pruebas {

class Recepcion : public BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        using namespace std::chrono;
        // Noon rather than midnight keeps a moderate time-zone shift from changing the day.
        const auto mediodia =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{6}, day{20}}} + hours{12});
        fijar_reloj([mediodia] { return mediodia; });
        duenio_ = crear_duenio();
    }
    void TearDown() override {
        // Each open ToplevelSeguro is destroyed; other top-level widgets are left alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<ToplevelSeguro*>(w))
                t->destroy();
        // Runs the deletions those closings scheduled while the clock is still fixed.
        procesar_eventos();
        restablecer_reloj();
        BaseTemporal::TearDown();
    }

    // Today plus `dias`, in stored form.
    static std::string dia(int dias) { return sumar_dias("2024-06-20", dias); }

    std::int64_t habitacion(const std::string& numero, const std::string& piso = "1",
                            std::int64_t capacidad = 3) {
        // The id is not taken from this call; the room is found again in the list by its number.
        hotel_.guardar_habitacion(numero, piso, std::string("Doble"), capacidad);
        for (const auto& h : hotel_.listar_habitaciones())
            if (h.numero == numero)
                return h.id;
        // The test goes on after this with id 0.
        ADD_FAILURE() << "room not created";
        return 0;
    }
    std::int64_t reservar(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                          std::int64_t total = 0, std::int64_t sena = 0) {
        // The name splits at its first blank into given and family names: "Ana Pérez" gives "Ana"
        // and "Pérez". With no blank, both parts are the whole name, since npos + 1 wraps to zero.
        const auto pos = nombre.find(' ');
        return hotel_.crear_reserva(hab,
                                    DatosHuesped(nombre.substr(0, pos), nombre.substr(pos + 1)),
                                    dia(desde), dia(hasta), 1, "", {}, total, sena);
    }

    // The open secondary window named `nombre`, or nullptr.
    template <class T = QWidget> static T* ventana(const QString& nombre) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == nombre && sigue_abierta(w))
                if (auto* t = qobject_cast<T*>(w))
                    return t;
        return nullptr;
    }
    static void pulsar(QWidget* dentro, const char* boton) {
        // A failed ASSERT here only returns from this helper; the calling test continues.
        ASSERT_NE(dentro, nullptr);
        auto* b = dentro->findChild<QPushButton*>(boton);
        ASSERT_NE(b, nullptr) << boton;
        b->click();
        procesar_eventos();
    }

    // Types `texto` into the page's search entry and waits out the pause
    // after which the list reloads.
    static void buscar(QWidget* dentro, const QString& texto) {
        ASSERT_NE(dentro, nullptr);
        auto* campo = dentro->findChild<QLineEdit*>("buscarLineEdit");
        ASSERT_NE(campo, nullptr);
        campo->setText(texto);
        esperar_busqueda(dentro);
    }
    static void esperar_busqueda(QWidget* dentro) {
        auto* timer = dentro->findChild<QTimer*>("busquedaTimer");
        ASSERT_NE(timer, nullptr);
        QElapsedTimer reloj;
        reloj.start();
        // Waits up to five seconds for the pause timer to fire and stop.
        while (timer->isActive() && reloj.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        ASSERT_FALSE(timer->isActive());
        // The reload the timer started may post further events; this lets them run.
        procesar_eventos();
    }

    Usuario duenio_;
    HotelService hotel_;
    FinanzasService finanzas_;
    // Being a member, it is installed for the whole test and removed when the fixture is
    // destroyed.
    DialogosGuion dialogos_;
};

} // namespace quendal::pruebas

// Saves pictures of the rate page, the season form, the booking form with
// the total proposed by the rates, its night-by-night window and the
// availability page with each room's quote, as PNG files in the folder
// given as the only argument. Run it under a real X server (xvfb-run).
#include "arranque/arranque.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "tarifas/tarifas.h"
#include "utils/fechas.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;

// Saves a room through HotelService and gets its id back by scanning listar_habitaciones for the
// same number, since guardar_habitacion's result is not used here; when no listed room carries
// that number the function returns 0.
std::int64_t habitacion(const std::string& numero, const std::string& piso, const char* tipo,
                        std::int64_t capacidad) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string(tipo), capacidad);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// The date n days after today, in the database's text form, built with sumar_dias on hoy_db;
// dia(2) is the day after tomorrow, when the high season starts, and dia(4) is the checkout date
// used further down.
std::string dia(int n) {
    return quendal::sumar_dias(quendal::hoy_db(), n);
}

} // namespace

int main(int argc, char** argv) {
    // A start that is not valid ends with exit code 2, apart from 1 (some picture failed) and 0
    // (all saved), so the caller can tell a bad argument from a bad picture.
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    quendal::FinanzasService().abrir_caja(0);

    // Only rooms 101 and 201 keep their ids: 101 is booked in the form below, and 201 gets a rate
    // of its own; the other rooms only fill the pages.
    const auto h101 = habitacion("101", "1", "Doble", 3);
    habitacion("102", "1", "Doble", 3);
    habitacion("103", "1", "Triple", 4);
    habitacion("104", "1", "Familiar", 5);
    const auto h201 = habitacion("201", "2", "Suite", 4);
    habitacion("202", "2", "Doble", 2);
    using quendal::TarifaBase;
    using quendal::Temporada;
    quendal::guardar_tarifa({0, "Doble", std::nullopt, 2, 4800000, 1000000, 5500000, {}}, duenio);
    quendal::guardar_tarifa({0, "Triple", std::nullopt, 3, 6000000, 900000, std::nullopt, {}},
                            duenio);
    quendal::guardar_tarifa({0, "Suite", std::nullopt, 2, 9500000, 1500000, 11000000, {}}, duenio);
    // With no type but room 201's id, this rate belongs to that room alone, beside the rate the
    // Suite type already has.
    quendal::guardar_tarifa({0, std::nullopt, h201, 2, 10500000, 1500000, 12000000, {}}, duenio);
    // The season starts in two nights: a stay from today shows both rates.
    quendal::guardar_temporada({0,
                                "Temporada alta",
                                dia(2),
                                dia(60),
                                0,
                                std::nullopt,
                                0,
                                {},
                                {{"Doble", 6500000}, {"Triple", 8000000}, {"Suite", 12500000}}},
                               duenio);
    quendal::guardar_temporada({0, "Vacaciones de invierno", dia(90), dia(110), 0, 15, 0, {}, {}},
                               duenio);
    // This season falls inside the winter holidays (days 95 to 98 within 90 to 110), so the rate
    // page shows two seasons that overlap.
    quendal::guardar_temporada({0, "Fin de semana largo", dia(95), dia(98), 1, 25, 3, {}, {}},
                               duenio);

    // Each guardar result is folded in with &=, so a single failed picture makes the exit code 1
    // while the remaining pictures are still taken.
    bool ok = true;
    quendal::Quendal v(duenio);
    v.resize(1366, 768); // the desk's screen
    v.mostrar_tarifas();
    // The sidebar scrolled down to the page's own entry.
    v.show();
    // The window gets time to lay itself out after show(); ensureWidgetVisible needs the widgets'
    // final geometry to know how far to scroll.
    quendal::capturas::esperar(300);
    if (auto* s = v.findChild<QScrollArea*>("navegacionScroll"))
        if (auto* b = v.findChild<QPushButton*>("tarifasButton"))
            s->ensureWidgetVisible(b);
    ok &= guardar(v, carpeta, "tarifas.png");
    // Selecting the first season and pressing edit is what opens temporadaDialogo; if either
    // widget is missing, ventana finds no dialog and that picture is skipped without touching ok.
    if (auto* t = v.area()->findChild<QTreeWidget*>("temporadasTree")) {
        t->setCurrentItem(t->topLevelItem(0));
        if (auto* b = v.area()->findChild<QPushButton*>("editarTemporadaButton"))
            b->click();
    }
    if (auto* d = ventana("temporadaDialogo")) {
        ok &= guardar(*d, carpeta, "dialogo_temporada.png");
        // The dialog is destroyed before moving on, so later ventana lookups cannot find it.
        d->destroy();
    }

    v.mostrar_disponibilidad();
    // The search runs with the checkout on dia(4) and 2 people, so the page shows each room's
    // quote for a stay that begins before the high season and ends inside it.
    v.area()
        ->findChild<quendal::SelectorFecha*>("salidaSelectorFecha")
        ->set_fecha(quendal::fecha_desde_db(dia(4)));
    v.area()->findChild<QLineEdit*>("personasLineEdit")->setText("2");
    if (auto* b = v.area()->findChild<QPushButton*>("buscarDisponibilidadButton"))
        b->click();
    ok &= guardar(v, carpeta, "disponibilidad_tarifas.png");

    // A family of three in room 101 from today for four nights.
    v.recepcion_ui().form_reserva(h101, quendal::hoy(), quendal::fecha_desde_db(dia(4)), 3);
    if (auto* d = ventana("nuevaReservaVentana")) {
        d->findChild<QLineEdit*>("nombreLineEdit")->setText("Ana");
        d->findChild<QLineEdit*>("apellidoLineEdit")->setText("Pérez");
        // Scrolled down to the payment, once the window is laid out.
        d->show();
        // The same pause as for the main window: the scroll area has to be laid out before it can
        // scroll to the deposit field, with a 40-pixel margin below it.
        quendal::capturas::esperar(300);
        auto* scroll = d->findChild<QScrollArea*>();
        if (auto* sena = d->findChild<QLineEdit*>("senaLineEdit"); scroll && sena)
            scroll->ensureWidgetVisible(sena, 0, 40);
        ok &= guardar(*d, carpeta, "nueva_reserva_propuesta.png");
        if (auto* b = d->findChild<QPushButton*>("verNochesButton"))
            b->click();
        // The night-by-night window opens only from the booking form, so it is captured and
        // destroyed before the form itself is destroyed.
        if (auto* n = ventana("nochesVentana")) {
            ok &= guardar(*n, carpeta, "tarifa_por_noche.png");
            n->destroy();
        }
        d->destroy();
    }
    // The main window is torn down with destruir before returning, once every dialog it opened is
    // gone.
    v.destruir();
    return ok ? 0 : 1;
}

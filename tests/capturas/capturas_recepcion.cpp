// Saves pictures of the reception screens (the room map with a room in every
// state on three floors, the detail of an occupied room, the check-in dialog,
// the reservation list and the new-reservation form) as PNG files in the
// folder given as the only argument. Run it under a real X server (xvfb-run).
#include "arranque/arranque.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;

// A "Doble" room for 3 is saved, then looked up by number in the room list. It returns 0 when no
// room matches.
std::int64_t habitacion(const std::string& numero, const std::string& piso) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string("Doble"), 3);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// Every booking is for 2 persons with the same guest data. Only the total is optional, and the
// deposit is never passed.
std::int64_t reservar(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                      const std::string& apellido, std::int64_t total = 0) {
    const std::string hoy = quendal::hoy_db();
    return quendal::HotelService().crear_reserva(
        hab, quendal::DatosHuesped(nombre, apellido, "30111222", "1155550000"),
        quendal::sumar_dias(hoy, desde), quendal::sumar_dias(hoy, hasta), 2, "", {}, total);
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::HotelService hotel;
    quendal::FinanzasService().abrir_caja(0);

    // Each room gets its own state for the map. 101, 203 and 302 stay free, 102 is occupied, 103
    // is due today, 104 and 301 are due in one and two days, 201 is due in twelve days, and 202 is
    // booked today and then put under revision.
    habitacion("101", "1");
    const auto ocupada = habitacion("102", "1");
    const auto hoy = habitacion("103", "1");
    const auto cercana = habitacion("104", "1");
    const auto futura = habitacion("201", "2");
    const auto revision = habitacion("202", "2");
    habitacion("203", "2");
    const auto cercana2 = habitacion("301", "3");
    habitacion("302", "3");
    hotel.checkin(reservar(ocupada, 0, 3, "Ana", "Pérez"));
    // This booking carries a total, so the check-in dialog opened for it has an amount to show.
    const auto llegada = reservar(hoy, 0, 2, "Bruno", "Díaz", 12000000);
    reservar(cercana, 1, 4, "Carla", "Gómez");
    reservar(cercana2, 2, 5, "Darío", "Luna");
    reservar(futura, 12, 15, "Elsa", "Ruiz");
    reservar(revision, 0, 2, "Fabio", "Sosa");
    hotel.poner_pendiente_revision(revision, "Pérdida de agua", "Revisar la canilla del baño");

    bool ok = true;
    quendal::Quendal v(duenio);
    v.resize(1366, 768); // the desk's screen
    v.mostrar_mapa();
    ok &= guardar(v, carpeta, "mapa_hotel.png");
    v.recepcion_ui().detalle_habitacion(ocupada);
    if (auto* d = ventana("detalleHabitacionVentana")) {
        ok &= guardar(*d, carpeta, "detalle_habitacion_ocupada.png");
        d->destroy();
    }
    // The check-in dialog is opened for the stay due today, not for the occupied room.
    v.recepcion_ui()._accion_checkin(llegada);
    if (auto* d = ventana("checkinDialogo")) {
        ok &= guardar(*d, carpeta, "dialogo_checkin.png");
        d->destroy();
    }
    v.mostrar_reservas();
    ok &= guardar(v, carpeta, "reservas.png");
    // The same page scrolled down to its action buttons.
    if (auto* scroll = v.findChild<QScrollArea*>("areaScroll"))
        if (auto* b = v.area()->findChild<QPushButton*>("cambiarHabitacionButton"))
            scroll->ensureWidgetVisible(b);
    ok &= guardar(v, carpeta, "reservas_acciones.png");
    // front() needs at least one room. The form opens for the first room in the list the service
    // returns.
    v.recepcion_ui().form_reserva(quendal::HotelService().listar_habitaciones().front().id);
    if (auto* d = ventana("nuevaReservaVentana")) {
        // One companion, so that the list shows its "Quitar" button; the
        // form's own boxes are answered by script.
        quendal::pruebas::DialogosGuion guion;
        // A "no" is queued before any action that could raise a box on the form.
        guion.responder(quendal::Respuesta::no);
        if (auto* personas = d->findChild<QLineEdit*>("personasLineEdit"))
            personas->setText("3");
        if (auto* agregar = d->findChild<QPushButton*>("agregarAcompananteButton"))
            agregar->click();
        if (auto* a = ventana("acompananteVentana")) {
            // These lookups are used without checks, so the companion dialog must contain all four
            // widgets.
            a->findChild<QLineEdit*>("nombreLineEdit")->setText("Luis");
            a->findChild<QLineEdit*>("apellidoLineEdit")->setText("Pérez");
            a->findChild<QLineEdit*>("dniLineEdit")->setText("40111222");
            a->findChild<QPushButton*>("agregarButton")->click();
        }
        ok &= guardar(*d, carpeta, "nueva_reserva.png");
        auto* quitar = d->findChild<QPushButton*>("quitarButton");
        auto* scroll = d->findChild<QScrollArea*>();
        // The scrolled picture needs both the remove button and a scroll area. Otherwise only the
        // first picture is taken.
        if (quitar && scroll) {
            scroll->ensureWidgetVisible(quitar);
            ok &= guardar(*d, carpeta, "nueva_reserva_acompanantes.png");
        }
        d->destroy();
    }
    v.destruir();
    return ok ? 0 : 1;
}

// Saves pictures of the rooms, availability, guests, revision and history
// pages and of the room and put-into-revision forms as PNG files in the
// folder given as the only argument. Run it under a real X server (xvfb-run).
#include "administracion_ui/administracion_ui.h"
#include "arranque/arranque.h"
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;

// The room is saved with its type, capacity and remarks, then its id is found by number in the
// room list. It returns 0 when the number is not found.
std::int64_t habitacion(const std::string& numero, const std::string& piso, const char* tipo,
                        std::int64_t capacidad, const std::string& obs = "") {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string(tipo), capacidad, obs);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// The person count is the holder plus the companions, so two companions give 3. Dates are offsets
// from today, and no total or deposit is passed.
std::int64_t reservar(std::int64_t hab, int desde, int hasta, quendal::DatosHuesped titular,
                      std::vector<quendal::DatosHuesped> acompanantes = {}) {
    const std::string hoy = quendal::hoy_db();
    return quendal::HotelService().crear_reserva(
        hab, titular, quendal::sumar_dias(hoy, desde), quendal::sumar_dias(hoy, hasta),
        static_cast<std::int64_t>(1 + acompanantes.size()), "", acompanantes);
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::HotelService hotel;
    // The cash register is opened before the check-in below.
    quendal::FinanzasService().abrir_caja(0);

    const auto h101 = habitacion("101", "1", "Doble", 2, "Balcón a la calle");
    const auto h102 = habitacion("102", "1", "Triple", 3);
    const auto h103 = habitacion("103", "1", "Doble", 2, "Cama matrimonial");
    habitacion("104", "1", "Monoambiente", 2);
    const auto h201 = habitacion("201", "2", "Suite", 4, "Vista al lago, hidromasaje");
    const auto h202 = habitacion("202", "2", "Doble", 2);
    habitacion("203", "2", "Cuádruple", 4);
    habitacion("301", "3", "Familiar", 5, "Dos ambientes con cocina");
    using quendal::DatosHuesped;
    // Only this stay is checked in. The bookings for 101 and 201 stay as future reservations, so
    // the pages show both kinds.
    hotel.checkin(reservar(
        h102, 0, 3,
        DatosHuesped("Ana", "Pérez", "30111222", "11-4000-1234", "ana.perez@correo.com"),
        {DatosHuesped("Iván", "Núñez", "28999888"), DatosHuesped("Eva", "Pérez", "45111000")}));
    reservar(h101, 1, 4, DatosHuesped("Bruno", "Díaz", "27444555", "11-5000-9876"));
    reservar(h201, 2, 6,
             DatosHuesped("Carla", "Gómez", "33222111", "351-400-1122", "carla@correo.com"),
             {DatosHuesped("Darío", "Luna", "34000111")});
    // Room 202 goes to pending revision and 103 goes out of service from today, so the revision
    // page has one entry of each.
    hotel.poner_pendiente_revision(h202, "Pérdida de agua en el baño", "Revisar la canilla");
    hotel.poner_fuera_servicio(h103, quendal::hoy_db(), "", "Pintura de paredes");
    // Closed stays for the history (written directly: their dates are not the point).
    const auto fin =
        reservar(h101, 10, 12,
                 DatosHuesped("Elsa", "Ruiz", "20111222", "11-3000-1111", "elsa.ruiz@correo.com"));
    // The stay is marked finished straight in the database, with its real check-out at 10:15 on
    // its booked last day. Example: a booking from today+10 to today+12 gets a check-out at
    // today+12 10:15:00.
    quendal::bloque([&](quendal::ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkout_real = ? WHERE id = ?",
                   {quendal::sumar_dias(quendal::hoy_db(), 12) + " 10:15:00", fin});
    });
    // A cancelled booking, so the history holds another final state besides the finished one.
    hotel.cancelar_reserva(reservar(h201, 20, 22, DatosHuesped("Fabio", "Sosa", "25000111")));

    bool ok = true;
    quendal::Quendal v(duenio);
    // The size is set before any page is shown, so every picture has the same dimensions.
    v.resize(1366, 768);
    v.mostrar_habitaciones();
    ok &= guardar(v, carpeta, "habitaciones.png");
    // Room 201 has the longest remarks, and that is the room the edit form opens.
    v.administracion_ui().form_habitacion(h201);
    if (auto* d = ventana("editarHabitacionVentana")) {
        ok &= guardar(*d, carpeta, "form_habitacion.png");
        d->destroy();
    }
    v.mostrar_disponibilidad();
    // Clicking the search button fills the results before the picture. When the button is missing,
    // the picture shows the page without a search.
    if (auto* b = v.area()->findChild<QPushButton*>("buscarDisponibilidadButton"))
        b->click();
    ok &= guardar(v, carpeta, "disponibilidad.png");
    v.mostrar_huespedes();
    ok &= guardar(v, carpeta, "huespedes.png");
    v.mostrar_fuera_servicio();
    ok &= guardar(v, carpeta, "revision.png");
    v.recepcion_ui().form_fuera_servicio();
    if (auto* d = ventana("fueraServicioVentana")) {
        ok &= guardar(*d, carpeta, "form_revision.png");
        d->destroy();
    }
    v.mostrar_historial();
    ok &= guardar(v, carpeta, "historial.png");
    // The main window is destroyed before main returns.
    v.destruir();
    return ok ? 0 : 1;
}

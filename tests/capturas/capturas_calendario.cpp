// Saves pictures of the occupancy calendar (three floors, stays in every
// state, an out-of-service week and a room under revision), of the figures
// page for the month and the year, and of the figures' PDF report, in the
// folder given as the only argument. Run it under a real X server (xvfb-run).
#include "arranque/arranque.h"
#include "database/database.h"
#include "estadisticas/estadisticas.h"
#include "estadisticas/informe_cifras.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "utils/fechas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

#include <cstdlib>
#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::sumar_dias;
using quendal::capturas::guardar;

// Saves the room with capacity 3, then scans the whole room list for the same number to get its
// id. Returns 0 only if the saved room is not found there.
std::int64_t habitacion(const std::string& numero, const std::string& piso, const char* tipo) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string(tipo), 3);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// `desde` and `hasta` are day offsets from today's date in database form. For example, -2 and 3
// mean from two days ago to three days ahead. Every booking gets 2 guests, the same document and
// phone, empty notes and no companions.
std::int64_t reservar(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                      const std::string& apellido, std::int64_t total) {
    const std::string hoy = quendal::hoy_db();
    return quendal::HotelService().crear_reserva(
        hab, quendal::DatosHuesped(nombre, apellido, "30111222", "1155550000"),
        sumar_dias(hoy, desde), sumar_dias(hoy, hasta), 2, "", {}, total);
}

// A stay already over (or in the room since before today), written directly.
std::int64_t pasada(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                    const std::string& apellido, const char* estado) {
    // Total is 6,500,000 per night, so -12 to -8 gives 4 nights and 26,000,000. The booking is
    // made through the service first, and its state and real times are then overwritten below.
    const auto id = reservar(hab, desde, hasta, nombre, apellido, (hasta - desde) * 6500000);
    const std::string hoy = quendal::hoy_db();
    quendal::bloque([&](quendal::ClosingConnection& con) {
        // Only a FINALIZADA stay gets a real check-out time. Any other state gets an empty Valor,
        // so a CHECK-IN stay is still in the room.
        con.ejecutar("UPDATE reservas SET estado = ?, checkin_real = ?, checkout_real = ?"
                     " WHERE id = ?",
                     {std::string(estado), sumar_dias(hoy, desde) + " 14:00:00",
                      std::string(estado) == "FINALIZADA"
                          ? quendal::Valor(sumar_dias(hoy, hasta) + " 10:00:00")
                          : quendal::Valor(),
                      id});
        // The money came in on arrival, half cash and half transfer.
        auto caja =
            con.consultar_uno("SELECT id FROM cajas WHERE fecha = ?", {sumar_dias(hoy, desde)});
        // Reuses the box already dated on the arrival day if there is one. Otherwise it inserts a
        // closed box for that day with a zero fund, opened at 08:00.
        const std::int64_t c =
            caja ? caja->entero("id")
                 : con.insertar("INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos,"
                                " estado) VALUES (?, ?, 0, 'CERRADA')",
                                {sumar_dias(hoy, desde), sumar_dias(hoy, desde) + " 08:00:00"});
        // Two movements at 15:00 on the arrival day, each (hasta - desde) * 3,250,000, so together
        // they equal the stay's total. For 4 nights that is 13,000,000 each.
        for (const char* metodo : {"Efectivo", "Transferencia"})
            con.insertar("INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria,"
                         " descripcion, metodo, importe_centavos, reserva_id) VALUES (?, ?,"
                         " 'INGRESO', 'Alojamiento', 'Cobro al check-in', ?, ?, ?)",
                         {c, sumar_dias(hoy, desde) + " 15:00:00", std::string(metodo),
                          (hasta - desde) * 3250000, id});
    });
    return id;
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::HotelService hotel;
    // Today's box is opened with a zero fund before any room or stay is created.
    quendal::FinanzasService().abrir_caja(0);

    // Twelve rooms on three floors: five on the first, four on the second, three on the third.
    const auto h101 = habitacion("101", "1", "Doble");
    const auto h102 = habitacion("102", "1", "Doble");
    const auto h103 = habitacion("103", "1", "Triple");
    const auto h104 = habitacion("104", "1", "Matrimonial");
    const auto h105 = habitacion("105", "1", "Doble");
    const auto h201 = habitacion("201", "2", "Doble");
    const auto h202 = habitacion("202", "2", "Triple");
    const auto h203 = habitacion("203", "2", "Doble");
    const auto h204 = habitacion("204", "2", "Suite");
    const auto h301 = habitacion("301", "3", "Doble");
    const auto h302 = habitacion("302", "3", "Doble");
    const auto h303 = habitacion("303", "3", "Familiar");
    // On the list since January of last year, so that the figures' months are whole.
    quendal::bloque([](quendal::ClosingConnection& con) {
        // The date is January 1 of the year before today's. With no WHERE, every row of
        // altas_habitacion gets it.
        const int anio = static_cast<int>(quendal::hoy().year()) - 1;
        con.ejecutar("UPDATE altas_habitacion SET fecha_alta = ?",
                     {std::to_string(anio) + "-01-01"});
    });

    // Room 101 holds a finished stay, a stay in the room since two days ago, and two future
    // bookings. The offsets are counted from today.
    pasada(h101, -12, -8, "Marta", "Quiroga", "FINALIZADA");
    pasada(h101, -2, 3, "Ana", "Pérez", "CHECK-IN");
    reservar(h101, 3, 6, "Bruno", "Díaz", 19500000);
    reservar(h101, 8, 12, "Julián", "Echeverría", 26000000);
    pasada(h102, -6, -1, "Nora", "Benítez", "FINALIZADA");
    reservar(h102, 0, 2, "Carla", "Gómez", 13000000);
    reservar(h102, 5, 13, "Ignacio", "Fernández de la Torre", 52000000);
    pasada(h103, -9, -3, "Pablo", "Ortiz", "FINALIZADA");
    pasada(h103, -1, 4, "Lucía", "Sosa", "CHECK-IN");
    reservar(h103, 6, 9, "Diego", "Luna", 19500000);
    pasada(h104, -4, 1, "Sergio", "Molina", "CHECK-IN");
    reservar(h104, 2, 4, "Rocío", "Ibáñez", 13000000);
    reservar(h104, 4, 10, "Tomás", "Aguirre", 39000000);
    reservar(h105, 1, 3, "Elsa", "Ruiz", 13000000);
    // Checked in and out today: a day mark under the night's bar.
    const auto de_paso = reservar(h105, 0, 1, "Iván", "Soto", 6500000);
    // The same-night stay is checked in with no payment and checked out at once. Gael then books
    // the same night in the same room.
    hotel.checkin(de_paso, 0, "Efectivo", true);
    hotel.checkout(de_paso);
    reservar(h105, 0, 1, "Gael", "Ibarra", 6500000);
    reservar(h105, 10, 15, "Walter", "Paz", 32500000);
    pasada(h201, -3, 2, "Gustavo", "Rey", "CHECK-IN");
    reservar(h201, 2, 5, "Valeria", "Castro", 19500000);
    // Room 202 is put under revision and still takes a booking from day 3.
    hotel.poner_pendiente_revision(h202, "Pérdida de agua", "Revisar la canilla del baño");
    reservar(h202, 3, 7, "Hernán", "Vidal", 26000000);
    pasada(h203, -7, -2, "Laura", "Medina", "FINALIZADA");
    reservar(h203, 0, 5, "Camila", "Rojas", 32500000);
    reservar(h204, 1, 4, "Agustina", "Herrera", 19500000);
    // Room 204 goes out of service from today+4 to today+10, starting on the day its booking for
    // days 1 to 4 ends.
    hotel.poner_fuera_servicio(h204, sumar_dias(quendal::hoy_db(), 4),
                               sumar_dias(quendal::hoy_db(), 10), "Pintura");
    pasada(h301, -5, 1, "Raúl", "Acosta", "CHECK-IN");
    reservar(h301, 1, 6, "Florencia", "Suárez", 32500000);
    reservar(h302, 9, 14, "Martín", "Giménez", 32500000);
    pasada(h303, -10, -4, "Romina", "Cabrera", "FINALIZADA");
    reservar(h303, 0, 3, "Daniela", "Núñez", 19500000);
    // A booking is created and cancelled in one step, so room 302 keeps a cancelled stay for days
    // 2 to 4.
    hotel.cancelar_reserva(reservar(h302, 2, 4, "Oscar", "Ríos", 13000000));

    bool ok = true;
    quendal::Quendal v(duenio);
    v.resize(1366, 768);
    v.mostrar_calendario();
    ok &= guardar(v, carpeta, "calendario_ocupacion.png");
    // Index 1 of the days selector gives the 30-day calendar named in the file.
    v.area()->findChild<QComboBox*>("diasComboBox")->setCurrentIndex(1);
    ok &= guardar(v, carpeta, "calendario_ocupacion_30_dias.png");

    v.mostrar_ocupacion_ingresos();
    ok &= guardar(v, carpeta, "ocupacion_ingresos_mes.png");
    // Index 0 of the month selector is taken for the whole year, as the file name says.
    v.area()->findChild<QComboBox*>("mesComboBox")->setCurrentIndex(0);
    ok &= guardar(v, carpeta, "ocupacion_ingresos_anio.png");

    // The year's PDF report, turned into a picture of its first page.
    const quendal::Fecha hoy = quendal::hoy();
    const int anio = static_cast<int>(hoy.year());
    // Figures for the current year. The PDF goes into the run's base folder, not into the picture
    // folder.
    const quendal::CifrasAnio cifras = quendal::EstadisticasService().cifras_anio(anio);
    const auto pdf = inicio.base() / "ocupacion.pdf";
    quendal::dibujar_informe_cifras("Año " + std::to_string(anio), cifras.total, &cifras, pdf);
    const std::string destino = QDir(carpeta).filePath("ocupacion_ingresos_pdf").toStdString();
    // -singlefile makes pdftoppm write only the first page, as destino.png with no page number.
    // The paths are wrapped in single quotes for the shell.
    const std::string orden =
        "pdftoppm -png -r 80 -singlefile '" + pdf.string() + "' '" + destino + "'";
    // A non-zero exit only clears `ok`. The window is still destroyed before returning 1.
    if (std::system(orden.c_str()) != 0) {
        std::cerr << "pdftoppm falló" << std::endl;
        ok = false;
    } else {
        std::cout << "guardada " << destino << ".png" << std::endl;
    }
    v.destruir();
    return ok ? 0 : 1;
}

// Saves pictures of the monthly occupancy survey (June 2026 of a hotel of
// eight rooms: stays crossing both ends of the month, a room change,
// companions from several provinces and countries, a week out of service,
// a closed range and one guest without a residence) and of its PDF report,
// in the folder given as the only argument. Run it under a real X server
// (xvfb-run).
#include "arranque/arranque.h"
#include "database/database.h"
#include "estadisticas/cierres_hotel.h"
#include "estadisticas/encuesta.h"
#include "estadisticas/informe_encuesta.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "operaciones/operaciones.h"
#include "registro/registro.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "utils/fechas.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;

// Fixes the clock at noon of a database date; for example, "2026-06-15" becomes 2026-06-15 12:00.
// The clock stays there until the next call.
void fijar_dia(const std::string& fecha) {
    using namespace std::chrono;
    const auto instante =
        system_clock::time_point(sys_days(quendal::fecha_desde_db(fecha)) + hours{12});
    quendal::fijar_reloj([instante] { return instante; });
}

// Every room goes on floor 1. Capacity and type come from the caller, and 0 is returned if the
// number is not found after saving.
std::int64_t habitacion(const std::string& numero, int capacidad, const char* tipo) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, "1", std::string(tipo), capacidad);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// Nationality is set equal to the country of residence. The province stays empty unless given, as
// with the foreign guests below.
quendal::DatosHuesped persona(const std::string& nombre, const std::string& apellido,
                              const std::string& pais, const std::string& provincia = "") {
    quendal::DatosHuesped d{nombre, apellido};
    d.registro.pais_residencia = pais;
    d.registro.provincia_residencia = provincia;
    d.registro.nacionalidad = pais;
    return d;
}

// A stay booked in May and finished on its days.
std::int64_t estadia(std::int64_t hab, const std::string& entrada, const std::string& salida,
                     std::int64_t total, const quendal::DatosHuesped& titular,
                     const std::vector<quendal::DatosHuesped>& acompanantes = {}) {
    // The clock is set to 2026-05-10, so every booking is made in May. It is left there on return,
    // and the caller moves it again when needed.
    fijar_dia("2026-05-10");
    // Guest count is the holder plus each companion; for example, three companions give 4.
    const auto id = quendal::HotelService().crear_reserva(
        hab, titular, entrada, salida, 1 + static_cast<std::int64_t>(acompanantes.size()), "",
        acompanantes, total);
    quendal::bloque([&](quendal::ClosingConnection& con) {
        // The state is forced to FINALIZADA, with check-in at 14:00 on the entry day and check-out
        // at 10:00 on the exit day.
        con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkin_real = ?,"
                     " checkout_real = ? WHERE id = ?",
                     {entrada + " 14:00:00", salida + " 10:00:00", id});
    });
    return id;
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    // The clock is fixed to New Year's Day before the owner and rooms are created.
    fijar_dia("2026-01-01");
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    quendal::fijar_nombre_hotel("Hostería Los Coihues");
    const quendal::HotelService hotel;

    const auto h101 = habitacion("101", 2, "Doble");
    const auto h102 = habitacion("102", 2, "Doble");
    const auto h103 = habitacion("103", 3, "Triple");
    const auto h104 = habitacion("104", 2, "Matrimonial");
    const auto h201 = habitacion("201", 2, "Doble");
    const auto h202 = habitacion("202", 4, "Familiar");
    const auto h203 = habitacion("203", 3, "Triple");
    const auto h204 = habitacion("204", 1, "Single");
    // Room 204's out-of-service week, 8 to 14 June, is inserted directly as active.
    quendal::bloque([&](quendal::ClosingConnection& con) {
        con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                     " motivo, activo) VALUES (?, '2026-06-08', '2026-06-14', 'Pintura', 1)",
                     {h204});
    });
    fijar_dia("2026-06-01");
    // The hotel closing for 22 and 23 June is added with the clock on June 1.
    quendal::agregar_cierre_hotel(duenio, "2026-06-22", "2026-06-23", "Fumigación");

    // This stay starts in May and ends on June 3, crossing the month's start.
    estadia(h101, "2026-05-29", "2026-06-03", 25000000, persona("Lucía", "Pérez", "AR", "Córdoba"),
            {persona("Tomás", "Silva", "UY")});
    estadia(h101, "2026-06-05", "2026-06-09", 20000000,
            persona("Marta", "Quiroga", "AR", "Buenos Aires"),
            {persona("Sol", "Quiroga", "AR", "Buenos Aires")});
    estadia(h102, "2026-06-01", "2026-06-06", 25000000, persona("Ken", "Watanabe", "ES"),
            {persona("Ana", "Ruiz", "ES")});
    estadia(h103, "2026-06-10", "2026-06-15", 37500000, persona("Pierre", "Dubois", "FR"),
            {persona("Marie", "Dubois", "FR"), persona("Luc", "Dubois", "FR")});
    estadia(h104, "2026-06-12", "2026-06-14", 10000000, persona("John", "Smith", "AR", "Salta"));
    estadia(h201, "2026-06-15", "2026-06-21", 30000000, persona("Nora", "Benítez", "AR", "Neuquén"),
            {persona("Raúl", "Benítez", "AR", "Neuquén")});
    estadia(h202, "2026-06-18", "2026-06-21", 36000000, persona("Camila", "Rojas", "CL"),
            {persona("Diego", "Rojas", "CL"), persona("Inés", "Rojas", "CL"),
             persona("Pía", "Rojas", "CL")});
    // The companion's province is the long full name.
    estadia(
        h203, "2026-06-24", "2026-06-27", 22500000, persona("Hernán", "Vidal", "AR", "Mendoza"),
        {persona("Julia", "Vidal", "AR", "Tierra del Fuego, Antártida e Islas del Atlántico Sur")});
    // Empty country and province: the guest without a residence.
    estadia(h204, "2026-06-26", "2026-06-28", 8000000, persona("Gael", "Ibarra", "", ""));
    // This stay ends on July 3, crossing the month's end.
    estadia(h102, "2026-06-28", "2026-07-03", 25000000,
            persona("Florencia", "Suárez", "AR", "Santa Fe"), {persona("Martín", "Giménez", "BR")});
    // Checked in on the 15th and moved from 103 to 104 on the 17th.
    fijar_dia("2026-05-10");
    // Unlike the stays above, this one goes through the real steps, each at its own clock date:
    // booked in May, checked in on the 15th without payment, moved on the 17th and checked out on
    // the 19th.
    const auto movida = hotel.crear_reserva(h103, persona("Sergio", "Molina", "AR", "Chubut"),
                                            "2026-06-15", "2026-06-19", 2, "",
                                            {persona("Rocío", "Molina", "AR", "Chubut")}, 20000000);
    fijar_dia("2026-06-15");
    hotel.checkin(movida, 0, "Efectivo", true);
    fijar_dia("2026-06-17");
    quendal::Operaciones().cambiar_habitacion(movida, h104, "Pérdida de agua");
    fijar_dia("2026-06-19");
    hotel.checkout(movida);
    // The screens are shown with the clock on July 10.
    fijar_dia("2026-07-10");

    bool ok = true;
    quendal::Quendal v(duenio);
    v.resize(1366, 768);
    v.mostrar_encuesta_ocupacion();
    auto* pestanias = v.area()->findChild<QTabWidget*>("encuestaTabWidget");
    // A missing tab widget makes the run fail and skips every screen picture. The PDF is still
    // made.
    ok &= pestanias != nullptr;
    if (pestanias) {
        ok &= guardar(v, carpeta, "encuesta_ocupacion.png");
        const char* nombres[] = {"encuesta_ocupacion_residencia.png", "encuesta_ocupacion_dias.png",
                                 "encuesta_ocupacion_controles.png",
                                 "encuesta_ocupacion_cierres.png"};
        // Tab 0 was already saved as encuesta_ocupacion.png. Tabs 1 to 4 take names[i - 1].
        for (int i = 1; i <= 4; ++i) {
            pestanias->setCurrentIndex(i);
            ok &= guardar(v, carpeta, nombres[i - 1]);
        }
    }

    // The PDF report, each page a picture.
    const quendal::EncuestaMes m = quendal::encuesta_mes(duenio, 2026, 6);
    const auto pdf = inicio.base() / "encuesta.pdf";
    quendal::dibujar_informe_encuesta(m, pdf);
    const std::string destino = QDir(carpeta).filePath("encuesta_ocupacion_pdf").toStdString();
    // Without -singlefile, pdftoppm writes one numbered file per page, destino-N.png.
    const std::string orden = "pdftoppm -png -r 80 '" + pdf.string() + "' '" + destino + "'";
    // A failure only clears `ok`. The window is still destroyed before returning.
    if (std::system(orden.c_str()) != 0) {
        std::cerr << "pdftoppm falló" << std::endl;
        ok = false;
    } else {
        std::cout << "guardadas " << destino << "-N.png" << std::endl;
    }
    v.destruir();
    return ok ? 0 : 1;
}

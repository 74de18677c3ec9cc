// Saves pictures of the end of the day as PNG files in the folder given as
// the only argument: the day's checklist with open items (the top of the
// page, as shown before the closing, and the whole page), the no-show
// question and the reservation view with its button, the checklist with
// every item settled or reviewed and then all green, and the first page of
// the day sheet. Run it under a real X server (xvfb-run).
#include "arranque/arranque.h"
#include "cierre_dia/cierre_dia.h"
#include "copias/copias.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "operaciones/operaciones.h"
#include "recepcion_ui/recepcion_ui.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;

// Today (20/06/2024) plus `dias`, at hh:mm.
void a_las(int dias, int hora, int minuto = 0) {
    using namespace std::chrono;
    const auto t =
        system_clock::time_point(sys_days{quendal::Fecha{year{2024}, month{6}, day{20}}} +
                                 days{dias} + hours{hora} + minutes{minuto});
    quendal::fijar_reloj([t] { return t; });
}

std::string dia(int dias) {
    return quendal::sumar_dias("2024-06-20", dias);
}

std::int64_t habitacion(const std::string& numero, const std::string& piso) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string("Doble"), 3);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

std::int64_t reservar(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                      const std::string& apellido, std::int64_t total = 0, std::int64_t sena = 0,
                      std::int64_t personas = 2, const std::string& notas = "") {
    return quendal::HotelService().crear_reserva(
        hab, quendal::DatosHuesped(nombre, apellido, "30111222", "1155550000"), dia(desde),
        dia(hasta), personas, notas, {}, total, sena);
}

// The first page of a PDF as `nombre`.png in `carpeta`.
bool primera_pagina(const std::filesystem::path& pdf, const QString& carpeta, const char* nombre) {
    const std::string destino = QDir(carpeta).filePath(nombre).toStdString();
    const std::string orden =
        "pdftoppm -png -r 80 -singlefile '" + pdf.string() + "' '" + destino + "'";
    if (std::system(orden.c_str()) != 0) {
        std::cerr << "pdftoppm falló" << std::endl;
        return false;
    }
    std::cout << "guardada " << destino << ".png" << std::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::HotelService hotel;
    const quendal::FinanzasService fin;
    const quendal::Operaciones ops;

    const auto h101 = habitacion("101", "1");
    const auto h102 = habitacion("102", "1");
    const auto h103 = habitacion("103", "1");
    const auto h104 = habitacion("104", "1");
    const auto h201 = habitacion("201", "2");
    const auto h202 = habitacion("202", "2");
    const auto h203 = habitacion("203", "2");
    const auto h204 = habitacion("204", "2");

    // Two days ago: the box of that day, left open; a stay that leaves today.
    a_las(-2, 8);
    fin.abrir_caja("20000");
    const auto bruno = reservar(h102, -2, 0, "Bruno", "Díaz", 7200000, 0, 1);
    hotel.checkin(bruno, 7200000, "Tarjeta");
    const auto eva = reservar(h201, -2, 3, "Eva", "Luna", 12000000, 3000000);
    hotel.checkin(eva, 0, "Efectivo", true);
    // Yesterday: the box of that day closed; a stay that left today owing money.
    a_las(-1, 8);
    fin.abrir_caja("20000");
    const auto carla = reservar(h103, -1, 1, "Carla", "Sosa", 5000000, 1000000);
    hotel.checkin(carla, 0, "Efectivo", true);
    const auto raul = reservar(h203, -3, 0, "Raúl", "Acosta", 9000000, 9000000);
    hotel.checkin(raul);
    const auto lucia = reservar(h204, -1, 0, "Lucía", "Fernández Etchegaray", 3900000, 1000000);
    a_las(-1, 23, 40);
    fin.cerrar_caja("40000", "", fin.caja_hoy()->id);

    // Today.
    a_las(0, 8, 5);
    fin.abrir_caja("15000");
    ops.abrir_turno("Marta Giménez", duenio.id);
    const auto diego = reservar(h101, 0, 2, "Diego", "Paz", 9000000, 3000000);
    hotel.checkout(carla);
    hotel.checkout(raul);
    ops.solicitar_factura(raul, "Acosta Servicios SRL", "30-71234567-1");
    hotel.poner_pendiente_revision(h104, "Cambiar colchón", "Manchas de humedad en el techo");
    reservar(h202, 1, 4, "Hugo", "Mar", 11000000, 0, 3, "Llega tarde, después de las 23");
    reservar(h103, 1, 2, "Gala", "Ríos", 4500000);
    (void)diego;
    (void)lucia;
    a_las(0, 23, 45);

    bool ok = true;
    quendal::pruebas::DialogosGuion guion;
    // The start-up reminder of the box left open two days ago, in each window: not now.
    guion.responder(quendal::Respuesta::no);
    guion.responder(quendal::Respuesta::no);
    quendal::Quendal v(duenio);
    v.resize(1366, 768);
    v.mostrar_cierre_dia();
    ok &= guardar(v, carpeta, "cierre_dia_pendientes.png");
    // "CERRAR CAJA" with points still open: the checklist in its closing form.
    v._dialog_cerrar_caja();
    ok &= guardar(v, carpeta, "cierre_dia_antes_del_cierre.png");

    // The whole page at once, in a window tall enough to hold it.
    {
        quendal::Quendal alta(duenio);
        alta.resize(1366, 1500);
        alta.mostrar_cierre_dia();
        ok &= guardar(alta, carpeta, "cierre_dia_pendientes_completa.png", true);
        alta.destruir();
    }

    // The no-show question, in the toolkit's own box.
    {
        quendal::DialogosQt reales;
        quendal::fijar_dialogos(&reales);
        bool capturada = false;
        QTimer espera;
        espera.setInterval(20);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            espera.stop();
            capturada = guardar(*box, carpeta, "dialogo_no_show.png");
            box->reject(); // "No": nothing changes
        });
        espera.start();
        v.recepcion_ui()._accion_no_show(diego);
        quendal::fijar_dialogos(&guion);
        ok &= capturada;
    }

    // The view of the stay that did not come, with its "MARCAR NO-SHOW".
    v.recepcion_ui().ver_reserva(diego);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<quendal::ToplevelSeguro*>(w);
            t && t->objectName() == "detalleReservaVentana" && quendal::sigue_abierta(t)) {
            ok &= guardar(*t, carpeta, "detalle_reserva_no_show.png");
            t->destroy();
        }

    // The day sheet as the morning shift would print it now.
    ok &= primera_pagina(quendal::imprimir_parte_diario(), carpeta, "parte_diario");

    // Everything settled or reviewed.
    quendal::marcar_no_shows_vencidos(duenio);
    hotel.checkout(bruno);
    fin.registrar_pago_reserva(carla, std::int64_t{4000000}, "Efectivo");
    ops.cerrar_turno("Sin novedades", duenio);
    fin.cerrar_caja("20000", "", fin.cajas_abiertas_anteriores().front().id);
    hotel.habilitar_revision(h104);
    hotel.habilitar_revision(h102);
    quendal::marcar_revisado(quendal::ItemCierre::saldos, duenio);
    quendal::marcar_revisado(quendal::ItemCierre::facturas, duenio);
    quendal::copia_automatica(quendal::MotivoCopia::diaria);
    v.mostrar_cierre_dia();
    ok &= guardar(v, carpeta, "cierre_dia_revisado.png");

    // All green: the balance paid, the invoice issued at the agency.
    fin.registrar_pago_reserva(eva, std::int64_t{9000000}, "Transferencia");
    ops.registrar_factura_externa(ops.solicitudes_pendientes().front().id, "C 0003-00001234");
    v.mostrar_cierre_dia();
    ok &= guardar(v, carpeta, "cierre_dia_listo.png");
    (void)h202;
    v.destruir();
    return ok ? 0 : 1;
}

// Saves pictures of the operations screens (the shifts page, the closing
// dialog, the mail page, the invoice requests with their form, the voucher
// registration and the hotel's tax data, the room change dialog and the
// phone panel page) as PNG files in the folder given as the only argument.
// Run it under a real X server (xvfb-run).
#include "arranque/arranque.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "operaciones/datos_fiscales.h"
#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"
#include "rutas/rutas.h"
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
#include <QScrollBar>
#include <QTreeWidget>

#include <fstream>
#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;

// Saves a "Doble" room for 3 on the given floor, then finds its id by scanning the full room list
// for the same number. It returns 0 when no listed room carries that number, because the result of
// guardar_habitacion is not used.
std::int64_t habitacion(const std::string& numero, const std::string& piso) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string("Doble"), 3);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// Dates count from today: desde 0 and hasta 3 book from today to three days on. The guest data is
// fixed, the stay is for 2 persons with no companions, and total and sena are passed through
// unchanged. The callers use the returned value as the reservation's id.
std::int64_t reservar(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                      const std::string& apellido, std::int64_t total = 0, std::int64_t sena = 0) {
    const std::string hoy = quendal::hoy_db();
    return quendal::HotelService().crear_reserva(
        hab, quendal::DatosHuesped(nombre, apellido, "30111222", "1155550000"),
        quendal::sumar_dias(hoy, desde), quendal::sumar_dias(hoy, hasta), 2, "", {}, total, sena);
}

// Saves the secondary window `nombre`, if open, and closes it.
bool guardar_ventana(const char* nombre, const QString& carpeta, const QString& archivo) {
    // ventana returns null when no open window has this name, so a dialog that never opened is
    // reported and counted as a failure.
    quendal::ToplevelSeguro* d = ventana(nombre);
    if (!d) {
        std::cerr << "no se abrió " << nombre << std::endl;
        return false;
    }
    // The window is destroyed whether or not the save worked, so it does not stay open behind the
    // screens captured after it.
    const bool ok = guardar(*d, carpeta, archivo);
    d->destroy();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks bad start-up arguments, which keeps it apart from 1, the code for a
    // picture that failed.
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    // The mail settings file is written into the base directory before any window is built, so the
    // settings exist when the mail page is shown.
    std::ofstream(quendal::BASE_DIR() / "correo.ini")
        << "host=smtp.example.com\nusuario=informes@example.com\n"
           "remitente=informes@example.com\n";
    // The object lives until main returns, so its scripted answers cover every screen below.
    quendal::pruebas::DialogosGuion cajas; // boxes are answered, never shown
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::Usuario ana = quendal::pruebas::crear_empleado(duenio, "ana");
    const quendal::HotelService hotel;
    const quendal::FinanzasService finanzas;
    const quendal::Operaciones ops;
    // The cash register is opened before the check-in, which records a payment.
    finanzas.abrir_caja(0);

    const auto h101 = habitacion("101", "1");
    const auto h102 = habitacion("102", "1");
    habitacion("103", "1");
    habitacion("201", "2");
    // The first shift's id is kept so its PDF can be produced after the shift is closed.
    const auto primero = ops.abrir_turno("Marta Sosa", duenio.id);
    const auto alojada = reservar(h101, 0, 3, "Ana", "Pérez", 9000000, 3000000);
    hotel.checkin(alojada, 6000000, "Transferencia");
    ops.agregar_novedad("Recepción", "Llegó el pedido de toallas", h101, duenio);
    // The first shift is closed before Ana's is opened. Her shift is the one left open when the
    // screens are taken, and the refused open-shift dialog depends on that.
    ops.cerrar_turno("Sin novedades en caja", duenio);
    ops.abrir_turno("Ana Gómez", ana.id);
    const auto futura = reservar(h102, 2, 5, "Bruno", "Díaz", 12000000, 2000000);
    ops.agregar_novedad("Limpieza", "Cambiar cortina de la 102", h102, ana);
    // This makes the PDF of the shift closed above, not of the open one.
    ops.pdf_turno(primero);
    ops.solicitar_factura(alojada, "Ana Pérez", "27-30111222-4", "Av. Siempreviva 742",
                          "ana@example.com", "C (monotributo)");
    // This second request has an empty address and mail. Its result is the request that gets the
    // external voucher below.
    const auto emitida = ops.solicitar_factura(futura, "Díaz y Asociados SRL", "30-71234567-8", "",
                                               "", "Otro / consultar con contador");
    // An external voucher number is recorded on one request, so the list has a row with a voucher
    // to show.
    ops.registrar_factura_externa(emitida, "C 00002-00000153");
    // Requests made with the hotel's tax data: one issued and recorded.
    quendal::guardar_datos_fiscales(duenio,
                                    {"Hostería del Cerro SRL", "30-71234567-1",
                                     quendal::CondicionEmisor::responsable_inscripto, 3, 38000000});
    // One SolicitudNueva serves two requests. reserva_id and domicilio are set only here, so the
    // second request at the consumer-final step keeps them.
    quendal::SolicitudNueva nueva;
    nueva.reserva_id = alojada;
    nueva.receptor = "Pérez Consultores SRL";
    nueva.condicion_iva = quendal::IVA_RESPONSABLE_INSCRIPTO;
    nueva.doc_tipo = "CUIT";
    nueva.documento = "30-71234567-1";
    nueva.domicilio = "Mitre 120, Salta";
    const auto con_cae = ops.solicitar_factura(nueva);
    // The issued invoice's last field falls ten days after today.
    ops.registrar_factura_emitida(
        con_cae, {"A", 3, 1234, "71234567890123", quendal::sumar_dias(quendal::hoy_db(), 10)});
    // Only the receiver, the tax condition and the document change. Every other field keeps its
    // value from the first request.
    nueva.receptor = "Ana Pérez";
    nueva.condicion_iva = quendal::IVA_CONSUMIDOR_FINAL;
    nueva.doc_tipo = "DNI";
    nueva.documento = "30111222";
    ops.solicitar_factura(nueva);
    // Room 202 is created while the arguments are evaluated, before the change of room runs.
    ops.cambiar_habitacion(futura, habitacion("202", "2"), "Pidió una habitación más tranquila");

    bool ok = true;
    quendal::Quendal v(duenio);
    v.mostrar_turnos();
    ok &= guardar(v, carpeta, "turnos.png");
    v.operaciones_ui()._dialog_abrir_turno(); // refused: a shift is open; nothing shows
    v.operaciones_ui()._dialog_novedad();
    ok &= guardar_ventana("novedadDialogo", carpeta, "dialogo_novedad.png");
    v.operaciones_ui()._dialog_cerrar_turno();
    // When the dialog or its text field is missing, the picture is skipped and ok is left
    // unchanged, unlike with guardar_ventana.
    if (auto* d = ventana("cerrarTurnoDialogo")) {
        if (auto* t = d->findChild<QWidget*>("novedadesTextEdit"))
            t->setProperty("plainText", QStringLiteral("Quedó pendiente la factura de Díaz.\n"
                                                       "La 102 necesita cortina nueva."));
        ok &= guardar(*d, carpeta, "dialogo_cerrar_turno.png");
        d->destroy();
    }
    v.mostrar_correo_hotel();
    // The lookup result is used without a check, so the mail page must contain a line edit with
    // this name.
    v.area()
        ->findChild<QLineEdit*>("destinatariosLineEdit")
        ->setText("duenio@example.com, administracion@example.org");
    ok &= guardar(v, carpeta, "correo_cierres.png");
    v.mostrar_facturacion();
    ok &= guardar(v, carpeta, "solicitudes_factura.png");
    // The same list scrolled to the recorded voucher's columns.
    if (auto* lista = v.area()->findChild<QTreeWidget*>("solicitudesTree")) {
        // Setting the bar to its maximum brings the rightmost columns, where the voucher is shown,
        // into view.
        lista->horizontalScrollBar()->setValue(lista->horizontalScrollBar()->maximum());
        ok &= guardar(v, carpeta, "solicitudes_factura_comprobante.png");
    }
    v.operaciones_ui()._dialog_cambiar_habitacion(futura);
    ok &= guardar_ventana("cambiarHabitacionDialogo", carpeta, "dialogo_cambiar_habitacion.png");
    // Pending events are processed between one dialog's destruction and the next dialog's opening.
    quendal::pruebas::procesar_eventos(50);
    v.operaciones_ui()._dialog_solicitud_factura(alojada);
    if (auto* d = ventana("solicitudFacturaDialogo")) {
        ok &= guardar(*d, carpeta, "dialogo_solicitar_factura.png");
        // The body scrolled to its end: the service period and the notes.
        if (auto* cuerpo = d->findChild<QScrollArea*>()) {
            cuerpo->verticalScrollBar()->setValue(cuerpo->verticalScrollBar()->maximum());
            ok &= guardar(*d, carpeta, "dialogo_solicitar_factura_periodo.png");
        }
        d->destroy();
    } else {
        std::cerr << "no se abrió solicitudFacturaDialogo" << std::endl;
        ok = false;
    }
    quendal::pruebas::procesar_eventos(50);
    v.operaciones_ui()._dialog_registrar_factura(con_cae + 1);
    ok &= guardar_ventana("registrarFacturaDialogo", carpeta, "dialogo_registrar_factura.png");
    v.operaciones_ui()._dialog_datos_fiscales();
    ok &= guardar_ventana("datosFiscalesDialogo", carpeta, "dialogo_datos_fiscales.png");
    quendal::pruebas::procesar_eventos(50);
    v.mostrar_panel_movil();
    // These lookups are used without checks, so the panel page must contain all four widgets. The
    // key is saved before the panel is started.
    v.area()->findChild<QLineEdit*>("claveLineEdit")->setText("clave-del-panel-2024");
    v.area()->findChild<QPushButton*>("guardarClaveButton")->click();
    v.area()->findChild<QLineEdit*>("puertoLineEdit")->setText("0");
    v.area()->findChild<QPushButton*>("iniciarPanelButton")->click();
    ok &= guardar(v, carpeta, "panel_movil.png");
    v.destruir();
    // The program returns 0 only when every picture was saved.
    return ok ? 0 : 1;
}

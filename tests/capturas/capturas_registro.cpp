// Saves pictures of the guest register's screens as PNG files in the folder
// given as the only argument: the booking form's "Más datos" section and the
// companion dialog with it, the check-in's dialog of missing data, the
// registration card, the register of a period with its PDF, the owner's
// settings and the guests page. Run it under a real X server:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/tests/capturas_registro docs/screenshots
#include "arranque/arranque.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "recepcion_ui/recepcion_ui.h"
#include "registro/ficha_registro.h"
#include "registro/registro.h"
#include "registro/registro_pasajeros.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;

// Rooms hold 4, enough for the holder and two companions in the stay in 204.
std::int64_t habitacion(const std::string& numero, const std::string& piso) {
    const quendal::HotelService hotel;
    hotel.guardar_habitacion(numero, piso, std::string("Doble"), 4);
    for (const auto& h : hotel.listar_habitaciones())
        if (h.numero == numero)
            return h.id;
    return 0;
}

// The registry data is moved into the guest. Leaving it out gives a default-built DatosRegistro.
quendal::DatosHuesped persona(const char* nombre, const char* apellido, const char* dni,
                              quendal::DatosRegistro registro = {}) {
    quendal::DatosHuesped d(nombre, apellido, dni);
    d.registro = std::move(registro);
    return d;
}

// A field that is missing is skipped without any message.
void escribir(QWidget* w, const char* campo, const QString& texto) {
    if (auto* e = w->findChild<QLineEdit*>(campo))
        e->setText(texto);
}

// findData gives -1 when no item holds the data, and setCurrentIndex(-1) then leaves the box with
// no selection.
void elegir(QWidget* w, const char* campo, const QString& dato) {
    if (auto* c = w->findChild<QComboBox*>(campo))
        c->setCurrentIndex(c->findData(dato));
}

// The first page of a PDF as a picture.
bool pagina_pdf(const std::filesystem::path& pdf, const QString& carpeta, const char* nombre) {
    // The destination has no extension, because pdftoppm with -singlefile adds ".png" to the
    // prefix it gets. That is why the success message adds it too.
    const std::string destino = QDir(carpeta).filePath(nombre).toStdString();
    const std::string orden =
        "pdftoppm -png -r 80 -singlefile '" + pdf.string() + "' '" + destino + "'";
    // Any nonzero exit status from the shell command fails this picture.
    if (std::system(orden.c_str()) != 0) {
        std::cerr << "pdftoppm falló" << std::endl;
        return false;
    }
    std::cout << "guardada " << destino << ".png" << std::endl;
    return true;
}

// Moves the clock to `fecha` at `hora` o'clock.
void reloj(const std::string& fecha, int hora) {
    using namespace std::chrono;
    // The date is taken at midnight and the hours are added. Giving the fixed day with 12 yields
    // noon on that day.
    const auto t = system_clock::time_point(sys_days{quendal::fecha_desde_db(fecha)} + hours{hora});
    // The clock returns the same instant on every call until restablecer_reloj runs at the end of
    // main.
    quendal::fijar_reloj([t] { return t; });
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    // The clock is fixed before any account or booking exists, so everything created below uses
    // the same "today".
    reloj("2026-03-16", 12);
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::HotelService hotel;
    quendal::FinanzasService().abrir_caja(0);
    quendal::guardar_ajustes_registro(
        duenio, {"Hostería del Lago",
                 "El desayuno se sirve de 7 a 10 h. La habitación debe dejarse libre hasta las "
                 "10 h del día de salida; una salida más tarde se cobra como medio día.\nNo se "
                 "permite fumar en las habitaciones.\nEl hotel no se responsabiliza por objetos "
                 "de valor no depositados en la recepción.",
                 {"tipo_documento", "dni", "nacionalidad", "pais_residencia",
                  "provincia_residencia", "fecha_nacimiento"},
                 true});

    const auto h101 = habitacion("101", "1");
    const auto h102 = habitacion("102", "1");
    const auto h103 = habitacion("103", "1");
    const auto h201 = habitacion("201", "2");
    const auto h204 = habitacion("204", "2");
    // Aggregate initialisation is positional, so the values must follow the order of
    // DatosRegistro's members.
    const quendal::DatosRegistro de_cordoba{"DNI",        "AR",      "AR",
                                            "AR",         "Córdoba", "Villa María",
                                            "1980-02-01", "F",       "San Martín 1234, 2.º B",
                                            "Rosario",    "Salta"};
    const quendal::DatosRegistro de_montevideo{
        "Pasaporte",  "UY",     "UY",
        "UY",         "",       "",
        "2001-12-24", "X",      "Rambla República de México 5500",
        "Montevideo", "Mendoza"};
    const quendal::DatosRegistro de_alemania{
        "Pasaporte", "DE",         "DE", "AR",           "Ciudad Autónoma de Buenos Aires",
        "Palermo",   "1975-06-30", "M",  "Gorriti 4500", "Buenos Aires",
        "Ushuaia"};

    // Stays of the month, checked in on their arrival days.
    auto ingresar = [&](std::int64_t hab, const std::string& entrada, const std::string& salida,
                        const quendal::DatosHuesped& titular,
                        const std::vector<quendal::DatosHuesped>& acompanantes) {
        // Each stay is created, the clock moves to its arrival day at 14 o'clock for the check-in,
        // and the clock then goes back to the fixed noon. Because the clock is restored, later
        // bookings and screens keep the same today.
        const auto r = hotel.crear_reserva(hab, titular, entrada, salida,
                                           1 + static_cast<std::int64_t>(acompanantes.size()), "",
                                           acompanantes);
        reloj(entrada, 14);
        hotel.checkin(r);
        reloj("2026-03-16", 12);
        return r;
    };
    ingresar(
        h101, "2026-03-02", "2026-03-05",
        persona("Marta", "Quiroga", "22333444",
                {"DNI", "AR", "AR", "AR", "Mendoza", "Godoy Cruz", "1968-09-14", "F", "", "", ""}),
        {persona(
            "Raúl", "Quiroga", "20111000",
            {"DNI", "AR", "AR", "AR", "Mendoza", "Godoy Cruz", "1965-01-03", "M", "", "", ""})});
    ingresar(h102, "2026-03-06", "2026-03-09",
             persona("João", "Pereira", "FX998877",
                     {"Pasaporte", "BR", "BR", "BR", "", "", "1990-04-21", "M", "", "", ""}),
             {});
    // This stay began before the fixed today and ends after it, so it is still in the house when
    // the card and register are drawn.
    const auto ficha = ingresar(h204, "2026-03-14", "2026-03-17",
                                persona("Lucía", "Pérez", "30111222", de_cordoba),
                                {persona("Tomás", "Silva", "AB123456", de_montevideo),
                                 persona("Jürgen", "Müller", "C4X9K2", de_alemania)});
    // Arriving today, with data still missing.
    quendal::DatosRegistro falta_nacimiento = de_cordoba;
    // One field is cleared in each person's data, and the companion also has an empty document.
    // That gives the check-in below missing data to report.
    falta_nacimiento.fecha_nacimiento.clear();
    quendal::DatosRegistro falta_residencia = de_montevideo;
    falta_residencia.pais_residencia.clear();
    // This stay starts on the fixed today with 2 persons and a total, and it is left without a
    // check-in.
    const auto llega = hotel.crear_reserva(
        h201, persona("Sofía", "Bustos", "33444555", falta_nacimiento), "2026-03-16", "2026-03-18",
        2, "", {persona("Nicolás", "Acosta", "", falta_residencia)}, 9000000);

    bool ok = true;
    // The script lives through the whole run, so boxes raised by any of the screens below get
    // answers.
    quendal::pruebas::DialogosGuion guion;
    quendal::Quendal v(duenio);
    v.resize(1366, 768); // the desk's screen

    // The form with the holder's "Más datos" open and filled.
    v.recepcion_ui().form_reserva(h103);
    if (auto* d = ventana("nuevaReservaVentana")) {
        escribir(d, "nombreLineEdit", "Lucía");
        escribir(d, "apellidoLineEdit", "Pérez");
        escribir(d, "dniLineEdit", "30111222");
        escribir(d, "celularLineEdit", "351 555-0101");
        // One picture is taken before "Más datos" is opened and another after, so both states of
        // the section are shown.
        ok &= guardar(*d, carpeta, "nueva_reserva_mas_datos_cerrado.png");
        if (auto* b = d->findChild<QPushButton*>("masDatosButton"))
            b->click();
        elegir(d, "tipoDocumentoComboBox", "DNI");
        escribir(d, "paisDocumentoLineEdit", "Argentina");
        escribir(d, "nacionalidadLineEdit", "Argentina");
        escribir(d, "fechaNacimientoLineEdit", "01/02/1980");
        elegir(d, "sexoComboBox", "F");
        escribir(d, "paisResidenciaLineEdit", "Argentina");
        elegir(d, "provinciaComboBox", "Córdoba");
        escribir(d, "localidadLineEdit", "Villa María");
        escribir(d, "domicilioLineEdit", "San Martín 1234, 2.º B");
        escribir(d, "origenLineEdit", "Rosario");
        escribir(d, "destinoLineEdit", "Salta");
        // The short wait lets the section just opened be laid out before the form scrolls to it.
        quendal::capturas::esperar(100);
        if (auto* scroll = d->findChild<QScrollArea*>())
            if (auto* c = d->findChild<QWidget*>("masDatosContenido"))
                scroll->ensureWidgetVisible(c, 0, 0);
        ok &= guardar(*d, carpeta, "nueva_reserva_mas_datos.png");
        // The companion dialog with its own section open.
        escribir(d, "personasLineEdit", "2");
        if (auto* b = d->findChild<QPushButton*>("agregarAcompananteButton"))
            b->click();
        if (auto* a = ventana("acompananteVentana")) {
            escribir(a, "nombreLineEdit", "Tomás");
            escribir(a, "apellidoLineEdit", "Silva");
            escribir(a, "dniLineEdit", "AB123456");
            if (auto* b = a->findChild<QPushButton*>("masDatosButton"))
                b->click();
            elegir(a, "tipoDocumentoComboBox", "Pasaporte");
            escribir(a, "paisDocumentoLineEdit", "Uruguay");
            escribir(a, "nacionalidadLineEdit", "Uruguay");
            escribir(a, "paisResidenciaLineEdit", "Uruguay");
            escribir(a, "fechaNacimientoLineEdit", "24/12/2001");
            ok &= guardar(*a, carpeta, "acompanante_mas_datos.png");
            a->destroy();
        }
        // The filled form is closed through cerrar_sin_preguntar, while the other windows are
        // destroyed directly.
        d->cerrar_sin_preguntar();
    }

    // The check-in of a stay with data missing.
    v.recepcion_ui()._accion_checkin(llega);
    if (auto* d = ventana("registroCheckinDialogo")) {
        ok &= guardar(*d, carpeta, "dialogo_checkin_registro.png");
        d->destroy();
    }

    // The stay's view, with the card among its buttons.
    v.recepcion_ui().ver_reserva(ficha);
    if (auto* d = ventana("detalleReservaVentana")) {
        ok &= guardar(*d, carpeta, "detalle_reserva_ficha.png");
        d->destroy();
    }

    // The registration card of the stay in 204.
    const auto pdf_ficha = inicio.base() / "ficha.pdf";
    quendal::emitir_ficha_registro(ficha, pdf_ficha);
    ok &= pagina_pdf(pdf_ficha, carpeta, "ficha_registro");

    // The register of the month so far, and its PDF.
    v.mostrar_registro_pasajeros();
    ok &= guardar(v, carpeta, "registro_pasajeros.png");
    const auto pdf_registro = inicio.base() / "registro.pdf";
    // The same range, from the first of the month to the fixed today, is used twice: once to
    // gather the rows and once to draw the period on the PDF.
    quendal::dibujar_registro_pasajeros(
        quendal::registro_pasajeros(duenio, "2026-03-01", "2026-03-16"), "2026-03-01", "2026-03-16",
        pdf_registro);
    ok &= pagina_pdf(pdf_registro, carpeta, "registro_pasajeros_pdf");

    v.mostrar_ajustes_registro();
    ok &= guardar(v, carpeta, "datos_registro.png");
    // The guests page scrolled to its right end, where the register's columns are.
    v.mostrar_huespedes();
    if (auto* t = v.area()->findChild<QTreeWidget*>()) {
        // The tree is shown and given a short wait before scrolling, so the scroll bar's maximum
        // takes every column into account.
        t->show();
        quendal::capturas::esperar(100);
        t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->maximum());
    }
    ok &= guardar(v, carpeta, "huespedes_registro.png");

    v.destruir();
    // The real clock is restored before main returns.
    quendal::restablecer_reloj();
    return ok ? 0 : 1;
}

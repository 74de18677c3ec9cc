/*
 * Builds the internal stay ticket as one narrow PDF page. dibujar_ticket lists the ticket's lines
 * with their sizes and steps, measures how much extra height wrapping adds using one writer, then
 * draws every line with a second writer whose page is that tall. The lines are converted with
 * Latin-1. emitir_ticket loads the reservation, its balance and its payments, finds a file name
 * not yet used from the local time down to the microsecond, creates the day folder and draws the
 * ticket there.
 */
#include "tickets/ticket.h"

#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "plataforma/plataforma.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <cstdio>

namespace quendal {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr double ANCHO_MM = 80;
constexpr double ALTO_BASE_MM = 135;
// Each payment adds two lines with steps of 5 and 6 mm, 11 mm in all, which these 12 mm cover.
constexpr double ALTO_POR_PAGO_MM = 12;
constexpr double MARGEN_SUPERIOR_MM = 12;
constexpr double MARGEN_MM = 7; // left and right
// The default step, and also the largest step between the wrapped lines of one text.
constexpr double PASO_MM = 6;

// One line of the ticket: its text, size and step down (mm) to the next.
struct RenglonTicket {
    std::string texto;
    double tamano = 9;
    double paso_mm = PASO_MM;
};

FormatoEscritor formato_ticket(double alto) {
    FormatoEscritor f;
    f.ancho = ANCHO_MM * PUNTOS_POR_MM;
    f.alto = alto;
    f.x = MARGEN_MM * PUNTOS_POR_MM;
    f.margen_derecho = MARGEN_MM * PUNTOS_POR_MM;
    f.inicio = MARGEN_SUPERIOR_MM * PUNTOS_POR_MM;
    // With no limit, linea() never opens a page, which is why the height must be known before
    // drawing.
    f.limite = 0; // one page, as long as its lines need
    f.paso_renglon = PASO_MM * PUNTOS_POR_MM;
    // Anything outside Latin-1 is drawn as "?".
    f.winansi = false;
    return f;
}

std::string pesos_con_signo(const PagoReserva& p) {
    // A type "PAGO" gets "+ " and any other type gets "- ".
    return (p.tipo == "PAGO" ? "+ " : "- ") + pesos(p.importe_centavos);
}

// "dd/mm/aaaa hh:mm" in local time.
std::string fecha_emision(system_clock::time_point momento) {
    // `tm_mon` counts from 0 and `tm_year` from 1900, hence the corrections.
    const std::tm t = plataforma::hora_local(system_clock::to_time_t(momento));
    char texto[64];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min);
    return texto;
}

} // namespace

void dibujar_ticket(const DatosTicket& d, const std::string& emitido, const fs::path& destino) {
    const ReservaDetalle& r = d.reserva;
    // Entries that give only a text use size 9 and a 6 mm step.
    std::vector<RenglonTicket> renglones{
        {"HOTEL - COMPROBANTE INTERNO", 10, 7},
        {"NO ES FACTURA / SIN VALIDEZ FISCAL", 9, 9},
        {"Fecha: " + emitido},
        {"Reserva: " + std::to_string(r.id) + "  Habitacion: " + r.habitacion},
        {"Cliente: " + r.nombre + " " + r.apellido},
        {"Documento: " + (r.dni.empty() ? std::string("No informado") : r.dni)},
        {"Ingreso: " + r.fecha_entrada},
        {"Salida: " + r.fecha_salida},
        {"Huespedes: " + std::to_string(r.cantidad_personas), 9, 9},
        {"Total estadia: " + pesos(d.balance.total)},
        {"Abonado neto: " + pesos(d.balance.pagado)},
        {"Saldo pendiente: " + pesos(d.balance.saldo), 10, 10},
        {"PAGOS REGISTRADOS", 10, 8},
    };
    for (const PagoReserva& p : d.pagos) {
        // Keeps at most the first 16 bytes of the stored time, then the payment method.
        renglones.push_back({p.fecha_hora.substr(0, 16) + "  " + p.metodo, 8, 5});
        renglones.push_back({pesos_con_signo(p), 8, 6});
    }
    renglones.push_back({"Documento informativo de hospedaje.", 8});
    renglones.push_back({"Solicite factura C si corresponde.", 8});

    // The page grows by what the wrapped lines take beyond their own step.
    DocumentoPdf doc;
    double alto =
        (ALTO_BASE_MM + ALTO_POR_PAGO_MM * static_cast<double>(d.pagos.size())) * PUNTOS_POR_MM;
    // This writer only measures; bajada() never opens a page, so `doc` stays empty until `t`
    // draws. Widths do not depend on the height, so the provisional height is enough.
    EscritorPdf medida(doc, formato_ticket(alto));
    for (const RenglonTicket& l : renglones) {
        const double paso = l.paso_mm * PUNTOS_POR_MM;
        // A line that does not wrap adds 0; one that wraps into 3 lines at a 6 mm step has bajada
        // 2 * 6 + 6 = 18 mm, so the page grows by 12 mm.
        alto += medida.bajada(l.texto, Fuente::helvetica, l.tamano, paso) - paso;
    }
    EscritorPdf t(doc, formato_ticket(alto));
    for (const RenglonTicket& l : renglones)
        t.linea(l.texto, Fuente::helvetica, l.tamano, l.paso_mm * PUNTOS_POR_MM);
    doc.guardar(destino);
}

fs::path ruta_ticket(std::int64_t reserva_id, system_clock::time_point momento) {
    const std::tm t = plataforma::hora_local(system_clock::to_time_t(momento));
    // Only the part of the second below one second, which becomes the six-digit suffix of the
    // name.
    const auto micro = duration_cast<microseconds>(momento.time_since_epoch()) % seconds(1);
    char dia[48];
    char nombre[160];
    std::snprintf(dia, sizeof dia, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    std::snprintf(nombre, sizeof nombre, "ticket_reserva_%lld_%02d%02d%02d_%06lld.pdf",
                  static_cast<long long>(reserva_id), t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<long long>(micro.count()));
    // The folder is named after the local date.
    return TICKETS_DIR() / dia / nombre;
}

fs::path emitir_ticket(std::int64_t reserva_id) {
    const std::optional<ReservaDetalle> reserva = HotelService().obtener_reserva(reserva_id);
    // Thrown before any folder or file exists.
    if (!reserva)
        throw ErrorValidacion("Reserva inexistente.");
    const FinanzasService finanzas;
    const DatosTicket datos{*reserva, finanzas.balance_reserva(reserva_id),
                            finanzas.pagos_reserva(reserva_id)};
    // Every call writes a new file: should the clock repeat a microsecond,
    // the next free one is taken.
    system_clock::time_point momento = ahora_reloj();
    fs::path ruta = ruta_ticket(reserva_id, momento);
    // Each step of one microsecond changes only the suffix; the issue time printed is the final
    // moment, shown only to the minute.
    while (fs::exists(ruta)) {
        momento += microseconds(1);
        ruta = ruta_ticket(reserva_id, momento);
    }
    fs::create_directories(ruta.parent_path());
    dibujar_ticket(datos, fecha_emision(momento), ruta);
    return ruta;
}

} // namespace quendal

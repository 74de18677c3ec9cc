/*
 * Tests dibujar_ticket on fixed DatosTicket values and reads the PDF back. It checks each line's
 * text, size, left margin and vertical step, and how the page height grows with payments and with
 * wrapped client lines. estadia is the base case, holding one payment and one refund, and the
 * other tests change one field of it at a time. The names cases show that characters outside
 * Latin-1 print as '?'. The last test checks the name and day folder that ruta_ticket gives, after
 * fijar_carpeta_base has pointed the base at a temporary folder.
 */
#include "tickets/ticket.h"

#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

#include <ctime>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::CarpetaTemporal;
using pruebas::leer_pdf;
using pruebas::PdfLeido;

// Points per millimetre; a PDF point is 1/72 inch.
constexpr double MM = 72.0 / 25.4;
constexpr double TOLERANCIA = 0.25;

PagoReserva pago(const char* tipo, const char* fecha_hora, const char* metodo,
                 std::int64_t importe) {
    PagoReserva p;
    p.tipo = tipo;
    p.fecha_hora = fecha_hora;
    p.metodo = metodo;
    p.importe_centavos = importe;
    return p;
}

DatosTicket estadia() {
    DatosTicket d;
    d.reserva.id = 17;
    d.reserva.habitacion = "104";
    d.reserva.nombre = "María José";
    d.reserva.apellido = "Núñez";
    d.reserva.dni = "30111222";
    d.reserva.fecha_entrada = "2025-03-04";
    d.reserva.fecha_salida = "2025-03-06";
    d.reserva.cantidad_personas = 2;
    // Amounts are in centavos. A total of 10000000 prints as "$ 100.000,00", and the net paid of
    // 2500000 matches the 3000000 payment less the 500000 refund.
    d.balance = {10000000, 2500000, 7500000, "CHECK-IN"};
    d.pagos = {pago("PAGO", "2025-03-04 10:15:30", "Efectivo", 3000000),
               pago("DEVOLUCION", "2025-03-04 11:00:05", "Transferencia", 500000)};
    return d;
}

struct Renglon {
    std::string texto;
    double tamano;
    double paso_mm; // down to the next line
};

// Every line where it belongs: 7 mm from the left, the first 12 mm below the
// top edge, each next one `paso_mm` lower, regular Helvetica.
void comprobar_renglones(const PdfLeido& pdf, const std::vector<Renglon>& esperados) {
    ASSERT_EQ(pdf.textos().size(), esperados.size());
    // Each line's expected distance from the top adds up the steps before it, so one wrong step
    // also shows on every later line.
    double desde_arriba = 12 * MM;
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        const auto& e = esperados[i];
        const auto& l = pdf.lineas[i];
        SCOPED_TRACE(e.texto);
        EXPECT_EQ(l.texto, e.texto);
        EXPECT_EQ(l.pagina, 1);
        EXPECT_DOUBLE_EQ(l.tamano, e.tamano);
        EXPECT_FALSE(l.negrita);
        EXPECT_NEAR(l.x, 7 * MM, TOLERANCIA);
        EXPECT_NEAR(l.desde_arriba, desde_arriba, TOLERANCIA);
        desde_arriba += e.paso_mm * MM;
    }
}

TEST(TicketDibujo, las_lineas_del_ticket_van_en_orden_con_su_tamano_y_su_paso) {
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "t.pdf";
    dibujar_ticket(estadia(), "05/03/2025 14:07", ruta);
    const PdfLeido pdf = leer_pdf(ruta);
    ASSERT_EQ(pdf.paginas.size(), 1u);
    EXPECT_NEAR(pdf.paginas[0].ancho, 80 * MM, 0.01);
    // The height is 135 mm plus 12 mm for each of the two entries, 159 mm in all.
    EXPECT_NEAR(pdf.paginas[0].alto, (135 + 2 * 12) * MM, 0.01);
    // A payment prints "+" and a refund "-", and each entry's time is cut to minutes.
    comprobar_renglones(pdf, {
                                 {"HOTEL - COMPROBANTE INTERNO", 10, 7},
                                 {"NO ES FACTURA / SIN VALIDEZ FISCAL", 9, 9},
                                 {"Fecha: 05/03/2025 14:07", 9, 6},
                                 {"Reserva: 17  Habitacion: 104", 9, 6},
                                 {"Cliente: María José Núñez", 9, 6},
                                 {"Documento: 30111222", 9, 6},
                                 {"Ingreso: 2025-03-04", 9, 6},
                                 {"Salida: 2025-03-06", 9, 6},
                                 {"Huespedes: 2", 9, 9},
                                 {"Total estadia: $ 100.000,00", 9, 6},
                                 {"Abonado neto: $ 25.000,00", 9, 6},
                                 {"Saldo pendiente: $ 75.000,00", 10, 10},
                                 {"PAGOS REGISTRADOS", 10, 8},
                                 {"2025-03-04 10:15  Efectivo", 8, 5},
                                 {"+ $ 30.000,00", 8, 6},
                                 {"2025-03-04 11:00  Transferencia", 8, 5},
                                 {"- $ 5.000,00", 8, 6},
                                 {"Documento informativo de hospedaje.", 8, 6},
                                 {"Solicite factura C si corresponde.", 8, 6},
                             });
    // Only regular Helvetica is used; the heading lines differ by size, not by font.
    EXPECT_EQ(pruebas::fuentes_pdf(ruta), (std::vector<std::string>{"Helvetica"}));
}

TEST(TicketDibujo, cada_pago_agrega_doce_milimetros_de_alto) {
    CarpetaTemporal carpeta;
    // Zero, one and five entries give heights of 135, 147 and 195 mm, and 15, 17 and 25 lines, two
    // lines per entry.
    for (std::size_t pagos : {0u, 1u, 5u}) {
        SCOPED_TRACE(pagos);
        DatosTicket d = estadia();
        d.pagos.assign(pagos, pago("PAGO", "2025-03-04 10:15:30", "Tarjeta", 100));
        const fs::path ruta = carpeta.ruta() / ("t" + std::to_string(pagos) + ".pdf");
        dibujar_ticket(d, "05/03/2025 14:07", ruta);
        const PdfLeido pdf = leer_pdf(ruta);
        ASSERT_EQ(pdf.paginas.size(), 1u);
        EXPECT_NEAR(pdf.paginas[0].alto, (135 + 12.0 * static_cast<double>(pagos)) * MM, 0.01);
        EXPECT_EQ(pdf.lineas.size(), 15 + 2 * pagos);
        const auto& ultima = pdf.lineas.back();
        EXPECT_EQ(ultima.texto, "Solicite factura C si corresponde.");
        EXPECT_GT(ultima.base, 0); // still on the page
    }
    // Without payments the closing lines follow the heading directly.
    const PdfLeido pdf = leer_pdf(carpeta.ruta() / "t0.pdf");
    // The heading's own 8 mm step leads straight to the closing line when no entry sits in
    // between.
    const auto& titulo = pdf.linea("PAGOS REGISTRADOS");
    const auto& siguiente = pdf.linea("Documento informativo de hospedaje.");
    EXPECT_NEAR(siguiente.desde_arriba - titulo.desde_arriba, 8 * MM, TOLERANCIA);
}

TEST(TicketDibujo, un_titular_largo_sigue_en_mas_lineas_y_lo_que_latin1_no_tiene_sale_como_signo) {
    struct Caso {
        std::string nombre, apellido, dni;
        std::string cliente, documento; // cliente: its lines joined
        std::size_t renglones;
    };
    // "Łukasz" prints as "?ukasz", where the WinAnsi rule would give "L". Tickets thus write with
    // the Latin-1 rule.
    const std::vector<Caso> casos{
        {"Ana", "Paz", "", "Cliente: Ana Paz", "Documento: No informado", 1},
        // Too wide for the ticket: the surname goes on, under it.
        {"Maximiliano Agustín", "Fernández de la Peñaxyz", "X1",
         "Cliente: Maximiliano Agustín Fernández de la Peñaxyz", "Documento: X1", 2},
        {"Zoë", "Øster 李 → ok", "Ñ-7", "Cliente: Zoë Øster ? ? ok", "Documento: Ñ-7", 1},
        {"Łukasz", "Kowalski", "", "Cliente: ?ukasz Kowalski", "Documento: No informado", 1},
        // Capitals wider than a line are cut where the margin is.
        {std::string(30, 'W'), "MÁXIMO", "", "Cliente: " + std::string(30, 'W') + " MÁXIMO",
         "Documento: No informado", 3},
    };
    CarpetaTemporal carpeta;
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cliente);
        DatosTicket d = estadia();
        d.reserva.nombre = c.nombre;
        d.reserva.apellido = c.apellido;
        d.reserva.dni = c.dni;
        const fs::path ruta = carpeta.ruta() / ("t" + std::to_string(n++) + ".pdf");
        dibujar_ticket(d, "05/03/2025 14:07", ruta);
        const PdfLeido pdf = leer_pdf(ruta);
        // Every line, wrapped or not, starts at the 7 mm margin and ends by 73 mm, the right
        // margin of an 80 mm page.
        for (const auto& l : pdf.lineas) {
            EXPECT_NEAR(l.x, 7 * MM, TOLERANCIA) << l.texto;
            EXPECT_LE(l.x + l.ancho, (80 - 7) * MM + TOLERANCIA) << l.texto;
        }
        // tramo collects the client lines, from "Cliente:" up to the "Documento: " line.
        const auto cliente = pdf.tramo("Cliente:", "Documento: ");
        ASSERT_EQ(cliente.size(), c.renglones);
        std::string junto;
        for (const auto& l : cliente)
            junto += l.texto;
        // Blanks are removed before comparing, because a cut drops the blank it falls on.
        std::string esperado = c.cliente;
        std::erase(esperado, ' ');
        std::erase(junto, ' ');
        EXPECT_EQ(junto, esperado); // every character, cut only at blanks or the margin
        // The 30-W case cuts inside a word, so only the comparison without blanks holds for it.
        if (c.renglones < 3) {
            EXPECT_EQ(pruebas::unidas(cliente), c.cliente);
        }
        // The lines keep their step; the page grows by the added lines.
        for (std::size_t i = 1; i < cliente.size(); ++i)
            EXPECT_NEAR(cliente[i].desde_arriba - cliente[i - 1].desde_arriba, 6 * MM, TOLERANCIA);
        const auto& documento = pdf.linea("Documento: ");
        EXPECT_EQ(documento.texto, c.documento);
        EXPECT_NEAR(documento.desde_arriba, cliente.back().desde_arriba + 6 * MM, TOLERANCIA);
        // Each client line beyond the first adds 6 mm, so the three-line case has a page of 135 +
        // 24 + 12 = 171 mm.
        const double extra = 6.0 * static_cast<double>(c.renglones - 1);
        ASSERT_EQ(pdf.paginas.size(), 1u);
        EXPECT_NEAR(pdf.paginas[0].alto, (135 + 2 * 12 + extra) * MM, 0.01);
        // The page grows by exactly the added lines. So the last baseline matches that of t0.pdf,
        // the one-line first case.
        EXPECT_NEAR(pdf.lineas.back().base,
                    pruebas::leer_pdf(carpeta.ruta() / "t0.pdf").lineas.back().base, TOLERANCIA);
    }
}

// Builds a local-time instant through mktime, with tm_isdst at -1 so that mktime decides whether
// daylight saving applies. It then adds the microseconds, which time_t can't hold.
std::chrono::system_clock::time_point momento_local(int a, int m, int d, int h, int mi, int s,
                                                    int micro) {
    std::tm t{};
    t.tm_year = a - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t)) +
           std::chrono::microseconds(micro);
}

TEST(TicketDibujo, el_nombre_lleva_el_dia_la_hora_y_los_microsegundos) {
    CarpetaTemporal carpeta;
    // Moves the base folder so that TICKETS_DIR lies under the temporary folder, as checked at the
    // end.
    fijar_carpeta_base(carpeta.ruta());
    struct Caso {
        std::chrono::system_clock::time_point momento;
        std::int64_t reserva;
        const char* dia;
        const char* archivo;
    };
    // The name is "ticket_reserva_<id>_", then the local time as HHMMSS, then six-digit
    // zero-padded microseconds. It sits inside a folder for the local day, and midnight gives all
    // zeros.
    const std::vector<Caso> casos{
        {momento_local(2025, 3, 5, 14, 7, 9, 42), 17, "2025-03-05",
         "ticket_reserva_17_140709_000042.pdf"},
        {momento_local(2024, 12, 31, 23, 59, 59, 999999), 3, "2024-12-31",
         "ticket_reserva_3_235959_999999.pdf"},
        {momento_local(2025, 1, 2, 0, 0, 0, 0), 120, "2025-01-02",
         "ticket_reserva_120_000000_000000.pdf"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        EXPECT_EQ(ruta_ticket(c.reserva, c.momento), TICKETS_DIR() / c.dia / c.archivo);
    }
    EXPECT_EQ(TICKETS_DIR(), carpeta.ruta() / "tickets");
}

} // namespace
} // namespace quendal

/*
 * Tests emitir_ticket end to end. Rows go straight into the database, payments go through
 * FinanzasService, and fijar_reloj fixes the clock so that file names and printed times can be
 * predicted. The written PDF is read back with leer_pdf to check its lines and height. Other cases
 * cover two tickets in the same instant, every reservation state, a missing DNI, and an unknown
 * reservation rejected before any folder is created.
 */
#include "tickets/ticket.h"

#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <ctime>

namespace quendal::pruebas {
namespace {

namespace fs = std::filesystem;

// Returns a local-time instant in whole seconds; tm_isdst at -1 leaves daylight saving to mktime.
std::chrono::system_clock::time_point local(int a, int m, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = a - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class Ticket : public BaseTemporal {
protected:
    // The clock is fixed before each test, so a ticket emitted without moving it is stamped
    // 09:05:00 with microseconds 000000.
    void SetUp() override {
        BaseTemporal::SetUp();
        ir_a(local(2026, 3, 10, 9, 5, 0));
    }

    void ir_a(std::chrono::system_clock::time_point t) {
        fijar_reloj([t] { return t; });
    }

    // Room 204, holder "Ana Gómez" (DNI `dni`), 3 persons, total 1.000 pesos.
    std::int64_t reserva(const std::string& dni = "28999111",
                         const std::string& estado = "RESERVADA") {
        // The room number is "20" plus the incremented counter. Starting from 3, the first call
        // makes room 204 and the next 205, so rooms don't repeat within a test. The total of
        // 100000 centavos prints as $ 1.000,00.
        return bloque([&](ClosingConnection& c) {
            const auto hab = c.insertar("INSERT INTO habitaciones (numero, piso) VALUES (?, '2')",
                                        {"20" + std::to_string(++habitaciones_)});
            const auto tit = c.insertar(
                "INSERT INTO huespedes (nombre, apellido, dni) VALUES ('Ana', 'Gómez', ?)", {dni});
            const auto id = c.insertar(
                "INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada, "
                "fecha_salida, cantidad_personas, estado, total_centavos) "
                "VALUES (?, ?, '2026-03-01 09:00:00', '2026-03-10', '2026-03-13', 3, ?, 100000)",
                {hab, tit, estado});
            c.insertar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular) "
                       "VALUES (?, ?, 1)",
                       {id, tit});
            return id;
        });
    }

    FinanzasService fin;
    int habitaciones_ = 3;
};

TEST_F(Ticket, el_ticket_muestra_la_estadia_su_cuenta_y_cada_pago_o_devolucion) {
    const auto id = reserva();
    // abrir_caja runs before the payment is registered.
    fin.abrir_caja("0");
    fin.registrar_pago_reserva(id, "300", "Efectivo", "Seña al reservar");
    // Each entry's time on the ticket comes from the clock when it was registered: 09:05 for the
    // payment and 09:47 for the refund.
    ir_a(local(2026, 3, 10, 9, 47, 31));
    fin.cancelar_con_devolucion(id, "50", "Transferencia");
    ir_a(local(2026, 3, 10, 18, 2, 0));

    // Emitted at 18:02:00, so the name ends in 180200_000000 and sits in that day's folder.
    const fs::path ruta = emitir_ticket(id);
    EXPECT_EQ(ruta, TICKETS_DIR() / "2026-03-10" /
                        ("ticket_reserva_" + std::to_string(id) + "_180200_000000.pdf"));
    const PdfLeido pdf = leer_pdf(ruta);
    ASSERT_EQ(pdf.paginas.size(), 1u);
    EXPECT_NEAR(pdf.paginas[0].alto, (135 + 2 * 12) * 72 / 25.4, 0.01);
    // Net paid is 300 - 50 = 250, and the balance is 1.000 - 250 = 750.
    EXPECT_EQ(pdf.textos(), (std::vector<std::string>{
                                "HOTEL - COMPROBANTE INTERNO",
                                "NO ES FACTURA / SIN VALIDEZ FISCAL",
                                "Fecha: 10/03/2026 18:02",
                                "Reserva: " + std::to_string(id) + "  Habitacion: 204",
                                "Cliente: Ana Gómez",
                                "Documento: 28999111",
                                "Ingreso: 2026-03-10",
                                "Salida: 2026-03-13",
                                "Huespedes: 3",
                                "Total estadia: $ 1.000,00",
                                "Abonado neto: $ 250,00",
                                "Saldo pendiente: $ 750,00",
                                "PAGOS REGISTRADOS",
                                "2026-03-10 09:05  Efectivo",
                                "+ $ 300,00",
                                "2026-03-10 09:47  Transferencia",
                                "- $ 50,00",
                                "Documento informativo de hospedaje.",
                                "Solicite factura C si corresponde.",
                            }));
}

TEST_F(Ticket, cada_llamada_escribe_un_archivo_nuevo_aun_en_el_mismo_instante) {
    const auto id = reserva();
    const fs::path primero = emitir_ticket(id);
    const fs::path segundo = emitir_ticket(id);
    EXPECT_NE(primero, segundo);
    // With the clock fixed, the second ticket would share the first one's name, so its microsecond
    // part goes up by one.
    EXPECT_EQ(segundo.filename(), "ticket_reserva_" + std::to_string(id) + "_090500_000001.pdf");
    restablecer_reloj(); // the real clock: two calls in the same second
    const fs::path tercero = emitir_ticket(id);
    const fs::path cuarto = emitir_ticket(id);
    EXPECT_NE(tercero, cuarto);
    for (const auto& r : {primero, segundo, tercero, cuarto})
        EXPECT_EQ(leer_pdf(r).lineas.at(0).texto, "HOTEL - COMPROBANTE INTERNO");
}

TEST_F(Ticket, cualquier_estado_se_acepta_y_sin_documento_dice_no_informado) {
    // With no payments, the balance equals the total and the page keeps the 135 mm base height.
    for (const char* estado : {"RESERVADA", "CHECK-IN", "FINALIZADA", "CANCELADA", "NO-SHOW"}) {
        SCOPED_TRACE(estado);
        // An empty DNI prints as "No informado".
        const fs::path ruta = emitir_ticket(reserva("", estado));
        const PdfLeido pdf = leer_pdf(ruta);
        EXPECT_EQ(pdf.linea("Documento: ").texto, "Documento: No informado");
        EXPECT_EQ(pdf.linea("Saldo pendiente: ").texto, "Saldo pendiente: $ 1.000,00");
        EXPECT_EQ(pdf.linea("PAGOS REGISTRADOS").texto, "PAGOS REGISTRADOS");
        EXPECT_NEAR(pdf.paginas.at(0).alto, 135 * 72 / 25.4, 0.01);
    }
}

TEST_F(Ticket, una_reserva_inexistente_se_rechaza_sin_crear_carpetas) {
    const auto id = reserva();
    try {
        // id + 1 was never inserted.
        emitir_ticket(id + 1);
        ADD_FAILURE() << "aceptado";
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), "Reserva inexistente.");
    }
    // The rejection comes before anything is written, so the tickets folder doesn't exist
    // afterwards.
    EXPECT_FALSE(fs::exists(TICKETS_DIR()));
}

} // namespace
} // namespace quendal::pruebas

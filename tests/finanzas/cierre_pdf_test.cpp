/*
 * Exercises the cash-close PDF through the finance service held by the BaseFinanzas fixture. A box
 * is opened, filled and closed, and crear_pdf_cierre then writes its report under CIERRES_DIR. The
 * file goes in a folder named for the box's month, as cierre_ followed by the box date. The tests
 * check the text read back and the warning for a close on a later day. They also check that an
 * existing file over 100 bytes is reused untouched while a smaller one is rewritten, and that open
 * or unknown boxes are refused before anything is written.
 */
#include "finanzas/cierre_pdf.h"

#include "base_finanzas.h"
#include "rutas/rutas.h"
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quendal::pruebas {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes so its content can be compared before and after a call.
std::string contenido(const fs::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CierrePdf : public BaseFinanzas {
protected:
    // Today's box (2026-03-10): fund 100, cash in 50 at 10:00, a stay's
    // transfer of 30 at 11:15, cash out 20 at 12:30; closed at 22:00 with 125
    // counted.
    std::int64_t caja_del_dia(const std::string& nota = "Faltan 5 pesos") {
        // There is no ir_a before opening, so the opening and the first movement use the fixture's
        // clock, read back as 10:00. The totals follow: ingresos 50 + 30 = 80, expected cash 100 +
        // 50 − 20 = 130, and a difference of 125 − 130 = −5.
        fin.abrir_caja("100");
        fin.registrar_movimiento("INGRESO", "Varios", "Venta de agua", "50", "Efectivo");
        ir_a("2026-03-10 11:15:00");
        fin.registrar_pago_reserva(reserva("CHECK-IN", 10000), "30", "Transferencia",
                                   "Cobro de saldo");
        ir_a("2026-03-10 12:30:45");
        fin.registrar_movimiento("EGRESO", "Limpieza", "Lavandería", "20", "Efectivo");
        ir_a("2026-03-10 22:00:00");
        // Returns the id of the closed box, which the tests pass to crear_pdf_cierre.
        return fin.cerrar_caja("125", nota);
    }
};

TEST_F(CierrePdf, el_informe_de_una_caja_cerrada_muestra_sus_cifras_y_movimientos) {
    const auto caja = caja_del_dia();
    const fs::path ruta = crear_pdf_cierre(caja);
    // The path comes from the box date: folder 2026-03, file cierre_2026-03-10.pdf.
    EXPECT_EQ(ruta, CIERRES_DIR() / "2026-03" / "cierre_2026-03-10.pdf");
    const PdfLeido pdf = leer_pdf(ruta);
    EXPECT_EQ(pdf.textos(), (std::vector<std::string>{
                                "ORVESSA - CIERRE DE CAJA",
                                "Fecha: 2026-03-10   Apertura: 2026-03-10 10:00:00",
                                "Cierre: 2026-03-10 22:00:00",
                                "Fondo inicial: $ 100,00",
                                "Ingresos: $ 80,00",
                                "Egresos: $ 20,00",
                                "Saldo neto de movimientos: $ 60,00",
                                "Efectivo esperado: $ 130,00",
                                "Transferencias recibidas: $ 30,00",
                                "Transferencias enviadas: $ 0,00",
                                "Efectivo contado: $ 125,00",
                                "Diferencia: -$ 5,00",
                                "MOVIMIENTOS",
                                "10:00 | +$ 50,00 | Efectivo | Varios | Venta de agua",
                                "11:15 | +$ 30,00 | Transferencia | Alojamiento | Cobro de saldo",
                                "12:30 | -$ 20,00 | Efectivo | Limpieza | Lavandería",
                                "Observaciones de cierre: Faltan 5 pesos",
                            }));
}

TEST_F(CierrePdf, un_cierre_tardio_avisa_y_el_archivo_lleva_la_fecha_y_el_mes_de_la_caja) {
    ir_a("2026-03-31 09:00:00");
    fin.abrir_caja("0");
    // The id is taken while the box is still today's box; after the move to 1 April it is passed
    // explicitly to close it.
    const auto caja = fin.caja_hoy()->id;
    ir_a("2026-04-01 08:30:00");
    fin.cerrar_caja("0", "", caja);
    const fs::path ruta = crear_pdf_cierre(caja);
    // The file goes under the box's month, 2026-03, not under the month of the close.
    EXPECT_EQ(ruta, CIERRES_DIR() / "2026-03" / "cierre_2026-03-31.pdf");
    const PdfLeido pdf = leer_pdf(ruta);
    const auto textos = pdf.textos();
    ASSERT_GE(textos.size(), 5u);
    EXPECT_EQ(textos[2], "Cierre: 2026-04-01 08:30:00");
    EXPECT_EQ(textos[3], "CIERRE REALIZADO FUERA DE FECHA");
    EXPECT_EQ(textos[4], "Los movimientos pertenecen a la fecha original de esta caja.");
    EXPECT_EQ(textos.back(), "MOVIMIENTOS");
}

TEST_F(CierrePdf, el_informe_se_escribe_una_vez_y_luego_se_reusa_sin_tocarlo) {
    const auto caja = caja_del_dia();
    const fs::path ruta = crear_pdf_cierre(caja);
    // Setting the modification time an hour back makes any rewrite show up as a changed time.
    const auto antes = fs::last_write_time(ruta) - std::chrono::hours(1);
    fs::last_write_time(ruta, antes);
    const std::string escrito = contenido(ruta);

    EXPECT_EQ(crear_pdf_cierre(caja), ruta);
    EXPECT_EQ(fs::last_write_time(ruta), antes);
    EXPECT_EQ(contenido(ruta), escrito);
}

TEST_F(CierrePdf, un_archivo_de_100_bytes_o_menos_se_reemplaza_y_uno_mayor_se_conserva) {
    const auto caja = caja_del_dia();
    const fs::path ruta = ruta_pdf_cierre("2026-03-10");
    struct Caso {
        std::size_t bytes;
        bool reemplazado;
    };
    for (const Caso c : {Caso{0, true}, Caso{100, true}, Caso{101, false}}) {
        SCOPED_TRACE(c.bytes);
        // The first case writes the file before any report exists, so the folder must be made
        // first.
        fs::create_directories(ruta.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the call.
        std::ofstream(ruta, std::ios::binary | std::ios::trunc) << std::string(c.bytes, 'x');
        EXPECT_EQ(crear_pdf_cierre(caja), ruta);
        if (c.reemplazado)
            EXPECT_EQ(leer_pdf(ruta).lineas.front().texto, "ORVESSA - CIERRE DE CAJA");
        else
            EXPECT_EQ(contenido(ruta), std::string(c.bytes, 'x'));
    }
}

TEST_F(CierrePdf, una_caja_abierta_o_inexistente_se_rechaza_sin_escribir_nada) {
    fin.abrir_caja("100");
    const auto abierta = fin.caja_hoy()->id;
    EXPECT_EQ(rechazo([&] { crear_pdf_cierre(abierta); }),
              "Primero cierre la caja para crear el PDF.");
    EXPECT_EQ(rechazo([&] { crear_pdf_cierre(abierta + 1); }), "Caja inexistente.");
    // Neither refusal created the month folder.
    EXPECT_FALSE(fs::exists(CIERRES_DIR() / "2026-03"));
}

} // namespace
} // namespace quendal::pruebas

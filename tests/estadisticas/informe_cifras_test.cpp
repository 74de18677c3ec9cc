/*
 * Checks how period figures become text: percentages and hundredths are written with a decimal
 * comma, and missing values show as a dash on screen. The CSV holds a summary, a blank row and a
 * month table, and the A4 PDF is read back so positions can be checked. marzo() builds one month
 * whose figures agree with each other, and the tests reuse it, also as the year's total.
 */
#include "estadisticas/informe_cifras.h"

#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quendal::pruebas {
namespace {

// A March whose figures agree: 11 of 86 nights is 1279 hundredths of a percent (12,79 %). 180001
// cents over 11 nights rounds to an ADR of 16364 and over 86 nights to a RevPAR of 2093. The cash
// total 66500 is 41500 plus 25000.
CifrasPeriodo marzo() {
    CifrasPeriodo c;
    c.desde = "2026-03-01";
    c.hasta = "2026-04-01";
    c.habitaciones = 3;
    c.noches_disponibles = 86;
    c.noches_vendidas = 11;
    c.ocupacion_bp = 1279;
    c.ingresos_estadia = 180001;
    c.adr = 16364;
    c.revpar = 2093;
    c.llegadas = 3;
    c.salidas = 3;
    c.cancelaciones = 1;
    c.no_shows = 1;
    c.estadia_media_centesimos = 333;
    c.ingresos_por_metodo = {
        {"Efectivo", 41500}, {"Transferencia", 25000}, {"Tarjeta", 0}, {"Otro", 0}};
    c.ingresos_caja = 66500;
    return c;
}

TEST(TextosCifras, porcentajes_centesimos_y_faltantes) {
    const struct {
        std::int64_t v;
        const char* porcentaje;
        const char* centesimos;
    } casos[] = {{1279, "12,79 %", "12,79"},
                 {5, "0,05 %", "0,05"},
                 {10000, "100,00 %", "100,00"},
                 {0, "0,00 %", "0,00"},
                 {333, "3,33 %", "3,33"}};
    // Values are hundredths in every case here: 5 gives 0,05 and 10000 gives 100,00, so the
    // integer part is never empty and two decimals follow the comma.
    for (const auto& c : casos) {
        EXPECT_EQ(porcentaje_texto(c.v), c.porcentaje);
        EXPECT_EQ(centesimos_texto(c.v), c.centesimos);
    }
    // With ADR and average stay cleared, rows 5 and 11 of the screen rows show a dash instead of a
    // number.
    CifrasPeriodo vacio = marzo();
    vacio.adr.reset();
    vacio.estadia_media_centesimos.reset();
    const FilasCsv f = filas_cifras(vacio);
    EXPECT_EQ(f[5], (std::vector<std::string>{"Tarifa media por noche vendida (ADR)", "-"}));
    EXPECT_EQ(f[11], (std::vector<std::string>{"Estadía media (noches)", "-"}));
}

TEST(TextosCifras, el_csv_lleva_el_periodo_las_cifras_y_los_meses) {
    CifrasAnio a;
    a.anio = 2026;
    // Eleven empty months plus March at index 2; the total reuses March so the summary rows can be
    // checked against known numbers.
    a.meses.assign(12, CifrasPeriodo{});
    a.meses[2] = marzo();
    a.total = marzo();
    const FilasCsv f = csv_cifras("Año 2026", a.total, &a);
    EXPECT_EQ(f[0], (std::vector<std::string>{"Ocupación e ingresos", "Año 2026"}));
    EXPECT_EQ(f[1], (std::vector<std::string>{"Concepto", "Valor"}));
    // Amounts and percentages are numbers a spreadsheet sums; the unit is in
    // the concept or the heading.
    EXPECT_EQ(f[5], (std::vector<std::string>{"Ocupación (%)", "12,79"}));
    EXPECT_EQ(f[8], (std::vector<std::string>{"Ingreso por habitación disponible (RevPAR) ($)",
                                              "20,93"}));
    EXPECT_EQ(f[14], (std::vector<std::string>{"Cobrado en caja: Efectivo ($)", "415,00"}));
    EXPECT_EQ(f[18], (std::vector<std::string>{"Cobrado en caja: total ($)", "665,00"}));
    // Row 19 is the blank separator between the summary and the month table.
    EXPECT_TRUE(f[19].empty());
    EXPECT_EQ(f[20], (std::vector<std::string>{"Mes", "Noches disponibles", "Noches vendidas",
                                               "Ocupación (%)", "ADR ($)", "RevPAR ($)",
                                               "Ingresos por estadías ($)", "Llegadas",
                                               "Cancelaciones", "No-shows"}));
    // Row 23 is March: the header is row 20 and the months start at row 21. CSV amounts carry no
    // thousands dot (1800,01), unlike the PDF's $ 1.800,01.
    EXPECT_EQ(f[23], (std::vector<std::string>{"Marzo", "86", "11", "12,79", "163,64", "20,93",
                                               "1800,01", "3", "1", "1"}));
    EXPECT_EQ(f[21][4], ""); // January: no nights sold, no ADR
    EXPECT_EQ(f.back()[0], "Total");
    // Rows 0 to 19 of the summary, plus the header, twelve months and the total row.
    EXPECT_EQ(f.size(), 20u + 14u);
}

class InformePdf : public BaseTemporal {};

TEST_F(InformePdf, el_informe_del_anio_muestra_cifras_y_meses_alineados) {
    CifrasAnio a;
    a.anio = 2026;
    a.meses.assign(12, CifrasPeriodo{});
    a.meses[2] = marzo();
    a.total = marzo();
    // The total covers the whole year; hasta is the day after the period, so the heading shows
    // 31/12/2026.
    a.total.desde = "2026-01-01";
    a.total.hasta = "2027-01-01";
    const auto ruta = carpeta_.ruta() / "cifras.pdf";
    dibujar_informe_cifras("Año 2026", a.total, &a, ruta);
    const PdfLeido pdf = leer_pdf(ruta);
    EXPECT_EQ(pdf.lineas.front().texto, "ORVESSA - OCUPACIÓN E INGRESOS");
    EXPECT_TRUE(pdf.contiene("Período: Año 2026 (del 01/01/2026 al 31/12/2026)"));
    // Each figure's value on its concept's line, in one column.
    const LineaLeida& concepto = pdf.linea("Ocupación");
    const LineaLeida& valor = pdf.linea("12,79 %");
    // The same baseline within half a point puts the value on its concept's line; x 330 is the
    // value column.
    EXPECT_NEAR(valor.base, concepto.base, 0.5);
    EXPECT_NEAR(valor.x, 330, 0.5);
    EXPECT_TRUE(valor.negrita);
    EXPECT_NEAR(pdf.linea("$ 163,64").x, pdf.linea("$ 1.800,01").x, 0.5);
    // The month table: March's values on March's line, the total last.
    const LineaLeida& mes = pdf.linea("Marzo");
    const LineaLeida& total = pdf.linea("Total");
    // desde_arriba grows down the page, so March comes after the heading and the total after
    // March.
    EXPECT_GT(mes.desde_arriba, pdf.linea("POR MES").desde_arriba);
    EXPECT_GT(total.desde_arriba, mes.desde_arriba);
    EXPECT_TRUE(total.negrita);
}

} // namespace
} // namespace quendal::pruebas

// The occupancy survey's texts: the CSV and the A4 report read back.
#include "estadisticas/informe_encuesta.h"

#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"
#include "tickets/documento_pdf.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

// One June with three rooms and eight beds: four residence rows (two provinces, two countries),
// the residents, non-residents and total groups, thirty days and two rule breaches.
EncuestaMes junio() {
    EncuestaMes m;
    m.anio = 2026;
    m.mes = 6;
    m.desde = "2026-06-01";
    m.hasta = "2026-07-01";
    m.hotel = "Hostería del Lago Escondido";
    m.habitaciones = 3;
    m.plazas = 8;
    m.dias_abierto = 27;
    m.habitaciones_disponibles = 74;
    m.habitaciones_ocupadas = 17;
    m.plazas_disponibles = 202;
    m.viajeros = 8;
    m.pernoctaciones = 32;
    m.ocupacion_habitaciones_bp = 2297;
    m.ocupacion_plazas_bp = 1584;
    m.estadia_media_centesimos = 400;
    m.ingresos_habitaciones = 191001;
    m.tarifa_media = 11235;
    m.residencias = {
        {"Buenos Aires", true, 1, 5, 500},
        {"Tierra del Fuego, Antártida e Islas del Atlántico Sur", true, 4, 14, 350},
        {"Uruguay", false, 0, 2, std::nullopt},
        {"Francia", false, 3, 11, 367},
    };
    m.residentes = {"Residentes en Argentina", true, 5, 19, 380};
    m.no_residentes = {"No residentes", false, 3, 13, 433};
    m.total = {"Total", false, 8, 32, 400};
    // Every third day, starting on the first, has no room taken and no overnight stay; the other
    // days have one room taken and two stays.
    for (int d = 0; d < 30; ++d)
        m.dias.push_back({sumar_dias("2026-06-01", d), 3, d % 3 ? 1 : 0, 8, d % 3 ? 2 : 0, 0, 0});
    // Each breach carries its rule, its date, a text and the reservation ids it concerns; the
    // second breach lists two ids.
    m.infracciones = {{REGLA_RESIDENCIA,
                       "2026-06-05",
                       "María de los Ángeles Fernández Ocampo (reserva 12) reside en Argentina y "
                       "no tiene provincia.",
                       {12}},
                      {REGLA_DOS_ESTADIAS,
                       "2026-06-06",
                       "La habitación 101 tuvo 2 estadías a la vez del 06/06/2026 al 07/06/2026.",
                       {14, 15}}};
    return m;
}

TEST(TextosEncuesta, el_csv_lleva_totales_residencias_controles_y_dias_como_numeros) {
    const FilasCsv f = csv_encuesta(junio());
    EXPECT_EQ(f[0], (std::vector<std::string>{"Encuesta de ocupación", "Junio 2026"}));
    EXPECT_EQ(f[1], (std::vector<std::string>{"Concepto", "Valor"}));
    EXPECT_EQ(f[2], (std::vector<std::string>{"Establecimiento", "Hostería del Lago Escondido"}));
    // The CSV keeps the days open as a bare number, while the screen rows below add the month's
    // day count.
    EXPECT_EQ(f[5], (std::vector<std::string>{"Días abierto", "27"}));
    EXPECT_EQ(f[8], (std::vector<std::string>{"Ocupación de habitaciones (%)", "22,97"}));
    EXPECT_EQ(f[14],
              (std::vector<std::string>{"Tarifa media por habitación ocupada ($)", "112,35"}));
    EXPECT_TRUE(f[16].empty());
    EXPECT_EQ(f[17], (std::vector<std::string>{"Residencia", "Lugar", "Viajeros", "Pernoctaciones",
                                               "Estadía media"}));
    // Uruguay is abroad, so its place reads Exterior, and its missing average stay is an empty
    // cell rather than a dash.
    EXPECT_EQ(f[20], (std::vector<std::string>{"Uruguay", "Exterior", "0", "2", ""}));
    // Rows 18 to 23 hold the four places, the residents and the non-residents; the total row
    // leaves the place blank.
    EXPECT_EQ(f[24], (std::vector<std::string>{"Total", "", "8", "32", "4,00"}));
    EXPECT_TRUE(f[25].empty());
    EXPECT_EQ(f[26], (std::vector<std::string>{"Regla", "Fecha", "Detalle", "Reservas"}));
    // Rows 27 and 28 are the two breaches; the reservation ids are joined with a comma and a
    // space.
    EXPECT_EQ(f[28][3], "14, 15");
    // Rows 29 and 30 are a blank line and the day header, so row 31 is the first of June, a day
    // with no room taken.
    EXPECT_EQ(f[31], (std::vector<std::string>{"2026-06-01", "3", "0", "8", "0", "0", "0"}));
    // The total row holds the month's own figures, not sums of the thirty day rows, which would
    // give 90 rooms available.
    EXPECT_EQ(f.back(), (std::vector<std::string>{"Total", "74", "17", "202", "32", "0", "0"}));
    // On screen the same figures read as text.
    EXPECT_EQ(filas_encuesta(junio())[3][1], "27 de 30");
    // On screen, amounts carry the $ sign, and the missing average stay is shown as a dash.
    EXPECT_EQ(filas_encuesta(junio())[12][1], "$ 112,35");
    EXPECT_EQ(filas_residencias(junio())[3][4], "-");
}

class InformeEncuesta : public BaseTemporal {};

TEST_F(InformeEncuesta, el_pdf_muestra_todo_dentro_de_los_margenes_y_numera_sus_paginas) {
    const auto ruta = carpeta_.ruta() / "encuesta.pdf";
    dibujar_informe_encuesta(junio(), ruta);
    const PdfLeido pdf = leer_pdf(ruta);
    EXPECT_EQ(pdf.lineas.front().texto, "ORVESSA - ENCUESTA DE OCUPACIÓN");
    EXPECT_TRUE(pdf.contiene("Establecimiento: Hostería del Lago Escondido"));
    EXPECT_TRUE(pdf.contiene("Período: Junio 2026 (del 01/06/2026 al 30/06/2026)"));
    // Nothing passes the right margin nor the foot; values in one column.
    for (const LineaLeida& l : pdf.lineas) {
        // The left and right margins are 44 points and no baseline goes below 46; the half point
        // absorbs rounding in the positions read back.
        EXPECT_LE(l.x + l.ancho, A4_ANCHO - 44 + 0.5) << l.texto;
        EXPECT_GE(l.x, 44 - 0.5) << l.texto;
        EXPECT_GE(l.base, 60 - 14) << l.texto;
    }
    EXPECT_NEAR(pdf.linea("22,97 %").x, 330, 0.5);
    EXPECT_NEAR(pdf.linea("22,97 %").base, pdf.linea("Ocupación de habitaciones").base, 0.5);
    // The longest province fits its column, its numbers on its line, right-aligned.
    const LineaLeida& provincia = pdf.linea("   Tierra del Fuego");
    EXPECT_LE(provincia.x + provincia.ancho, 44 + 300 + 0.5);
    EXPECT_EQ(provincia.texto, "   Tierra del Fuego, Antártida e Islas del Atlántico Sur");
    EXPECT_NEAR(pdf.linea("14").base, provincia.base, 0.5);
    // Checking the right edge rather than x shows the numbers are right-aligned.
    EXPECT_NEAR(pdf.linea("3,50").x + pdf.linea("3,50").ancho, 551, 0.5);
    // The checks and the days.
    EXPECT_TRUE(pdf.contiene("- Residencia del viajero (05/06/2026): María de los Ángeles"));
    EXPECT_TRUE(pdf.contiene("DÍA POR DÍA"));
    EXPECT_TRUE(pdf.contiene("30/06/2026"));
    // Thirty day rows push the report onto at least a second page; the last page must read Página
    // N de N, with N the page count.
    ASSERT_GE(pdf.paginas.size(), 2u);
    const std::string ultima = "Página " + std::to_string(pdf.paginas.size()) + " de " +
                               std::to_string(pdf.paginas.size());
    EXPECT_TRUE(pdf.contiene(ultima));
}

} // namespace
} // namespace quendal::pruebas

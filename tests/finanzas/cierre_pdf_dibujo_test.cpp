/*
 * Checks the cash-close report drawn by dibujar_cierre. Each test writes the report into a
 * temporary folder, reads it back with leer_pdf, and compares each line's text, weight, size, page
 * and position. A hand-built closed box from caja_cerrada feeds every test, and each test changes
 * only the fields it needs. comprobar_renglones replays the expected vertical cursor of a single
 * page. The later tests cover wrapping within the margins, signs that read back changed, and the
 * overflow onto further pages with their header band.
 */
#include "finanzas/cierre_pdf.h"

#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::CarpetaTemporal;
using pruebas::leer_pdf;
using pruebas::PdfLeido;

// Allowed gap, in points, between a measured position or width and the expected one.
constexpr double TOLERANCIA = 0.25;
// Height of an A4 page in points; every page of the report is checked against it.
constexpr double ALTO_A4 = 841.89;

// Builds a movement from its parts; importe is in centavos, so 100 reads back as $ 1,00.
Movimiento movimiento(const std::string& fecha_hora, const char* tipo, const char* metodo,
                      const char* categoria, const std::string& descripcion, std::int64_t importe) {
    Movimiento m;
    m.fecha_hora = fecha_hora;
    m.tipo = tipo;
    m.metodo = metodo;
    m.categoria = categoria;
    m.descripcion = descripcion;
    m.importe_centavos = importe;
    return m;
}

// A closed box with its summary and movements.
struct CajaCerrada {
    ResumenCaja resumen;
    std::vector<Movimiento> movimientos;
};

// The totals are set by hand to agree with the movements. Ingresos are 3000000 + 500000 = 3500000.
// Expected cash is 1000000 + 3000000 − 200000 = 3800000, since the transfer is not cash.
// Diferencia is 3799500 − 3800000 = −500, shown as -$ 5,00.
CajaCerrada caja_cerrada() {
    CajaCerrada d;
    Caja& c = d.resumen.caja;
    c.fecha = "2025-03-05";
    c.apertura_en = "2025-03-05 08:00:00";
    c.estado = "CERRADA";
    c.cierre_en = "2025-03-05 22:10:00";
    c.fondo_inicial_centavos = 1000000;
    c.efectivo_contado_centavos = 3799500;
    c.nota = "Faltan $5 en la caja";
    ResumenCaja& r = d.resumen;
    r.ingresos = 3500000;
    r.egresos = 200000;
    r.neto = 3300000;
    r.efectivo_esperado = 3800000;
    r.transferencias_ingresos = 500000;
    r.transferencias_egresos = 0;
    r.diferencia = -500;
    d.movimientos = {
        movimiento("2025-03-05 09:30:12", "INGRESO", "Efectivo", "Alojamiento", "Seña al reservar",
                   3000000),
        movimiento("2025-03-05 10:05:00", "INGRESO", "Transferencia", "Alojamiento",
                   "Cobro de saldo", 500000),
        movimiento("2025-03-05 18:45:59", "EGRESO", "Efectivo", "Limpieza", "Lavandería", 200000),
    };
    return d;
}

// One expected report line: its text, whether it is bold, its font size and how far the cursor
// drops beyond the usual 18.
struct Renglon {
    std::string texto;
    bool negrita;
    double tamano;
    double baja_antes; // extra drop of the cursor before this line
};

// One page: x = 44, the first baseline 52 below the top edge, 18 between
// baselines plus the extra drops.
void comprobar_renglones(const PdfLeido& pdf, const std::vector<Renglon>& esperados) {
    // Stops the check before indexing when the number of lines read differs from the expected
    // count.
    ASSERT_EQ(pdf.textos().size(), esperados.size());
    // Starts one step above the first baseline so the loop's first addition lands on 52. For
    // example, the fourth line, with a drop of 9, sits at 52 + 3 × 18 + 9 = 115 below the top.
    double desde_arriba = 52 - 18;
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        const auto& e = esperados[i];
        const auto& l = pdf.lineas[i];
        desde_arriba += 18 + e.baja_antes;
        SCOPED_TRACE(e.texto);
        EXPECT_EQ(l.texto, e.texto);
        EXPECT_EQ(l.pagina, 1);
        EXPECT_EQ(l.negrita, e.negrita);
        EXPECT_DOUBLE_EQ(l.tamano, e.tamano);
        EXPECT_NEAR(l.x, 44, TOLERANCIA);
        EXPECT_NEAR(l.desde_arriba, desde_arriba, TOLERANCIA);
    }
}

PdfLeido dibujar(const CajaCerrada& d, const CarpetaTemporal& carpeta) {
    const fs::path ruta = carpeta.ruta() / "cierre.pdf";
    dibujar_cierre(d.resumen, d.movimientos, ruta);
    return leer_pdf(ruta);
}

TEST(CierrePdfDibujo, el_cierre_del_dia_tiene_sus_lineas_en_orden_con_estilo_y_posicion) {
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "cierre.pdf";
    const CajaCerrada d = caja_cerrada();
    dibujar_cierre(d.resumen, d.movimientos, ruta);
    const PdfLeido pdf = leer_pdf(ruta);
    // The whole report for three movements fits on one A4 page of 595.28 by 841.89 points.
    ASSERT_EQ(pdf.paginas.size(), 1u);
    EXPECT_NEAR(pdf.paginas[0].ancho, 595.28, 0.01);
    EXPECT_NEAR(pdf.paginas[0].alto, ALTO_A4, 0.01);
    // The extra drops mark the blocks: 9 before the totals, 12 before the movements heading and 10
    // before the observations.
    comprobar_renglones(
        pdf,
        {
            {"ORVESSA - CIERRE DE CAJA", true, 16, 0},
            {"Fecha: 2025-03-05   Apertura: 2025-03-05 08:00:00", false, 10, 0},
            {"Cierre: 2025-03-05 22:10:00", false, 10, 0},
            {"Fondo inicial: $ 10.000,00", true, 10, 9},
            {"Ingresos: $ 35.000,00", false, 10, 0},
            {"Egresos: $ 2.000,00", false, 10, 0},
            {"Saldo neto de movimientos: $ 33.000,00", false, 10, 0},
            {"Efectivo esperado: $ 38.000,00", true, 10, 0},
            {"Transferencias recibidas: $ 5.000,00", false, 10, 0},
            {"Transferencias enviadas: $ 0,00", false, 10, 0},
            {"Efectivo contado: $ 37.995,00", false, 10, 0},
            {"Diferencia: -$ 5,00", true, 10, 0},
            {"MOVIMIENTOS", true, 12, 12},
            {"09:30 | +$ 30.000,00 | Efectivo | Alojamiento | Seña al reservar", false, 8, 0},
            {"10:05 | +$ 5.000,00 | Transferencia | Alojamiento | Cobro de saldo", false, 8, 0},
            {"18:45 | -$ 2.000,00 | Efectivo | Limpieza | Lavandería", false, 8, 0},
            {"Observaciones de cierre: Faltan $5 en la caja", true, 9, 10},
        });
    // Only the regular and bold Helvetica faces are embedded or referenced.
    EXPECT_EQ(pruebas::fuentes_pdf(ruta),
              (std::vector<std::string>{"Helvetica", "Helvetica-Bold"}));
}

// A close on a later day than the box's date adds two warning lines right after the close line.
// With no movements and no note, the report ends at the movements heading.
TEST(CierrePdfDibujo, un_cierre_de_otro_dia_avisa_que_fue_fuera_de_fecha) {
    CarpetaTemporal carpeta;
    CajaCerrada d = caja_cerrada();
    d.resumen.caja.cierre_en = "2025-03-06 09:00:00";
    d.resumen.caja.nota.clear();
    d.movimientos.clear();
    comprobar_renglones(
        dibujar(d, carpeta),
        {
            {"ORVESSA - CIERRE DE CAJA", true, 16, 0},
            {"Fecha: 2025-03-05   Apertura: 2025-03-05 08:00:00", false, 10, 0},
            {"Cierre: 2025-03-06 09:00:00", false, 10, 0},
            {"CIERRE REALIZADO FUERA DE FECHA", true, 10, 0},
            {"Los movimientos pertenecen a la fecha original de esta caja.", false, 9, 0},
            {"Fondo inicial: $ 10.000,00", true, 10, 9},
            {"Ingresos: $ 35.000,00", false, 10, 0},
            {"Egresos: $ 2.000,00", false, 10, 0},
            {"Saldo neto de movimientos: $ 33.000,00", false, 10, 0},
            {"Efectivo esperado: $ 38.000,00", true, 10, 0},
            {"Transferencias recibidas: $ 5.000,00", false, 10, 0},
            {"Transferencias enviadas: $ 0,00", false, 10, 0},
            {"Efectivo contado: $ 37.995,00", false, 10, 0},
            {"Diferencia: -$ 5,00", true, 10, 0},
            {"MOVIMIENTOS", true, 12, 12},
        });
}

TEST(CierrePdfDibujo, sin_movimientos_ni_nota_el_titulo_movimientos_cierra_el_informe) {
    CarpetaTemporal carpeta;
    CajaCerrada d = caja_cerrada();
    d.movimientos.clear();
    d.resumen.caja.nota.clear();
    const PdfLeido pdf = dibujar(d, carpeta);
    ASSERT_FALSE(pdf.lineas.empty());
    EXPECT_EQ(pdf.lineas.back().texto, "MOVIMIENTOS");
    EXPECT_FALSE(pdf.contiene("CIERRE REALIZADO FUERA DE FECHA"));
    EXPECT_FALSE(pdf.contiene("Observaciones de cierre"));
}

constexpr double MARGEN_CIERRE = 44;

// Every line, wrapped pieces included, must start no further left than the 44-point margin and end
// no further right than 595.28 − 44 = 551.28, within tolerance.
void comprobar_margen(const PdfLeido& pdf) {
    for (const auto& l : pdf.lineas) {
        EXPECT_GE(l.x, MARGEN_CIERRE - TOLERANCIA) << l.texto;
        EXPECT_LE(l.x + l.ancho, 595.28 - MARGEN_CIERRE + TOLERANCIA) << l.texto;
    }
}

TEST(CierrePdfDibujo, las_lineas_largas_siguen_enteras_y_los_signos_ajenos_quedan_legibles) {
    struct Caso {
        std::string descripcion;
        std::string nota;
        std::string movimiento; // as read back, its lines joined
        std::string observaciones;
        std::size_t renglones_movimiento;
    };
    const std::string larga(120, 'x');
    // Grows a note of numbered phrases until it holds at least 300 bytes, long enough to wrap.
    std::string nota_larga;
    for (int i = 1; nota_larga.size() < 300; ++i)
        nota_larga +=
            (i > 1 ? " " : "") + std::string("CONTROLAR LA CAJA FUERTE ") + std::to_string(i);
    // Columns that precede the description of the single movement built below: time 12:00, 100
    // centavos as income, method Otro, category Varios.
    const std::string cabeza = "12:00 | +$ 1,00 | Otro | Varios | ";
    // The last two cases expect some signs to read back changed, exactly as spelled in their
    // movimiento and observaciones strings; the rest must survive as given.
    const std::vector<Caso> casos{
        // A word that does not fit after the columns goes whole to the next line.
        {larga, "ok", cabeza + larga, "Observaciones de cierre: ok", 2},
        {"Ñandú " + std::string(100, 'a'), nota_larga, cabeza + "Ñandú " + std::string(100, 'a'),
         "Observaciones de cierre: " + nota_larga, 2},
        {"Café € 5 – “ok”", "Dvořák → revisar", cabeza + "Café € 5 – “ok”",
         "Observaciones de cierre: Dvorák ? revisar", 1},
        {"menos − signo", "−$ 3", cabeza + "menos - signo", "Observaciones de cierre: -$ 3", 1},
    };
    CarpetaTemporal carpeta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.movimiento);
        // Each case starts from a fresh box holding a single movement and its own note.
        CajaCerrada d = caja_cerrada();
        d.movimientos = {
            movimiento("2025-03-05 12:00:00", "INGRESO", "Otro", "Varios", c.descripcion, 100)};
        d.resumen.caja.nota = c.nota;
        const PdfLeido pdf = dibujar(d, carpeta);
        comprobar_margen(pdf);
        // Takes the movement's lines, from the one starting with 12:00 up to the observations, so
        // the wrapped pieces can be counted and rejoined.
        const auto mov = pdf.tramo("12:00", "Observaciones");
        EXPECT_EQ(mov.size(), c.renglones_movimiento);
        EXPECT_EQ(pruebas::unidas(mov), c.movimiento);
        const auto obs = pdf.tramo("Observaciones");
        EXPECT_EQ(pruebas::unidas(obs), c.observaciones);
        // Wrapped lines are 18 apart, like any two lines of the report.
        for (const auto* t : {&mov, &obs})
            for (std::size_t i = 1; i < t->size(); ++i)
                EXPECT_NEAR((*t)[i].desde_arriba - (*t)[i - 1].desde_arriba, 18, TOLERANCIA);
    }
}

TEST(CierrePdfDibujo, muchas_lineas_siguen_en_paginas_nuevas_que_empiezan_45_puntos_abajo) {
    CarpetaTemporal carpeta;
    CajaCerrada d = caja_cerrada();
    d.resumen.caja.nota = "fin";
    d.movimientos.clear();
    for (int i = 0; i < 80; ++i) {
        char hora[32];
        // Movement i gets minute i: i / 60 moves the hour and i % 60 the minute. So i = 26 is
        // 08:26 (movement 27) and i = 79 is 09:19, and no two times repeat.
        std::snprintf(hora, sizeof hora, "2025-03-05 %02d:%02d:00", 8 + i / 60, i % 60);
        d.movimientos.push_back(
            movimiento(hora, "INGRESO", "Efectivo", "Varios", "mov " + std::to_string(i + 1), 100));
    }
    const PdfLeido pdf = dibujar(d, carpeta);
    ASSERT_EQ(pdf.paginas.size(), 3u);
    for (const auto& p : pdf.paginas)
        EXPECT_NEAR(p.alto, ALTO_A4, 0.01);

    // Page 1: "MOVIMIENTOS" 289 below the top, then movements every 18 points
    // while the cursor is not below 60: 27 of them, the last 66.89 above the
    // bottom. Each further page starts 45 below the top and holds 41 lines.
    struct Tramo {
        int pagina;
        int primero, ultimo; // movement numbers
        double desde_arriba_primero;
    };
    // Page 1 holds movements 1 to 27 from 289 + 18 = 307 below the top. Page 2 holds 41 of them,
    // 28 to 68. Page 3 holds the last 12, 69 to 80.
    const std::vector<Tramo> tramos{{1, 1, 27, 307}, {2, 28, 68, 45}, {3, 69, 80, 45}};
    for (const auto& t : tramos) {
        for (int n = t.primero; n <= t.ultimo; ++n) {
            SCOPED_TRACE(n);
            // Finds a movement by its HH:MM prefix, cut from characters 11 to 15 of fecha_hora.
            const auto& l = pdf.linea(
                d.movimientos[static_cast<std::size_t>(n - 1)].fecha_hora.substr(11, 5) + " |");
            EXPECT_TRUE(l.texto.ends_with("| mov " + std::to_string(n))) << l.texto;
            EXPECT_EQ(l.pagina, t.pagina);
            EXPECT_NEAR(l.desde_arriba, t.desde_arriba_primero + 18.0 * (n - t.primero),
                        TOLERANCIA);
        }
    }
    EXPECT_NEAR(pdf.linea("MOVIMIENTOS").desde_arriba, 289, TOLERANCIA);
    // Lowest baseline of page 1: 841.89 − (307 + 26 × 18) = 66.89 above the bottom.
    EXPECT_NEAR(pdf.linea("08:26 |").base, 66.89, TOLERANCIA);
    // The note follows the last movement on page 3, 10 points further down.
    const auto& nota = pdf.linea("Observaciones de cierre: fin");
    EXPECT_EQ(nota.pagina, 3);
    // Movement 80 is the 12th line of page 3, at 45 + 11 × 18 = 243. The note comes 18 + 10 lower,
    // at 271.
    EXPECT_NEAR(nota.desde_arriba, 45 + 18 * 12 + 10, TOLERANCIA);

    // Pages 2 and 3 carry the report's title and date at the left and their
    // number at the right margin, 25 below the top edge; page 1 has no band.
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        std::vector<std::string> banda;
        for (const auto& l : pdf.lineas)
            if (l.pagina == p && l.desde_arriba < 45 - TOLERANCIA) {
                banda.push_back(l.texto);
                EXPECT_NEAR(l.desde_arriba, 25, TOLERANCIA);
                EXPECT_DOUBLE_EQ(l.tamano, 8);
                // The band's right end may pass the 44-point margin by at most half a point.
                EXPECT_LE(l.x + l.ancho, 595.28 - 44 + 0.5);
            }
        if (p == 1) {
            EXPECT_TRUE(banda.empty());
            continue;
        }
        EXPECT_EQ(banda, (std::vector<std::string>{"ORVESSA - CIERRE DE CAJA | Fecha: 2025-03-05",
                                                   "Página " + std::to_string(p) + " de 3"}));
    }
}

} // namespace
} // namespace quendal

/*
 * Tests for `dibujar_turno`, which draws an `InformeTurno` (shift data, summary, per-method
 * breakdown, movements and notes) into a PDF file. Each test starts from `turno_cerrado`, changes
 * what it needs, draws into a temporary folder and reads the file back with `leer_pdf`. The reader
 * returns lines with text, page, size, x, width, distance from the top and baseline.
 * `comprobar_renglones` checks a whole single-page layout line by line. Other tests cover empty
 * sections, wrapping, characters outside Latin-1 and page breaks on an A4 page of 595.28 × 841.89
 * points.
 */
#include "operaciones/turno_pdf.h"

#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::CarpetaTemporal;
using pruebas::leer_pdf;
using pruebas::PdfLeido;
using pruebas::unidas;

// Allowed error, in points, for positions read back from the PDF.
constexpr double TOLERANCIA = 0.25;

// Builds a `Movimiento` with only the fields the report draws.
Movimiento movimiento(const char* fecha_hora, const char* tipo, const char* metodo,
                      std::int64_t importe, const char* categoria, const std::string& descripcion) {
    Movimiento m;
    m.fecha_hora = fecha_hora;
    m.tipo = tipo;
    m.metodo = metodo;
    m.importe_centavos = importe;
    m.categoria = categoria;
    m.descripcion = descripcion;
    return m;
}

NovedadTurno novedad(const char* creado_en, const char* categoria, const char* habitacion,
                     const std::string& detalle) {
    NovedadTurno n;
    n.creado_en = creado_en;
    n.categoria = categoria;
    n.habitacion = habitacion;
    n.detalle = detalle;
    return n;
}

// The base report used by every test. Its 3500000 cents of income print as "$ 35.000,00", and its
// net of 3500000 − 200000 prints as "$ 33.000,00". The general note has an empty line between
// paragraphs and an arrow that falls outside Latin-1.
InformeTurno turno_cerrado() {
    InformeTurno d;
    d.turno.id = 7;
    d.turno.fecha_caja = "2025-03-05";
    d.turno.responsable = "Lucía Gómez";
    d.turno.inicio = "2025-03-05 08:00:00";
    d.turno.fin = "2025-03-05 16:00:00";
    d.turno.estado = "CERRADO";
    d.turno.novedades = "Todo en orden.\n\nRevisar aire de la 12 → urgente";
    d.resumen.ingresos = 3500000;
    d.resumen.egresos = 200000;
    d.resumen.desglose = {{"EGRESO", "Efectivo", 200000},
                          {"INGRESO", "Efectivo", 3000000},
                          {"INGRESO", "Transferencia", 500000}};
    d.movimientos = {
        movimiento("2025-03-05 09:30:12", "INGRESO", "Efectivo", 3000000, "Alojamiento",
                   "Seña al reservar"),
        movimiento("2025-03-05 12:00:00", "EGRESO", "Efectivo", 200000, "Limpieza", "Lavandería"),
    };
    d.novedades = {
        novedad("2025-03-05 10:00:00", "Mantenimiento", "12", "Pierde agua\nllamar plomero"),
        novedad("2025-03-05 11:00:00", "Recepción", "", "Cliente pidió factura")};
    return d;
}

// One expected line, where `tamano` is its font size and `paso` is the distance down to the next
// line.
struct Renglon {
    std::string texto; // empty: a line that takes its step but shows nothing
    double tamano;
    double paso;
};

// One page: x = 40, the first line 45 below the top edge, each next one
// `paso` lower; regular Helvetica throughout.
void comprobar_renglones(const PdfLeido& pdf, const std::vector<Renglon>& esperados) {
    // `leida` advances only on entries with text, so an empty entry adds its step without
    // consuming a read line.
    std::size_t leida = 0;
    double desde_arriba = 45;
    for (const auto& e : esperados) {
        SCOPED_TRACE(e.texto);
        if (!e.texto.empty()) {
            ASSERT_LT(leida, pdf.lineas.size());
            const auto& l = pdf.lineas[leida++];
            EXPECT_EQ(l.texto, e.texto);
            EXPECT_EQ(l.pagina, 1);
            EXPECT_FALSE(l.negrita);
            EXPECT_DOUBLE_EQ(l.tamano, e.tamano);
            EXPECT_NEAR(l.x, 40, TOLERANCIA);
            EXPECT_NEAR(l.desde_arriba, desde_arriba, TOLERANCIA);
        }
        desde_arriba += e.paso;
    }
    // Fails if the PDF holds lines beyond those expected.
    EXPECT_EQ(leida, pdf.lineas.size());
}

// Always writes the same file name, so each call replaces the previous PDF in the folder. The loop
// at the no-blank-notes test relies on this.
PdfLeido dibujar(const InformeTurno& d, const CarpetaTemporal& carpeta) {
    const fs::path ruta = carpeta.ruta() / "turno.pdf";
    dibujar_turno(d, ruta);
    return leer_pdf(ruta);
}

// Section headings are size 11 and detail lines size 9. An extra 8 points follows the last
// breakdown row and the last movement detail. The blank line between note paragraphs takes its
// 17-point step but draws nothing, and the arrow is drawn as "?". An empty room prints as "Hab.
// -", and each line of a note row's detail is indented by four blanks.
TEST(TurnoPdfDibujo, el_informe_tiene_sus_lineas_en_orden_con_tamano_y_paso) {
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "turno.pdf";
    dibujar_turno(turno_cerrado(), ruta);
    const PdfLeido pdf = leer_pdf(ruta);
    ASSERT_EQ(pdf.paginas.size(), 1u);
    EXPECT_NEAR(pdf.paginas[0].ancho, 595.28, 0.01);
    EXPECT_NEAR(pdf.paginas[0].alto, 841.89, 0.01);
    comprobar_renglones(pdf, {
                                 {"ORVESSA - INFORME DE TURNO", 16, 30},
                                 {"Turno N° 7 | Caja inicial: 2025-03-05", 10, 17},
                                 {"Responsable: Lucía Gómez", 10, 17},
                                 {"Inicio: 2025-03-05 08:00:00 | Fin: 2025-03-05 16:00:00", 10, 25},
                                 {"Ingresos: $ 35.000,00", 10, 17},
                                 {"Egresos: $ 2.000,00", 10, 17},
                                 {"Neto: $ 33.000,00", 10, 24},
                                 {"MOVIMIENTOS POR MEDIO DE PAGO", 11, 23},
                                 {"EGRESO - Efectivo: $ 2.000,00", 10, 17},
                                 {"INGRESO - Efectivo: $ 30.000,00", 10, 17},
                                 {"INGRESO - Transferencia: $ 5.000,00", 10, 17 + 8},
                                 {"DETALLE DE MOVIMIENTOS", 11, 23},
                                 {"2025-03-05 09:30:12 INGRESO Efectivo $ 30.000,00", 10, 17},
                                 {"    Alojamiento: Seña al reservar", 9, 16},
                                 {"2025-03-05 12:00:00 EGRESO Efectivo $ 2.000,00", 10, 17},
                                 {"    Limpieza: Lavandería", 9, 16 + 8},
                                 {"NOVEDADES", 11, 25},
                                 {"Todo en orden.", 10, 17},
                                 {"", 10, 17},
                                 {"Revisar aire de la 12 ? urgente", 10, 17},
                                 {"2025-03-05 10:00:00  Mantenimiento / Hab. 12", 10, 17},
                                 {"    Pierde agua", 10, 17},
                                 {"    llamar plomero", 10, 17},
                                 {"2025-03-05 11:00:00  Recepción / Hab. -", 10, 17},
                                 {"    Cliente pidió factura", 10, 17},
                                 {"Documento operativo interno. No es una factura fiscal.", 9, 17},
                             });
    // Only the regular Helvetica font appears in the file.
    EXPECT_EQ(pruebas::fuentes_pdf(ruta), (std::vector<std::string>{"Helvetica"}));
}

// With no breakdown rows, the breakdown heading's step grows to 23 + 8. Empty movement and note
// sections each print a placeholder line instead.
TEST(TurnoPdfDibujo, un_turno_vacio_lo_dice_en_movimientos_y_en_novedades) {
    CarpetaTemporal carpeta;
    InformeTurno d = turno_cerrado();
    d.resumen = {};
    d.movimientos.clear();
    d.novedades.clear();
    d.turno.novedades.clear();
    comprobar_renglones(dibujar(d, carpeta),
                        {
                            {"ORVESSA - INFORME DE TURNO", 16, 30},
                            {"Turno N° 7 | Caja inicial: 2025-03-05", 10, 17},
                            {"Responsable: Lucía Gómez", 10, 17},
                            {"Inicio: 2025-03-05 08:00:00 | Fin: 2025-03-05 16:00:00", 10, 25},
                            {"Ingresos: $ 0,00", 10, 17},
                            {"Egresos: $ 0,00", 10, 17},
                            {"Neto: $ 0,00", 10, 24},
                            {"MOVIMIENTOS POR MEDIO DE PAGO", 11, 23 + 8},
                            {"DETALLE DE MOVIMIENTOS", 11, 23},
                            {"No hay movimientos registrados en este turno.", 10, 17 + 8},
                            {"NOVEDADES", 11, 25},
                            {"Sin novedades registradas.", 10, 17},
                            {"Documento operativo interno. No es una factura fiscal.", 9, 17},
                        });
}

// The "no notes" placeholder appears only when both the general text and the note rows are empty.
// Either one alone is drawn, and the placeholder is left out.
TEST(TurnoPdfDibujo, las_novedades_sin_filas_o_sin_texto_general_no_dicen_sin_novedades) {
    CarpetaTemporal carpeta;
    InformeTurno solo_general = turno_cerrado();
    solo_general.novedades.clear();
    InformeTurno solo_filas = turno_cerrado();
    solo_filas.turno.novedades.clear();
    for (const InformeTurno* d : {&solo_general, &solo_filas}) {
        const PdfLeido pdf = dibujar(*d, carpeta);
        EXPECT_FALSE(pdf.contiene("Sin novedades registradas."));
        EXPECT_EQ(pdf.contiene("Todo en orden."), !d->turno.novedades.empty());
        EXPECT_EQ(pdf.contiene("2025-03-05 10:00:00  Mantenimiento / Hab. 12"),
                  !d->novedades.empty());
    }
}

// About `n` characters of numbered words.
std::string palabras(std::size_t n, const std::string& raiz) {
    // Appends "raiz1", "raiz2", … separated by blanks until the length reaches `n`. The result is
    // at least `n` characters long and passes it by less than one word.
    std::string r;
    for (int i = 1; r.size() < n; ++i)
        r += (r.empty() ? "" : " ") + raiz + std::to_string(i);
    return r;
}

// The same margin applies on both sides, so drawn text must end by 595.28 − 40 = 555.28.
constexpr double MARGEN_TURNO = 40;

TEST(TurnoPdfDibujo, un_texto_largo_sigue_entero_en_mas_lineas_sin_pasar_el_margen) {
    const std::string nota = palabras(300, "novedad");
    ASSERT_GE(nota.size(), 300u);
    std::string mayusculas;
    for (int i = 0; i < 8; ++i)
        mayusculas += (i ? " " : "") + std::string("HABITACIÓN MÁXIMA WWWWW");
    // 150 W's with no blank, so wrapping can only break the word itself.
    const std::string palabra_larga(150, 'W');
    CarpetaTemporal carpeta;
    InformeTurno d = turno_cerrado();
    // The newline makes the capitals start a new line right after the wrapped note.
    d.turno.novedades = nota + "\n" + mayusculas;
    d.movimientos = {
        movimiento("2025-03-05 09:00:00", "INGRESO", "Otro", 100, "Varios", palabra_larga)};
    d.novedades = {novedad("2025-03-05 10:00:00", "Caja", "", mayusculas)};
    const PdfLeido pdf = dibujar(d, carpeta);
    ASSERT_EQ(pdf.paginas.size(), 1u);
    for (const auto& l : pdf.lineas) {
        EXPECT_NEAR(l.x, MARGEN_TURNO, TOLERANCIA) << l.texto;
        EXPECT_LE(l.x + l.ancho, 595.28 - MARGEN_TURNO + TOLERANCIA) << l.texto;
    }

    // The note: its first line where an unwrapped line would go, the next
    // ones 17 lower, every word back in its order; the capitals follow it.
    const auto general = pdf.tramo("novedad1 ", "HABITACI");
    ASSERT_GE(general.size(), 2u);
    // The first wrapped line takes the same 25-point step after the heading as in the unwrapped
    // layout.
    EXPECT_NEAR(general.front().desde_arriba, pdf.linea("NOVEDADES").desde_arriba + 25, TOLERANCIA);
    for (std::size_t i = 1; i < general.size(); ++i)
        EXPECT_NEAR(general[i].desde_arriba, general[i - 1].desde_arriba + 17, TOLERANCIA);
    EXPECT_EQ(unidas(general), nota);
    const auto capitales = pdf.tramo("HABITACI", "2025-03-05 10:00:00");
    ASSERT_GE(capitales.size(), 2u);
    EXPECT_NEAR(capitales.front().desde_arriba, general.back().desde_arriba + 17, TOLERANCIA);
    EXPECT_EQ(unidas(capitales), mayusculas);

    // A note row's detail keeps its four-blank indent on every line.
    const auto detalle = pdf.tramo("    HABITACI", "Documento operativo");
    ASSERT_GE(detalle.size(), 2u);
    for (const auto& l : detalle)
        EXPECT_TRUE(l.texto.starts_with("    ") && l.texto[4] != ' ') << l.texto;
    EXPECT_EQ(unidas(detalle), mayusculas);

    // A word longer than a line is cut at the margin; nothing is lost.
    const auto mov = pdf.tramo("    Varios:", "NOVEDADES");
    ASSERT_GE(mov.size(), 2u);
    // Lines after the first carry the rest of the long word behind the four-blank indent.
    // Stripping that indent and appending the text rebuilds all 150 W's.
    std::string junto = mov[0].texto.substr(std::string("    Varios:").size());
    for (std::size_t i = 1; i < mov.size(); ++i) {
        ASSERT_TRUE(mov[i].texto.starts_with("    W")) << mov[i].texto;
        junto += mov[i].texto.substr(4);
    }
    EXPECT_EQ(junto, palabra_larga);
}

// Letters in Latin-1 such as Ñ and á are kept. The check mark, the emoji and the arrow each become
// a single "?".
TEST(TurnoPdfDibujo, lo_ajeno_a_latin1_sale_como_signo) {
    CarpetaTemporal carpeta;
    InformeTurno d = turno_cerrado();
    d.movimientos = {
        movimiento("2025-03-05 09:00:00", "INGRESO", "Otro", 100, "Varios", "Ñoño ✓ listo")};
    d.novedades = {novedad("2025-03-05 10:00:00", "Caja", "", "camión ✓ listo")};
    d.turno.novedades = "Aviso 😀 → fin";
    d.resumen.ingresos = 0;
    d.resumen.egresos = 500;
    const PdfLeido pdf = dibujar(d, carpeta);
    EXPECT_EQ(pdf.linea("    Varios: ").texto, "    Varios: Ñoño ? listo");
    EXPECT_EQ(pdf.linea("    camión").texto, "    camión ? listo");
    EXPECT_EQ(pdf.linea("Aviso").texto, "Aviso ? ? fin");
    // The net is 0 − 500 = −500 cents, and the minus sign is placed before the currency symbol.
    EXPECT_EQ(pdf.linea("Neto: ").texto, "Neto: -$ 5,00");
}

// Page 1: movement 17's line lands at 246 + 16 × 33 = 774, but its detail at 791 passes 783.89, so
// the detail opens page 2 at 45. Movement 18 follows at 61 and 78, and movement 39's detail is at
// 61 + 21 × 33 + 17 = 771. Movement 40's line at 787 opens page 3, putting its detail at 62. After
// 16 + 8 points NOVEDADES sits at 86, then 111 and 128.
TEST(TurnoPdfDibujo, muchos_movimientos_siguen_en_paginas_nuevas_que_empiezan_45_puntos_abajo) {
    CarpetaTemporal carpeta;
    InformeTurno d = turno_cerrado();
    d.resumen.desglose.clear();
    d.novedades.clear();
    d.turno.novedades.clear();
    d.movimientos.clear();
    for (int i = 1; i <= 40; ++i)
        d.movimientos.push_back(movimiento("2025-03-05 09:00:00", "INGRESO", "Efectivo", 100,
                                           "Varios", "mov " + std::to_string(i)));
    const PdfLeido pdf = dibujar(d, carpeta);
    ASSERT_EQ(pdf.paginas.size(), 3u);

    // The movements start 246 below the top, 33 points per movement (its
    // line, 17, and its detail, 16). A line goes to a new page when it would
    // start below 58 from the bottom, i.e. beyond 783.89 from the top: the
    // detail of movement 17 and the first line of movement 40 open pages.
    struct Esperada {
        std::string texto;
        int pagina;
        double desde_arriba;
    };
    const std::vector<Esperada> esperadas{
        {"    Varios: mov 1", 1, 263},
        {"    Varios: mov 16", 1, 758},
        {"    Varios: mov 17", 2, 45},
        {"    Varios: mov 18", 2, 78},
        {"    Varios: mov 39", 2, 771},
        {"    Varios: mov 40", 3, 62},
        {"NOVEDADES", 3, 86},
        {"Sin novedades registradas.", 3, 111},
        {"Documento operativo interno. No es una factura fiscal.", 3, 128},
    };
    for (const auto& e : esperadas) {
        SCOPED_TRACE(e.texto);
        const auto it = std::find_if(pdf.lineas.begin(), pdf.lineas.end(),
                                     [&](const auto& l) { return l.texto == e.texto; });
        ASSERT_NE(it, pdf.lineas.end());
        EXPECT_EQ(it->pagina, e.pagina);
        EXPECT_NEAR(it->desde_arriba, e.desde_arriba, TOLERANCIA);
    }
    // The line before each break is the last one that fits, and the first
    // line of every page starts 45 below its top edge; further pages carry
    // the report's heading above it, 25 below the top edge.
    const std::string titulo = "ORVESSA - INFORME DE TURNO | Turno N° 7 | Caja inicial: 2025-03-05";
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        std::vector<const pruebas::LineaLeida*> de_pagina, encabezado;
        for (const auto& l : pdf.lineas)
            if (l.pagina == p)
                (l.desde_arriba < 45 - TOLERANCIA ? encabezado : de_pagina).push_back(&l);
        ASSERT_FALSE(de_pagina.empty());
        EXPECT_NEAR(de_pagina.front()->desde_arriba, 45, TOLERANCIA);
        for (const auto* l : de_pagina)
            EXPECT_GE(l->base, 58 - TOLERANCIA) << l->texto;
        if (p == 1) {
            EXPECT_TRUE(encabezado.empty());
            continue;
        }
        ASSERT_EQ(encabezado.size(), 2u);
        // The two heading lines are told apart by x, since the order they are read in is not
        // relied on.
        const auto* izquierda = encabezado[0]->x < encabezado[1]->x ? encabezado[0] : encabezado[1];
        const auto* derecha = izquierda == encabezado[0] ? encabezado[1] : encabezado[0];
        EXPECT_EQ(izquierda->texto, titulo);
        EXPECT_NEAR(izquierda->x, 40, TOLERANCIA);
        EXPECT_EQ(derecha->texto, "Página " + std::to_string(p) + " de 3");
        EXPECT_NEAR(derecha->x + derecha->ancho, 595.28 - 40, 0.5);
        for (const auto* l : encabezado) {
            EXPECT_NEAR(l->desde_arriba, 25, TOLERANCIA);
            EXPECT_DOUBLE_EQ(l->tamano, 8);
        }
    }
    const auto& ultima_p1 = *std::find_if(pdf.lineas.rbegin(), pdf.lineas.rend(),
                                          [](const auto& l) { return l.pagina == 1; });
    EXPECT_EQ(ultima_p1.texto, "2025-03-05 09:00:00 INGRESO Efectivo $ 1,00");
    EXPECT_NEAR(ultima_p1.desde_arriba, 774, TOLERANCIA);
}

TEST(TurnoPdfDibujo, una_linea_entre_58_y_60_puntos_del_borde_inferior_queda_en_su_pagina) {
    CarpetaTemporal carpeta;
    InformeTurno d = turno_cerrado();
    d.resumen.desglose.clear();
    d.novedades.clear();
    d.movimientos.assign(
        7, movimiento("2025-03-05 09:00:00", "INGRESO", "Efectivo", 100, "Varios", "mov"));
    d.turno.novedades.clear();
    // Every note ends in a newline, so each of the 18 is drawn on a line of its own.
    for (int j = 1; j <= 18; ++j)
        d.turno.novedades += "nota " + std::to_string(j) + "\n";
    const PdfLeido pdf = dibujar(d, carpeta);
    // Seven movements end 477 below the top; "NOVEDADES" follows 8 lower at
    // 485 and its lines start at 510, 17 apart: "nota 17" lands 782 below
    // the top, 59.89 above the bottom, still on page 1; "nota 18" would be
    // below 58 and opens page 2.
    const auto& n17 = pdf.linea("nota 17");
    EXPECT_EQ(n17.pagina, 1);
    EXPECT_NEAR(n17.base, 59.89, TOLERANCIA);
    // "nota 18" would start at 799, beyond 783.89 from the top, so it begins page 2 at 45.
    const auto& n18 = pdf.linea("nota 18");
    EXPECT_EQ(n18.pagina, 2);
    EXPECT_NEAR(n18.desde_arriba, 45, TOLERANCIA);
}

} // namespace
} // namespace quendal

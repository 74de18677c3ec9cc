/*
 * Exercises DocumentoPdf by drawing pages and text, saving into a temporary folder and reading the
 * file back with leer_pdf. The read-back values are compared with what was requested: page sizes,
 * text, fonts, positions and widths. Texts pass through dibujable first, so the expected strings
 * can be written in UTF-8, the form the reader returns. Other tests check that errors from the
 * library surface as ErrorPdf and leave the document usable, and that saving replaces a file
 * without leaving extra files. The last test checks that drawing can go back to an earlier page.
 */
#include "tickets/documento_pdf.h"
#include "tickets/texto_pdf.h"

#include "soporte/base_temporal.h"
#include "soporte/lector_pdf.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

namespace fs = std::filesystem;
using pruebas::CarpetaTemporal;
using pruebas::leer_pdf;

constexpr double TOLERANCIA = 0.25; // points; the reader rounds to a third of a point

// Splits a UTF-8 literal into characters and converts them with the WinAnsi rule, giving the
// single-byte form that DocumentoPdf::texto draws.
std::string dibujable(const char* utf8) {
    return a_winansi(caracteres(utf8));
}

TEST(DocumentoPdf, paginas_textos_fuentes_y_posiciones_se_leen_como_se_dibujaron) {
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "prueba.pdf";
    {
        DocumentoPdf doc;
        doc.nueva_pagina(A4_ANCHO, A4_ALTO);
        EXPECT_NEAR(doc.alto_pagina(), 841.89, 0.01);
        // The minus sign U+2212 has no byte of its own and is drawn as a plain '-', so the
        // expected first line reads "-$ 5,00".
        doc.texto(dibujable("Título −$ 5,00 ñandú"), Fuente::helvetica_negrita, 16, 44, 700);
        doc.texto(dibujable("Fecha: 2025-03-01   Apertura: 08:00"), Fuente::helvetica, 9, 40,
                  650.5);
        // With 72/25.4 points per millimetre, 80 by 147 mm gives 226.77 by 416.69 points, the
        // second page's size read back below.
        doc.nueva_pagina(80 * PUNTOS_POR_MM, 147 * PUNTOS_POR_MM);
        EXPECT_NEAR(doc.alto_pagina(), 147 * 72 / 25.4, 0.01);
        // Leading blanks stay in the drawn string, and the reader returns them as part of the text
        // at the given x.
        doc.texto(dibujable("    sangría"), Fuente::helvetica, 8, 19.84, 100);
        doc.guardar(ruta);
    }
    const auto pdf = leer_pdf(ruta);
    ASSERT_EQ(pdf.paginas.size(), 2u);
    EXPECT_NEAR(pdf.paginas[0].ancho, 595.28, 0.01);
    EXPECT_NEAR(pdf.paginas[0].alto, 841.89, 0.01);
    EXPECT_NEAR(pdf.paginas[1].ancho, 226.77, 0.01);
    EXPECT_NEAR(pdf.paginas[1].alto, 416.69, 0.01);

    struct Esperada {
        int pagina;
        const char* texto;
        double x, base, tamano;
        bool negrita;
    };
    // Lines come back in drawing order, and their page numbers count from 1.
    const std::vector<Esperada> esperadas{
        {1, "Título -$ 5,00 ñandú", 44, 700, 16, true},
        {1, "Fecha: 2025-03-01   Apertura: 08:00", 40, 650.5, 9, false},
        {2, "    sangría", 19.84, 100, 8, false},
    };
    ASSERT_EQ(pdf.lineas.size(), esperadas.size());
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        const auto& e = esperadas[i];
        const auto& l = pdf.lineas[i];
        SCOPED_TRACE(e.texto);
        EXPECT_EQ(l.pagina, e.pagina);
        EXPECT_EQ(l.texto, e.texto);
        EXPECT_NEAR(l.x, e.x, TOLERANCIA);
        EXPECT_NEAR(l.base, e.base, TOLERANCIA);
        EXPECT_DOUBLE_EQ(l.tamano, e.tamano);
        EXPECT_EQ(l.negrita, e.negrita);
    }
    // The file names exactly the two fonts that were used: regular and bold Helvetica.
    EXPECT_EQ(pruebas::fuentes_pdf(ruta),
              (std::vector<std::string>{"Helvetica", "Helvetica-Bold"}));
}

TEST(DocumentoPdf, un_error_de_la_biblioteca_es_una_excepcion_y_el_documento_sigue_sirviendo) {
    CarpetaTemporal carpeta;
    DocumentoPdf doc;
    // With no page yet there is nowhere to draw, so texto throws.
    EXPECT_THROW(doc.texto("sin pagina", Fuente::helvetica, 10, 10, 10), ErrorPdf);
    EXPECT_THROW(doc.nueva_pagina(1, 1), ErrorPdf); // below the smallest page size
    doc.nueva_pagina(A4_ANCHO, A4_ALTO);
    // Size zero is rejected. The next call still draws, and the saved file holds only "sigue", so
    // the failed calls left no text behind.
    EXPECT_THROW(doc.texto("tamaño cero", Fuente::helvetica, 0, 10, 10), ErrorPdf);
    doc.texto("sigue", Fuente::helvetica, 10, 50, 500);
    doc.guardar(carpeta.ruta() / "bien.pdf");
    const auto pdf = leer_pdf(carpeta.ruta() / "bien.pdf");
    EXPECT_EQ(pdf.textos(), (std::vector<std::string>{"sigue"}));
}

TEST(DocumentoPdf, guardar_en_una_carpeta_inexistente_falla_sin_dejar_archivos) {
    CarpetaTemporal carpeta;
    DocumentoPdf doc;
    doc.nueva_pagina(A4_ANCHO, A4_ALTO);
    doc.texto("x", Fuente::helvetica, 10, 50, 500);
    // Saving into a missing subfolder throws std::filesystem::filesystem_error. The temporary
    // folder stays empty, so no partial or temporary file remains.
    EXPECT_THROW(doc.guardar(carpeta.ruta() / "no_existe" / "a.pdf"), fs::filesystem_error);
    EXPECT_TRUE(fs::is_empty(carpeta.ruta()));
}

TEST(DocumentoPdf, guardar_reemplaza_el_archivo_y_no_deja_temporales) {
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "a.pdf";
    // Each pass builds a new document for the same path. The second save must replace the first
    // file's content.
    for (const char* texto : {"primero", "segundo"}) {
        DocumentoPdf doc;
        doc.nueva_pagina(A4_ANCHO, A4_ALTO);
        doc.texto(texto, Fuente::helvetica, 10, 50, 500);
        doc.guardar(ruta);
    }
    EXPECT_EQ(leer_pdf(ruta).textos(), (std::vector<std::string>{"segundo"}));
    // Exactly one entry remains in the folder after both saves.
    EXPECT_EQ(std::distance(fs::directory_iterator(carpeta.ruta()), fs::directory_iterator()), 1);
}

TEST(DocumentoPdf, el_ancho_medido_es_el_que_se_dibuja) {
    struct Caso {
        const char* texto;
        Fuente fuente;
        double tamano;
        double ancho; // from the fonts' metrics, in points
    };
    // Widths scale with size and count. Twenty W at size 9 give 20 × 9.44 × 0.9 = 169.92, from the
    // single W at size 10.
    const std::vector<Caso> casos{
        {"W", Fuente::helvetica, 10, 9.44},
        {"iii", Fuente::helvetica, 10, 6.66},
        {"M", Fuente::helvetica_negrita, 20, 16.66},
        {"WWWWWWWWWWWWWWWWWWWW", Fuente::helvetica, 9, 169.92},
        {"", Fuente::helvetica, 9, 0},
    };
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "anchos.pdf";
    DocumentoPdf doc;
    doc.nueva_pagina(A4_ANCHO, A4_ALTO);
    // Each case is drawn 30 points lower so that lines don't overlap.
    double y = 800;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_NEAR(doc.ancho_texto(c.texto, c.fuente, c.tamano), c.ancho, 0.005);
        doc.texto(c.texto, c.fuente, c.tamano, 40, y);
        y -= 30;
    }
    doc.guardar(ruta);
    const auto pdf = leer_pdf(ruta);
    // The empty string measures 0 and the reader finds no line for it. So one line fewer comes
    // back than cases were drawn, and the loop leaves out the last case, the empty one.
    ASSERT_EQ(pdf.lineas.size(), casos.size() - 1);
    for (std::size_t i = 0; i + 1 < casos.size(); ++i)
        EXPECT_NEAR(pdf.lineas[i].ancho, casos[i].ancho, TOLERANCIA) << casos[i].texto;
}

TEST(DocumentoPdf, se_puede_volver_a_una_pagina_anterior_para_dibujar_en_ella) {
    CarpetaTemporal carpeta;
    const fs::path ruta = carpeta.ruta() / "paginas.pdf";
    DocumentoPdf doc;
    EXPECT_EQ(doc.paginas(), 0u);
    doc.nueva_pagina(A4_ANCHO, A4_ALTO);
    doc.texto("uno", Fuente::helvetica, 10, 40, 700);
    // This page is only 100 points high, so its height can be told apart from A4 when drawing
    // returns to it.
    doc.nueva_pagina(80 * PUNTOS_POR_MM, 100);
    EXPECT_EQ(doc.paginas(), 2u);
    // ir_a_pagina takes an index from 0, so index 0 is the A4 page.
    doc.ir_a_pagina(0);
    EXPECT_NEAR(doc.ancho_pagina(), 595.28, 0.01);
    doc.texto("vuelta", Fuente::helvetica, 10, 40, 650);
    doc.ir_a_pagina(1);
    EXPECT_NEAR(doc.alto_pagina(), 100, 0.01);
    doc.texto("dos", Fuente::helvetica, 10, 20, 50);
    // Two pages exist, so index 2 is out of range and throws.
    EXPECT_THROW(doc.ir_a_pagina(2), ErrorPdf);
    doc.guardar(ruta);
    const auto pdf = leer_pdf(ruta);
    std::vector<std::pair<int, std::string>> leidas;
    for (const auto& l : pdf.lineas)
        leidas.emplace_back(l.pagina, l.texto);
    // "vuelta" is read on page 1 right after "uno", although it was drawn after page 2 was
    // created.
    EXPECT_EQ(leidas,
              (std::vector<std::pair<int, std::string>>{{1, "uno"}, {1, "vuelta"}, {2, "dos"}}));
}

} // namespace
} // namespace quendal

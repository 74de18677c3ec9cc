/*
 * Drives the owner's "Ocupación e ingresos" page through a Quendal window on the Recepcion
 * fixture. It checks the figures table, the per-month table and the bar chart, first for one month
 * and then for the whole year. The fixture helpers fix the clock, create two rooms while it reads
 * 1 January 2024 and book one four-night June stay, so every expected figure comes from 2 rooms
 * and 4 sold nights. Other tests save the PDF and the CSV through scripted file dialogs. They also
 * push revenue past the 64-bit range to see the error sentence, and check that an employee without
 * the caja_historico permission is refused.
 */
#include "soporte/recepcion_prueba.h"

#include "soporte/archivo.h"

#include "administracion_ui/grafico_barras.h"
#include "database/database.h"
#include "estadisticas/estadisticas.h"
#include "estadisticas/informe_cifras.h"
#include "piezas_ui/arbol_hotel.h"
#include "soporte/lector_pdf.h"

#include <QComboBox>
#include <QSpinBox>

#include <chrono>
#include <limits>
#include <utility>

namespace {

using quendal::pruebas::leer_bytes;

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture whose helpers build one known scenario; tests call them before constructing the window,
// so the page opens on that data.
class OcupacionIngresos : public pruebas::Recepcion {
protected:
    // Two rooms on the list since New Year's Day (the clock comes back to today).
    std::pair<std::int64_t, std::int64_t> dos_habitaciones() {
        using namespace std::chrono;
        // Creating the rooms while the clock reads 1 January is what makes the yearly view count 2
        // × 366 available nights.
        const auto anio_nuevo =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{1}, day{1}}} + hours{12});
        fijar_reloj([anio_nuevo] { return anio_nuevo; });
        const auto a = habitacion("101");
        const auto b = habitacion("102");
        const auto mediodia =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{6}, day{20}}} + hours{12});
        // The clock then moves to 20 June 2024 at noon, so the day offsets in reservar and dia
        // count from that date and the page opens on June.
        fijar_reloj([mediodia] { return mediodia; });
        return {a, b};
    }
    // June 2024 (today is the 20th): two rooms, a stay of four nights.
    void junio() {
        const auto h = dos_habitaciones().first;
        // Offsets -5 and -1 from 20 June give the nights of 15 to 18 June; the total of 4000000
        // cents is $ 40.000,00, which over 4 nights is the ADR of $ 10.000,00 checked later.
        const auto id = reservar(h, -5, -1, "Ana García", 4000000);
        bloque([&](ClosingConnection& con) {
            // Marks the stay as finished with an actual checkout on 19 June at 10:00, so it reads
            // as a completed stay.
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkout_real = ?"
                         " WHERE id = ?",
                         {dia(-1) + " 10:00:00", id});
        });
    }
    // Returns column 1 of the top-level row whose column 0 equals concepto; the "(sin fila)" text
    // puts a missing row into the failure message instead of crashing.
    static std::string valor(const ArbolHotel* t, const std::string& concepto) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0).toStdString() == concepto)
                return t->topLevelItem(i)->text(1).toStdString();
        return "(sin fila)";
    }
};

TEST_F(OcupacionIngresos, el_mes_y_el_anio_muestran_grafico_y_tablas) {
    junio();
    Quendal v(duenio_);
    v.mostrar_ocupacion_ingresos();
    EXPECT_EQ(v.titulo(), "Ocupación e ingresos");
    auto* cifras = v.area()->findChild<ArbolHotel*>("cifrasTree");
    auto* meses = v.area()->findChild<ArbolHotel*>("mesesTree");
    auto* grafico = v.area()->findChild<GraficoBarras*>("ocupacionGrafico");
    ASSERT_TRUE(cifras && meses && grafico);
    // June: 2 rooms × 30 nights, 4 sold.
    EXPECT_EQ(valor(cifras, "Noches disponibles"), "60");
    EXPECT_EQ(valor(cifras, "Noches vendidas"), "4");
    // Worked numbers: 4 / 60 is 6,67 %, and RevPAR is $ 40.000,00 / 60 = $ 666,67.
    EXPECT_EQ(valor(cifras, "Ocupación"), "6,67 %");
    EXPECT_EQ(valor(cifras, "Tarifa media por noche vendida (ADR)"), "$ 10.000,00");
    EXPECT_EQ(valor(cifras, "Ingreso por habitación disponible (RevPAR)"), "$ 666,67");
    // One bar per day of June, on a scale where one of two rooms occupied is 5000, so a full house
    // is 10000.
    ASSERT_EQ(grafico->barras().size(), 30u);
    EXPECT_EQ(grafico->barras()[15].valor_bp, 5000); // the 16th: one of two rooms
    EXPECT_EQ(grafico->barras()[19].valor_bp, 0);    // the 20th: left the day before
    // In the month view the container of the per-month table is hidden.
    EXPECT_FALSE(meses->parentWidget()->isVisibleTo(v.area()));

    // Index 0 of the period combo is the whole year, as the 12 bars that follow show;
    // procesar_eventos lets the page rebuild before the checks.
    v.area()->findChild<QComboBox*>("mesComboBox")->setCurrentIndex(0);
    procesar_eventos();
    ASSERT_EQ(grafico->barras().size(), 12u);
    // June's bar: 4 sold nights of 60 available is 666,67 on that scale, shown rounded to 667.
    EXPECT_EQ(grafico->barras()[5].valor_bp, 667);
    EXPECT_TRUE(meses->parentWidget()->isVisibleTo(v.area()));
    // Twelve month rows plus a closing Total row.
    ASSERT_EQ(meses->topLevelItemCount(), 13);
    EXPECT_EQ(meses->topLevelItem(5)->text(0), "Junio");
    EXPECT_EQ(meses->topLevelItem(12)->text(0), "Total");
    EXPECT_EQ(valor(cifras, "Noches disponibles"), std::to_string(2 * 366)); // 2024 is leap
}

TEST_F(OcupacionIngresos, pdf_y_csv_se_guardan_donde_se_elige) {
    junio();
    Quendal v(duenio_);
    v.mostrar_ocupacion_ingresos();
    // A folder named with an accent, as the owner's may be.
    const auto carpeta = carpeta_.ruta() / "Martín";
    std::filesystem::create_directory(carpeta);
    // The PDF path has no extension and the saved file gets .pdf appended, while the CSV path
    // keeps the name given, as the messages below show.
    const auto pdf = carpeta / "junio";
    const auto csv = carpeta / "junio.csv";
    // The chosen paths answer the save dialogs in the order those dialogs appear, so the PDF path
    // goes first because the PDF button is pressed first.
    dialogos_.elegir_archivo(QString::fromStdString(pdf.string()));
    dialogos_.elegir_archivo(QString::fromStdString(csv.string()));
    pulsar(v.area(), "pdfButton");
    pulsar(v.area(), "csvButton");
    // The texto of each save dialog is the suggested file name, built from the year and month
    // shown.
    EXPECT_EQ(dialogos_.de_tipo("guardar")[0].texto, "ocupacion_2024-06.pdf");
    EXPECT_EQ(dialogos_.de_tipo("guardar")[1].texto, "ocupacion_2024-06.csv");
    EXPECT_EQ(
        dialogos_.de_tipo("informacion"),
        (std::vector<Mostrado>{
            {"informacion", "Guardar informe", "Informe guardado en:\n" + pdf.string() + ".pdf"},
            {"informacion", "Guardar informe", "Archivo guardado en:\n" + csv.string()}}));
    const auto leido = pruebas::leer_pdf(pdf.string() + ".pdf");
    EXPECT_TRUE(leido.contiene("Período: Junio 2024 (del 01/06/2024 al 30/06/2024)"));
    EXPECT_TRUE(leido.contiene("6,67 %"));
    // The CSV must match byte for byte what csv_cifras and texto_csv build from the service's June
    // figures.
    EXPECT_EQ(leer_bytes(csv),
              texto_csv(csv_cifras("Junio 2024", EstadisticasService().cifras_mes(2024, 6))));
}

TEST_F(OcupacionIngresos, cifras_que_superan_los_64_bits_llegan_al_usuario_con_una_frase_clara) {
    // Both stays hold only the night of 15 June, so their revenue lands in the same month: (max −
    // 5) + 10 exceeds the int64 maximum by 5.
    const auto [a, b] = dos_habitaciones();
    // Two stays on the same June nights whose shares add up past 64 bits.
    reservar(a, -5, -4, "Ana García", std::numeric_limits<std::int64_t>::max() - 5);
    reservar(b, -5, -4, "Luis Paz", 10);
    Quendal v(duenio_);
    v.mostrar_ocupacion_ingresos();
    EXPECT_EQ(dialogos_.de_tipo("error"),
              (std::vector<Mostrado>{
                  {"error", "Error",
                   "Las cifras del período superan el máximo que el programa puede sumar."}}));
    // Another month still adds up.
    dialogos_.olvidar();
    // Earlier dialogs are forgotten first, so only an error raised by this change of period would
    // be seen.
    v.area()->findChild<QComboBox*>("mesComboBox")->setCurrentIndex(7);
    procesar_eventos();
    EXPECT_TRUE(dialogos_.de_tipo("error").empty());
}

TEST_F(OcupacionIngresos, sin_caja_historico_no_hay_boton_ni_pagina) {
    // The employee has mapa and caja_ver but not caja_historico.
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"mapa", "caja_ver"});
    Quendal v(e);
    EXPECT_EQ(v.findChild<QPushButton*>("ocupacionButton"), nullptr);
    // The title is captured before the call, because a refused page must leave it as it was.
    const QString antes = v.titulo();
    v.mostrar_ocupacion_ingresos();
    EXPECT_EQ(v.titulo(), antes);
    EXPECT_EQ(v.area()->findChild<GraficoBarras*>(), nullptr);
    // ASSERT_FALSE guards the back() call on the next line against an empty list.
    ASSERT_FALSE(dialogos_.de_tipo("advertencia").empty());
    EXPECT_EQ(dialogos_.de_tipo("advertencia").back().titulo, "Acceso restringido");
}

} // namespace

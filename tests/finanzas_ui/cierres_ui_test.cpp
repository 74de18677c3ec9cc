/*
 * Checks the financial closings page for a user who may view history and resend mail but not close
 * boxes. It fills a closed May box and an open June box through `finanzas_`, then reads the month
 * summary labels and the `cajasTree` rows. It then drives the PDF and resend buttons, checking
 * each warning in order, and finally expects a PDF of the closed box written under
 * `CIERRES_DIR()`. A second test shows that without the resend permission only the PDF button is
 * built.
 */
#include "finanzas_prueba.h"

#include "rutas/rutas.h"

namespace {

using namespace quendal;
using pruebas::Mostrado;

class CierresUI : public pruebas::FinanzasPrueba {};

TEST_F(CierresUI, el_resumen_mensual_separa_los_meses_y_las_cajas_muestran_sus_cifras) {
    // The two boxes fall in different months so the summary must give one label per month; the day
    // is moved to the 20th afterwards so neither box is today's.
    fijar_dia(2024, 5, 31);
    finanzas_.abrir_caja("1000");
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Último de mayo", "700", "Efectivo");
    finanzas_.registrar_movimiento("EGRESO", "Varios", "Gas", "200,50", "Transferencia");
    finanzas_.cerrar_caja("1700");
    fijar_dia(2024, 6, 1);
    finanzas_.abrir_caja("500");
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Primero de junio", "1234,56", "Efectivo");
    finanzas_.registrar_movimiento("EGRESO", "Varios", "Insumos", "2000", "Efectivo");
    fijar_dia(2024, 6, 20);

    // Someone who may see the history but not close boxes (so no reminder).
    const Usuario u = pruebas::crear_empleado(
        duenio_, "contable", std::set<std::string>{"caja_historico", "email_reenvio"});
    Quendal v(u);
    v.mostrar_cierres_financieros();
    EXPECT_EQ(v.titulo(), "Cierres e informes de caja");
    QStringList meses;
    for (auto* l : v.area()->findChildren<QLabel*>("mesLabel"))
        meses << l->text();
    // Labels come newest month first, and a negative net uses the U+2212 minus sign: June is
    // 1234,56 − 2000 = −765,44, May is 700 − 200,50 = 499,50.
    EXPECT_EQ(meses,
              (QStringList{"2024-06   Ingresos: $ 1.234,56   |   Egresos: $ 2.000,00   |   Neto: "
                           "\u2212$ 765,44",
                           "2024-05   Ingresos: $ 700,00   |   Egresos: $ 200,50   |   Neto: $ "
                           "499,50"}));
    auto* cajas = v.area()->findChild<ArbolHotel*>("cajasTree");
    // The fifth column leaves out the transfer expense: May counts 1000 + 700 = 1700 against a
    // declared 1700, so the difference is 0,00. The open June box shows 500 + 1234,56 − 2000 =
    // −265,44 and a dash where the difference would go.
    EXPECT_EQ(filas(cajas),
              (std::vector<std::string>{
                  "01/06/2024 | ABIERTA | $ 1.234,56 | $ 2.000,00 | \u2212$ 265,44 | \u2014",
                  "31/05/2024 | CERRADA | $ 700,00 | $ 200,50 | $ 1.700,00 | $ 0,00"}));

    // Without a selection, and for a box still open.
    pulsar(v.area(), "verPdfButton");
    // With nothing selected, resend asks specifically for a closed box, unlike the PDF button.
    pulsar(v.area(), "reenviarButton");
    elegir_fila(cajas, 0);
    pulsar(v.area(), "verPdfButton");
    EXPECT_EQ(
        dialogos_.mostrados(),
        (std::vector<Mostrado>{{"advertencia", "Seleccione", "Seleccione una caja."},
                               {"advertencia", "Seleccione", "Seleccione una caja cerrada."},
                               {"error", "PDF", "Primero cierre la caja para crear el PDF."}}));

    // Earlier messages are dropped so the next check sees only the PDF outcome.
    dialogos_.olvidar();
    elegir_fila(cajas, 1);
    pulsar(v.area(), "verPdfButton");
    const auto pdf = CIERRES_DIR() / "2024-05" / "cierre_2024-05-31.pdf";
    // The PDF is reported as a path handed to an external application, filed in a folder per month
    // and named after the closing day.
    EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"aplicacion", "", pdf.string()}}));
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(CierresUI, sin_permiso_de_reenvio_no_hay_boton_de_correo) {
    const Usuario u =
        pruebas::crear_empleado(duenio_, "contable", std::set<std::string>{"caja_historico"});
    Quendal v(u);
    v.mostrar_cierres_financieros();
    EXPECT_NE(v.area()->findChild<QPushButton*>("verPdfButton"), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("reenviarButton"), nullptr);
}

} // namespace

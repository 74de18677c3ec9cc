/*
 * Drives the main window and its dialogs as a user would, through helpers that press buttons, type
 * into fields, find windows by object name and read labels and tree rows. A recording dialog
 * double stands in for every message box: it keeps what would have been shown and gives back the
 * scripted yes or no answer. The tests cover opening the day's box, recording movements, the
 * totals cards, and closing with a confirmation, a PDF report and a verified backup. They also
 * cover refusals shown to the user, boxes left open from an earlier day, what each permission
 * reveals, an employee's shift view, the live difference, blind counting, and the reminder and
 * exit paths. The clock is fixed by the fixture, and fijar_dia moves it between days.
 */
#include "finanzas_prueba.h"

#include "cierre_dia/cierre_dia.h"
#include "copias/copias.h"
#include "finanzas_ui/finanzas_ui.h"
#include "operaciones/configuracion.h"
#include "operaciones/operaciones.h"
#include "rutas/rutas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <filesystem>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class CajaUI : public pruebas::FinanzasPrueba {
protected:
    // Today's checked copy is taken, so that the day's checklist holds only
    // what each test leaves open and "CERRAR CAJA" opens the closing itself.
    void SetUp() override {
        FinanzasPrueba::SetUp();
        // An unverified daily backup would stop every test at SetUp.
        ASSERT_TRUE(copia_automatica(MotivoCopia::diaria).verificada);
    }

    // Fills the movement dialog and saves it.
    void movimiento(Quendal& v, const char* tipo, const char* importe, const char* metodo,
                    const char* concepto) {
        // Dialog gone after saving means the movement was accepted. A refusal keeps it open, and
        // the failure names the concept.
        pulsar(v.area(), "movimientoButton");
        QWidget* d = ventana("movimientoDialogo");
        ASSERT_NE(d, nullptr);
        auto* tipo_c = hijo<QComboBox>(d, "tipoComboBox");
        EXPECT_EQ(tipo_c->currentText(), "EGRESO"); // every caller starts with an expense
        tipo_c->setCurrentText(tipo);
        escribir(d, "categoriaLineEdit", "Varios");
        escribir(d, "descripcionLineEdit", concepto);
        escribir(d, "importeLineEdit", importe);
        hijo<QComboBox>(d, "metodoComboBox")->setCurrentText(metodo);
        pulsar(d, "accionButton");
        EXPECT_EQ(ventana("movimientoDialogo"), nullptr) << concepto;
    }
};

TEST_F(CajaUI, la_jornada_completa_abre_registra_resume_y_cierra_con_diferencia) {
    Quendal v(duenio_);
    v.mostrar_caja();
    EXPECT_EQ(v.titulo(), "Caja diaria");
    EXPECT_EQ(etiqueta(v.area(), "sinCajaLabel"),
              "No hay una caja creada para el día de hoy. Abra la caja para cobrar señas, "
              "check-ins o pagar gastos.");
    // Without a box there is no movements tree at all.
    EXPECT_EQ(v.area()->findChild<ArbolHotel*>(), nullptr);
    pulsar(v.area(), "abrirCajaButton");
    QWidget* abrir = ventana("abrirCajaDialogo");
    ASSERT_NE(abrir, nullptr);
    // The fund field starts at "0".
    EXPECT_EQ(hijo<QLineEdit>(abrir, "fondoLineEdit")->text(), "0");
    escribir(abrir, "fondoLineEdit", "15000");
    pulsar(abrir, "accionButton");
    EXPECT_EQ(ventana("abrirCajaDialogo"), nullptr);
    EXPECT_EQ(etiqueta(v.area(), "cajaEncabezadoLabel"), "Caja 20/06/2024  ·  ABIERTA");
    EXPECT_EQ(etiqueta(v.area(), "fondoLabel"), "$ 15.000,00");
    // No shift is open: the box takes movements anyway and says so.
    EXPECT_NE(v.area()->findChild<QPushButton*>("abrirTurnoButton"), nullptr);

    // Cash expected = fund 15000 + cash income 2500 − cash expense 800 = 16700. The 1000,50
    // transfer counts in income and in transfers received, but not in cash.
    movimiento(v, "INGRESO", "2500", "Efectivo", "Lavandería");
    movimiento(v, "INGRESO", "1000,50", "Transferencia", "Desayunos");
    movimiento(v, "EGRESO", "800", "Efectivo", "Gas");

    const struct {
        const char* tarjeta;
        const char* valor;
    } tarjetas[] = {{"fondoLabel", "$ 15.000,00"},
                    {"ingresosLabel", "$ 3.500,50"},
                    {"egresosLabel", "$ 800,00"},
                    {"efectivoEsperadoLabel", "$ 16.700,00"},
                    {"transferenciasRecibidasLabel", "$ 1.000,50"},
                    {"transferenciasEnviadasLabel", "$ 0,00"}};
    for (const auto& t : tarjetas)
        EXPECT_EQ(etiqueta(v.area(), t.tarjeta).toStdString(), t.valor) << t.tarjeta;
    // All rows share the same minute and are listed in the reverse of the order they were
    // recorded.
    EXPECT_EQ(filas(v.area()->findChild<ArbolHotel*>("movimientosTree")),
              (std::vector<std::string>{
                  "12:00 | EGRESO | Varios | Gas | Efectivo | \u2212$ 800,00",
                  "12:00 | INGRESO | Varios | Desayunos | Transferencia | +$ 1.000,50",
                  "12:00 | INGRESO | Varios | Lavandería | Efectivo | +$ 2.500,00"}));

    pulsar(v.area(), "cerrarCajaButton");
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 20/06/2024");
    EXPECT_EQ(etiqueta(cierre, "esperadoLabel"), "EFECTIVO ESPERADO: $ 16.700,00");
    EXPECT_EQ(cierre->findChild<QLabel*>("cajaAtrasadaLabel"), nullptr);
    // The count field is preset to the expected cash, in the editable form with no thousands
    // separators.
    EXPECT_EQ(hijo<QLineEdit>(cierre, "contadoLineEdit")->text(), "16700,00");
    // A count of 16695 against 16700 gives a difference of −5 pesos, which is −500 cents.
    escribir(cierre, "contadoLineEdit", "16695");
    // The note is stored without its surrounding blanks.
    escribir(cierre, "observacionesLineEdit", "  Faltan 5 pesos ");

    dialogos_.responder(Respuesta::no); // thinking it over changes nothing
    pulsar(cierre, "accionButton");
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "ABIERTA");
    ASSERT_NE(ventana("cerrarCajaDialogo"), nullptr);

    // Clears the recorded dialogs, so mostrados() then lists only what the next press shows.
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    pulsar(cierre, "accionButton");
    const Caja caja = *finanzas_.caja_hoy();
    EXPECT_EQ(caja.estado, "CERRADA");
    EXPECT_EQ(caja.efectivo_contado_centavos, 1669500);
    EXPECT_EQ(caja.nota, "Faltan 5 pesos");
    EXPECT_EQ(finanzas_.resumen_caja(caja.id).diferencia, -500);
    // The report goes under the year-month folder of the closed box's day.
    const auto pdf = CIERRES_DIR() / "2024-06" / "cierre_2024-06-20.pdf";
    EXPECT_TRUE(std::filesystem::exists(pdf));
    // Asked once, then the report handed to the system's viewer; mail is not
    // configured, so nothing else is said.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"si_no", "Confirmar cierre",
                                      "Efectivo esperado: $ 16.700,00\nEfectivo contado: "
                                      "$ 16.695,00\nDiferencia: \u2212$ 5,00\n\n¿Confirmar el "
                                      "cierre definitivo de la caja del 20/06/2024?"},
                                     {"aplicacion", "", pdf.string()}}));
    EXPECT_EQ(ventana("cerrarCajaDialogo"), nullptr);
    // The closed day's books are copied and checked at once.
    const auto copias = listar_copias();
    ASSERT_FALSE(copias.empty());
    // The newest backup is the one taken for the closing, and it is already verified.
    EXPECT_EQ(copias.front().motivo, MOTIVO_CIERRE);
    EXPECT_TRUE(copias.front().verificada());
    EXPECT_EQ(etiqueta(v.area(), "cajaEncabezadoLabel"), "Caja 20/06/2024  ·  CERRADA");
    EXPECT_EQ(etiqueta(v.area(), "contadoLabel"),
              "Efectivo contado: $ 16.695,00 | Diferencia: \u2212$ 5,00");
    // A closed box offers neither closing nor new movements.
    EXPECT_EQ(v.area()->findChild<QPushButton*>("cerrarCajaButton"), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("movimientoButton"), nullptr);

    // The report is reopened from the closed page; a viewer that fails says where it is.
    dialogos_.olvidar();
    // Opening the viewer fails: the attempt is still recorded, then a warning gives the path.
    dialogos_.apertura_falla(true);
    pulsar(v.area(), "verPdfButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"aplicacion", "", pdf.string()},
                                     {"advertencia", "PDF del cierre",
                                      "El PDF está guardado en:\n" + pdf.string() +
                                          "\n\nNo se pudo abrir automáticamente: no hay una "
                                          "aplicación que abra archivos PDF."}}));
}

TEST_F(CajaUI, los_rechazos_del_servicio_se_muestran_y_el_dialogo_conserva_lo_escrito) {
    Quendal v(duenio_);
    // Called directly with no box open, it only warns and opens no dialog.
    v._dialog_cerrar_caja();
    EXPECT_EQ(
        dialogos_.mostrados(),
        (std::vector<Mostrado>{{"advertencia", "Caja", "No hay una caja abierta para cerrar."}}));
    EXPECT_EQ(ventana("cerrarCajaDialogo"), nullptr);

    // A movement without a box.
    dialogos_.olvidar();
    // The dialog opens even without a box; the service's refusal arrives as a "Validación" error
    // and the typed amount stays.
    v._dialog_movimiento("EGRESO");
    QWidget* d = ventana("movimientoDialogo");
    escribir(d, "importeLineEdit", "100");
    pulsar(d, "accionButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].tipo, "error");
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Validación");
    EXPECT_EQ(hijo<QLineEdit>(d, "importeLineEdit")->text(), "100");
    // Events are processed so the closed window is gone before the next lookup by name.
    d->close();
    procesar_eventos();

    // The box cannot be opened twice.
    finanzas_.abrir_caja(std::int64_t{0});
    dialogos_.olvidar();
    v._dialog_abrir_caja();
    pulsar(ventana("abrirCajaDialogo"), "accionButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Validación");
    EXPECT_NE(ventana("abrirCajaDialogo"), nullptr);
    ventana("abrirCajaDialogo")->close();
    procesar_eventos();

    // Closing with a shift open is refused in the "Error" box (the open shift
    // reviewed in the day's checklist lets the closing go on to the refusal).
    Operaciones().abrir_turno("Dueño", duenio_.id);
    marcar_revisado(ItemCierre::turnos_cajas, duenio_);
    dialogos_.olvidar();
    v.mostrar_caja();
    pulsar(v.area(), "cerrarCajaButton");
    QWidget* cierre = ventana("cerrarCajaDialogo");
    escribir(cierre, "contadoLineEdit", "12,34");
    dialogos_.responder(Respuesta::si);
    pulsar(cierre, "accionButton");
    // Two dialogs: the confirmation answered yes, then the refusal.
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    EXPECT_EQ(dialogos_.mostrados()[1].tipo, "error");
    EXPECT_EQ(dialogos_.mostrados()[1].titulo, "Error");
    EXPECT_NE(ventana("cerrarCajaDialogo"), nullptr);
    EXPECT_EQ(hijo<QLineEdit>(cierre, "contadoLineEdit")->text(), "12,34");
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "ABIERTA");
}

TEST_F(CajaUI, una_caja_de_ayer_abierta_se_avisa_al_administrador_y_se_cierra_como_atrasada) {
    // Yesterday's box holds a fund of 1000 and an income of 250, so its expected cash is 1250.
    fijar_dia(2024, 6, 19);
    finanzas_.abrir_caja("1000");
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Ayer", "250", "Efectivo");
    fijar_dia(2024, 6, 20);
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");

    // The start-up reminder arrives asynchronously, so the test waits up to 5 seconds for it.
    dialogos_.responder(Respuesta::no); // the start-up reminder: not now
    Quendal v(duenio_);
    ASSERT_TRUE(pruebas::esperar_hasta([&] { return !dialogos_.mostrados().empty(); }, 5000));
    EXPECT_EQ(dialogos_.mostrados().front().titulo, "Cierre de caja pendiente");
    v.mostrar_caja();
    EXPECT_EQ(etiqueta(v.area(), "alertaCajasAnterioresFrameLabel"),
              "⚠ Hay 1 caja(s) de días anteriores sin cerrar. La más antigua es del 19/06/2024. "
              "Cerrala para generar el PDF de sus movimientos.");
    // Today still has no box, so the cash page offers to open one next to the late-box alert.
    EXPECT_NE(v.area()->findChild<QPushButton*>("abrirCajaButton"), nullptr);
    EXPECT_EQ(v.area()->findChild<QWidget*>("alertaAbrirCajaFrame"), nullptr); // never on this page
    EXPECT_EQ(v.area()->findChild<ArbolHotel*>(), nullptr);

    // The map warns the owner of both, and an employee only of today's box.
    v.mostrar_mapa();
    EXPECT_NE(v.area()->findChild<QWidget*>("alertaCajasAnterioresFrame"), nullptr);
    EXPECT_NE(v.area()->findChild<QWidget*>("alertaAbrirCajaFrame"), nullptr);
    {
        Quendal ve(ana);
        ve.mostrar_mapa();
        EXPECT_EQ(ve.area()->findChild<QWidget*>("alertaCajasAnterioresFrame"), nullptr);
        EXPECT_NE(ve.area()->findChild<QWidget*>("alertaAbrirCajaFrame"), nullptr);
        pulsar(ve.area(), "abrirCajaHoyButton");
        EXPECT_NE(ventana("abrirCajaDialogo"), nullptr);
        ventana("abrirCajaDialogo")->close();
        procesar_eventos();
    }

    // The map's button opens the closing of the late box, with its own date and a late notice.
    pulsar(v.area(), "cerrarCajaAnteriorButton");
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 19/06/2024");
    EXPECT_EQ(etiqueta(cierre, "fechaCajaLabel"), "FECHA DE LA CAJA: 19/06/2024");
    EXPECT_EQ(etiqueta(cierre, "esperadoLabel"), "EFECTIVO ESPERADO: $ 1.250,00");
    EXPECT_TRUE(etiqueta(cierre, "cajaAtrasadaLabel").startsWith("Esta caja quedó abierta"));
    dialogos_.responder(Respuesta::si);
    pulsar(cierre, "accionButton");
    // Once closed, no earlier box is open, the report is in that day's month folder, and the map
    // alert disappears.
    EXPECT_TRUE(finanzas_.cajas_abiertas_anteriores().empty());
    EXPECT_TRUE(std::filesystem::exists(CIERRES_DIR() / "2024-06" / "cierre_2024-06-19.pdf"));
    v.mostrar_mapa();
    EXPECT_EQ(v.area()->findChild<QWidget*>("alertaCajasAnterioresFrame"), nullptr);
}

TEST_F(CajaUI, el_mapa_no_avisa_de_la_caja_a_quien_no_la_abre_ni_la_cierra) {
    struct Caso {
        std::set<std::string> permisos;
        bool aviso_apertura;
    };
    // Only caja_abrir brings the opening alert; caja_cerrar alone does not.
    const Caso casos[] = {
        {{"mapa"}, false}, {{"mapa", "caja_abrir"}, true}, {{"mapa", "caja_cerrar"}, false}};
    int n = 0;
    for (const auto& c : casos) {
        // The counter makes each username unique and labels any failure.
        const Usuario u =
            pruebas::crear_empleado(duenio_, "empleado" + std::to_string(++n), c.permisos);
        Quendal v(u);
        v.mostrar_mapa();
        EXPECT_EQ(v.area()->findChild<QWidget*>("alertaAbrirCajaFrame") != nullptr,
                  c.aviso_apertura)
            << n;
    }
}

TEST_F(CajaUI, el_empleado_ve_solo_los_movimientos_de_su_turno_abierto) {
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(ana);
    auto pagina = [&] {
        v.mostrar_caja();
        EXPECT_EQ(v.titulo(), "Caja de hoy y movimientos de mi turno");
    };
    pagina();
    EXPECT_NE(v.area()->findChild<QPushButton*>("abrirCajaButton"), nullptr);
    pulsar(v.area(), "abrirCajaButton");
    escribir(ventana("abrirCajaDialogo"), "fondoLineEdit", "5000");
    pulsar(ventana("abrirCajaDialogo"), "accionButton");
    // Open but without a shift of her own: only the way to her shift.
    EXPECT_EQ(etiqueta(v.area(), "sinTurnoLabel"),
              "La caja está abierta. Para registrar operaciones, abrí primero tu turno. No podés "
              "consultar cajas o turnos anteriores.");
    // Without her own shift she is only offered the way to the shift page. Calling the movement
    // dialog anyway shows "Turno necesario" and opens nothing.
    EXPECT_NE(v.area()->findChild<QPushButton*>("irATurnoButton"), nullptr);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("movimientoButton"), nullptr);
    v._dialog_movimiento("EGRESO");
    EXPECT_EQ(dialogos_.mostrados().back().titulo, "Turno necesario");
    EXPECT_EQ(ventana("movimientoDialogo"), nullptr);

    // Recorded before her shift opened, so it must stay out of her totals and rows.
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Antes del turno", "999", "Efectivo");
    Operaciones().abrir_turno("Ana", ana.id);
    pagina();
    EXPECT_EQ(etiqueta(v.area(), "turnoEncabezadoLabel"),
              "Turno en curso: Ana · 20/06/2024 12:00:00");
    EXPECT_EQ(etiqueta(v.area(), "turnoTotalesLabel"), "Ingresos: $ 0,00   Egresos: $ 0,00");
    EXPECT_TRUE(filas(v.area()->findChild<ArbolHotel*>("movimientosTree")).empty());
    movimiento(v, "INGRESO", "300", "Efectivo", "Cochera");
    movimiento(v, "EGRESO", "120", "Tarjeta", "Insumos");
    EXPECT_EQ(v.titulo(), "Caja de hoy y movimientos de mi turno");
    EXPECT_EQ(etiqueta(v.area(), "turnoTotalesLabel"), "Ingresos: $ 300,00   Egresos: $ 120,00");
    // Her rows follow the order in which they were recorded.
    EXPECT_EQ(
        filas(v.area()->findChild<ArbolHotel*>("movimientosTree")),
        (std::vector<std::string>{"12:00 | INGRESO | Varios | Cochera | Efectivo | +$ 300,00",
                                  "12:00 | EGRESO | Varios | Insumos | Tarjeta | \u2212$ 120,00"}));
    // Never the box's totals.
    for (const char* nombre : {"fondoLabel", "efectivoEsperadoLabel", "cerrarCajaButton"})
        EXPECT_EQ(v.area()->findChild<QWidget*>(nombre), nullptr) << nombre;

    // The owner closes the shift, then the box with a count of 0. Her page then says the box is
    // closed and shows no tree.
    Operaciones().cerrar_turno("", duenio_);
    finanzas_.cerrar_caja(std::int64_t{0});
    pagina();
    EXPECT_EQ(etiqueta(v.area(), "cajaCerradaLabel"),
              "La caja de hoy está cerrada. No se pueden registrar nuevos movimientos. Los "
              "cierres históricos están reservados al administrador.");
    EXPECT_EQ(v.area()->findChild<ArbolHotel*>(), nullptr);
}

// A box with a fund of 100 pesos, a cash income of 50 and a cash expense of
// 20: 130 pesos expected.
TEST_F(CajaUI, la_diferencia_se_ve_mientras_se_cuenta_y_enter_la_repite_en_la_confirmacion) {
    finanzas_.abrir_caja("100");
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Lavandería", "50", "Efectivo");
    finanzas_.registrar_movimiento("EGRESO", "Varios", "Gas", "20", "Efectivo");
    Quendal v(duenio_);
    // Events are processed so the dialog opened directly is on screen before it is looked up.
    v._dialog_cerrar_caja();
    procesar_eventos();
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    auto* contado = hijo<QLineEdit>(cierre, "contadoLineEdit");
    auto* diferencia = hijo<QLabel>(cierre, "diferenciaLabel");
    ASSERT_NE(diferencia, nullptr);
    // The preset count is the expected cash, and says so.
    EXPECT_EQ(contado->text(), "130,00");
    EXPECT_EQ(diferencia->text(), "Diferencia: $ 0,00");
    EXPECT_FALSE(diferencia->isHidden());
    EXPECT_FALSE(diferencia->styleSheet().contains("#f87171"));

    // A new count typed over the preset; the difference follows every key.
    QTest::keyClick(contado, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(contado, "12");
    EXPECT_EQ(diferencia->text(), "Diferencia: \u2212$ 118,00");
    QTest::keyClicks(contado, "5");
    EXPECT_EQ(contado->text(), "125");
    EXPECT_EQ(diferencia->text(), "Diferencia: \u2212$ 5,00");
    EXPECT_TRUE(diferencia->styleSheet().contains("#f87171"))
        << diferencia->styleSheet().toStdString();

    // Enter asks, with the three figures, and the question starts on "No".
    dialogos_.responder(Respuesta::no);
    // Return acts as the accept button; the question is asked with "No" as its default.
    QTest::keyClick(contado, Qt::Key_Return);
    procesar_eventos();
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    const Mostrado pregunta = dialogos_.mostrados()[0];
    EXPECT_EQ(pregunta, (Mostrado{"si_no", "Confirmar cierre",
                                  "Efectivo esperado: $ 130,00\nEfectivo contado: $ 125,00\n"
                                  "Diferencia: \u2212$ 5,00\n\n¿Confirmar el cierre definitivo de "
                                  "la caja del 20/06/2024?"}));
    EXPECT_EQ(pregunta.predeterminada, Respuesta::no);
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "ABIERTA");
    ASSERT_NE(ventana("cerrarCajaDialogo"), nullptr);

    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    QTest::keyClick(contado, Qt::Key_Return);
    procesar_eventos();
    const Caja caja = *finanzas_.caja_hoy();
    EXPECT_EQ(caja.estado, "CERRADA");
    // −5 pesos stored as −500 cents.
    EXPECT_EQ(finanzas_.resumen_caja(caja.id).diferencia, -500);
}

TEST_F(CajaUI, el_conteo_a_ciegas_lo_elige_el_duenio_y_lo_esperado_se_ve_recien_al_contar) {
    finanzas_.abrir_caja("100");
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Lavandería", "50", "Efectivo");
    {
        // Not the employee's choice, even one who sees the whole box.
        const Usuario ana = pruebas::crear_empleado(
            duenio_, "ana", std::set<std::string>{"caja_ver", "caja_historico", "caja_cerrar"});
        Quendal va(ana);
        va.mostrar_caja();
        EXPECT_EQ(va.titulo(), "Caja diaria");
        EXPECT_EQ(va.area()->findChild<QCheckBox*>("conteoCiegasCheckBox"), nullptr);
    }
    Quendal v(duenio_);
    v.mostrar_caja();
    auto* casilla = hijo<QCheckBox>(v.area(), "conteoCiegasCheckBox");
    ASSERT_NE(casilla, nullptr);
    EXPECT_FALSE(casilla->isChecked()); // off unless the owner turns it on
    // The setting is empty until the owner first turns it on, and that still counts as off.
    EXPECT_EQ(config_leer(CLAVE_CONTEO_A_CIEGAS), "");
    casilla->click();
    EXPECT_EQ(config_leer("caja_conteo_a_ciegas"), "1");
    v.mostrar_caja(); // drawn again, it shows what is stored
    EXPECT_TRUE(hijo<QCheckBox>(v.area(), "conteoCiegasCheckBox")->isChecked());

    pulsar(v.area(), "cerrarCajaButton");
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    auto* contado = hijo<QLineEdit>(cierre, "contadoLineEdit");
    auto* esperado = hijo<QLabel>(cierre, "esperadoLabel");
    auto* diferencia = hijo<QLabel>(cierre, "diferenciaLabel");
    ASSERT_TRUE(contado && esperado && diferencia);
    // With blind counting the count field starts empty, and the expected cash and the difference
    // stay hidden.
    EXPECT_EQ(contado->text(), "");
    EXPECT_TRUE(esperado->isHidden());
    EXPECT_TRUE(diferencia->isHidden());
    EXPECT_FALSE(hijo<QLabel>(cierre, "conteoCiegasLabel")->isHidden());

    // Enter on the empty count asks for it and closes nothing.
    QTest::keyClick(contado, Qt::Key_Return);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Error", "Ingresá el efectivo contado antes de cerrar la caja."}}));
    EXPECT_TRUE(esperado->isHidden());

    // While typing, nothing gives the expected cash away.
    dialogos_.olvidar();
    QTest::keyClicks(contado, "148");
    EXPECT_TRUE(esperado->isHidden());
    EXPECT_TRUE(diferencia->isHidden());
    // The question reveals the figures: expected 150 = 100 + 50, counted 148, difference −2.
    dialogos_.responder(Respuesta::no);
    QTest::keyClick(contado, Qt::Key_Return);
    procesar_eventos();
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].texto,
              "Efectivo esperado: $ 150,00\nEfectivo contado: $ 148,00\nDiferencia: \u2212$ "
              "2,00\n\n¿Confirmar el cierre definitivo de la caja del 20/06/2024?");
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
    // Once counted, the dialog shows both.
    EXPECT_FALSE(esperado->isHidden());
    EXPECT_FALSE(diferencia->isHidden());
    EXPECT_EQ(esperado->text(), "EFECTIVO ESPERADO: $ 150,00");
    EXPECT_EQ(diferencia->text(), "Diferencia: \u2212$ 2,00");
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "ABIERTA");

    // Unticking stores "0" under the same key.
    casilla = hijo<QCheckBox>(v.area(), "conteoCiegasCheckBox");
    casilla->click();
    EXPECT_EQ(config_leer(CLAVE_CONTEO_A_CIEGAS), "0");
}

TEST_F(CajaUI, el_recordatorio_y_la_salida_cierran_la_caja_con_el_dialogo_real) {
    fijar_dia(2024, 6, 19);
    finanzas_.abrir_caja("1000");
    fijar_dia(2024, 6, 20);
    // The reminder after show() is answered yes, which opens the real closing dialog for
    // yesterday.
    dialogos_.responder(Respuesta::si);
    Quendal v(duenio_);
    v.show();
    ASSERT_TRUE(
        pruebas::esperar_hasta([&] { return ventana("cerrarCajaDialogo") != nullptr; }, 5000));
    EXPECT_EQ(ventana("cerrarCajaDialogo")->windowTitle(), "Cerrar caja del 19/06/2024");
    dialogos_.responder(Respuesta::si);
    pulsar(ventana("cerrarCajaDialogo"), "accionButton");
    EXPECT_TRUE(finanzas_.cajas_abiertas_anteriores().empty());
    // Closing the late box leaves the window open.
    EXPECT_FALSE(v.destruida());

    finanzas_.abrir_caja("2000");
    // Closing the window with today's box open asks first, and yes opens its closing dialog. The
    // window is destroyed only after that closing is accepted.
    dialogos_.responder(Respuesta::si); // close it now and leave
    v.close();
    EXPECT_FALSE(v.destruida());
    QWidget* cierre = ventana("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 20/06/2024");
    dialogos_.responder(Respuesta::si);
    pulsar(cierre, "accionButton");
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "CERRADA");
    EXPECT_TRUE(v.destruida());
}

} // namespace

namespace {

using namespace quendal;
using pruebas::Mostrado;

class CajaYRecepcion : public pruebas::FinanzasPrueba {};

// Saving a reservation with a deposit while no box is open is refused, and no reservation is
// stored. The form stays open and saves once the box is opened.
TEST_F(CajaYRecepcion, la_sena_y_el_cobro_del_check_in_pasan_una_vez_abierta_la_caja) {
    habitacion("101", "1", 2);
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva();
    QWidget* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    escribir(form, "nombreLineEdit", "Ana");
    escribir(form, "apellidoLineEdit", "Pérez");
    escribir(form, "personasLineEdit", "1");
    pulsar(form, "buscarButton");
    pulsar(form, "tarjeta101Button");
    escribir(form, "totalLineEdit", "10000");
    escribir(form, "senaLineEdit", "3000");
    pulsar(form, "guardarButton");
    ASSERT_FALSE(dialogos_.mostrados().empty());
    EXPECT_EQ(dialogos_.mostrados().back().tipo, "error");
    EXPECT_EQ(dialogos_.mostrados().back().texto,
              "Primero debe abrir la caja del día para registrar cobros o pagos.");
    EXPECT_TRUE(hotel_.listar_reservas().empty());

    // The receptionist opens the box from the cash page and saves again.
    v.mostrar_caja();
    pulsar(v.area(), "abrirCajaButton");
    escribir(ventana("abrirCajaDialogo"), "fondoLineEdit", "15000");
    pulsar(ventana("abrirCajaDialogo"), "accionButton");
    dialogos_.olvidar();
    pulsar(form, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Reserva", "Reserva creada correctamente."}}));
    const auto reservas = hotel_.listar_reservas();
    ASSERT_EQ(reservas.size(), 1u);
    const std::int64_t r = reservas[0].id;

    v.recepcion_ui()._accion_checkin(r);
    QWidget* checkin = ventana("checkinDialogo");
    ASSERT_NE(checkin, nullptr);
    // The check-in charge is preset to the remaining 10000 − 3000 = 7000.
    EXPECT_EQ(hijo<QLineEdit>(checkin, "importeLineEdit")->text(), "7000,00");
    dialogos_.responder(Respuesta::si);
    pulsar(checkin, "accionButton");
    EXPECT_EQ(finanzas_.balance_reserva(r).estado, "CHECK-IN");
    EXPECT_EQ(finanzas_.balance_reserva(r).saldo, 0);

    v.mostrar_caja();
    // Income 3000 + 7000 = 10000. Expected cash 15000 + 10000 = 25000, so both payments count as
    // cash.
    EXPECT_EQ(etiqueta(v.area(), "ingresosLabel"), "$ 10.000,00");
    EXPECT_EQ(etiqueta(v.area(), "efectivoEsperadoLabel"), "$ 25.000,00");
    EXPECT_EQ(filas(v.area()->findChild<ArbolHotel*>("movimientosTree")).size(), 2u);
}

} // namespace

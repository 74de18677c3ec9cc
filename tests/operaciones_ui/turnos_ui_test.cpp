/*
 * Tests the shifts page: opening, noting, closing and reporting a shift, as each kind of user sees
 * and may operate it. Tests set up state directly through Operaciones, the finance service and the
 * hotel service, then act through widgets found by object name or through the page's dialog
 * methods. The recorded dialogs are checked in order; a test clears them with olvidar and presets
 * the answer to the next question with responder. Closing a shift asks for confirmation, writes a
 * PDF and offers it to an application. The cash box cannot close while a shift is open.
 */
#include "soporte/recepcion_prueba.h"

#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// The message cerrar_caja raises while a shift is still open.
constexpr const char* CIERRE_CON_TURNO =
    "Primero cierre el turno actual y registre sus novedades antes de cerrar la caja.";

class TurnosUI : public pruebas::Recepcion {
protected:
    // A missing label yields a placeholder naming it instead of a null dereference, so the failure
    // shows what was absent.
    static QString texto(QWidget* dentro, const char* label) {
        auto* l = dentro->findChild<QLabel*>(label);
        return l ? l->text() : QStringLiteral("<sin %1>").arg(label);
    }
    static bool hay_boton(QWidget* dentro, const char* nombre) {
        auto* b = dentro->findChild<QPushButton*>(nombre);
        // A button counts as offered only if it exists and is not hidden.
        return b && !b->isHidden();
    }
    static QTreeWidget* tabla(QWidget* dentro, const char* nombre = "turnosTree") {
        return dentro->findChild<QTreeWidget*>(nombre);
    }
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
    static void texto_largo(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QPlainTextEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setPlainText(texto);
    }
    static void elegir(QWidget* w, const char* campo, const QString& texto) {
        auto* c = w->findChild<QComboBox*>(campo);
        ASSERT_NE(c, nullptr) << campo;
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    // Selects by the row id ArbolHotel stores on each item; with no match the selection stays as
    // it was.
    static void seleccionar_fila(QTreeWidget* t, const QString& iid) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (ArbolHotel::iid(t->topLevelItem(i)) == iid)
                t->setCurrentItem(t->topLevelItem(i));
    }
    // Writes a note through the page's button and dialog.
    void anotar(Quendal& v, const QString& tipo, const QString& habitacion,
                const QString& detalle) {
        pulsar(v.area(), "novedadButton");
        QWidget* d = ventana("novedadDialogo");
        ASSERT_NE(d, nullptr);
        elegir(d, "tipoComboBox", tipo);
        elegir(d, "habitacionComboBox", habitacion);
        texto_largo(d, "detalleTextEdit", detalle);
        pulsar(d, "accionButton");
        // The dialog must close on success; errors leave it open.
        EXPECT_EQ(ventana("novedadDialogo"), nullptr);
    }
    // Opens the user's shift through the page's button and dialog.
    void abrir_turno(Quendal& v, const QString& responsable) {
        v.mostrar_turnos();
        pulsar(v.area(), "abrirTurnoButton");
        QWidget* d = ventana("abrirTurnoDialogo");
        ASSERT_NE(d, nullptr);
        escribir(d, "responsableLineEdit", responsable);
        pulsar(d, "accionButton");
        // Asserted rather than expected, because the callers need the shift open before
        // continuing.
        ASSERT_EQ(ventana("abrirTurnoDialogo"), nullptr);
    }

    // Used to set up and inspect shifts directly, bypassing the page.
    Operaciones ops_;
};

// Amounts passed to the services are in cents: 50000 shows as $ 500,00. The 12300 movement before
// the shift must not reach the report.
TEST_F(TurnosUI, una_empleada_abre_su_turno_cobra_anota_cierra_y_el_informe_lista_solo_lo_suyo) {
    habitacion("101");
    const auto h102 = habitacion("102");
    finanzas_.abrir_caja(0);
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Antes del turno", 12300, "Efectivo");
    const auto previa = reservar(h102, 0, 2, "Bruno Díaz", 50000);
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(ana);

    // Refused while she has no shift of her own.
    v.recepcion_ui().form_reserva();
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Turno necesario");
    dialogos_.olvidar();

    // The responsible's name is trimmed: "  Ana Gómez " is shown as "Ana Gómez".
    abrir_turno(v, "  Ana Gómez ");
    EXPECT_EQ(texto(v.area(), "estadoTurnoLabel"),
              "TURNO ABIERTO: Ana Gómez · 20/06/2024 12:00:00");

    // A stay booked with a deposit through the reservation form.
    v.recepcion_ui().form_reserva();
    QWidget* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    escribir(form, "nombreLineEdit", "Carla");
    escribir(form, "apellidoLineEdit", "Ruiz");
    escribir(form, "dniLineEdit", "30111222");
    escribir(form, "personasLineEdit", "1");
    pulsar(form, "buscarButton");
    pulsar(form, "tarjeta101Button");
    escribir(form, "totalLineEdit", "1000");
    escribir(form, "senaLineEdit", "300");
    pulsar(form, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Reserva", "Reserva creada correctamente."}}));
    // A guest checked in, paying the balance.
    v.recepcion_ui()._accion_checkin(previa);
    QWidget* checkin = ventana("checkinDialogo");
    ASSERT_NE(checkin, nullptr);
    // Answers yes to the confirmation the check-in asks before charging.
    dialogos_.responder(Respuesta::si);
    pulsar(checkin, "accionButton");
    ASSERT_EQ(hotel_.obtener_reserva(previa)->estado, "CHECK-IN");

    v.mostrar_turnos();
    anotar(v, "Limpieza", "Hab. 101", "Cambiar toallas");
    anotar(v, "Caja", "Sin habitación", "  Falta cambio\nen la caja  ");

    pulsar(v.area(), "cerrarTurnoButton");
    QWidget* cierre = ventana("cerrarTurnoDialogo");
    ASSERT_NE(cierre, nullptr);
    // 800 = the 300 deposit from the form plus the 500 balance charged at check-in; the 123,00
    // movement made before the shift is not counted.
    EXPECT_EQ(texto(cierre, "resumenLabel"),
              "Turno: Ana Gómez\nIngresos: $ 800,00\nEgresos: $ 0,00");
    texto_largo(cierre, "novedadesTextEdit", "Todo en orden\nSin faltantes");
    dialogos_.olvidar();
    // Answers the confirmation question shown first in the list below.
    dialogos_.responder(Respuesta::si);
    pulsar(cierre, "accionButton");
    EXPECT_EQ(ventana("cerrarTurnoDialogo"), nullptr);

    const auto turno = ops_.turnos().front();
    EXPECT_EQ(turno.estado, "CERRADO");
    ASSERT_TRUE(turno.pdf_path);
    const std::string ruta = *turno.pdf_path;
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"si_no", "Cerrar turno", "¿Finalizar este turno y generar su informe?"},
                  {"aplicacion", "", ruta},
                  {"informacion", "Turno finalizado",
                   "Se guardó el PDF. Configure el correo para enviarlo automáticamente."}}));
    // The question is parented to the closing dialog, not to the main window.
    EXPECT_EQ(dialogos_.mostrados()[0].padre, cierre);
    EXPECT_EQ(texto(v.area(), "estadoTurnoLabel"),
              "No tenés un turno abierto. Abrí tu turno para empezar.");

    // The report: that shift's two payments and its notes, nothing else.
    const auto leido = pruebas::leer_pdf(ruta);
    const auto textos = leido.textos();
    const auto desde = std::find(textos.begin(), textos.end(), "DETALLE DE MOVIMIENTOS");
    const auto hasta = std::find(textos.begin(), textos.end(), "NOVEDADES");
    ASSERT_LT(desde, hasta);
    // Each movement prints as a line plus an indented line with category and description.
    EXPECT_EQ(std::vector<std::string>(desde + 1, hasta),
              (std::vector<std::string>{"2024-06-20 12:00:00 INGRESO Efectivo $ 300,00",
                                        "    Alojamiento: Seña al reservar",
                                        "2024-06-20 12:00:00 INGRESO Efectivo $ 500,00",
                                        "    Alojamiento: Cobro al check-in"}));
    // The closing notes come first, split by line. Each note follows with its type and room, "Sin
    // habitación" printed as "Hab. -", and its text trimmed and split into indented lines.
    EXPECT_EQ(std::vector<std::string>(hasta + 1, textos.end()),
              (std::vector<std::string>{
                  "Todo en orden", "Sin faltantes", "2024-06-20 12:00:00  Limpieza / Hab. 101",
                  "    Cambiar toallas", "2024-06-20 12:00:00  Caja / Hab. -", "    Falta cambio",
                  "    en la caja", "Documento operativo interno. No es una factura fiscal."}));
    EXPECT_TRUE(leido.contiene("Ingresos: $ 800,00"));
}

// The cases run in order on shared state: each preparar adds to what earlier cases left, so "turno
// ajeno" and the owner's case see Ana's shift opened in "turno propio". Reordering them breaks the
// expectations.
TEST_F(TurnosUI, la_pagina_ofrece_lo_que_corresponde_a_la_caja_y_al_turno_de_cada_uno) {
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    const Usuario beto = pruebas::crear_empleado(duenio_, "beto");
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        const Usuario* quien;
        const char* estado;
        std::set<std::string> botones;
    };
    const std::set<std::string> de_turno{"novedadButton", "cerrarTurnoButton"};
    const Caso casos[] = {
        {"sin caja",
         [] {},
         &ana,
         "Antes de empezar tu turno, abrí la caja de hoy. Podés hacerlo sin que esté presente el "
         "administrador.",
         {"abrirCajaButton"}},
        {"caja abierta",
         [&] { finanzas_.abrir_caja(0); },
         &ana,
         "No tenés un turno abierto. Abrí tu turno para empezar.",
         {"abrirTurnoButton"}},
        {"turno propio", [&] { ops_.abrir_turno("Ana", ana.id); }, &ana,
         "TURNO ABIERTO: Ana · 20/06/2024 12:00:00", de_turno},
        {"turno ajeno",
         [] {},
         &beto,
         "Ya hay un turno abierto por otro responsable. Consulte con administración antes de "
         "comenzar.",
         {}},
        {"el dueño opera el turno ajeno", [] {}, &duenio_,
         "TURNO ABIERTO: Ana · 20/06/2024 12:00:00", de_turno},
        {"caja cerrada",
         [&] {
             // The owner closes Ana's shift first, since the box will not close while a shift is
             // open.
             ops_.cerrar_turno("", duenio_);
             finanzas_.cerrar_caja(0);
         },
         &ana,
         "La caja de hoy ya fue cerrada. No se pueden iniciar nuevos turnos.",
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.preparar();
        Quendal v(*c.quien);
        v.mostrar_turnos();
        EXPECT_EQ(v.titulo(), "Turnos e informe de novedades");
        EXPECT_EQ(texto(v.area(), "estadoTurnoLabel").toStdString(), c.estado);
        // Checks both ways: every listed button must be visible and every other one hidden or
        // absent.
        for (const char* b :
             {"abrirCajaButton", "abrirTurnoButton", "novedadButton", "cerrarTurnoButton"})
            EXPECT_EQ(hay_boton(v.area(), b), c.botones.count(b) == 1) << b;
    }
}

// An employee with the default permissions sees only her current shift. Users with
// turnos_historico see every shift, newest first, and can view PDFs. Only email_reenvio or the
// owner adds the send button.
TEST_F(TurnosUI, sin_historico_se_ve_solo_el_turno_propio_abierto_y_ningun_informe) {
    finanzas_.abrir_caja(0);
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    const auto anterior = ops_.abrir_turno("Ana mañana", ana.id);
    ops_.cerrar_turno("", ana);
    const auto actual = ops_.abrir_turno("Ana tarde", ana.id);
    const Usuario jefa = pruebas::crear_empleado(
        duenio_, "jefa", std::set<std::string>{"turnos", "turnos_historico"});
    const Usuario reenvia = pruebas::crear_empleado(
        duenio_, "reenvia", std::set<std::string>{"turnos", "turnos_historico", "email_reenvio"});
    struct Caso {
        const Usuario* quien;
        const char* encabezado;
        std::vector<std::int64_t> filas;
        bool pdf, email;
    };
    const Caso casos[] = {
        {&ana, "Mi turno activo (sin acceso a cierres anteriores)", {actual}, false, false},
        {&jefa, "Turnos registrados", {actual, anterior}, true, false},
        {&reenvia, "Turnos registrados", {actual, anterior}, true, true},
        {&duenio_, "Turnos registrados", {actual, anterior}, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quien->usuario);
        Quendal v(*c.quien);
        v.mostrar_turnos();
        EXPECT_EQ(texto(v.area(), "encabezadoTurnosLabel").toStdString(), c.encabezado);
        QTreeWidget* t = tabla(v.area());
        ASSERT_NE(t, nullptr);
        std::vector<std::int64_t> filas;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            filas.push_back(ArbolHotel::iid(t->topLevelItem(i)).toLongLong());
        EXPECT_EQ(filas, c.filas);
        EXPECT_EQ(hay_boton(v.area(), "verPdfButton"), c.pdf);
        EXPECT_EQ(hay_boton(v.area(), "enviarEmailButton"), c.email);
    }
    // The closed shift's row as the history shows it.
    Quendal v(duenio_);
    v.mostrar_turnos();
    // Row 1 is the older, closed shift, because rows are newest first.
    const QTreeWidgetItem* fila = tabla(v.area())->topLevelItem(1);
    QStringList celdas;
    for (int c = 0; c < 6; ++c)
        celdas << fila->text(c);
    EXPECT_EQ(celdas, (QStringList{"20/06/2024", "Ana mañana", "20/06/2024 12:00:00",
                                   "20/06/2024 12:00:00", "CERRADO", "-"}));
}

TEST_F(TurnosUI, otra_empleada_no_anota_ni_cierra_el_turno_ajeno_y_el_duenio_si) {
    finanzas_.abrir_caja(0);
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    const Usuario beto = pruebas::crear_empleado(duenio_, "beto");
    const auto id = ops_.abrir_turno("Ana", ana.id);
    {
        Quendal v(beto);
        // Beto, a different employee, is refused the note with a warning. The close dialog adds no
        // message and closes at once, as the note below says.
        v.operaciones_ui()._dialog_novedad();
        v.operaciones_ui()._dialog_cerrar_turno();
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{{"advertencia", "Turno",
                                          "Sólo podés registrar novedades en tu turno activo."}}));
        EXPECT_EQ(ventana("novedadDialogo"), nullptr);
        // Lets the deferred close run before checking that the dialog is gone.
        procesar_eventos();
        EXPECT_EQ(ventana("cerrarTurnoDialogo"), nullptr); // opened and closed at once
        v.operaciones_ui()._dialog_abrir_turno();
        EXPECT_EQ(dialogos_.mostrados().back(),
                  (Mostrado{"advertencia", "Turno", "Ya hay un turno abierto."}));
    }
    // Without the permissions, the gates stop before anything opens.
    const Usuario sin_permisos =
        pruebas::crear_empleado(duenio_, "solo_turnos", std::set<std::string>{"turnos"});
    {
        dialogos_.olvidar();
        Quendal v(sin_permisos);
        v.operaciones_ui()._dialog_novedad();
        v.operaciones_ui()._dialog_cerrar_turno();
        ASSERT_EQ(dialogos_.mostrados().size(), 2u);
        EXPECT_EQ(dialogos_.mostrados()[0].texto,
                  "El administrador no habilitó este permiso: Registrar novedades del turno");
        EXPECT_EQ(dialogos_.mostrados()[1].texto,
                  "El administrador no habilitó este permiso: Cerrar turno propio");
    }
    dialogos_.olvidar();
    // The owner may note and close a shift opened by someone else.
    Quendal v(duenio_);
    v.mostrar_turnos();
    anotar(v, "Mantenimiento", "Sin habitación", "Revisar caldera");
    pulsar(v.area(), "cerrarTurnoButton");
    dialogos_.responder(Respuesta::si);
    pulsar(ventana("cerrarTurnoDialogo"), "accionButton");
    EXPECT_EQ(ops_.turno(id)->estado, "CERRADO");
    ASSERT_EQ(ops_.novedades(id).size(), 1u);
    EXPECT_EQ(ops_.novedades(id)[0].categoria, "Mantenimiento");
}

TEST_F(TurnosUI, la_caja_no_se_cierra_mientras_el_turno_abierto_en_pantalla_siga_abierto) {
    finanzas_.abrir_caja(0);
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(ana);
    abrir_turno(v, "Ana");
    // Closing the box must throw while the shift is open; reaching the next line means it did not.
    try {
        finanzas_.cerrar_caja(0);
        ADD_FAILURE() << "the box closed with a shift open";
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), CIERRE_CON_TURNO);
    }
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "ABIERTA");
    pulsar(v.area(), "cerrarTurnoButton");
    dialogos_.responder(Respuesta::si);
    pulsar(ventana("cerrarTurnoDialogo"), "accionButton");
    // After the shift is closed through the page, the same call succeeds.
    finanzas_.cerrar_caja(0);
    EXPECT_EQ(finanzas_.caja_hoy()->estado, "CERRADA");
}

TEST_F(TurnosUI, los_errores_de_abrir_y_cerrar_dejan_el_dialogo_abierto_con_el_mensaje) {
    finanzas_.abrir_caja(0);
    Quendal v(duenio_);
    v.mostrar_turnos();
    pulsar(v.area(), "abrirTurnoButton");
    QWidget* d = ventana("abrirTurnoDialogo");
    ASSERT_NE(d, nullptr);
    // The responsible field starts filled with the current user's name.
    EXPECT_EQ(d->findChild<QLineEdit*>("responsableLineEdit")->text(),
              QString::fromStdString(duenio_.nombre));
    // A blank name is refused and the dialog stays open for correction.
    escribir(d, "responsableLineEdit", "   ");
    pulsar(d, "accionButton");
    EXPECT_EQ(
        dialogos_.mostrados(),
        (std::vector<Mostrado>{{"error", "Validación", "Indique el responsable del turno."}}));
    EXPECT_NE(ventana("abrirTurnoDialogo"), nullptr);
    escribir(d, "responsableLineEdit", "Dueño");
    pulsar(d, "accionButton");

    // A note without text is refused by the service, and the dialog stays.
    dialogos_.olvidar();
    pulsar(v.area(), "novedadButton");
    pulsar(ventana("novedadDialogo"), "accionButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Complete la categoría y el detalle de la novedad."}}));
    EXPECT_NE(ventana("novedadDialogo"), nullptr);
    // Destroyed through ToplevelSeguro, then events run, so the later lookup does not find the
    // dead dialog.
    ventana<ToplevelSeguro>("novedadDialogo")->destroy();
    procesar_eventos();

    // The shift closed elsewhere while the closing dialog was open.
    pulsar(v.area(), "cerrarTurnoButton");
    QWidget* cierre = ventana("cerrarTurnoDialogo");
    ASSERT_NE(cierre, nullptr);
    // Closes the shift behind the open dialog, so the dialog's later close finds none.
    ops_.cerrar_turno("", duenio_);
    dialogos_.olvidar();
    // Answering no stops the close with no further message.
    dialogos_.responder(Respuesta::no);
    pulsar(cierre, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().size(), 1u); // only the question
    dialogos_.responder(Respuesta::si);
    pulsar(cierre, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Turno", "No hay un turno abierto."}));
    // The error is parented to the closing dialog, which stays open.
    EXPECT_EQ(dialogos_.mostrados().back().padre, cierre);
    EXPECT_NE(ventana("cerrarTurnoDialogo"), nullptr);
}

TEST_F(TurnosUI, ver_el_pdf_pide_una_fila_y_un_turno_cerrado_y_lo_abre) {
    finanzas_.abrir_caja(0);
    // Opened without a user id, closed at once so a PDF exists, then a second shift opened to test
    // the refusal.
    const auto cerrado = ops_.abrir_turno("Ana");
    ops_.cerrar_turno("Nada");
    const auto abierto = ops_.abrir_turno("Beto");
    Quendal v(duenio_);
    v.mostrar_turnos();
    QTreeWidget* t = tabla(v.area());
    // First press has no row selected, second has the open shift.
    pulsar(v.area(), "verPdfButton");
    seleccionar_fila(t, QString::number(abierto));
    pulsar(v.area(), "verPdfButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "PDF", "Seleccione un turno de la tabla."},
                  {"error", "PDF", "Sólo puede generarse el PDF de un turno cerrado."}}));

    dialogos_.olvidar();
    seleccionar_fila(t, QString::number(cerrado));
    pulsar(v.area(), "verPdfButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].tipo, "aplicacion");
    EXPECT_EQ(dialogos_.mostrados()[0].texto, *ops_.turno(cerrado)->pdf_path);
    // Where no application opens it, the path is told.
    dialogos_.apertura_falla(true);
    pulsar(v.area(), "verPdfButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"informacion", "PDF", *ops_.turno(cerrado)->pdf_path}));
}

// 150000 and 40000 cents give income 1.500,00 and expenses 400,00, net 1.100,00. The 99900
// movement before the shift is excluded. The breakdown lists each type and method pair, with
// EGRESO before INGRESO.
TEST_F(TurnosUI, el_resumen_del_turno_muestra_sus_cifras_movimientos_y_novedades) {
    const auto h101 = habitacion("101");
    finanzas_.abrir_caja(0);
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Sin turno", 99900, "Efectivo");
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    const auto id = ops_.abrir_turno("Ana", ana.id);
    finanzas_.registrar_movimiento("INGRESO", "Varios", "Venta de agua", 150000, "Efectivo");
    finanzas_.registrar_movimiento("EGRESO", "Compras", "Lavandería", 40000, "Transferencia");
    ops_.agregar_novedad("Limpieza", "Toallas", h101, ana);

    Quendal v(ana);
    v.mostrar_turnos();
    QTreeWidget* t = tabla(v.area());
    ASSERT_EQ(t->topLevelItemCount(), 1);
    // Enter on the row opens it, as a double click does.
    t->setCurrentItem(t->topLevelItem(0));
    QTest::keyClick(t, Qt::Key_Return);
    // The window opens from the key event, so events must run before looking for it.
    procesar_eventos();
    QWidget* w = ventana("resumenTurnoVentana");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Turno N° %1").arg(id));
    EXPECT_EQ(texto(w, "resumenLabel"),
              "Responsable: Ana · Caja del 20/06/2024 · ABIERTO\n"
              "Inicio: 20/06/2024 12:00:00 · Cierre: -\n"
              "Ingresos: $ 1.500,00 · Egresos: $ 400,00 · Neto: $ 1.100,00\n"
              "   EGRESO - Transferencia: $ 400,00\n"
              "   INGRESO - Efectivo: $ 1.500,00");
    QTreeWidget* movimientos = tabla(w, "movimientosTree");
    ASSERT_EQ(movimientos->topLevelItemCount(), 2);
    EXPECT_EQ(movimientos->topLevelItem(0)->text(5), "Venta de agua");
    EXPECT_EQ(movimientos->topLevelItem(1)->text(3), "$ 400,00");
    QTreeWidget* notas = tabla(w, "novedadesTree");
    ASSERT_EQ(notas->topLevelItemCount(), 1);
    // The note's room column shows the room number, here 101.
    EXPECT_EQ(notas->topLevelItem(0)->text(2), "101");

    // Another employee may not consult it.
    const Usuario beto = pruebas::crear_empleado(duenio_, "beto");
    Quendal otra(beto);
    // ver_turno refuses a shift that belongs to another employee.
    otra.operaciones_ui().ver_turno(id);
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Turno", "No puede consultar cierres de otros turnos."}));
}

} // namespace

/*
 * Exercises the main window Quendal with Google Test, building it for the fixture's owner account
 * or for employees created with chosen permission sets, then checking its title, sidebar buttons,
 * page area and the dialogs it asks to show. Each test runs on a fresh temporary database from
 * BaseTemporal, with the clock pinned by fijar_hoy so dates in titles and messages are fixed.
 * DialogosGuion records every dialog shown, with its type, title, text, parent, default answer and
 * extra option, and gives the answers set through responder, so exits and reminders run without a
 * user. CajaDeLaVentana adds cash-box scenarios at startup and at exit, set up through
 * FinanzasService calls made before the window is built.
 */
#include "main/quendal.h"

#include "botones_legibles/boton_legible.h"
#include "copias/copias.h"
#include "database/copia_base.h"
#include "finanzas/finanzas_service.h"
#include "operaciones/operaciones.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "piezas_ui/aviso_copia.h"
#include "piezas_ui/campo_digitos.h"
#include "rutas/rutas.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace quendal;
using namespace std::chrono;
using pruebas::DialogosGuion;
using pruebas::esperar_hasta;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Builds a calendar date from plain numbers; dia(2024, 6, 20) is the day every test starts on.
Fecha dia(int a, unsigned m, unsigned d) {
    return Fecha{year{a}, month{m}, day{d}};
}

// Today becomes `f` (noon, so that every nearby time zone agrees on the date).
void fijar_hoy(const Fecha& f) {
    // sys_days{f} is midnight UTC of that date, and adding 12 hours gives noon UTC, half a day
    // away from either midnight.
    const auto mediodia = system_clock::time_point(sys_days{f} + hours{12});
    // The lambda captures the fixed instant, so every clock read returns the same moment until
    // fijar_hoy or fijar_reloj is called again; tests that open boxes on several days move it back
    // and forth this way.
    fijar_reloj([mediodia] { return mediodia; });
}

// Each test gets its own temporary database, a fixed today and an owner account; employees are
// created through that owner.
class VentanaPrincipal : public pruebas::BaseTemporal {
protected:
    void SetUp() override {
        // The base SetUp runs first so the owner below is created in this test's database, after
        // the day has been pinned.
        BaseTemporal::SetUp();
        fijar_hoy(dia(2024, 6, 20));
        duenio_ = pruebas::crear_duenio();
    }
    void TearDown() override {
        // Deferred deletions and queued events run here, while the temporary database still
        // exists, before the base fixture removes it.
        procesar_eventos();
        BaseTemporal::TearDown();
    }

    // The texts of the sidebar's menu buttons, top to bottom.
    static QStringList menu(const Quendal& v) {
        // Collects object names, not visible texts, of the BotonLegible children under the
        // navegacion widget, in Qt's child order; plain QPushButtons found elsewhere by name in
        // the tests are not BotonLegible and so are not counted.
        QStringList r;
        for (auto* b : v.findChild<QWidget*>("navegacion")->findChildren<BotonLegible*>())
            r << b->objectName();
        return r;
    }
    static QString texto_area(const Quendal& v) {
        // Events are processed first so a page built or deleted through the event loop has
        // settled; the label texts are joined with '|', so an area with no labels yields an empty
        // string.
        procesar_eventos();
        QStringList r;
        for (auto* l : v.area()->findChildren<QLabel*>())
            r << l->text();
        return r.join('|');
    }

    // Administrator account of the current test; its permissions are never restricted in these
    // tests.
    Usuario duenio_;
    // Records dialogs from the start of each test; olvidar clears the record between steps.
    DialogosGuion dialogos_;
};

// An administrator opens on the hotel map with no dialog, the title joins the program name with
// the user's display name, and the user label adds the role after a middle dot.
TEST_F(VentanaPrincipal, la_ventana_lleva_el_nombre_del_usuario_y_abre_en_el_mapa) {
    Quendal v(duenio_);
    EXPECT_EQ(v.windowTitle(), "Orvessa - Quendal — Dueña Marta");
    EXPECT_TRUE(v.es_admin);
    EXPECT_EQ(v.titulo(), "Mapa del hotel");
    EXPECT_EQ(v.findChild<QFrame*>("sidebarFrame")->width(), 295);
    EXPECT_EQ(v.findChild<QLabel*>("usuarioLabel")->text(), "Dueña Marta · ADMIN");
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

// A sidebar entry replaces the page at once: nothing of the old page is left
// in the window waiting for the event loop. A page opened from the old page's
// own button still takes the old widgets out first and deletes them later.
TEST_F(VentanaPrincipal, la_barra_cambia_de_pagina_sin_dejar_restos_de_la_anterior) {
    Quendal v(duenio_);
    v.show();
    procesar_eventos();
    // QPointer turns null when its widget is deleted, so deletion can be checked without touching
    // a dangling pointer.
    QPointer<QWidget> de_la_anterior = v.area()->findChild<QWidget*>("notaProximasLabel");
    ASSERT_TRUE(de_la_anterior);
    // A sidebar click deletes the old page synchronously: the pointer is already null right after
    // click, with no events processed.
    v.findChild<QPushButton*>("reservasButton")->click();
    EXPECT_TRUE(de_la_anterior.isNull());
    EXPECT_EQ(v.titulo(), "Reservas");
    EXPECT_EQ(v.area()->findChild<QWidget*>("notaProximasLabel"), nullptr);

    v.findChild<QPushButton*>("mapaButton")->click();
    de_la_anterior = v.area()->findChild<QWidget*>("notaProximasLabel");
    ASSERT_TRUE(de_la_anterior);
    // Called directly, the old widget survives the call but is outside the area and hidden; only
    // the event processing further down deletes it.
    v.mostrar_reservas(); // as another page's button would
    EXPECT_FALSE(de_la_anterior.isNull());
    EXPECT_FALSE(v.area()->isAncestorOf(de_la_anterior));
    EXPECT_FALSE(de_la_anterior->isVisible());
    procesar_eventos();
    EXPECT_TRUE(de_la_anterior.isNull());
}

// The day's copy still under way after the login: a note at the sidebar's
// foot until it ends.
TEST_F(VentanaPrincipal, la_copia_del_dia_en_curso_se_nota_en_la_barra_hasta_que_termina) {
    // The hook loops at most 2000 times with 5 ms sleeps, about 10 seconds, so the copy stays in
    // progress until soltar is set, with a bound if it never is; the flag is atomic because the
    // hook reads it while the test thread writes it.
    std::atomic<bool> soltar{false};
    fijar_gancho_copia([&](const std::filesystem::path&) {
        for (int i = 0; i < 2000 && !soltar; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    CopiaEnSegundoPlano copia(MotivoCopia::diaria);
    copia.iniciar();
    Quendal v(duenio_);
    // The window follows the copy started before it was built and shows the note while the copy is
    // still running.
    v.acompanar_copia(copia);
    v.show();
    procesar_eventos();
    auto* nota = v.findChild<QLabel*>("copiaDiariaLabel");
    ASSERT_TRUE(nota);
    EXPECT_TRUE(nota->isVisible());
    EXPECT_TRUE(copia.en_curso());
    soltar = true;
    // esperar_hasta keeps polling until the note hides or gives false on timeout; releasing the
    // hook is what lets the copy finish.
    EXPECT_TRUE(esperar_hasta([&] { return !nota->isVisible(); }));
    // The hook captures soltar by reference, so it is cleared before the test's locals go away.
    fijar_gancho_copia({});
    ASSERT_TRUE(copia.resultado());
    EXPECT_TRUE(copia.resultado()->verificada);
    EXPECT_TRUE(dialogos_.mostrados().empty());

    // A window opened after the copy ended shows no note.
    Quendal despues(duenio_);
    // Attaching a copy that has already ended creates no label at all, not a hidden one.
    despues.acompanar_copia(copia);
    EXPECT_EQ(despues.findChild<QLabel*>("copiaDiariaLabel"), nullptr);
}

// An administrator gets all 24 entries in this fixed order, with usuariosButton last.
TEST_F(VentanaPrincipal, el_administrador_ve_todo_el_menu_con_usuarios_al_final) {
    Quendal v(duenio_);
    EXPECT_EQ(menu(v), (QStringList{"mapaButton",           "habitacionesButton",
                                    "reservasButton",       "calendarioButton",
                                    "disponibilidadButton", "huespedesButton",
                                    "fueraServicioButton",  "historialButton",
                                    "cajaButton",           "comprasButton",
                                    "proveedoresButton",    "pendientesButton",
                                    "cierresButton",        "ocupacionButton",
                                    "encuestaButton",       "registroPasajerosButton",
                                    "tarifasButton",        "turnosButton",
                                    "correoButton",         "facturacionButton",
                                    "panelMovilButton",     "ajustesRegistroButton",
                                    "copiasButton",         "usuariosButton"}));
    // Heights differ per button even for one-line texts, 41 for caja and 48 for mapa, while the
    // two-line disponibilidad text gets 64, so each is checked exactly.
    auto* caja = v.findChild<BotonLegible*>("cajaButton");
    EXPECT_EQ(caja->text(), "💰 CAJA DIARIA");
    EXPECT_EQ(caja->height(), 41);
    EXPECT_EQ(v.findChild<BotonLegible*>("usuariosButton")->text(), "👥 USUARIOS Y ACCESOS");
    auto* disponibilidad = v.findChild<BotonLegible*>("disponibilidadButton");
    EXPECT_EQ(disponibilidad->text(), "🔎 CONSULTAR\nDISPONIBILIDAD");
    EXPECT_EQ(disponibilidad->height(), 64);
    EXPECT_EQ(v.findChild<BotonLegible*>("mapaButton")->height(), 48);
    // The backup and password buttons of the sidebar's foot have fixed sizes; backupButton is
    // asserted first so a missing button fails cleanly instead of crashing on size().
    ASSERT_NE(v.findChild<QPushButton*>("backupButton"), nullptr);
    EXPECT_EQ(v.findChild<QPushButton*>("backupButton")->size(), QSize(150, 28));
    EXPECT_EQ(v.findChild<QPushButton*>("cambiarClaveButton")->size(), QSize(165, 27));
}

// With caja_historico the employee's button reads like the owner's, one line and 41 pixels; with
// caja_ver only, or with the default permissions, it names the own shift on two lines and is 49
// pixels high. No employee gets the users entry or the backup button.
TEST_F(VentanaPrincipal, el_boton_de_caja_del_empleado_depende_de_sus_permisos) {
    struct Caso {
        std::optional<std::set<std::string>> permisos;
        const char* texto;
        int alto;
    };
    const Caso casos[] = {
        {std::nullopt, "💰 MOVIMIENTOS DE MI\nTURNO", 49}, // the defaults: caja_ver only
        {std::set<std::string>{"caja_ver", "caja_historico"}, "💰 CAJA DIARIA", 41},
        {std::set<std::string>{"caja_ver"}, "💰 MOVIMIENTOS DE MI\nTURNO", 49},
    };
    // n makes the user names emp1, emp2 and emp3, so no two cases create the same user in the
    // shared database.
    int n = 0;
    for (const auto& c : casos) {
        const Usuario e = pruebas::crear_empleado(duenio_, "emp" + std::to_string(++n), c.permisos);
        Quendal v(e);
        auto* caja = v.findChild<BotonLegible*>("cajaButton");
        ASSERT_NE(caja, nullptr);
        EXPECT_EQ(caja->text().toStdString(), c.texto);
        EXPECT_EQ(caja->height(), c.alto);
        EXPECT_EQ(v.findChild<BotonLegible*>("usuariosButton"), nullptr);
        EXPECT_EQ(v.findChild<QPushButton*>("backupButton"), nullptr);
    }
}

// With turnos and reservas_ver the first page is Reservas, not Turnos, and the menu has exactly
// three entries, the calendar among them with no calendar permission in the set.
TEST_F(VentanaPrincipal, un_empleado_sin_mapa_empieza_en_reservas_y_no_en_turnos) {
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"turnos", "reservas_ver"});
    Quendal v(e);
    EXPECT_EQ(v.titulo(), "Reservas");
    EXPECT_EQ(menu(v), (QStringList{"reservasButton", "calendarioButton", "turnosButton"}));
}

// The cases show the preference: disponibilidad over caja_ver and huespedes, turnos over caja_ver,
// caja_ver over huespedes, huespedes over historial, and mapa over historial.
TEST_F(VentanaPrincipal, la_primera_pagina_sigue_su_orden_de_preferencia) {
    struct Caso {
        std::set<std::string> permisos;
        const char* titulo;
    };
    const Caso casos[] = {
        {{"huespedes", "caja_ver", "disponibilidad"}, "Consultar disponibilidad"},
        {{"huespedes", "caja_ver", "turnos"}, "Turnos e informe de novedades"},
        {{"huespedes", "caja_ver"}, "Caja de hoy y movimientos de mi turno"},
        {{"huespedes", "historial"}, "Huéspedes"},
        {{"historial", "mapa"}, "Mapa del hotel"},
    };
    int n = 0;
    for (const auto& c : casos) {
        Quendal v(pruebas::crear_empleado(duenio_, "emp" + std::to_string(++n), c.permisos));
        EXPECT_EQ(v.titulo().toStdString(), c.titulo);
    }
}

// With an empty permission set the area holds only the notice label at 18 pixels, the navigation
// keeps only its two group headers, and the password button still appears.
TEST_F(VentanaPrincipal, un_usuario_sin_permisos_ve_sin_accesos_asignados) {
    const Usuario e = pruebas::crear_empleado(duenio_, "nadie", std::set<std::string>{});
    Quendal v(e);
    EXPECT_EQ(v.titulo(), "Sin accesos asignados");
    EXPECT_EQ(texto_area(v), "El administrador todavía no habilitó opciones para tu usuario.");
    EXPECT_EQ(v.area()->findChild<QLabel*>("sinAccesosLabel")->font().pixelSize(), 18);
    EXPECT_TRUE(menu(v).isEmpty());
    QStringList grupos;
    // Group headers are the QLabels under navegacion; no buttons are found there, as menu(v)
    // showed above.
    for (auto* l : v.findChild<QWidget*>("navegacion")->findChildren<QLabel*>())
        grupos << l->text();
    EXPECT_EQ(grupos, (QStringList{"QUENDAL", "ADMINISTRACIÓN"}));
    EXPECT_NE(v.findChild<QPushButton*>("cambiarClaveButton"), nullptr);
    EXPECT_EQ(v.findChild<QLabel*>("usuarioLabel")->text(), "Empleado nadie · EMPLEADO");
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

// Each opener and action checks its own permission on every call, not only through the menu; a
// refused call shows one warning that names the permission and leaves Reservas as the page.
TEST_F(VentanaPrincipal,
       cada_entrada_sin_su_permiso_avisa_acceso_restringido_y_no_cambia_la_pagina) {
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"reservas_ver"});
    Quendal v(e);
    struct Caso {
        std::function<void()> abrir;
        const char* etiqueta;
    };
    const Caso casos[] = {
        {[&] { v.mostrar_mapa(); }, "Ver el mapa del hotel"},
        {[&] { v.mostrar_habitaciones(); }, "Consultar configuración de habitaciones"},
        {[&] { v.mostrar_disponibilidad(); }, "Consultar disponibilidad"},
        {[&] { v.mostrar_huespedes(); }, "Ver datos de huéspedes"},
        {[&] { v.mostrar_fuera_servicio(); }, "Ver habitaciones pendientes de revisión"},
        {[&] { v.mostrar_historial(); }, "Consultar historial de estadías"},
        {[&] { v.mostrar_caja(); }, "Ver caja / movimientos permitidos"},
        {[&] { v._dialog_abrir_caja(); }, "Abrir caja diaria"},
        {[&] { v._dialog_cerrar_caja(); }, "Cerrar caja diaria"},
        {[&] { v._dialog_movimiento(); }, "Registrar ingresos y egresos"},
        {[&] { v.ventana_pagos_reserva(1); }, "Consultar pagos y saldos"},
        {[&] { v.mostrar_compras(); }, "Consultar compras y gastos"},
        {[&] { v.mostrar_proveedores(); }, "Consultar proveedores"},
        {[&] { v.mostrar_pendientes_financieros(); }, "Consultar cuentas pendientes"},
        {[&] { v.mostrar_cierres_financieros(); }, "Consultar cajas y cierres históricos"},
        {[&] { v.mostrar_turnos(); }, "Abrir y consultar turno propio"},
        {[&] { v.mostrar_correo_hotel(); }, "Configurar destinatarios de los cierres"},
        {[&] { v.mostrar_facturacion(); }, "Administrar solicitudes y comprobantes de ARCA"},
        {[&] { v.mostrar_panel_movil(); }, "Configurar panel para celular"},
        {[&] { v.crear_backup(); }, "Crear copias de seguridad"},
    };
    // One warning is expected per case in case order, so the full list is compared once after the
    // loop.
    std::vector<Mostrado> esperado;
    for (const auto& c : casos) {
        c.abrir();
        esperado.push_back(
            {"advertencia", "Acceso restringido",
             std::string("El administrador no habilitó este permiso: ") + c.etiqueta});
        EXPECT_EQ(v.titulo(), "Reservas") << c.etiqueta;
    }
    EXPECT_EQ(dialogos_.mostrados(), esperado);
    // The warnings are parented to the main window.
    EXPECT_EQ(dialogos_.mostrados().front().padre, &v);
}

// Permissions are read again at use: removing reservas_ver in the database after the window is
// built leaves the button in place, but clicking it is refused with one warning.
TEST_F(VentanaPrincipal, un_permiso_quitado_durante_la_sesion_se_rechaza_en_el_proximo_uso) {
    const Usuario e =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"reservas_ver", "huespedes"});
    Quendal v(e);
    guardar_permisos(e.id, duenio_, std::set<std::string>{"huespedes"});
    auto* reservas = v.findChild<BotonLegible*>("reservasButton");
    ASSERT_NE(reservas, nullptr); // the menu is not rebuilt
    // Moving to Huéspedes first shows that the refused click keeps whatever page is current, not
    // just the start page.
    v.mostrar_huespedes();
    reservas->click();
    EXPECT_EQ(v.titulo(), "Huéspedes");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Acceso restringido",
                                      "El administrador no habilitó este permiso: Consultar "
                                      "reservas y sus detalles"}}));
}

// Employees allowed to record movements and see balances still need an open shift of their own: no
// shift, or another employee's shift, gives the shift warning, while the shift's owner and the
// administrator get the movement dialog.
TEST_F(VentanaPrincipal, las_operaciones_de_turno_piden_el_turno_propio_abierto_al_empleado) {
    const std::set<std::string> permisos{"caja_movimientos", "saldos_ver", "caja_ver"};
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana", permisos);
    const Usuario beto = pruebas::crear_empleado(duenio_, "beto", permisos);
    // Today's cash box is open in every case below, so only the shift differs between them.
    FinanzasService().abrir_caja("1000");
    const Mostrado turno_necesario{"advertencia", "Turno necesario",
                                   "El empleado sólo puede operar su turno abierto. Los turnos se "
                                   "abren en TURNOS Y NOVEDADES."};
    // The movement dialog, when it opens; closed again at once.
    auto dialogo_abierto = [] {
        // The movement dialog is a top-level window, so it is searched among the application's
        // top-level widgets, not among the main window's children.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "movimientoDialogo" && sigue_abierta(w)) {
                // Destroying it and processing events removes it, so the next check cannot find a
                // dialog left over from an earlier step.
                static_cast<ToplevelSeguro*>(w)->destroy();
                procesar_eventos();
                return true;
            }
        return false;
    };

    Quendal va(ana);
    va._dialog_movimiento();
    va.ventana_pagos_reserva(1);
    // Both entries, movements and reservation payments, give the same warning, and neither opens
    // the movement dialog.
    EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{turno_necesario, turno_necesario}));
    EXPECT_FALSE(dialogo_abierto());

    Operaciones().abrir_turno("Beto", beto.id); // someone else's shift
    dialogos_.olvidar();
    va._dialog_movimiento();
    EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{turno_necesario});
    // Called directly, the shift check throws ErrorPermiso when the open shift belongs to another
    // user.
    EXPECT_THROW(va._validar_mi_turno(), ErrorPermiso);

    Quendal vb(beto); // the shift's owner
    dialogos_.olvidar();
    vb._dialog_movimiento();
    vb.ventana_pagos_reserva(1); // passes the gates; there is no reservation 1 to show
    EXPECT_TRUE(dialogos_.mostrados().empty());
    EXPECT_TRUE(dialogo_abierto());

    Quendal vd(duenio_); // administrators are exempt
    dialogos_.olvidar();
    vd._dialog_movimiento();
    EXPECT_TRUE(dialogos_.mostrados().empty());
    EXPECT_TRUE(dialogo_abierto());
    // For the administrator a shift counts as available although the only open shift is Beto's.
    EXPECT_TRUE(vd._turno_disponible());
}

// The users page is refused for an employee by throwing ErrorPermiso, not by a warning dialog, and
// the current page stays unchanged.
TEST_F(VentanaPrincipal, los_usuarios_son_solo_del_administrador) {
    const Usuario e = pruebas::crear_empleado(duenio_, "ana");
    Quendal ve(e);
    const QString antes = ve.titulo();
    try {
        ve.mostrar_usuarios();
        ADD_FAILURE() << "un empleado abrió los usuarios";
    } catch (const ErrorPermiso& error) {
        EXPECT_STREQ(error.what(), "Acceso reservado al dueño/administrador.");
    }
    EXPECT_EQ(ve.titulo(), antes);
    Quendal va(duenio_);
    va.findChild<BotonLegible*>("usuariosButton")->click();
    EXPECT_EQ(va.titulo(), "Usuarios y accesos");
}

// The pages' area paints its darker background itself and sets no palette:
// a palette of its own gave every widget of every page a resolved palette
// copy, and the style's pixmap cache, keyed by palette, gained new drawings
// at every visit of a page (the benchmark's memory grew round after round).
TEST_F(VentanaPrincipal, el_area_pinta_su_fondo_sin_paleta_propia_para_sus_paginas) {
    // At 1366 by 768, after opening the phone-panel page, the area's pixel three in from the
    // bottom-right corner is #181818, while a label on the page keeps the application palette's
    // Window color.
    Quendal v(duenio_);
    v.resize(1366, 768);
    v.show();
    v.findChild<QPushButton*>("panelMovilButton")->click();
    procesar_eventos();
    EXPECT_FALSE(v.area()->testAttribute(Qt::WA_SetPalette));
    auto* rotulo = v.area()->findChild<QWidget*>("estadoPanelLabel");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
    const QImage imagen = v.area()->grab().toImage();
    EXPECT_EQ(imagen.pixelColor(imagen.width() - 3, imagen.height() - 3), QColor("#181818"));
}

TEST_F(VentanaPrincipal, limpiar_area_deja_solo_la_pagina_nueva) {
    Quendal v(duenio_);
    // Two page changes come first, so the area being cleared has already swapped pages once.
    v.findChild<BotonLegible*>("reservasButton")->click();
    v.findChild<BotonLegible*>("cierresButton")->click();
    EXPECT_EQ(v.titulo(), "Cierres e informes de caja");
    EXPECT_TRUE(texto_area(v).startsWith("Seleccioná una caja cerrada"))
        << texto_area(v).toStdString();
    // limpiar_area empties the area's layout completely: no label text remains and the layout
    // reports zero items.
    v.limpiar_area();
    EXPECT_EQ(texto_area(v), "");
    EXPECT_EQ(v.area()->layout()->count(), 0);
}

// _registrar_ventana_unica stores a window under its kind and returns a closer; while it is
// stored, _mostrar_ventana_ya_abierta returns true and shows one information dialog, while other
// kinds return false and show nothing.
TEST_F(VentanaPrincipal, el_registro_de_ventanas_unicas_abre_una_sola_vez) {
    Quendal v(duenio_);
    EXPECT_FALSE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
    QPointer<ToplevelSeguro> forma = new ToplevelSeguro(&v, "Nueva reserva");
    const auto cerrar = v._registrar_ventana_unica(NUEVA_RESERVA, forma);
    // This call alone produces the single information dialog compared below.
    EXPECT_TRUE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
    EXPECT_FALSE(v._mostrar_ventana_ya_abierta(NUEVA_HABITACION));
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Ventana abierta",
                                      "Ya se encuentra una ventana de nueva reserva abierta."}}));
    cerrar(); // after a successful save
    EXPECT_FALSE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
    procesar_eventos();
    // The closer clears the entry at once, but the window itself is deleted only after events are
    // processed.
    EXPECT_TRUE(forma.isNull());

    // Closed by its title-bar button.
    QPointer<ToplevelSeguro> otra = new ToplevelSeguro(&v, "Nueva reserva");
    const auto cerrar_otra = v._registrar_ventana_unica(NUEVA_RESERVA, otra);
    otra->show();
    // Closing through the window clears its entry too, with no call to the closer.
    otra->close();
    EXPECT_FALSE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));

    // A late close of an old window leaves the newer registration alone.
    QPointer<ToplevelSeguro> tercera = new ToplevelSeguro(&v, "Nueva reserva");
    v._registrar_ventana_unica(NUEVA_RESERVA, tercera);
    // cerrar_otra belongs to a registration already ended by close, so it leaves the newer
    // window's entry in place.
    cerrar_otra();
    EXPECT_TRUE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
    tercera->close();
    EXPECT_FALSE(v._mostrar_ventana_ya_abierta(NUEVA_RESERVA));
}

TEST_F(VentanaPrincipal, el_campo_numerico_de_la_ventana_guarda_solo_digitos) {
    QWidget padre;
    // _variable_numerica is static and keeps only the digits of the starting text: "2 personas"
    // becomes "2", and with no starting text the field is empty.
    CampoDigitos* campo = Quendal::_variable_numerica(&padre, "2 personas");
    EXPECT_EQ(campo->text(), "2");
    EXPECT_EQ(Quendal::_variable_numerica(&padre)->text(), "");
}

// --- The cash box at the start and at the end ---

class CajaDeLaVentana : public VentanaPrincipal {
protected:
    // The full exit question, compared whole because its three lines explain what each answer
    // does.
    static std::string pregunta_salida() {
        return "La caja de hoy todavía no fue cerrada. Por favor, cerrala antes de salir.\n\n"
               "SÍ: cerrar la caja ahora y salir.\nNO: salir igualmente, dejando la caja "
               "pendiente.\nCANCELAR: permanecer en el programa.";
    }
};

// Three exits with today's box open: Cancel keeps the window; Yes opens the closing dialog for
// today's box and keeps the window; No closes and destroys the window and stops the phone-panel
// server. The box stays open throughout.
TEST_F(CajaDeLaVentana, salir_con_la_caja_de_hoy_abierta_pregunta_y_respeta_cada_respuesta) {
    FinanzasService().abrir_caja("5000");
    // The day leaves nothing open (today's copy is taken): "SÍ" goes straight
    // to the closing dialog, without the day's checklist.
    ASSERT_TRUE(copia_automatica(MotivoCopia::diaria).verificada);
    const Mostrado pregunta{"si_no_cancelar", "Caja del día aún abierta", pregunta_salida()};

    // The phone-panel server is started before the window so the last exit can be seen stopping
    // it.
    configurar_clave("clave del panel 1");
    crear_servidor("127.0.0.1", 0);
    ASSERT_TRUE(servidor_iniciado());
    Quendal v(duenio_);
    v.show();
    // Each responder sets the answer given to the next question shown.
    dialogos_.responder(Respuesta::cancelar);
    v.close();
    EXPECT_FALSE(v.destruida());
    EXPECT_TRUE(v.isVisible());

    dialogos_.responder(Respuesta::si); // the closing dialog, left without closing the box
    v.close();
    EXPECT_FALSE(v.destruida());
    EXPECT_TRUE(v.isVisible());
    auto* cierre = v.findChild<ToplevelSeguro*>("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 20/06/2024");
    // Dropping the closing dialog without saving leaves both the box and the server as they were.
    cierre->destroy();
    procesar_eventos();
    EXPECT_TRUE(servidor_iniciado());

    dialogos_.responder(Respuesta::no);
    v.close();
    EXPECT_TRUE(v.destruida());
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(servidor_iniciado()); // the phone panel stops with the program
    EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{pregunta, pregunta, pregunta}));
    EXPECT_EQ(dialogos_.mostrados().front().padre, &v);
    // Enter stays in the program: closing the box is chosen, never pressed through.
    EXPECT_EQ(dialogos_.mostrados().front().predeterminada, Respuesta::cancelar);
    // Leaving with No does not close the box.
    EXPECT_EQ(FinanzasService().caja_hoy()->estado, "ABIERTA");
}

// The cases share one database and run in order: the second opens today's box for an employee
// without caja_cerrar, and the third closes that same box, so each case builds on the one before.
TEST_F(CajaDeLaVentana, salir_sin_caja_abierta_o_sin_poder_cerrarla_no_pregunta) {
    struct Caso {
        const char* nombre;
        std::function<Usuario()> preparar;
    };
    const Caso casos[] = {
        {"caja de hoy sin abrir", [&] { return duenio_; }},
        {"empleado sin caja_cerrar",
         [&] {
             FinanzasService().abrir_caja("100");
             return pruebas::crear_empleado(duenio_, "ana");
         }},
        {"caja de hoy ya cerrada",
         [&] {
             FinanzasService().cerrar_caja("100");
             return duenio_;
         }},
    };
    for (const auto& c : casos) {
        // preparar runs before the window is built, so the window starts from the state it set.
        Quendal v(c.preparar());
        v.show();
        v.close();
        EXPECT_TRUE(v.destruida()) << c.nombre;
        EXPECT_TRUE(dialogos_.mostrados().empty()) << c.nombre;
    }
}

// Boxes opened on the 17th, 15th and 18th stay open; about 450 ms after the window is built, one
// reminder names the oldest, the 15th, whatever the opening order, and counts the other 2.
TEST_F(CajaDeLaVentana, tres_cajas_anteriores_abiertas_recuerdan_la_mas_vieja_a_los_450_ms) {
    for (unsigned d : {17u, 15u, 18u}) {
        fijar_hoy(dia(2024, 6, d));
        FinanzasService().abrir_caja("1000");
    }
    fijar_hoy(dia(2024, 6, 20));
    QElapsedTimer reloj;
    reloj.start();
    dialogos_.responder(Respuesta::si);
    Quendal v(duenio_);
    // Nothing is shown while the window is being built; the reminder comes later from the event
    // loop.
    EXPECT_TRUE(dialogos_.mostrados().empty());
    ASSERT_TRUE(esperar_hasta([&] { return !dialogos_.mostrados().empty(); }, 5000));
    // The lower bound of 440 ms leaves room for timer slack under the 450 ms delay.
    EXPECT_GE(reloj.elapsed(), 440);
    // 50 ms more of events let the Yes answer open the closing dialog checked below.
    procesar_eventos(50);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"con_opcion", "Cierre de caja pendiente",
                   "La caja del día 15/06/2024 no fue cerrada. ¿Desea cerrarla ahora y generar el "
                   "PDF con todos sus movimientos?\n\nTambién hay 2 caja(s) anterior(es) sin "
                   "cerrar."}}));
    EXPECT_EQ(dialogos_.mostrados().front().padre, &v);
    // Its third button leads to the day's checklist, which lists those boxes too.
    EXPECT_EQ(dialogos_.mostrados().front().opcion, "Ver cierre del día");
    EXPECT_EQ(dialogos_.mostrados().front().predeterminada, Respuesta::si);
    auto* cierre = v.findChild<ToplevelSeguro*>("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 15/06/2024");
}

// Yesterday's box plus today's: an employee without caja_cerrar gets no reminder in 700 ms, past
// the 450 ms delay, and the owner's reminder names only the 19th, with no sentence about other
// boxes since today's box is not counted.
TEST_F(CajaDeLaVentana,
       el_recordatorio_calla_sin_caja_cerrar_y_con_una_sola_caja_no_agrega_el_resto) {
    fijar_hoy(dia(2024, 6, 19));
    FinanzasService().abrir_caja("1000");
    fijar_hoy(dia(2024, 6, 20));
    FinanzasService().abrir_caja("1000"); // today's box is not a pending one
    {
        // The block destroys the employee's window before the owner's is built, so only the
        // owner's reminder can appear.
        Quendal v(pruebas::crear_empleado(duenio_, "ana"));
        procesar_eventos(700);
        EXPECT_TRUE(dialogos_.mostrados().empty());
    }
    dialogos_.responder(Respuesta::no);
    Quendal v(duenio_);
    ASSERT_TRUE(esperar_hasta([&] { return !dialogos_.mostrados().empty(); }, 5000));
    procesar_eventos(50);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"con_opcion", "Cierre de caja pendiente",
                                      "La caja del día 19/06/2024 no fue cerrada. ¿Desea cerrarla "
                                      "ahora y generar el PDF con todos sus movimientos?"}}));
}

// The third answer leads to the day's closing page instead of the closing dialog; that page gives
// each earlier open box its own button, and clicking it opens the closing dialog for that day.
TEST_F(CajaDeLaVentana, el_recordatorio_lleva_al_cierre_del_dia_con_las_cajas_sin_cerrar) {
    fijar_hoy(dia(2024, 6, 19));
    FinanzasService().abrir_caja("1000");
    fijar_hoy(dia(2024, 6, 20));
    dialogos_.responder(Respuesta::otra);
    Quendal v(duenio_);
    ASSERT_TRUE(esperar_hasta([&] { return v.titulo() == "Cierre del día"; }, 5000));
    EXPECT_EQ(v.findChild<ToplevelSeguro*>("cerrarCajaDialogo"), nullptr);
    // The button's object name is built from the box id, so an id of 7 would give
    // cerrarCaja7Button.
    auto* fila = v.area()->findChild<QPushButton*>(
        QStringLiteral("cerrarCaja%1Button")
            .arg(FinanzasService().cajas_abiertas_anteriores()[0].id));
    ASSERT_NE(fila, nullptr) << "the box of the 19th, with its closing";
    fila->click();
    procesar_eventos();
    auto* cierre = v.findChild<ToplevelSeguro*>("cerrarCajaDialogo");
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(cierre->windowTitle(), "Cerrar caja del 19/06/2024");
}

// --- The sidebar's foot ---

TEST_F(VentanaPrincipal, el_backup_copia_la_base_y_dice_donde) {
    Quendal v(duenio_);
    const auto antes = copias().size();
    v.findChild<QPushButton*>("backupButton")->click();
    ASSERT_EQ(copias().size(), antes + 1);
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    const Mostrado& m = dialogos_.mostrados().front();
    EXPECT_EQ(m.tipo, "informacion");
    EXPECT_EQ(m.titulo, "Backup creado");
    EXPECT_EQ(m.padre, nullptr);
    const std::string prefijo = "Copia creada correctamente:\n";
    // rfind with start position 0 can only match at the beginning, so a result of 0 means the text
    // starts with the prefix.
    ASSERT_EQ(m.texto.rfind(prefijo, 0), 0u) << m.texto;
    EXPECT_TRUE(std::filesystem::exists(m.texto.substr(prefijo.size())));
}

// Mismatched new passwords, a wrong current password and a new one shorter than 10 characters
// ("corta" has 5) each give a validation error and keep the dialog open; a valid attempt adds no
// message, and afterwards only the new password authenticates.
TEST_F(VentanaPrincipal, cambiar_la_clave_propia_valida_y_cierra_solo_al_guardar) {
    const Usuario e = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(e);
    v.findChild<QPushButton*>("cambiarClaveButton")->click();
    auto* dialogo = v.findChild<ToplevelSeguro*>("cambiarClaveDialogo");
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), "Cambiar mi contraseña");
    QPointer<ToplevelSeguro> vivo = dialogo;
    auto escribir = [&](const char* actual, const char* nueva, const char* repetir) {
        dialogo->findChild<QLineEdit*>("actualLineEdit")->setText(actual);
        dialogo->findChild<QLineEdit*>("nuevaLineEdit")->setText(nueva);
        dialogo->findChild<QLineEdit*>("repetirLineEdit")->setText(repetir);
        dialogo->findChild<QPushButton*>("accionButton")->click();
    };
    escribir(pruebas::CLAVE_PRUEBA, "nueva-clave-1", "nueva-clave-2");
    escribir("equivocada-1", "nueva-clave-1", "nueva-clave-1");
    escribir(pruebas::CLAVE_PRUEBA, "corta", "corta");
    EXPECT_EQ(
        dialogos_.mostrados(),
        (std::vector<Mostrado>{{"error", "Validación", "Las nuevas contraseñas no coinciden."},
                               {"error", "Validación", "Contraseña actual incorrecta."},
                               {"error", "Validación",
                                "La contraseña nueva debe tener por lo menos 10 caracteres."}}));
    // After three failed attempts the dialog is not on its way to closing.
    EXPECT_FALSE(dialogo->cerrando());
    escribir(pruebas::CLAVE_PRUEBA, "nueva-clave-1", "nueva-clave-1");
    EXPECT_EQ(dialogos_.mostrados().size(), 3u);
    procesar_eventos();
    // Saving schedules the dialog's deletion, so it is gone only once events have been processed.
    EXPECT_TRUE(vivo.isNull());
    EXPECT_TRUE(autenticar("ana", "nueva-clave-1").has_value());
    EXPECT_FALSE(autenticar("ana", pruebas::CLAVE_PRUEBA).has_value());
}

} // namespace

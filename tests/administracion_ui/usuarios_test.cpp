// The users page, the create-employee dialog and the permission editor,
// driven as the owner would, against a real database file.
#include "soporte/recepcion_prueba.h"

#include "botones_legibles/boton_legible.h"
#include "seguridad/catalogo_permisos.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"
#include "utils/errores.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

using namespace quendal;
using pruebas::DialogosGuion;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture helpers for the users page: reading the sidebar, opening the page, picking rows and
// reading or ticking permission boxes.
class PaginaUsuarios : public pruebas::Recepcion {
protected:
    // Object names of the sidebar buttons inside the "navegacion" widget, in the order
    // findChildren returns them.
    static QStringList menu(const Quendal& v) {
        QStringList r;
        for (auto* b : v.findChild<QWidget*>("navegacion")->findChildren<BotonLegible*>())
            r << b->objectName();
        return r;
    }
    // The users page of `v`, opened from its sidebar.
    static QTreeWidget* abrir(Quendal& v) {
        // Clicked as the owner would, then events are processed so the page is built before the
        // tree is looked up; nullptr when there is none.
        v.findChild<BotonLegible*>("usuariosButton")->click();
        procesar_eventos();
        return v.area()->findChild<QTreeWidget*>("usuariosTree");
    }
    // Selects the row of login `usuario`; false when there is none.
    static bool elegir(QTreeWidget* t, const QString& usuario) {
        // Compares column 0 exactly, and only on top-level rows.
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == usuario) {
                t->setCurrentItem(t->topLevelItem(i));
                return true;
            }
        return false;
    }
    // Each row as its cells joined by " | ", for whole-table comparisons.
    static QStringList filas(QTreeWidget* t) {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList celdas;
            for (int c = 0; c < t->columnCount(); ++c)
                celdas << t->topLevelItem(i)->text(c);
            r << celdas.join(" | ");
        }
        return r;
    }
    static void escribir(QWidget* w, const char* nombre, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(nombre);
        ASSERT_NE(e, nullptr) << nombre;
        e->setText(texto);
    }
    // Permission codes ticked in w, taken from each box's object name minus the "CheckBox" suffix,
    // e.g. "turnosCheckBox" gives "turnos"; this relies on every box being named code +
    // "CheckBox".
    static std::set<std::string> marcados(QWidget* w) {
        std::set<std::string> r;
        for (auto* c : w->findChildren<QCheckBox*>())
            if (c->isChecked())
                r.insert(c->objectName().chopped(QStringLiteral("CheckBox").size()).toStdString());
        return r;
    }
    // The box for one permission code under the same naming rule, or nullptr when there is none.
    static QCheckBox* casilla(QWidget* w, const char* codigo) {
        return w->findChild<QCheckBox*>(QString::fromUtf8(codigo) + "CheckBox");
    }
};

TEST_F(PaginaUsuarios, el_empleado_creado_ve_exactamente_lo_que_sus_permisos_permiten) {
    Quendal v(duenio_);
    QTreeWidget* tabla = abrir(v);
    ASSERT_NE(tabla, nullptr);
    EXPECT_EQ(v.titulo(), "Usuarios y accesos");
    // Before any employee exists, the table holds only the owner's row.
    EXPECT_EQ(filas(tabla), QStringList{"duenio | Dueña Marta | ADMIN | Habilitado"});

    pulsar(v.area(), "crearEmpleadoButton");
    auto* d = ventana<ToplevelSeguro>("crearEmpleadoDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Crear empleado");
    // Every code of the catalogue, its defaults ticked.
    EXPECT_EQ(d->findChildren<QCheckBox*>().size(), static_cast<qsizetype>(PERMISOS.size()));
    EXPECT_EQ(marcados(d), permisos_predeterminados());
    EXPECT_EQ(casilla(d, "historial")->text(), "Consultar historial de estadías");

    escribir(d, "nombreLineEdit", "Lucía Pérez");
    escribir(d, "usuarioLineEdit", "lucia");
    escribir(d, "claveLineEdit", "clave-de-lucia");
    escribir(d, "repetirLineEdit", "clave-de-lucia");
    // Two defaults are unticked and one extra is ticked, so the saved set differs from the
    // defaults in both directions.
    casilla(d, "mapa")->setChecked(false);
    casilla(d, "huespedes")->setChecked(false);
    casilla(d, "historial")->setChecked(true);
    pulsar(d, "accionButton");
    // Saying so: a created employee is never a silent save.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Usuarios",
                                      "Se creó el empleado Lucía Pérez. Ya puede iniciar sesión "
                                      "como \"lucia\" con la contraseña temporal."}}));
    EXPECT_EQ(ventana("crearEmpleadoDialogo"), nullptr);
    // The dialog closes on success and the table is rebuilt, so it is looked up again.
    tabla = v.area()->findChild<QTreeWidget*>("usuariosTree");
    EXPECT_EQ(filas(tabla), (QStringList{"duenio | Dueña Marta | ADMIN | Habilitado",
                                         "lucia | Lucía Pérez | EMPLEADO | Habilitado"}));

    // Logging in with the chosen password shows the account was stored with it.
    const auto lucia = autenticar("lucia", "clave-de-lucia");
    ASSERT_TRUE(lucia);
    std::set<std::string> esperado = permisos_predeterminados();
    esperado.erase("mapa");
    esperado.erase("huespedes");
    esperado.insert("historial");
    EXPECT_EQ(permisos_usuario(lucia), esperado);

    Quendal ve(*lucia);
    // Only pages her permissions allow get a sidebar button, listed in this order.
    EXPECT_EQ(menu(ve), (QStringList{"reservasButton", "calendarioButton", "disponibilidadButton",
                                     "fueraServicioButton", "historialButton", "cajaButton",
                                     "turnosButton"}));
    EXPECT_EQ(ve.titulo(), "Reservas"); // no map: the next page in order
    EXPECT_EQ(ve.findChild<QPushButton*>("backupButton"), nullptr);

    // A refused action names the permission's label.
    struct Caso {
        // Member-function pointer, so each refused page is opened by the same loop body.
        void (Quendal::*abrir)();
        const char* etiqueta;
    };
    const Caso casos[] = {{&Quendal::mostrar_mapa, "Ver el mapa del hotel"},
                          {&Quendal::mostrar_huespedes, "Ver datos de huéspedes"},
                          {&Quendal::mostrar_compras, "Consultar compras y gastos"}};
    for (const Caso& c : casos) {
        dialogos_.olvidar();
        (ve.*c.abrir)();
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{
                      {"advertencia", "Acceso restringido",
                       std::string("El administrador no habilitó este permiso: ") + c.etiqueta}}));
        // A refused page leaves the current page in place.
        EXPECT_EQ(ve.titulo(), "Reservas");
    }
    // Unlike the pages above, the users page refuses by throwing ErrorPermiso rather than showing
    // a warning.
    EXPECT_THROW(ve.mostrar_usuarios(), ErrorPermiso);
}

TEST_F(PaginaUsuarios, crear_empleado_muestra_cada_rechazo_y_el_dialogo_sigue_abierto) {
    // An existing "ana" makes the duplicate case possible.
    pruebas::crear_empleado(duenio_, "ana");
    Quendal v(duenio_);
    abrir(v);
    pulsar(v.area(), "crearEmpleadoButton");
    auto* d = ventana<ToplevelSeguro>("crearEmpleadoDialogo");
    ASSERT_NE(d, nullptr);
    struct Caso {
        const char *nombre, *usuario, *clave, *repetir, *mensaje;
    };
    const Caso casos[] = {
        {"Ana Dos", "ana2", "clave-larga-1", "clave-larga-2", "Las contraseñas no coinciden."},
        {"Ana Dos", "ANA", "clave-larga-1", "clave-larga-1",
         "Ya existe un usuario con ese nombre de inicio de sesión (sin distinguir mayúsculas)."},
        {"Ana Dos", "ana2", "corta", "corta", "La contraseña debe tener al menos 10 caracteres."},
        {"", "ana2", "clave-larga-1", "clave-larga-1", "Complete el nombre."},
        {"Ana Dos", "a b", "clave-larga-1", "clave-larga-1",
         "El usuario requiere al menos 3 caracteres: letras, números, . _ o -"},
    };
    for (const Caso& c : casos) {
        // Messages are forgotten each round, so each case shows exactly its own error.
        dialogos_.olvidar();
        escribir(d, "nombreLineEdit", c.nombre);
        escribir(d, "usuarioLineEdit", c.usuario);
        escribir(d, "claveLineEdit", c.clave);
        escribir(d, "repetirLineEdit", c.repetir);
        pulsar(d, "accionButton");
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{{"error", "Validación", c.mensaje}}));
        EXPECT_NE(ventana("crearEmpleadoDialogo"), nullptr) << c.mensaje;
    }
    // No case created a user: only the owner and ana exist.
    EXPECT_EQ(listar_usuarios(duenio_).size(), 2u);
}

TEST_F(PaginaUsuarios, la_clave_restablecida_sirve_al_proximo_ingreso_y_la_vieja_no) {
    pruebas::crear_empleado(duenio_, "ana");
    Quendal v(duenio_);
    QTreeWidget* tabla = abrir(v);
    // With nothing selected, a warning is shown and no dialog opens.
    pulsar(v.area(), "restablecerButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Usuarios", "Seleccione un empleado."}}));
    EXPECT_EQ(ventana("restablecerClaveDialogo"), nullptr);

    // The owner's own row: the dialog opens and the service refuses.
    ASSERT_TRUE(elegir(tabla, "duenio"));
    pulsar(v.area(), "restablecerButton");
    auto* d = ventana<ToplevelSeguro>("restablecerClaveDialogo");
    ASSERT_NE(d, nullptr);
    dialogos_.olvidar();
    escribir(d, "nuevaLineEdit", "otra-clave-larga");
    escribir(d, "repetirLineEdit", "otra-clave-larga");
    pulsar(d, "accionButton");
    // The dialog accepts input for the owner's row, and the service then refuses it with this
    // message.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Cada administrador cambia su propia contraseña."}}));
    // Destroyed and events processed, so the next lookup finds the new dialog and not this one.
    d->destroy();
    procesar_eventos();

    ASSERT_TRUE(elegir(tabla, "ana"));
    pulsar(v.area(), "restablecerButton");
    d = ventana<ToplevelSeguro>("restablecerClaveDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Restablecer clave de empleado");
    // Forgotten once, before the loop, so both refusals accumulate in order.
    dialogos_.olvidar();
    const std::pair<const char*, const char*> rechazadas[] = {
        {"nueva-clave-ana", "nueva-clave-otra"}, {"corta", "corta"}};
    for (const auto& [nueva, repetir] : rechazadas) {
        escribir(d, "nuevaLineEdit", nueva);
        escribir(d, "repetirLineEdit", repetir);
        pulsar(d, "accionButton");
    }
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Las contraseñas no coinciden."},
                  {"error", "Validación", "La contraseña debe tener al menos 10 caracteres."}}));
    EXPECT_NE(ventana("restablecerClaveDialogo"), nullptr);
    escribir(d, "nuevaLineEdit", "nueva-clave-ana");
    escribir(d, "repetirLineEdit", "nueva-clave-ana");
    pulsar(d, "accionButton");
    // The successful save adds no message: the count stays at the two refusals.
    EXPECT_EQ(dialogos_.mostrados().size(), 2u);
    EXPECT_EQ(ventana("restablecerClaveDialogo"), nullptr);

    EXPECT_TRUE(autenticar("ana", "nueva-clave-ana").has_value());
    // The old test password no longer works after the reset.
    EXPECT_FALSE(autenticar("ana", pruebas::CLAVE_PRUEBA).has_value());
}

TEST_F(PaginaUsuarios, habilitar_y_deshabilitar_respetan_la_propia_sesion_y_el_ultimo_admin) {
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(duenio_);
    QTreeWidget* tabla = abrir(v);

    // Nothing selected: nothing happens.
    pulsar(v.area(), "habilitarButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());

    // The owner's own account: refused before any question.
    ASSERT_TRUE(elegir(tabla, "duenio"));
    pulsar(v.area(), "habilitarButton");
    // The refusal is a warning shown before any confirmation question.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"advertencia", "Cuenta", "No podés deshabilitar tu propia sesión."}}));
    // ...and the last active administrator is refused by the service too.
    try {
        actualizar_usuario(duenio_.id, duenio_, false);
        ADD_FAILURE() << "se deshabilitó al último administrador";
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), "No se puede deshabilitar al último administrador.");
    }
    // The owner can still log in after the refused attempt.
    EXPECT_TRUE(autenticar("duenio", pruebas::CLAVE_PRUEBA).has_value());

    // An employee: "no" keeps the account, "sí" disables it, and again enables it.
    struct Paso {
        Respuesta respuesta;
        const char* estado;
        bool entra;
    };
    // The steps run in order and each expected state depends on the one before: no leaves her
    // enabled, yes disables her, and yes again re-enables her.
    const Paso pasos[] = {{Respuesta::no, "Habilitado", true},
                          {Respuesta::si, "Deshabilitado", false},
                          {Respuesta::si, "Habilitado", true}};
    for (const Paso& p : pasos) {
        dialogos_.olvidar();
        // The table is fetched again before and after each click, so the checks read the table as
        // it stands after the last action.
        tabla = v.area()->findChild<QTreeWidget*>("usuariosTree");
        ASSERT_TRUE(elegir(tabla, "ana"));
        dialogos_.responder(p.respuesta);
        pulsar(v.area(), "habilitarButton");
        ASSERT_EQ(dialogos_.mostrados().size(), 1u);
        EXPECT_EQ(dialogos_.mostrados()[0],
                  (Mostrado{"si_no", "Confirmación", "¿Cambiar el estado de acceso del usuario?"}));
        // The confirmation's default answer is no.
        EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
        tabla = v.area()->findChild<QTreeWidget*>("usuariosTree");
        EXPECT_TRUE(
            filas(tabla).contains("ana | Empleado ana | EMPLEADO | " + QString::fromUtf8(p.estado)))
            << filas(tabla).join("\n").toStdString();
        // Whether login succeeds follows the state shown in the table.
        EXPECT_EQ(autenticar("ana", pruebas::CLAVE_PRUEBA).has_value(), p.entra);
    }
    // Toggling access leaves her permissions untouched.
    EXPECT_EQ(permisos_usuario(ana), permisos_predeterminados());
}

TEST_F(PaginaUsuarios, el_editor_de_permisos_parte_de_los_efectivos_y_guarda_lo_marcado) {
    // ana gets an explicit set of permissions; beto is created with the defaults and then
    // disabled.
    pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"turnos", "caja_ver"});
    const Usuario beto = pruebas::crear_empleado(duenio_, "beto");
    actualizar_usuario(beto.id, duenio_, false);
    Quendal v(duenio_);
    QTreeWidget* tabla = abrir(v);

    // Pressed first with nothing selected, then on the owner's row: two warnings and no dialog.
    pulsar(v.area(), "permisosButton");
    ASSERT_TRUE(elegir(tabla, "duenio"));
    pulsar(v.area(), "permisosButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Usuarios", "Seleccioná un empleado."},
                                     {"advertencia", "Permisos",
                                      "Los permisos de los administradores son completos."}}));
    EXPECT_EQ(ventana("permisosDialogo"), nullptr);

    ASSERT_TRUE(elegir(tabla, "ana"));
    pulsar(v.area(), "permisosButton");
    auto* d = ventana<ToplevelSeguro>("permisosDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Permisos de Empleado ana");
    // The editor starts from ana's stored permissions, not from the defaults.
    EXPECT_EQ(marcados(d), (std::set<std::string>{"caja_ver", "turnos"}));
    casilla(d, "turnos")->setChecked(false);
    casilla(d, "backup")->setChecked(true);
    casilla(d, "caja_historico")->setChecked(true);
    pulsar(d, "accionButton");
    EXPECT_EQ(ventana("permisosDialogo"), nullptr);
    const auto ana = autenticar("ana", pruebas::CLAVE_PRUEBA);
    // The saved set is exactly what was ticked.
    EXPECT_EQ(permisos_usuario(ana),
              (std::set<std::string>{"backup", "caja_historico", "caja_ver"}));

    // A disabled employee starts with nothing ticked; the save stores what is ticked then.
    tabla = v.area()->findChild<QTreeWidget*>("usuariosTree");
    ASSERT_TRUE(elegir(tabla, "beto"));
    // Enter on the row opens the same editor.
    emit tabla->itemActivated(tabla->currentItem(), 0);
    procesar_eventos();
    d = ventana<ToplevelSeguro>("permisosDialogo");
    ASSERT_NE(d, nullptr);
    // The disabled employee's editor opens with no box ticked, although beto was created with the
    // defaults.
    EXPECT_TRUE(marcados(d).empty());
    casilla(d, "mapa")->setChecked(true);
    pulsar(d, "accionButton");
    // beto is enabled again before the read, and the result is the set saved while he was
    // disabled.
    actualizar_usuario(beto.id, duenio_, true);
    EXPECT_EQ(permisos_usuario(beto), std::set<std::string>{"mapa"});
}

TEST_F(PaginaUsuarios, un_administrador_deshabilitado_ve_la_tabla_vacia_y_el_motivo) {
    const auto id = crear_usuario("socia", "Socia Inés", pruebas::CLAVE_PRUEBA, ROL_ADMIN, duenio_);
    // The Usuario value is built by hand from the new id with the admin role.
    const Usuario socia{id, "socia", "Socia Inés", ROL_ADMIN};
    Quendal v(socia);
    // Disabled after the window is built, so the check happens when the page opens, not at login.
    actualizar_usuario(id, duenio_, false);
    abrir(v);
    auto* tabla = v.area()->findChild<QTreeWidget*>("usuariosTree");
    ASSERT_NE(tabla, nullptr);
    // For a disabled administrator the page shows no rows and no permissions button, only the
    // error.
    EXPECT_EQ(tabla->topLevelItemCount(), 0);
    EXPECT_EQ(v.area()->findChild<QPushButton*>("permisosButton"), nullptr);
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Usuarios", "Esta función es exclusiva de un administrador activo."}}));
}

} // namespace

// The administrator's users page: accounts, employees' passwords and
// permissions, and the create-employee dialog.
#include "administracion_ui/administracion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "database/conexion.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_operaciones.h"
#include "seguridad/catalogo_permisos.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"
#include "utils/errores.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <exception>
#include <functional>

namespace quendal {

namespace {

// Builds the QString from pointer and explicit length, so a string_view that is not
// null-terminated still converts whole, read as UTF-8.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The permission dialogs are wider than the account forms: the four groups
// sit in two columns, so that every label reads whole on a 1366x768 screen.
constexpr int ANCHO_PERMISOS = 960;

// Reads the whole account list again with the administrator's rights and returns the account whose
// id matches, or nullopt when none does, for example an account gone since the table was drawn.
// Callers act on this current state, not on the row's text. An exception from listar_usuarios
// passes through to the caller.
std::optional<CuentaUsuario> cuenta_actual(const Usuario& admin, std::int64_t id) {
    for (const CuentaUsuario& c : listar_usuarios(admin))
        if (c.id == id)
            return c;
    return std::nullopt;
}

// Returns the codes of the checked boxes only. With nothing checked the set is empty, and that
// empty set is what gets saved.
std::set<std::string> marcados(const std::map<std::string, QCheckBox*>& casillas) {
    std::set<std::string> codigos;
    for (const auto& [codigo, casilla] : casillas)
        if (casilla->isChecked())
            codigos.insert(codigo);
    return codigos;
}

// A page button of fixed size that reports any failure in the "Error" box.
BotonLegible* boton_pagina(QWidget* padre, QWidget* ventana, const QString& texto, int ancho,
                           int alto, const char* nombre, std::function<void()> accion,
                           const QString& color = COLOR_BOTON) {
    // In the "compacto" mode medir_boton clamps the asked height to 32–40 before the lines are
    // counted. So the 42 asked for the permissions button gives 40 unless its text needs more
    // lines.
    auto* b = new BotonLegible(
        padre, "compacto",
        OpcionesBoton(texto).ancho(ancho).alto(alto).fuente(13, true).colores(color, color));
    b->setObjectName(nombre);
    b->setMinimumWidth(ancho);
    // The button is the connection's context, so the slot goes away with the button. Only
    // std::exception is caught, and the box opens over the main window, not over the button's
    // parent.
    QObject::connect(b, &QPushButton::clicked, b, [ventana, accion = std::move(accion)] {
        try {
            accion();
        } catch (const std::exception& e) {
            dialogos().error(ventana, QStringLiteral("Error"), mensaje_error(e));
        }
    });
    return b;
}

} // namespace

// Adds a heading and one framed panel per permission group to the container's column, placed in
// two columns. It returns each permission code mapped to its checkbox. The boxes belong to their
// panels, so the map's pointers live as long as the dialog.
std::map<std::string, QCheckBox*>
AdministracionUI::_editor_permisos(QWidget* contenedor,
                                   const std::optional<std::set<std::string>>& actuales) {
    // nullopt marks a new employee, who starts from the default permissions. A given set, even an
    // empty one, is used as it stands, and an empty one leaves every box unchecked.
    const std::set<std::string> inicio = actuales ? *actuales : permisos_predeterminados();
    auto* encabezado =
        new QLabel(QStringLiteral("Permisos del empleado (marcá lo que podrá hacer)"), contenedor);
    encabezado->setFont(fuente(17, true));
    encabezado->setWordWrap(true);
    columna(contenedor)->addSpacing(4);
    columna(contenedor)->addWidget(encabezado);

    auto* grupos = new QWidget(contenedor);
    grupos->setObjectName("gruposPermisos");
    auto* fila = new QHBoxLayout(grupos);
    fila->setContentsMargins(0, 2, 0, 0);
    fila->setSpacing(10);
    // These layouts have no parent yet; addLayout below takes them into the row.
    QVBoxLayout* columnas[2] = {new QVBoxLayout, new QVBoxLayout};
    for (QVBoxLayout* c : columnas) {
        c->setSpacing(8);
        fila->addLayout(c, 1);
    }

    std::map<std::string, QCheckBox*> casillas;
    int n = 0;
    for (const GrupoPermisos& g : GRUPOS_PERMISOS) {
        auto* panel = new QFrame(grupos);
        panel->setObjectName("grupoPermisosFrame");
        panel->setStyleSheet(
            "QFrame#grupoPermisosFrame { background-color: #282828; border-radius: 8px; }");
        auto* lista = new QVBoxLayout(panel);
        lista->setContentsMargins(12, 6, 12, 8);
        lista->setSpacing(0);
        auto* titulo = new QLabel(q(g.titulo), panel);
        titulo->setFont(fuente(14, true));
        lista->addWidget(titulo);
        for (const Permiso& p : g.permisos) {
            auto* casilla = new QCheckBox(q(p.etiqueta), panel);
            casilla->setObjectName(q(p.codigo) + QStringLiteral("CheckBox"));
            casilla->setFont(fuente(12));
            casilla->setMinimumHeight(22);
            // A box starts checked only when its code is in the starting set; codes in the set
            // that no group lists are simply not shown.
            casilla->setChecked(inicio.contains(std::string(p.codigo)));
            lista->addWidget(casilla);
            // std::map::emplace keeps the first box for a code. If a code appeared in two groups,
            // the second box would show but would never be read when saving.
            casillas.emplace(std::string(p.codigo), casilla);
        }
        // Two groups per column: the first two on the left, the last two on the right.
        columnas[n++ / 2]->addWidget(panel);
    }
    // The trailing stretch keeps the panels at the top of the shorter column instead of spreading
    // them out.
    for (QVBoxLayout* c : columnas)
        c->addStretch(1);
    columna(contenedor)->addWidget(grupos);
    return casillas;
}

// Rebuilds the whole page from scratch: the gate, then the title, the emptied area and the fresh
// widgets. Every successful change calls it again, so the table always reflects the database after
// a save.
void AdministracionUI::mostrar_usuarios() {
    v_._requerir_admin();
    v_.set_titulo(QStringLiteral("Usuarios y accesos"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    v_._finance_texto(area,
                      QStringLiteral("Los administradores tienen acceso completo. Podés asignar "
                                     "permisos distintos a cada empleado; por defecto sólo opera "
                                     "su turno y no puede consultar cierres anteriores."),
                      14);
    columna(area)->addWidget(boton_pagina(area, v_.ventana(), QStringLiteral("+ Crear empleado"),
                                          195, 39, "crearEmpleadoButton",
                                          [this] { _dialog_crear_empleado(); }),
                             0, Qt::AlignLeft);

    ArbolHotel* arbol =
        v_.crear_tree(area, {"usuario", "nombre", "rol", "estado"},
                      {{"usuario", QStringLiteral("Usuario")},
                       {"nombre", QStringLiteral("Nombre")},
                       {"rol", QStringLiteral("Perfil")},
                       {"estado", QStringLiteral("Acceso")}},
                      {{"usuario", 200}, {"nombre", 245}, {"rol", 150}, {"estado", 125}}, 12);
    arbol->setObjectName("usuariosTree");
    // Disabled accounts get this tag below, which greys their rows out.
    arbol->configurar_tag("deshabilitado", "#2b2b2b", "#9a9a9a");
    std::vector<CuentaUsuario> cuentas;
    try {
        cuentas = listar_usuarios(v_.usuario);
    } catch (const ErrorPermiso& e) {
        // An administrator disabled meanwhile: the page stops after its empty table.
        dialogos().error(v_.ventana(), QStringLiteral("Usuarios"), mensaje_error(e));
        columna(area)->addStretch(1);
        return;
    }
    for (const CuentaUsuario& c : cuentas) {
        auto* fila_cuenta =
            arbol->insertar(QString::number(c.id), {q(c.usuario), q(c.nombre), q(c.rol),
                                                    c.activo ? QStringLiteral("Habilitado")
                                                             : QStringLiteral("Deshabilitado")});
        if (!c.activo)
            arbol->etiquetar(fila_cuenta, "deshabilitado");
    }

    // The tree is destroyed whenever the area is cleared. The QPointer makes `seleccion` return
    // nullopt instead of touching a deleted tree, and it also returns nullopt when no row is
    // selected.
    QPointer<ArbolHotel> tabla(arbol);
    const auto seleccion = [tabla]() -> std::optional<std::int64_t> {
        const auto sel = tabla ? tabla->seleccion() : std::nullopt;
        if (!sel)
            return std::nullopt;
        // A non-numeric id converts to 0, which cuenta_actual then simply fails to find.
        return sel->toLongLong();
    };

    auto* botones_w = new QWidget(area);
    auto* botones = new QHBoxLayout(botones_w);
    botones->setContentsMargins(0, 8, 0, 0);
    botones->setSpacing(10);
    botones->addWidget(boton_pagina(
        botones_w, v_.ventana(), QStringLiteral("Habilitar / deshabilitar usuario seleccionado"),
        335, 38, "habilitarButton", [this, seleccion] {
            // With no selection, or an account no longer listed, the click does nothing and shows
            // no message.
            const auto id = seleccion();
            if (!id)
                return;
            const auto cuenta = cuenta_actual(v_.usuario, *id);
            if (!cuenta)
                return;
            // Compared against the fresh account, so an administrator cannot lock out the session
            // they are using.
            if (cuenta->id == v_.usuario.id) {
                dialogos().advertencia(v_.ventana(), QStringLiteral("Cuenta"),
                                       QStringLiteral("No podés deshabilitar tu propia sesión."));
                return;
            }
            // The default answer is "no", so pressing Enter leaves the account unchanged.
            if (!dialogos().preguntar_si_no(
                    v_.ventana(), QStringLiteral("Confirmación"),
                    QStringLiteral("¿Cambiar el estado de acceso del usuario?"), Respuesta::no))
                return;
            try {
                // The new state is the opposite of the freshly read one, not of the table's text.
                // For example, an account shown as enabled but disabled meanwhile gets enabled.
                actualizar_usuario(cuenta->id, v_.usuario, !cuenta->activo);
            } catch (const std::exception& e) {
                dialogos().error(v_.ventana(), QStringLiteral("Usuario"), mensaje_error(e));
                // On failure the page is left as it is; only a success rebuilds it.
                return;
            }
            mostrar_usuarios();
        }));
    botones->addWidget(
        boton_pagina(botones_w, v_.ventana(), QStringLiteral("Restablecer contraseña de empleado"),
                     285, 38, "restablecerButton", [this, seleccion] {
                         const auto id = seleccion();
                         if (!id) {
                             dialogos().advertencia(v_.ventana(), QStringLiteral("Usuarios"),
                                                    QStringLiteral("Seleccione un empleado."));
                             return;
                         }
                         // The role is not checked here, so any selected account reaches the
                         // dialog.
                         dialogo_restablecer_clave(*id);
                     }));
    botones->addWidget(boton_pagina(
        botones_w, v_.ventana(), QStringLiteral("EDITAR PERMISOS DEL EMPLEADO"), 285, 42,
        "permisosButton",
        [this, seleccion] {
            const auto id = seleccion();
            if (!id) {
                dialogos().advertencia(v_.ventana(), QStringLiteral("Usuarios"),
                                       QStringLiteral("Seleccioná un empleado."));
                return;
            }
            dialogo_permisos(*id);
        },
        QStringLiteral("#286b64")));
    botones->addStretch(1);
    columna(area)->addWidget(botones_w);
    columna(area)->addStretch(1);

    // Enter or a double click on an employee's row opens their permissions.
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, [this](QTreeWidgetItem* item, int) {
        try {
            // The item's id is converted the same way as in `seleccion`.
            dialogo_permisos(ArbolHotel::iid(item).toLongLong());
        } catch (const std::exception& e) {
            dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    });
}

// Opens a modal dialog with the new password and its repetition; saving runs through
// _finance_guardar with the dialog window.
void AdministracionUI::dialogo_restablecer_clave(std::int64_t usuario_id) {
    const DialogoModal d =
        v_._finance_dialog(QStringLiteral("Restablecer clave de empleado"), 385, 560);
    d.win->setObjectName("restablecerClaveDialogo");
    QLineEdit* nueva =
        entrada(d.cuerpo, QStringLiteral("Nueva contraseña (mínimo 10 caracteres)"), {}, true);
    nueva->setObjectName("nuevaLineEdit");
    QLineEdit* repetir = entrada(d.cuerpo, QStringLiteral("Repetir contraseña"), {}, true);
    repetir->setObjectName("repetirLineEdit");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    v_._finance_button(
        d.pie, QStringLiteral("Restablecer clave"), [this, win, usuario_id, nueva, repetir] {
            v_._finance_guardar(win, [this, usuario_id, nueva, repetir] {
                // The two entries are compared exactly, spaces included. The ten-character minimum
                // named in the label is not checked in this dialog.
                if (nueva->text() != repetir->text())
                    throw ErrorValidacion("Las contraseñas no coinciden.");
                // toStdString hands the password over as UTF-8.
                restablecer_clave(usuario_id, v_.usuario, nueva->text().toStdString());
            });
        });
    nueva->setFocus();
}

void AdministracionUI::dialogo_permisos(std::int64_t usuario_id) {
    const auto cuenta = cuenta_actual(v_.usuario, usuario_id);
    // A missing account and an administrator get the same message; only ROL_EMPLEADO accounts go
    // on to the editor.
    if (!cuenta || cuenta->rol != ROL_EMPLEADO) {
        dialogos().advertencia(
            v_.ventana(), QStringLiteral("Permisos"),
            QStringLiteral("Los permisos de los administradores son completos."));
        return;
    }
    // Builds the employee's Usuario from the fresh account so that permisos_usuario reads their
    // current permissions, which then pre-check the boxes.
    const Usuario empleado{cuenta->id, cuenta->usuario, cuenta->nombre, cuenta->rol};
    const DialogoModal d =
        v_._finance_dialog(QStringLiteral("Permisos de ") + q(cuenta->nombre), 730, ANCHO_PERMISOS);
    d.win->setObjectName("permisosDialogo");
    const auto casillas = _editor_permisos(d.cuerpo, permisos_usuario(empleado));
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    v_._finance_button(d.pie, QStringLiteral("Guardar permisos"),
                       [this, win, usuario_id, casillas] {
                           v_._finance_guardar(
                               win,
                               [this, usuario_id, casillas] {
                                   // The whole checked set replaces what is saved for the
                                   // employee. The page is rebuilt only after a successful save.
                                   guardar_permisos(usuario_id, v_.usuario, marcados(casillas));
                               },
                               [this] { mostrar_usuarios(); });
                       });
}

void AdministracionUI::_dialog_crear_empleado() {
    v_._requerir_admin();
    const DialogoModal d =
        v_._finance_dialog(QStringLiteral("Crear empleado"), 760, ANCHO_PERMISOS);
    d.win->setObjectName("crearEmpleadoDialogo");
    // Two entries per row, so that the editor below shows as much as it can.
    const auto par = [&d] {
        auto* fila = new QWidget(d.cuerpo);
        auto* l = new QHBoxLayout(fila);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(16);
        QWidget* lados[2] = {new QWidget(fila), new QWidget(fila)};
        for (QWidget* lado : lados) {
            columna(lado)->setContentsMargins(0, 0, 0, 0);
            l->addWidget(lado, 1);
        }
        columna(d.cuerpo)->addWidget(fila);
        return std::pair{lados[0], lados[1]};
    };
    const auto [izquierda1, derecha1] = par();
    QLineEdit* nombre = entrada(izquierda1, QStringLiteral("Nombre completo"));
    nombre->setObjectName("nombreLineEdit");
    QLineEdit* usuario = entrada(derecha1, QStringLiteral("Usuario de inicio de sesión"));
    usuario->setObjectName("usuarioLineEdit");
    const auto [izquierda2, derecha2] = par();
    QLineEdit* clave =
        entrada(izquierda2, QStringLiteral("Contraseña temporal (mínimo 10 caracteres)"), {}, true);
    clave->setObjectName("claveLineEdit");
    QLineEdit* repetir = entrada(derecha2, QStringLiteral("Repetir contraseña"), {}, true);
    repetir->setObjectName("repetirLineEdit");
    // No starting set is passed, so the editor opens with the default permissions.
    const auto casillas = _editor_permisos(d.cuerpo);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    v_._finance_button(
        d.pie, QStringLiteral("Crear empleado"),
        [this, win, nombre, usuario, clave, repetir, casillas] {
            v_._finance_guardar(
                win,
                [this, nombre, usuario, clave, repetir, casillas] {
                    // The mismatch is caught before anything is written.
                    if (clave->text() != repetir->text())
                        throw ErrorValidacion("Las contraseñas no coinciden.");
                    std::int64_t id = 0;
                    try {
                        // The login name is sent as typed; the entries are trimmed only for the
                        // confirmation message.
                        id = crear_usuario(usuario->text().toStdString(),
                                           nombre->text().toStdString(),
                                           clave->text().toStdString(), ROL_EMPLEADO, v_.usuario);
                    } catch (const ErrorIntegridad&) {
                        throw ErrorValidacion("Ya existe un usuario con ese nombre de inicio "
                                              "de sesión (sin distinguir mayúsculas).");
                    }
                    // The permissions are saved only after crear_usuario returned the new id;
                    // before that, `id` stays 0 and is never used.
                    guardar_permisos(id, v_.usuario, marcados(casillas));
                },
                [this, nombre_t = nombre->text().trimmed(), usuario_t = usuario->text().trimmed()] {
                    // The page is rebuilt first, so the new account is listed when the message
                    // appears.
                    mostrar_usuarios();
                    dialogos().informacion(
                        v_.ventana(), QStringLiteral("Usuarios"),
                        QStringLiteral("Se creó el empleado %1. Ya puede iniciar sesión como "
                                       "\"%2\" con la contraseña temporal.")
                            .arg(nombre_t, usuario_t));
                });
        });
    nombre->setFocus();
}

} // namespace quendal

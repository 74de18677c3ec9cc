/*
 * Shared services of the main window, built over the ventana() and area() that the derived window
 * supplies. The gates read the user's permissions on each call. _autorizar and _turno_disponible
 * turn a refusal into a warning box over ventana() and false, while _requerir_admin and
 * _validar_mi_turno throw ErrorPermiso. The single-instance registry maps a key to a QPointer of
 * its window, so a window that has been deleted reads as absent. The dialog building blocks
 * forward to free functions and use the main window as parent when none is given.
 */
#include "ventana/servicios_ventana.h"

#include "operaciones/operaciones.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campo_digitos.h"
#include "seguridad/guardias.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <optional>

namespace quendal {

namespace {

// The length is passed explicitly, so the view needs no terminating NUL.
QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// `usuario` is a const copy and `es_admin` is fixed from its role at construction; changes to the
// role made later are not seen here.
ServiciosVentana::ServiciosVentana(const Usuario& u) : usuario(u), es_admin(u.rol == ROL_ADMIN) {}

ServiciosVentana::~ServiciosVentana() = default;

// --- Gates ---

bool ServiciosVentana::_puede(std::string_view permiso) const {
    return tiene_permiso(usuario, permiso);
}

bool ServiciosVentana::_autorizar(std::string_view permiso) {
    if (_puede(permiso))
        return true;
    // A permission missing from PERMISOS shows its raw name instead of a label.
    const Permiso* p = PERMISOS.buscar(permiso);
    dialogos().advertencia(ventana(), QStringLiteral("Acceso restringido"),
                           QStringLiteral("El administrador no habilitó este permiso: ") +
                               q(p ? p->etiqueta : permiso));
    return false;
}

void ServiciosVentana::_requerir_admin() const {
    if (!es_admin)
        throw ErrorPermiso("Acceso reservado al dueño/administrador.");
}

void ServiciosVentana::_validar_mi_turno() const {
    // Administrators skip the shift check entirely.
    if (es_admin)
        return;
    // The active shift is read afresh through a new Operaciones on every call.
    exigir_turno_propio(std::optional<Usuario>(usuario), Operaciones().turno_activo());
}

bool ServiciosVentana::_turno_disponible() {
    try {
        _validar_mi_turno();
        return true;
    } catch (const ErrorPermiso& e) {
        dialogos().advertencia(ventana(), QStringLiteral("Turno necesario"), mensaje_error(e));
        return false;
    }
}

// --- Single-instance registry ---

bool ServiciosVentana::_mostrar_ventana_ya_abierta(const QString& clave, const QString& mensaje) {
    // value() gives a null pointer for an unknown key, and sigue_abierta then reports it as not
    // open.
    const QPointer<ToplevelSeguro> win = ventanas_unicas_.value(clave);
    if (!sigue_abierta(win))
        return false;
    dialogos().informacion(ventana(), QStringLiteral("Ventana abierta"), mensaje);
    win->raise();
    win->activateWindow();
    win->setFocus();
    return true;
}

std::function<void()> ServiciosVentana::_registrar_ventana_unica(const QString& clave,
                                                                 ToplevelSeguro* win) {
    // Replaces any earlier entry under the same key.
    ventanas_unicas_[clave] = win;
    QPointer<ToplevelSeguro> guardada = win;
    // The closure captures this, so it must not run after this object is gone.
    std::function<void()> cerrar = [this, clave, guardada] {
        // Removes the entry only while it still names this window, so closing an older window
        // leaves a newer one registered.
        if (ventanas_unicas_.value(clave) == guardada)
            ventanas_unicas_.remove(clave);
        // The check lets the close run twice, from the close request and after a save, without
        // touching a destroyed window.
        if (sigue_abierta(guardada))
            guardada->destroy();
    };
    win->al_pedir_cierre(cerrar);
    return cerrar;
}

// --- Dialog building blocks ---

ArbolHotel* ServiciosVentana::crear_tree(QWidget* parent, const QStringList& columnas,
                                         const QHash<QString, QString>& encabezados,
                                         const QHash<QString, int>& anchos, int altura) {
    return quendal::crear_tree(parent, columnas, encabezados, anchos, altura);
}

CampoDigitos* ServiciosVentana::_variable_numerica(QWidget* parent, const QString& valor_inicial) {
    return new CampoDigitos(parent, valor_inicial);
}

DialogoModal ServiciosVentana::_finance_dialog(const QString& titulo, int alto, int ancho,
                                               QWidget* padre) {
    // The main window is the parent when padre is null.
    return dialogo_modal(padre ? padre : ventana(), titulo, alto, ancho);
}

bool ServiciosVentana::_finance_guardar(ToplevelSeguro* win, const std::function<void()>& accion,
                                        const std::function<void()>& volver) {
    return guardar_dialogo(win, accion, volver);
}

BotonLegible* ServiciosVentana::_finance_button(QWidget* footer, const QString& text,
                                                std::function<void()> callback) {
    return boton_pie(footer, text, std::move(callback));
}

QLabel* ServiciosVentana::_finance_texto(QWidget* parent, const QString& texto, int size) {
    return texto_pagina(parent, texto, size);
}

ArbolHotel* ServiciosVentana::_finance_tree(const QStringList& columnas,
                                            const QHash<QString, QString>& headers,
                                            const QHash<QString, int>& widths) {
    return crear_tree(area(), columnas, headers, widths, 16);
}

} // namespace quendal

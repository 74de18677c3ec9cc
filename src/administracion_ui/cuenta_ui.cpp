// The user's own account and the database copy, from the sidebar's foot.
#include "administracion_ui/administracion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "database/database.h"
#include "piezas_ui/campos_operaciones.h"
#include "seguridad/usuarios.h"
#include "utils/errores.h"
#include "utils/texto.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QLineEdit>

#include <exception>

namespace quendal {

// Makes a database copy on request and reports its path, or the exception's message if
// backup_database throws; both dialogs are shown without a parent window.
void AdministracionUI::_crear_backup_admin() {
    try {
        const std::filesystem::path copia = backup_database();
        dialogos().informacion(nullptr, QStringLiteral("Backup creado"),
                               QStringLiteral("Copia creada correctamente:\n") +
                                   QString::fromStdString(ruta_utf8(copia)));
    } catch (const std::exception& e) {
        dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
    }
}

void AdministracionUI::_dialog_cambiar_clave() {
    // Modal dialog for changing the signed-in user's password; its save button runs the checks and
    // the change through _finance_guardar.
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Cambiar mi contraseña"), 400, 560);
    d.win->setObjectName("cambiarClaveDialogo");
    QLineEdit* actual = entrada(d.cuerpo, QStringLiteral("Contraseña actual"), {}, true);
    actual->setObjectName("actualLineEdit");
    QLineEdit* nueva =
        entrada(d.cuerpo, QStringLiteral("Nueva contraseña (mínimo 10 caracteres)"), {}, true);
    nueva->setObjectName("nuevaLineEdit");
    QLineEdit* repetir = entrada(d.cuerpo, QStringLiteral("Repetir contraseña"), {}, true);
    repetir->setObjectName("repetirLineEdit");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    v_._finance_button(d.pie, QStringLiteral("Guardar contraseña"),
                       [this, win, actual, nueva, repetir] {
                           v_._finance_guardar(win, [this, actual, nueva, repetir] {
                               // The only check made on this page is that both new entries match;
                               // a mismatch is thrown as ErrorValidacion before cambiar_clave is
                               // called, so the current password is not sent at all.
                               if (nueva->text() != repetir->text())
                                   throw ErrorValidacion("Las nuevas contraseñas no coinciden.");
                               // cambiar_clave receives the current and new passwords for
                               // v_.usuario; its exceptions leave the block the same way as the
                               // mismatch above.
                               cambiar_clave(v_.usuario, actual->text().toStdString(),
                                             nueva->text().toStdString());
                           });
                       });
    // Focus starts on the current password so typing begins there.
    actual->setFocus();
}

} // namespace quendal

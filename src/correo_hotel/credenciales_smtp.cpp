/*
 * Reads, writes and deletes the relay password in the system credential store through QtKeychain
 * jobs, using the service SERVICIO_CREDENCIALES and the login as key. Each function first makes
 * sure an application object exists, then runs its job synchronously through ejecutar. Reading
 * reports any failure as no password, while writing and deleting raise ErrorCredenciales.
 */
#include "correo_hotel/credenciales_smtp.h"

#include "correo_hotel/aplicacion_qt.h"
#include "correo_hotel/instalacion_correo.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace quendal {

namespace {

// Runs a job to its end inside a local event loop.
void ejecutar(QKeychain::Job& trabajo, const std::string& usuario) {
    // The job lives on the caller's stack, so Qt must not delete it after it finishes.
    trabajo.setAutoDelete(false);
    trabajo.setInsecureFallback(false); // never a plain-text copy beside the program
    trabajo.setKey(QString::fromStdString(usuario));
    QEventLoop bucle;
    bool terminado = false;
    QObject::connect(&trabajo, &QKeychain::Job::finished, &bucle, [&] {
        terminado = true;
        bucle.quit();
    });
    trabajo.start();
    // finished may already have fired inside start(); the flag avoids entering a loop that nothing
    // would quit.
    if (!terminado)
        bucle.exec();
}

} // namespace

std::optional<std::string> leer_contrasena_smtp(const std::string& usuario) {
    asegurar_aplicacion_qt();
    QKeychain::ReadPasswordJob trabajo(QString::fromUtf8(SERVICIO_CREDENCIALES));
    ejecutar(trabajo, usuario);
    if (trabajo.error() != QKeychain::NoError)
        return std::nullopt;
    std::string contrasena = trabajo.textData().toStdString();
    // An empty stored password counts as absent, the same as a read error.
    if (contrasena.empty())
        return std::nullopt;
    return contrasena;
}

void guardar_contrasena_smtp(const std::string& usuario, const std::string& contrasena) {
    asegurar_aplicacion_qt();
    QKeychain::WritePasswordJob trabajo(QString::fromUtf8(SERVICIO_CREDENCIALES));
    trabajo.setTextData(QString::fromStdString(contrasena));
    ejecutar(trabajo, usuario);
    if (trabajo.error() != QKeychain::NoError)
        throw ErrorCredenciales("No se pudo guardar la contraseña SMTP: " +
                                trabajo.errorString().toStdString());
}

void borrar_contrasena_smtp(const std::string& usuario) {
    asegurar_aplicacion_qt();
    QKeychain::DeletePasswordJob trabajo(QString::fromUtf8(SERVICIO_CREDENCIALES));
    ejecutar(trabajo, usuario);
    // EntryNotFound is accepted, so deleting a missing entry succeeds.
    if (trabajo.error() != QKeychain::NoError && trabajo.error() != QKeychain::EntryNotFound)
        throw ErrorCredenciales("No se pudo borrar la contraseña SMTP: " +
                                trabajo.errorString().toStdString());
}

} // namespace quendal

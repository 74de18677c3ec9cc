#include "main/programa.h"

#include "arranque/arranque.h"
#include "inicio_sesion/ventana_inicio_sesion.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "panel_movil/servidor_panel.h"
#include "piezas_ui/aviso_copia.h"
#include "plataforma/terminacion.h"
#include "rutas/rutas.h"
#include "utils/texto.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QApplication>
#include <QSocketNotifier>

#include <iostream>

namespace quendal {

namespace {

// Shown with no owner window and written to the error stream: on a system
// without a console the box is all the user sees.
void detener_panel_al_salir() {
    try {
        detener_servidor();
    } catch (...) {
        // Stopping the panel at exit ignores every failure.
    }
}

int terminar_con_error(const QString& titulo, const QString& mensaje) {
    dialogos().error(nullptr, titulo, mensaje);
    std::cerr << mensaje.toStdString() << std::endl;
    return 1;
}

} // namespace

int ejecutar_quendal(QApplication& app, const std::filesystem::path& base) {
    try {
        preparar_programa(base);
    } catch (const ErrorCarpeta& e) {
        return terminar_con_error(QStringLiteral("Quendal - Error de carpeta"),
                                  QString::fromUtf8(e.what()));
    }
    aplicar_apariencia(app);
    try {
        preparar_tablas();
    } catch (const std::exception& e) {
        return terminar_con_error(
            QStringLiteral("Quendal - Error de base de datos"),
            QStringLiteral("No se pudo preparar la base de datos del hotel.\n\nArchivo: ") +
                QString::fromStdString(ruta_utf8(DB_PATH())) + QStringLiteral("\n\n") +
                mensaje_error(e));
    }
    // The first start of each day copies the database once the login window
    // is shown, on a worker thread; the program never ends before it does.
    CopiaEnSegundoPlano copia(MotivoCopia::diaria);
    for (;;) {
        const std::optional<Usuario> usuario = solicitar_usuario(&copia);
        if (!usuario) {
            copia.esperar();
            // A panel left running by a log-out ends with the program.
            detener_panel_al_salir();
            return 0;
        }
        Quendal ventana(*usuario);
        ventana.acompanar_copia(copia);
        ventana.mostrar_ventana();
        const int estado = QApplication::exec();
        if (ventana.sesion_cerrada())
            continue; // the next user logs in; the phone panel keeps running
        copia.esperar();
        ventana.destruir(); // also when the loop ended by a termination request
        return estado;
    }
}

void atender_pedido_de_terminar(QApplication& app) {
    const int aviso = plataforma::aviso_de_terminacion();
    if (aviso < 0)
        return;
    auto* notificador = new QSocketNotifier(aviso, QSocketNotifier::Read, &app);
    QObject::connect(notificador, &QSocketNotifier::activated, &app, [aviso] {
        plataforma::descartar_aviso(aviso);
        // Leaves every running event loop: the login window, a message box,
        // the main window's loop.
        QCoreApplication::exit(0);
    });
}

} // namespace quendal

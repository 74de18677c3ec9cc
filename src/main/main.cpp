// Quendal: the program's entry.
#include "main/programa.h"
#include "rutas/rutas.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QApplication>

#include <exception>
#include <iostream>

int main(int, char** argv) {
    // The program takes no command-line arguments: the toolkit sees none.
    int argc = 1;
    char* argumentos[] = {argv[0], nullptr};
    QApplication app(argc, argumentos);
    quendal::atender_pedido_de_terminar(app);
    try {
        return quendal::ejecutar_quendal(app, quendal::carpeta_programa());
    } catch (const std::exception& e) {
        // Without a console the box is all the user sees.
        const QString mensaje = quendal::mensaje_error(e);
        std::cerr << mensaje.toStdString() << std::endl;
        quendal::dialogos().error(nullptr, QStringLiteral("Quendal - Error"), mensaje);
        return 1;
    }
}

// Quendal: the program's entry.
#include "main/programa.h"
#include "rutas/rutas.h"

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
        std::cerr << e.what() << std::endl;
        return 1;
    }
}

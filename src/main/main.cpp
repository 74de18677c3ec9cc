// Quendal: the program's entry.
#include "arranque/arranque.h"
#include "rutas/rutas.h"

#include <cstdio>
#include <exception>
#include <iostream>

int main() {
    using namespace quendal;
    try {
        preparar_programa(carpeta_programa());
    } catch (const ErrorCarpeta& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    try {
        preparar_tablas();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cout << "Quendal: base de datos lista en " << DB_PATH().string() << std::endl;
    return 0;
}

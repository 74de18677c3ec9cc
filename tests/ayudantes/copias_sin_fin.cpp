// Makes automatic copies without end, one a day on a clock that starts
// `dias` days after 2024-01-01 and moves one day per copy, writing a row to
// the live database before each one. It writes "listo" on its output once
// the tables are ready. A test kills it at random moments.
//   copias_sin_fin <program folder> <dias>
#include "arranque/arranque.h"
#include "copias/copias.h"
#include "database/database.h"
#include "plataforma/plataforma.h"
#include "utils/fechas.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: copias_sin_fin <carpeta> <dias>" << std::endl;
        return 2;
    }
    using namespace std::chrono;
    static std::atomic<int> dia{std::stoi(argv[2])};
    quendal::fijar_reloj([] {
        return system_clock::time_point(sys_days{year{2024} / 1 / 1} + days{dia.load()} +
                                        hours{12});
    });
    quendal::preparar_programa(quendal::plataforma::argumento_como_ruta(argc, argv, 1));
    quendal::preparar_tablas();
    std::cout << "listo" << std::endl; // from here on it only writes rows and copies
    for (;;) {
        quendal::bloque([](quendal::ClosingConnection& con) {
            con.insertar("INSERT INTO huespedes (nombre, apellido, observaciones) "
                         "VALUES ('Ana', 'Gómez', hex(randomblob(2000)))");
        });
        const auto r = quendal::copia_automatica(quendal::MotivoCopia::cierre);
        for (const auto& aviso : r.avisos)
            std::cerr << aviso << std::endl;
        ++dia;
    }
}

// The program killed at random moments while it makes automatic copies:
// every copy it counted good, and the live file, still pass the check.
#ifndef _WIN32
#include "copias/copias.h"

#include "arranque/arranque.h"
#include "database/conexion.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

using namespace quendal;
namespace fs = std::filesystem;

namespace {

// Starts the helper and waits until its tables are ready (its "listo").
pid_t lanzar(const fs::path& carpeta, int dias) {
    int tubo[2];
    if (pipe(tubo) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, STDERR_FILENO);
        dup2(tubo[1], STDOUT_FILENO);
        close(tubo[0]);
        const std::string base = carpeta.string();
        const std::string inicio = std::to_string(dias);
        execl(COPIAS_SIN_FIN, COPIAS_SIN_FIN, base.c_str(), inicio.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    pollfd espera{tubo[0], POLLIN, 0};
    char c = 0;
    if (poll(&espera, 1, 30000) == 1)
        (void)!read(tubo[0], &c, 1);
    close(tubo[0]);
    return pid;
}

TEST(CopiasInterrumpidas, cincuenta_muertes_dejan_sanas_las_copias_contadas_buenas) {
    pruebas::CarpetaTemporal carpeta;
    preparar_programa(carpeta.ruta());
    std::mt19937 azar(20241216);
    std::uniform_int_distribution<int> espera_ms(0, 150);
    std::set<fs::path> revisadas; // a copy counted good is never written again
    int buenas_vistas = 0;
    for (int vuelta = 0; vuelta < 50; ++vuelta) {
        const pid_t pid = lanzar(carpeta.ruta(), vuelta * 20);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(espera_ms(azar)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "el ayudante terminó solo en la vuelta " << vuelta;

        // Opening the live file as the program does rolls back a write cut short.
        ClosingConnection(DB_PATH()).consultar("SELECT COUNT(*) FROM sqlite_master");
        std::string detalle;
        ASSERT_TRUE(integridad_correcta(DB_PATH(), &detalle))
            << "vuelta " << vuelta << ": " << detalle;
        for (const CopiaGuardada& c : listar_copias()) {
            if (!c.verificada() || !revisadas.insert(c.ruta).second)
                continue;
            ++buenas_vistas;
            ASSERT_TRUE(integridad_correcta(c.ruta, &detalle))
                << "vuelta " << vuelta << ", " << c.ruta << ": " << detalle;
        }
    }
    EXPECT_GT(buenas_vistas, 0) << "ninguna copia llegó a contarse buena";
}

} // namespace
#endif

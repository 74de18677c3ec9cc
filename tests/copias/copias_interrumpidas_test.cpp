// The program killed at random moments while it makes automatic copies:
// every copy it counted good, and the live file, still pass the check.
#include "copias/copias.h"

#include "arranque/arranque.h"
#include "database/conexion.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "soporte/proceso_hijo.h"
#include "utils/texto.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

using namespace quendal;
namespace fs = std::filesystem;

namespace {

TEST(CopiasInterrumpidas, cincuenta_muertes_dejan_sanas_las_copias_contadas_buenas) {
    pruebas::CarpetaTemporal carpeta;
    preparar_programa(carpeta.ruta());
    std::mt19937 azar(20241216);
    std::uniform_int_distribution<int> espera_ms(0, 150);
    std::set<fs::path> revisadas; // a copy counted good is never written again
    int buenas_vistas = 0;
    for (int vuelta = 0; vuelta < 50; ++vuelta) {
        pruebas::ProcesoHijo ayudante(pruebas::programa_ayudante("copias_sin_fin"),
                                      {ruta_utf8(carpeta.ruta()), std::to_string(vuelta * 20)});
        ASSERT_TRUE(ayudante.iniciado());
        // Its "listo": the tables are ready.
        ASSERT_TRUE(ayudante.esperar_salida(std::chrono::seconds(30))) << "vuelta " << vuelta;
        std::this_thread::sleep_for(std::chrono::milliseconds(espera_ms(azar)));
        ASSERT_TRUE(ayudante.matar()) << "el ayudante terminó solo en la vuelta " << vuelta;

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

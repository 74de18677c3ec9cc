// The panel under clients that misbehave or arrive all at once: stopping
// never waits for them, parallel logins stay within the failure limit, and
// every serving thread sees what the desktop commits.
#include "database/database.h"
#include "operaciones/operaciones.h"
#include "panel_en_marcha.h"
#include "panel_movil/atencion_panel.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "panel_movil/sesiones_panel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <vector>

namespace quendal {
namespace {

using pruebas::ConexionCruda;
using pruebas::formulario;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Stopping returns well within this; a hang on a client would exceed it.
constexpr auto LIMITE_PARADA = std::chrono::seconds(2);

class ConcurrenciaPanel : public pruebas::PanelEnMarcha {
protected:
    std::int64_t estadia(const std::string& habitacion, std::int64_t total) {
        return bloque([&](ClosingConnection& c) {
            const auto hab =
                c.insertar("INSERT INTO habitaciones (numero, piso, capacidad) VALUES (?, '1', 2)",
                           {habitacion});
            const auto titular =
                c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Eva', 'Paz')");
            return c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                              "fecha_entrada, fecha_salida, estado, total_centavos) VALUES "
                              "(?, ?, '2026-04-01 10:00:00', '2026-04-02', '2026-04-05', "
                              "'CHECK-IN', ?)",
                              {hab, titular, total});
        });
    }

    static std::chrono::nanoseconds medir_parada() {
        const auto antes = steady_clock::now();
        detener_servidor();
        return steady_clock::now() - antes;
    }
};

// A phone trickling a request one byte every 3 seconds and another that
// connected and sent nothing: the stop neither waits for them nor leaves
// their connections open.
TEST_F(ConcurrenciaPanel, detener_vuelve_enseguida_y_cierra_las_conexiones_lentas_e_inactivas) {
    ConexionCruda inactiva(puerto_);
    ConexionCruda lenta(puerto_);
    ASSERT_TRUE(inactiva.conectada());
    ASSERT_TRUE(lenta.conectada());
    ASSERT_TRUE(lenta.enviar("GET / HTTP/1.1\r\nHo"));
    std::atomic<bool> seguir{true};
    std::thread goteo([&] {
        while (seguir) {
            for (int i = 0; i < 300 && seguir; ++i)
                std::this_thread::sleep_for(milliseconds(10));
            if (seguir && !lenta.enviar("s"))
                return;
        }
    });
    std::this_thread::sleep_for(milliseconds(300)); // both accepted and being read meanwhile

    EXPECT_LT(medir_parada(), LIMITE_PARADA);
    EXPECT_FALSE(servidor_iniciado());
    EXPECT_TRUE(inactiva.cerrada_por_el_panel(milliseconds(1000)));
    EXPECT_TRUE(lenta.cerrada_por_el_panel(milliseconds(1000)));
    seguir = false;
    goteo.join();
}

// A request held in the database's busy wait (the desk writing) when the
// panel stops: the stop leaves it to finish on its own once the desk is done,
// and the panel starts again on the same port.
TEST_F(ConcurrenciaPanel, detener_no_espera_a_una_peticion_detenida_en_la_base) {
    const std::string token = iniciar_sesion();
    auto bloqueo = connect();
    bloqueo->ejecutar_script("BEGIN EXCLUSIVE");
    auto pedido = std::async(std::launch::async, [&] {
        try {
            return cliente().get("/", token).status;
        } catch (const std::exception&) {
            return -1; // the connection was closed by the stop
        }
    });
    std::this_thread::sleep_for(milliseconds(300)); // the page is waiting for the lock

    EXPECT_LT(medir_parada(), LIMITE_PARADA);
    EXPECT_NE(pedido.get(), 200); // its connection was closed by the stop
    bloqueo->rollback();          // the abandoned request ends now
    ASSERT_EQ(crear_servidor("127.0.0.1", puerto_), url_);
    EXPECT_EQ(cliente().get("/").titulo(), "Acceder");
    const std::string otro = iniciar_sesion();
    EXPECT_EQ(cliente().get("/", otro).titulo(), "Reservas");
}

// A client that waits for "100 Continue" before sending its form gets it at
// once, though the panel gathers what it writes and sends it together.
TEST_F(ConcurrenciaPanel, la_respuesta_provisional_sale_antes_de_esperar_el_formulario) {
    ConexionCruda c(puerto_);
    ASSERT_TRUE(c.conectada());
    const std::string cuerpo = formulario({{"clave", pruebas::CLAVE_PANEL}});
    ASSERT_TRUE(c.enviar("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         std::to_string(cuerpo.size()) + "\r\n\r\n"));
    const std::string provisional = c.recibir_hasta("\r\n\r\n", milliseconds(1500));
    EXPECT_EQ(provisional.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << provisional;
    ASSERT_TRUE(c.enviar(cuerpo));
    const std::string respuesta = c.recibir_hasta("Set-Cookie: hotel_session=", milliseconds(3000));
    EXPECT_NE(respuesta.find("HTTP/1.1 303"), std::string::npos) << respuesta;
    EXPECT_EQ(respuesta.find("100 Continue"), std::string::npos) << respuesta; // sent once
    EXPECT_NE(respuesta.find("Set-Cookie: hotel_session="), std::string::npos) << respuesta;
}

// 40 wrong passwords sent at once from one address: only the 8 the limit
// allows reach the password check, never more than two checks run at the same
// time, and the others are answered with the throttle message.
TEST_F(ConcurrenciaPanel, ingresos_en_paralelo_no_superan_el_limite_de_intentos) {
    constexpr int INTENTOS = 40;
    const auto antes = contador_verificaciones();
    std::latch salida(INTENTOS);
    std::vector<std::future<pruebas::RespuestaHttp>> respuestas;
    for (int i = 0; i < INTENTOS; ++i)
        respuestas.push_back(std::async(std::launch::async, [&, i] {
            salida.arrive_and_wait();
            return cliente("127.0.0.21")
                .post("/login", formulario({{"clave", "intento paralelo " + std::to_string(i)}}));
        }));
    int incorrectas = 0;
    int demoradas = 0;
    for (auto& f : respuestas) {
        const auto r = f.get();
        EXPECT_EQ(r.status, 400);
        if (r.cuerpo.find("Contraseña incorrecta.") != std::string::npos)
            ++incorrectas;
        else if (r.cuerpo.find("Demasiados intentos de acceso. Espere 15 minutos.") !=
                 std::string::npos)
            ++demoradas;
    }
    const auto despues = contador_verificaciones();
    EXPECT_EQ(despues.calculadas - antes.calculadas, SesionesPanel::MAXIMO_INTENTOS);
    EXPECT_EQ(incorrectas, static_cast<int>(SesionesPanel::MAXIMO_INTENTOS));
    EXPECT_EQ(demoradas, INTENTOS - static_cast<int>(SesionesPanel::MAXIMO_INTENTOS));
    EXPECT_GE(despues.maximo_simultaneas, 1);
    EXPECT_LE(despues.maximo_simultaneas, VERIFICACIONES_SIMULTANEAS);
    // The 8 failures were recorded: even the right password is refused now,
    // while another address logs in.
    EXPECT_NE(cliente("127.0.0.21")
                  .post("/login", formulario({{"clave", pruebas::CLAVE_PANEL}}))
                  .cuerpo.find("Demasiados intentos"),
              std::string::npos);
    EXPECT_FALSE(iniciar_sesion("127.0.0.22").empty());
}

// Many times more connections at once than serving threads: each is
// answered in turn, none refused.
TEST_F(ConcurrenciaPanel, una_rafaga_mucho_mayor_que_los_hilos_se_atiende_entera) {
    const std::string token = iniciar_sesion();
    const auto id = estadia("401", 123400);
    constexpr std::size_t PEDIDOS = 14 * AtencionPanel::HILOS;
    std::latch salida(PEDIDOS);
    std::vector<std::future<int>> respuestas;
    for (std::size_t i = 0; i < PEDIDOS; ++i)
        respuestas.push_back(std::async(std::launch::async, [&, i] {
            salida.arrive_and_wait();
            const auto r = cliente().get(i % 2 ? "/" : "/reserva?id=" + std::to_string(id), token);
            return r.cuerpo.find("1.234,00") != std::string::npos ? r.status : -r.status;
        }));
    for (auto& f : respuestas)
        EXPECT_EQ(f.get(), 200);
}

// Every serving thread keeps its own connection: after the desk commits a
// change, none of them shows the old figures, on the list or the stay page.
TEST_F(ConcurrenciaPanel, cada_hilo_ve_lo_que_el_escritorio_confirma) {
    const std::string token = iniciar_sesion();
    const auto id = estadia("402", 150000);
    const std::string ruta_reserva = "/reserva?id=" + std::to_string(id);
    const auto pedir_todas = [&](const std::string& importe) {
        // Several rounds of parallel requests reach every serving thread.
        for (int ronda = 0; ronda < 3; ++ronda) {
            std::latch salida(2 * AtencionPanel::HILOS);
            std::vector<std::future<std::string>> paginas;
            for (std::size_t i = 0; i < 2 * AtencionPanel::HILOS; ++i)
                paginas.push_back(std::async(std::launch::async, [&, i] {
                    salida.arrive_and_wait();
                    return cliente().get(i % 2 ? "/" : ruta_reserva, token).cuerpo;
                }));
            for (auto& p : paginas)
                EXPECT_NE(p.get().find(importe), std::string::npos) << importe;
        }
    };
    pedir_todas("1.500,00");
    Operaciones().actualizar_total_auditado(id, Importe("1725,50"), "LOCAL");
    pedir_todas("1.725,50");
    Operaciones().agregar_cargo(id, "Cochera", Importe("100"), "LOCAL");
    pedir_todas("1.825,50");
}

} // namespace
} // namespace quendal

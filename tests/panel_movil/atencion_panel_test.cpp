// The panel's connections: clients holding connections open, idle or sending
// their request slowly, never keep a new client waiting; a request that
// arrives in pieces is answered whole; open connections are bounded.
#include "panel_en_marcha.h"
#include "panel_movil/atencion_panel.h"
#include "panel_movil/panel_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace quendal {
namespace {

using pruebas::ConexionCruda;
using pruebas::formulario;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Sends `peticion` to each connection one byte every `pausa`, the first at once.
class Goteo {
public:
    Goteo(std::vector<ConexionCruda*> conexiones, std::string peticion, milliseconds pausa)
        : hilo_([=, this] {
              for (std::size_t i = 0; i < peticion.size() && seguir_; ++i) {
                  for (ConexionCruda* c : conexiones)
                      c->enviar(peticion.substr(i, 1));
                  for (auto t = milliseconds(0); t < pausa && seguir_; t += milliseconds(10))
                      std::this_thread::sleep_for(milliseconds(10));
              }
          }) {}
    ~Goteo() {
        seguir_ = false;
        esperar_fin();
    }
    // Waits until the whole request was sent.
    void esperar_fin() {
        if (hilo_.joinable())
            hilo_.join();
    }
    Goteo(const Goteo&) = delete;
    Goteo& operator=(const Goteo&) = delete;

private:
    std::atomic<bool> seguir_{true};
    std::thread hilo_;
};

std::vector<std::unique_ptr<ConexionCruda>> abrir(int puerto, std::size_t cantidad) {
    std::vector<std::unique_ptr<ConexionCruda>> r;
    for (std::size_t i = 0; i < cantidad; ++i) {
        r.push_back(std::make_unique<ConexionCruda>(puerto));
        EXPECT_TRUE(r.back()->conectada()) << i;
    }
    return r;
}

std::vector<ConexionCruda*> punteros(const std::vector<std::unique_ptr<ConexionCruda>>& v) {
    std::vector<ConexionCruda*> r;
    for (const auto& c : v)
        r.push_back(c.get());
    return r;
}

using AtencionConexiones = pruebas::PanelEnMarcha;

// Two phones' spare connections and a few slow ones: none has reached its
// time limit (2 s for an idle one, 5 s between bytes for a slow one) when a
// new client asks for the login page, and it is answered without waiting for
// any of them.
TEST_F(AtencionConexiones,
       un_cliente_nuevo_es_atendido_con_cien_conexiones_inactivas_y_veinte_lentas) {
    const auto inactivas = abrir(puerto_, 100);
    const auto lentas = abrir(puerto_, 20);
    Goteo goteo(punteros(lentas), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", milliseconds(1000));
    std::this_thread::sleep_for(milliseconds(100)); // all accepted meanwhile

    const auto antes = steady_clock::now();
    const auto r = cliente().get("/");
    const auto demora = steady_clock::now() - antes;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.titulo(), "Acceder");
    EXPECT_LT(demora, std::chrono::seconds(1));
    for (std::size_t i = 0; i < inactivas.size(); ++i)
        EXPECT_TRUE(inactivas[i]->abierta()) << "inactiva " << i;
    for (std::size_t i = 0; i < lentas.size(); ++i)
        EXPECT_TRUE(lentas[i]->abierta()) << "lenta " << i;
}

// More slow clients than serving threads, each pausing longer than an idle
// connection may wait for its first byte, then sending the rest a byte at a
// time: every one gets its page.
TEST_F(AtencionConexiones, los_clientes_lentos_que_completan_su_peticion_reciben_su_respuesta) {
    const auto lentas = abrir(puerto_, 2 * AtencionPanel::HILOS);
    for (const auto& c : lentas)
        ASSERT_TRUE(c->enviar("GET / HT"));
    std::this_thread::sleep_for(milliseconds(2500));
    Goteo(punteros(lentas), "TP/1.1\r\nHost: 127.0.0.1\r\n\r\n", milliseconds(20)).esperar_fin();
    for (std::size_t i = 0; i < lentas.size(); ++i) {
        const auto r = lentas[i]->respuesta(milliseconds(3000));
        EXPECT_EQ(r.status, 200) << i;
        EXPECT_EQ(r.titulo(), "Acceder") << i;
    }
}

// A login whose request is cut in two packets, at several places (the second
// part sent once the panel has read the first): the form read is the whole one.
TEST_F(AtencionConexiones, un_formulario_que_llega_en_dos_partes_se_atiende_entero) {
    const std::string corto = formulario({{"clave", pruebas::CLAVE_PANEL}});
    // The longest form the panel reads, the password first.
    const std::string largo =
        corto + "&relleno=" + std::string(PanelHandler::MAXIMO_FORMULARIO - corto.size() - 9, 'x');
    ASSERT_EQ(largo.size(), PanelHandler::MAXIMO_FORMULARIO);
    const auto cabeza = [](const std::string& cuerpo) {
        return "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(cuerpo.size()) + "\r\n\r\n";
    };
    const std::size_t c = cabeza(corto).size();
    const std::size_t l = cabeza(largo).size();
    const struct {
        const char* donde;
        std::string cuerpo;
        std::size_t corte;
    } casos[] = {
        {"en la línea de pedido", corto, 10},
        {"en la línea vacía", corto, c - 2},
        {"entre cabecera y formulario", corto, c},
        {"dentro del formulario", corto, c + 7},
        {"dentro de un formulario de 15000 bytes", largo, l + 8000},
    };
    for (const auto& caso : casos) {
        const std::string peticion = cabeza(caso.cuerpo) + caso.cuerpo;
        ConexionCruda conexion(puerto_);
        ASSERT_TRUE(conexion.conectada());
        ASSERT_TRUE(conexion.enviar(peticion.substr(0, caso.corte)));
        std::this_thread::sleep_for(milliseconds(150));
        ASSERT_TRUE(conexion.enviar(peticion.substr(caso.corte)));
        const auto r = conexion.respuesta(milliseconds(5000));
        EXPECT_EQ(r.status, 303) << caso.donde << "\n" << r.cuerpo;
        EXPECT_TRUE(r.cookie("hotel_session").has_value()) << caso.donde;
    }
}

// The limits of a connection stay: 2 s to send a first byte, then 5 s
// between bytes; a request begun is not cut at 2 s.
TEST_F(AtencionConexiones, una_conexion_sin_ningun_byte_se_cierra_a_los_dos_segundos) {
    ConexionCruda inactiva(puerto_);
    ConexionCruda comenzada(puerto_);
    ASSERT_TRUE(inactiva.conectada());
    ASSERT_TRUE(comenzada.enviar("GET / HTTP/1.1\r\n"));
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_TRUE(inactiva.abierta());
    EXPECT_TRUE(inactiva.cerrada_por_el_panel(milliseconds(2000)));
    EXPECT_TRUE(comenzada.abierta());
    ASSERT_TRUE(comenzada.enviar("Host: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(comenzada.respuesta(milliseconds(3000)).titulo(), "Acceder");
}

// A flood of connections that send nothing cannot use up the descriptors:
// with the most open, a new client is still answered, and the connection
// closed for it is the oldest idle one, not an older request being sent.
TEST_F(AtencionConexiones,
       con_el_maximo_de_conexiones_abiertas_una_nueva_cierra_la_inactiva_mas_antigua) {
    const auto abiertas = abrir(puerto_, AtencionPanel::MAXIMO_CONEXIONES);
    ASSERT_TRUE(abiertas[0]->enviar("GET / HT")); // a request begun, the oldest
    std::this_thread::sleep_for(milliseconds(200));

    const auto r = cliente().get("/");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.titulo(), "Acceder");
    EXPECT_TRUE(abiertas[1]->cerrada_por_el_panel(milliseconds(500)));
    EXPECT_TRUE(abiertas[0]->abierta());
    std::size_t cerradas = 0;
    for (std::size_t i = 2; i < abiertas.size(); ++i)
        cerradas += abiertas[i]->abierta() ? 0 : 1;
    EXPECT_EQ(cerradas, 0u);
}

// When a request is whole, as the waiting loop judges it from what arrived.
TEST(EncuadrePeticion, una_peticion_esta_completa_con_su_cabecera_y_su_formulario) {
    constexpr std::size_t MAXIMO = 15000;
    const struct {
        std::string recibido;
        bool completa;
        bool pide_continuar;
    } casos[] = {
        {"", false, false},
        {"GET / HTTP/1.1\r\nHost: x\r\n", false, false},
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", true, false},
        // A page is answered without its body, whatever it declares.
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nContent-Length: 7\r\n\r\nclave=", false, false},
        {"POST /login HTTP/1.1\r\nContent-Length: 7\r\n\r\nclave=x", true, false},
        {"POST /login HTTP/1.1\r\ncontent-length:\t7 \r\n\r\nclave=x", true, false},
        {"POST /login HTTP/1.1\r\nCONTENT-LENGTH: 7\r\n\r\nclave", false, false},
        // Lengths the form reader refuses without reading the body.
        {"POST /login HTTP/1.1\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nContent-Length: 0\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nContent-Length: abc\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nContent-Length: -3\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nContent-Length: 15001\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true, false},
        {"POST /login HTTP/1.1\r\nContent-Length: 15000\r\n\r\n", false, false},
        // A client that waits for the interim answer before its form.
        {"POST /login HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 7\r\n\r\n", false, true},
        {"POST /login HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 7\r\n\r\nclave=x", true,
         false},
        // The first of repeated headers counts, as for the form reader.
        {"POST /login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 7\r\n\r\nab", true, false},
        // A head too long is answered as it is.
        {"GET /" + std::string(AtencionPanel::MAXIMO_CABEZA, 'a'), true, false},
    };
    for (const auto& c : casos) {
        const auto e = encuadre_peticion(c.recibido, MAXIMO);
        EXPECT_EQ(e.completa, c.completa) << c.recibido.substr(0, 80);
        EXPECT_EQ(e.pide_continuar, c.pide_continuar) << c.recibido.substr(0, 80);
    }
    // Looking from where the previous search stopped finds the same end.
    const std::string peticion = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    EXPECT_EQ(encuadre_peticion(peticion, MAXIMO, peticion.size() - 4).fin_cabeza,
              peticion.size() - 4);
}

} // namespace
} // namespace quendal

/*
 * Tests the private phone panel page and its embedded HTTP server, driving the page through its
 * named widgets and checking the recorded dialogs. The page validates the password and port before
 * starting. Port 0 lets the system pick a free port, and the test reads the real port back from
 * the start message. It then talks raw HTTP to that port over loopback sockets. The fixture's
 * TearDown stops the server so that a failing test does not leave it listening. A last test checks
 * the address list the panel offers.
 */
#include "soporte/recepcion_prueba.h"

#include "operaciones_ui/operaciones_ui.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"

#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace quendal;
using pruebas::Mostrado;

constexpr const char* CLAVE = "clave-del-panel-2024";

// A connection to 127.0.0.1:`puerto`, or -1.
int conectar(int puerto) {
    // On failure the descriptor is closed and -1 returned, so callers only need to test for a
    // negative value.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<std::uint16_t>(puerto));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// GET `ruta` and everything the server sends until it closes.
std::string pedir(int puerto, const std::string& ruta) {
    const int s = conectar(puerto);
    if (s < 0)
        return {};
    // Connection: close makes the server end the stream after answering, which is what ends the
    // read loop below.
    const std::string peticion =
        "GET " + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(s, peticion.data(), peticion.size(), 0);
    std::string r;
    char buf[4096];
    // Reads until recv returns 0 (peer closed) or an error, so a server that never closes would
    // block here.
    for (ssize_t n; (n = ::recv(s, buf, sizeof buf, 0)) > 0;)
        r.append(buf, static_cast<std::size_t>(n));
    ::close(s);
    return r;
}

class PanelMovilUI : public pruebas::Recepcion {
protected:
    // The server is stopped before the base teardown so no listener outlives the test.
    void TearDown() override {
        detener_servidor();
        Recepcion::TearDown();
    }
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        // ASSERT inside a void helper only returns from the helper, but a missing field still
        // fails the test with its name.
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
};

TEST_F(PanelMovilUI, el_panel_se_configura_se_inicia_en_loopback_responde_y_se_detiene) {
    Quendal v(duenio_);
    v.mostrar_panel_movil();
    QWidget* a = v.area();
    EXPECT_EQ(v.titulo(), "Panel privado para celular");
    EXPECT_EQ(a->findChild<QLineEdit*>("claveLineEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(a->findChild<QLineEdit*>("puertoLineEdit")->text(), "8765");
    EXPECT_EQ(a->findChild<QLabel*>("estadoPanelLabel")->text(), "El panel está detenido.");

    // Each step below is refused except the second save: no password yet, "once-letras" has 11
    // characters against a minimum of 12, and "abc" is not a port number.
    escribir(a, "puertoLineEdit", "0");
    pulsar(a, "iniciarPanelButton");
    escribir(a, "claveLineEdit", "once-letras");
    pulsar(a, "guardarClaveButton");
    escribir(a, "claveLineEdit", CLAVE);
    pulsar(a, "guardarClaveButton");
    // A saved password stays in the field rather than being wiped.
    EXPECT_EQ(a->findChild<QLineEdit*>("claveLineEdit")->text(), CLAVE); // not cleared
    escribir(a, "puertoLineEdit", "abc");
    pulsar(a, "iniciarPanelButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Panel móvil", "Primero configure una contraseña de acceso al panel."},
                  {"error", "Panel", "Usá una contraseña de al menos 12 caracteres."},
                  {"informacion", "Panel", "Contraseña guardada."},
                  {"error", "Panel móvil", "El puerto debe ser un número entre 0 y 65535."}}));
    EXPECT_FALSE(servidor_iniciado());

    dialogos_.olvidar();
    // Surrounding spaces are accepted, so the port text is trimmed before parsing.
    escribir(a, "puertoLineEdit", " 0 ");
    pulsar(a, "iniciarPanelButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    const Mostrado& inicio = dialogos_.mostrados()[0];
    EXPECT_EQ(inicio.titulo, "Panel iniciado");
    const auto m =
        QRegularExpression("^Acceso: (http://127\\.0\\.0\\.1:(\\d+))\n\nAbrí esta dirección en el "
                           "navegador del celular conectado a la misma VPN privada\\.$")
            .match(QString::fromStdString(inicio.texto));
    ASSERT_TRUE(m.hasMatch()) << inicio.texto;
    // The second capture is the port the system chose for port 0, hence the check that it is
    // positive.
    const int puerto = m.captured(2).toInt();
    EXPECT_GT(puerto, 0);
    EXPECT_EQ(a->findChild<QLabel*>("estadoPanelLabel")->text(),
              "Panel en marcha. Abrí en el celular: " + m.captured(1));

    const std::string respuesta = pedir(puerto, "/");
    EXPECT_EQ(respuesta.substr(0, respuesta.find("\r\n")), "HTTP/1.1 200 OK");
    // The root page answers with a form holding a field named clave.
    EXPECT_NE(respuesta.find("name=\"clave\""), std::string::npos) << respuesta;

    pulsar(a, "iniciarPanelButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Panel móvil", "El panel ya está iniciado."}));

    dialogos_.olvidar();
    pulsar(a, "detenerPanelButton");
    EXPECT_FALSE(servidor_iniciado());
    // Once stopped, the connect fails or nothing is read, so the reply is empty.
    EXPECT_EQ(pedir(puerto, "/"), "");
    EXPECT_EQ(a->findChild<QLabel*>("estadoPanelLabel")->text(), "El panel está detenido.");

    // Stopping when nothing runs says the same.
    pulsar(a, "detenerPanelButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"informacion", "Panel", "Panel detenido."},
                                     {"informacion", "Panel", "Panel detenido."}}));
}

// Stopping must not block on a client that keeps its request open.
TEST_F(PanelMovilUI, detener_no_espera_a_un_cliente_que_retiene_su_conexion) {
    configurar_clave(CLAVE);
    Quendal v(duenio_);
    v.mostrar_panel_movil();
    QWidget* a = v.area();
    escribir(a, "puertoLineEdit", "0");
    pulsar(a, "iniciarPanelButton");
    ASSERT_TRUE(servidor_iniciado());
    const auto m = QRegularExpression(":(\\d+)\n")
                       .match(QString::fromStdString(dialogos_.mostrados().back().texto));
    ASSERT_TRUE(m.hasMatch());
    const int puerto = m.captured(1).toInt();

    // The client sends a request one byte at a time and never ends it, until
    // the panel has stopped (or it gives up after 30 seconds).
    std::atomic<bool> detenido{false};
    std::atomic<bool> conectado{false};
    std::atomic<bool> se_rindio{false};
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE and killing the test.
    std::thread cliente([&] {
        const int s = conectar(puerto);
        const std::string inicio_peticion = "GET / HTTP/1.1\r\nX-Lento: ";
        ::send(s, inicio_peticion.data(), inicio_peticion.size(), MSG_NOSIGNAL);
        conectado = true;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!detenido) {
            if (std::chrono::steady_clock::now() > limite) {
                se_rindio = true;
                break;
            }
            ::send(s, "a", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(s);
    });
    while (!conectado)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The pause gives the server time to accept the connection and start reading the half-sent
    // request before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the server is reading it
    pulsar(a, "detenerPanelButton");
    // Set only after the stop returns: if the stop waited on this client, the client would run
    // until its 30-second limit and se_rindio would be true.
    detenido = true;
    cliente.join();
    EXPECT_FALSE(se_rindio) << "the stop waited for the client to give up";
    EXPECT_FALSE(servidor_iniciado());
    EXPECT_EQ(dialogos_.mostrados().back(), (Mostrado{"informacion", "Panel", "Panel detenido."}));
}

TEST(DireccionesPanel, loopback_primero_y_despues_solo_direcciones_de_tailscale) {
    const QStringList d = direcciones_panel();
    ASSERT_FALSE(d.isEmpty());
    EXPECT_EQ(d.front(), "127.0.0.1");
    const auto rango = QHostAddress::parseSubnet("100.64.0.0/10");
    for (qsizetype i = 1; i < d.size(); ++i)
        EXPECT_TRUE(QHostAddress(d[i]).isInSubnet(rango)) << d[i].toStdString();
    EXPECT_EQ(d.count("127.0.0.1"), 1);
}

} // namespace

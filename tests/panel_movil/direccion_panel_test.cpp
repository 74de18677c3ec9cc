/*
 * Checks validar_direccion_panel, which takes the panel's bind text and throws ErrorValidacion
 * unless it is an allowed address. Two failures are told apart by message: the fixed SEGURIDAD
 * text for a real address that is not allowed, and a different one, naming the input, for text
 * that is not an address. juzgar turns each outcome into a Veredicto so cases fit in one table. A
 * further test holds the IPv6 reading to the system's inet_pton, and es_ipv4 is checked on its
 * own.
 */
#include "panel_movil/direccion_panel.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

namespace quendal {
namespace {

// Must match the validator's message exactly; juzgar compares against it to tell a forbidden
// address from text that is not an IP.
constexpr const char* SEGURIDAD =
    "Por seguridad sólo se permite 127.0.0.1 o una IP de Tailscale (100.64.0.0/10).";

enum class Veredicto { permitida, prohibida, no_es_ip };

// Only ErrorValidacion is caught; any other exception leaves juzgar and fails the test.
Veredicto juzgar(const std::string& bind) {
    try {
        validar_direccion_panel(bind);
        return Veredicto::permitida;
    } catch (const ErrorValidacion& e) {
        return std::string(e.what()) == SEGURIDAD ? Veredicto::prohibida : Veredicto::no_es_ip;
    }
}

TEST(DireccionPanel, solo_loopback_y_el_rango_de_tailscale_son_aceptados) {
    const struct {
        const char* bind;
        Veredicto esperado;
    } casos[] = {
        {"127.0.0.1", Veredicto::permitida},
        {"127.0.0.2", Veredicto::permitida},
        {"127.255.255.254", Veredicto::permitida},
        {"127.0.0.0", Veredicto::permitida},
        {"100.64.0.0", Veredicto::permitida},
        {"100.100.20.7", Veredicto::permitida},
        {"100.127.255.255", Veredicto::permitida},
        {"::1", Veredicto::permitida},
        {"0:0:0:0:0:0:0:1", Veredicto::permitida},
        {"0.0.0.0", Veredicto::prohibida},
        {"192.168.1.10", Veredicto::prohibida},
        {"10.0.0.5", Veredicto::prohibida},
        {"172.16.0.1", Veredicto::prohibida},
        {"100.63.255.255", Veredicto::prohibida},
        {"100.128.0.0", Veredicto::prohibida},
        {"126.255.255.255", Veredicto::prohibida},
        {"128.0.0.1", Veredicto::prohibida},
        {"255.255.255.255", Veredicto::prohibida},
        {"::", Veredicto::prohibida},
        {"::2", Veredicto::prohibida},
        {"fe80::1", Veredicto::prohibida},
        {"::ffff:127.0.0.1", Veredicto::prohibida},
        {"localhost", Veredicto::no_es_ip},
        {"", Veredicto::no_es_ip},
        {" 127.0.0.1", Veredicto::no_es_ip},
        {"127.0.0.1 ", Veredicto::no_es_ip},
        {"127.1", Veredicto::no_es_ip},
        {"127.0.0.01", Veredicto::no_es_ip},
        {"256.0.0.1", Veredicto::no_es_ip},
        {"1.2.3.4.5", Veredicto::no_es_ip},
        {"100.64.0.0/10", Veredicto::no_es_ip},
        {"127.0.0.1:8765", Veredicto::no_es_ip},
    };
    for (const auto& c : casos)
        EXPECT_EQ(juzgar(c.bind), c.esperado) << c.bind;
}

// The not-an-address message must differ from SEGURIDAD and quote the rejected input.
TEST(DireccionPanel, texto_que_no_es_una_direccion_da_un_mensaje_propio_que_la_nombra) {
    try {
        validar_direccion_panel("mi-pc.local");
        FAIL() << "aceptada";
    } catch (const ErrorValidacion& e) {
        EXPECT_NE(std::string(e.what()), SEGURIDAD);
        EXPECT_NE(std::string(e.what()).find("mi-pc.local"), std::string::npos) << e.what();
    }
}

// Which texts are IPv6 addresses at all must agree with the system's parser.
TEST(DireccionPanel, la_lectura_de_ipv6_coincide_con_la_del_sistema) {
    // Cases cover '::' in every position, too many groups, two '::', IPv4 tails of right and wrong
    // length, five-digit groups, a zone id and a trailing space; the validator must read as an
    // address (allowed or forbidden) exactly what inet_pton reads.
    const char* textos[] = {
        "::",
        "::1",
        "1::",
        "1::2",
        "1:2:3:4:5:6:7:8",
        "1:2:3:4:5:6:7:8:9",
        "1:2:3:4:5:6:7::",
        "::2:3:4:5:6:7:8",
        "::1:2:3:4:5:6:7:8",
        "1:2:3:4::5:6:7:8",
        "1::2::3",
        ":1",
        "1:",
        ":::",
        "1:::2",
        "::ffff:1.2.3.4",
        "1:2:3:4:5:6:1.2.3.4",
        "1:2:3:4:5:6:7:1.2.3.4",
        "::1.2.3",
        "::1.2.3.4:5",
        "12345::",
        "0001:0002::",
        "g::1",
        "FE80::ABCD",
        "fe80::1%lo",
        "::1 ",
    };
    for (const char* t : textos) {
        in6_addr destino{};
        // inet_pton returns 1 only on a successful read.
        const bool sistema = inet_pton(AF_INET6, t, &destino) == 1;
        EXPECT_EQ(juzgar(t) != Veredicto::no_es_ip, sistema) << t;
    }
}

// es_ipv4 needs four dotted parts, so 127.1 is not IPv4 here.
TEST(DireccionPanel, reconoce_las_direcciones_ipv4) {
    EXPECT_TRUE(es_ipv4("127.0.0.1"));
    EXPECT_TRUE(es_ipv4("100.64.0.0"));
    EXPECT_FALSE(es_ipv4("::1"));
    EXPECT_FALSE(es_ipv4("127.1"));
}

} // namespace
} // namespace quendal

#include "operaciones/configuracion.h"
#include "panel_en_marcha.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "plataforma/plataforma.h"
#include "utils/errores.h"

#include <gtest/gtest.h>
#include <httplib.h>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h> // after windows.h
#endif

#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>
#include <thread>

namespace quendal {
namespace {

using pruebas::CLAVE_PANEL;
using pruebas::ClienteHttp;
using pruebas::formulario;
using std::chrono::seconds;

// The expected refusal texts are compared whole against what(), so any change in the server's
// wording must be repeated here.
constexpr const char* SEGURIDAD =
    "Por seguridad sólo se permite 127.0.0.1 o una IP de Tailscale (100.64.0.0/10).";
constexpr const char* SIN_CLAVE = "Primero configure una contraseña de acceso al panel.";
constexpr const char* YA_INICIADO = "El panel ya está iniciado.";

// Returns "iniciado en <url>" or the validation message. A successful start is stopped at once, so
// the next case again begins with no panel. Only ErrorValidacion is caught, so a system failure
// such as a busy port still reaches the test. Port 0 lets the system choose.
std::string mensaje_al_crear(const std::string& bind, int puerto = 0) {
    try {
        const std::string url = crear_servidor(bind, puerto);
        detener_servidor();
        return "iniciado en " + url;
    } catch (const ErrorValidacion& e) {
        return e.what();
    }
}

// --- Starting and stopping, without a running panel ---

using ArranquePanel = pruebas::BaseTemporal;

// No password is set here, so an accepted address reaches the password test
// and nothing is ever bound.
TEST_F(ArranquePanel, la_direccion_se_comprueba_antes_que_la_clave) {
    const struct {
        const char* bind;
        const char* mensaje;
    } casos[] = {
        {"0.0.0.0", SEGURIDAD},        {"192.168.0.20", SEGURIDAD}, {"100.128.0.0", SEGURIDAD},
        {"100.63.255.255", SEGURIDAD}, {"100.64.0.0", SIN_CLAVE},   {"100.127.255.255", SIN_CLAVE},
        {"127.0.0.1", SIN_CLAVE},      {"127.45.3.9", SIN_CLAVE},   {"::1", SIN_CLAVE},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje_al_crear(c.bind), c.mensaje) << c.bind;
    // Only checks that a non-address does not pass the address test; its exact message is left
    // open.
    EXPECT_NE(mensaje_al_crear("no-es-una-ip"), SIN_CLAVE);
    // No accepted case may have left a listener behind.
    EXPECT_FALSE(servidor_iniciado());
}

TEST_F(ArranquePanel, detener_sin_panel_en_marcha_no_hace_nada) {
    // Calling stop twice with nothing running must be harmless both times.
    EXPECT_NO_THROW(detener_servidor());
    EXPECT_NO_THROW(detener_servidor());
    EXPECT_FALSE(servidor_iniciado());
}

TEST_F(ArranquePanel, un_puerto_fuera_de_rango_es_rechazado) {
    // With the password set, only the port is left to refuse; 65536 and -1 are one past each end
    // of 0..65535.
    configurar_clave(CLAVE_PANEL);
    EXPECT_EQ(mensaje_al_crear("127.0.0.1", 65536),
              "El puerto debe ser un número entre 0 y 65535.");
    EXPECT_EQ(mensaje_al_crear("127.0.0.1", -1), "El puerto debe ser un número entre 0 y 65535.");
    EXPECT_FALSE(servidor_iniciado());
}

// The panel is an IPv4 listener: the IPv6 loopback passes the address test
// but cannot be bound.
TEST_F(ArranquePanel, el_loopback_ipv6_no_se_puede_abrir) {
    configurar_clave(CLAVE_PANEL);
    // The bind failure surfaces as std::system_error rather than a validation error, which is why
    // mensaje_al_crear is not used here.
    EXPECT_THROW(crear_servidor("::1", 0), std::system_error);
    EXPECT_FALSE(servidor_iniciado());
}

// Another listener on the port (even one that allows sharing it) makes the
// start fail with the system's error, and the panel stays stopped.
TEST_F(ArranquePanel, un_puerto_ocupado_falla_con_el_error_del_sistema) {
    configurar_clave(CLAVE_PANEL);
    // bind_to_any_port lets httplib pick a free port and returns it; that same number is then
    // requested for the panel.
    httplib::Server otro;
    const int puerto = otro.bind_to_any_port("127.0.0.1");
    ASSERT_GT(puerto, 0);
    try {
        crear_servidor("127.0.0.1", puerto);
        detener_servidor();
        // Reaching here means the panel shared the port; it is stopped first so no listener leaks
        // into later tests.
        FAIL() << "el panel compartió el puerto " << puerto;
    } catch (const std::system_error& e) {
        // Comparing against the portable std::errc value keeps the check the same whether the
        // system reports errno or Winsock codes.
        EXPECT_EQ(e.code(), std::errc::address_in_use) << e.what();
        // The system's own sentence follows ours (Winsock's codes included).
        EXPECT_EQ(std::string(e.what()),
                  "No se pudo abrir el panel en 127.0.0.1:" + std::to_string(puerto) + ": " +
                      plataforma::texto_error_sistema(plataforma::ERROR_RED_EN_USO));
    }
    EXPECT_FALSE(servidor_iniciado());
    otro.stop();
}

// The desktop stops the panel before it ends; should it not, the program still
// ends normally instead of aborting on a running serving thread.
TEST_F(ArranquePanel, un_programa_que_termina_sin_detener_el_panel_termina_normalmente) {
    // With the threadsafe style the child re-runs the test binary up to this statement instead of
    // forking the current process, so the child starts the panel's thread itself. It then exits
    // with the server still running and must end with code 0; any output is accepted.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            configurar_clave(CLAVE_PANEL);
            crear_servidor("127.0.0.1", 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- A running panel ---

class ServidorPanel : public pruebas::PanelEnMarcha {};

TEST_F(ServidorPanel, devuelve_la_direccion_con_el_puerto_elegido_por_el_sistema) {
    std::smatch m;
    // The fixture binds port 0, so the URL must carry the port the system actually assigned, which
    // is also what puerto_ holds.
    ASSERT_TRUE(std::regex_match(url_, m, std::regex(R"(http://127\.0\.0\.1:(\d+))"))) << url_;
    EXPECT_GT(puerto_, 0);
    EXPECT_TRUE(servidor_iniciado());
    EXPECT_EQ(cliente().get("/").status, 200);
}

TEST_F(ServidorPanel, iniciar_dos_veces_es_rechazado_y_el_primero_sigue_atendiendo) {
    EXPECT_EQ(mensaje_al_crear("127.0.0.1", 0), YA_INICIADO);
    // The address test still comes first.
    EXPECT_EQ(mensaje_al_crear("0.0.0.0", 0), SEGURIDAD);
    EXPECT_EQ(mensaje_al_crear("100.64.0.1", 0), YA_INICIADO);
    EXPECT_EQ(cliente().get("/").status, 200);
}

TEST_F(ServidorPanel, detener_libera_el_puerto_y_olvida_las_sesiones) {
    const std::string token = iniciar_sesion();
    ASSERT_EQ(cliente().get("/", token).titulo(), "Reservas");
    detener_servidor();
    EXPECT_FALSE(servidor_iniciado());
    // The client throws when no connection can be made.
    EXPECT_THROW(cliente().get("/"), std::runtime_error); // nothing listens any more
    // Restart on the same port: the old cookie leads to the login page.
    ASSERT_EQ(crear_servidor("127.0.0.1", puerto_), url_);
    const auto r = cliente().get("/", token);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.titulo(), "Acceder");
}

// A phone that opens a connection and sends nothing (browsers open spare
// connections in advance) does not hold the desktop for long when it stops
// the panel.
TEST_F(ServidorPanel, detener_no_espera_indefinidamente_a_una_conexion_inactiva) {
    // ConexionCruda opens a TCP connection and sends nothing. The 100 ms pause lets the server
    // accept it, so stop has an idle live connection to deal with, and it must return in under 8
    // s.
    const pruebas::ConexionCruda inactiva(puerto_);
    ASSERT_TRUE(inactiva.conectada());
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // accepted meanwhile
    const auto antes = std::chrono::steady_clock::now();
    detener_servidor();
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(8));
    EXPECT_FALSE(servidor_iniciado());
}

#ifdef _WIN32
// The descriptions of this process's threads (Windows 10 1607 and later).
bool hay_hilo(const std::string& nombre) {
    using Funcion = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    // GetThreadDescription is looked up at run time, so the binary still loads where kernel32
    // lacks it; in that case no thread is ever reported. The static lookup is done once per
    // process.
    static const auto descripcion = reinterpret_cast<Funcion>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    if (!descripcion)
        return false;
    // The snapshot lists threads of every process; the loop keeps only this process's.
    const HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 hilo{};
    hilo.dwSize = sizeof(hilo);
    bool hay = false;
    // The loop ends at the first match, because hay is part of its condition.
    for (BOOL sigue = Thread32First(foto, &hilo); sigue && !hay;
         sigue = Thread32Next(foto, &hilo)) {
        if (hilo.th32OwnerProcessID != GetCurrentProcessId())
            continue;
        // A thread that cannot be opened, for example one that has just ended, is skipped rather
        // than failing the search.
        const HANDLE h = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, hilo.th32ThreadID);
        if (!h)
            continue;
        PWSTR texto = nullptr;
        if (SUCCEEDED(descripcion(h, &texto)) && texto) {
            // The UTF-16 description is converted to UTF-8 through filesystem::path so it can be
            // compared byte for byte with the UTF-8 name.
            hay = std::filesystem::path(texto).u8string() ==
                  std::u8string(nombre.begin(), nombre.end());
            // The description buffer is allocated by the system and has to be released with
            // LocalFree.
            LocalFree(texto);
        }
        CloseHandle(h);
    }
    CloseHandle(foto);
    return hay;
}
// npos makes the later substr keep the full name on Windows.
constexpr std::size_t LARGO_NOMBRE_HILO = std::string::npos;
#else
bool hay_hilo(const std::string& nombre) {
    // Each entry under /proc/self/task is one thread of this process; getline drops the newline
    // that ends its comm file.
    for (const auto& tarea : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(tarea.path() / "comm");
        std::string n;
        std::getline(comm, n);
        if (n == nombre)
            return true;
    }
    return false;
}
// Linux keeps only 15 bytes of a thread name, so the expected name is cut the same way before
// comparing.
constexpr std::size_t LARGO_NOMBRE_HILO = 15; // Linux's limit
#endif

// The thread names itself as it starts: look for up to two seconds.
bool aparece_hilo(const std::string& nombre) {
    // 200 tries 10 ms apart, about two seconds plus the time each scan takes.
    for (int i = 0; i < 200; ++i) {
        if (hay_hilo(nombre))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(ServidorPanel, el_bucle_corre_en_un_hilo_con_nombre_propio_que_termina_al_detener) {
    // The name is cut to the platform's limit; a 20-character name, for example, becomes its first
    // 15 characters on Linux and stays whole on Windows.
    const std::string nombre = std::string(NOMBRE_HILO_PANEL).substr(0, LARGO_NOMBRE_HILO);
    EXPECT_TRUE(aparece_hilo(nombre));
    detener_servidor();
    // A serving thread bears the loop's name from its creation until it names
    // itself; one that ends as the server stops may still be leaving.
    bool sigue = true;
    // Same two-second budget as aparece_hilo, but waiting for the name to disappear; the loop ends
    // as soon as no thread bears it.
    for (int i = 0; i < 200 && sigue; ++i) {
        sigue = hay_hilo(nombre);
        if (sigue)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(sigue);
}

// --- Login, throttling and sessions ---

TEST_F(ServidorPanel, el_ingreso_correcto_fija_la_cookie_de_sesion_y_redirige) {
    // A correct login must answer 303 to "/" with an empty body and exactly one cookie.
    const auto r = cliente().post("/login", formulario({{"clave", CLAVE_PANEL}}));
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(r.cabecera("Location"), "/");
    EXPECT_TRUE(r.cuerpo.empty());
    const auto cookies = r.valores("Set-Cookie");
    ASSERT_EQ(cookies.size(), 1u);
    // The token is 48 characters drawn from letters, digits, "_" and "-", and Max-Age 3600 matches
    // the one-hour session life tested below.
    EXPECT_TRUE(std::regex_match(
        cookies[0], std::regex("hotel_session=[A-Za-z0-9_-]{48}; HttpOnly; SameSite=Strict; "
                               "Path=/; Max-Age=3600")))
        << cookies[0];
    // The cookie's value is presented back, and it must open the reservations page.
    const auto pagina = cliente().get("/", *r.cookie("hotel_session"));
    EXPECT_EQ(pagina.status, 200);
    EXPECT_EQ(pagina.titulo(), "Reservas");
}

TEST_F(ServidorPanel, una_clave_incorrecta_es_rechazada_sin_sesion) {
    // Three refusals: a wrong password, the right password under another field name, and the right
    // password with a trailing space, which shows the comparison does no trimming.
    for (const std::string& cuerpo :
         {formulario({{"clave", "otra clave cualquiera"}}), formulario({{"otro", CLAVE_PANEL}}),
          formulario({{"clave", std::string(CLAVE_PANEL) + " "}})}) {
        // A source address of its own keeps these three failures out of every other test's
        // throttling count.
        const auto r = cliente("127.0.0.9").post("/login", cuerpo);
        EXPECT_EQ(r.status, 400) << cuerpo;
        EXPECT_EQ(r.titulo(), "Operación rechazada");
        EXPECT_NE(r.cuerpo.find("<section class=\"error\">Contraseña incorrecta.</section>"),
                  std::string::npos);
        EXPECT_NE(r.cuerpo.find("<a href=\"/\">Volver</a>"), std::string::npos);
        EXPECT_TRUE(r.valores("Set-Cookie").empty());
    }
}

TEST_F(ServidorPanel, un_registro_de_clave_malformado_hace_fallar_el_ingreso_sin_error) {
    // The stored password record is replaced with unparseable text; login must then fail as an
    // ordinary wrong password with 400, not raise an error.
    config_guardar({{CLAVE_HASH_MOVIL, "esto no es un registro"}});
    const auto r = cliente("127.0.0.10").post("/login", formulario({{"clave", CLAVE_PANEL}}));
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.cuerpo.find("Contraseña incorrecta."), std::string::npos);
}

TEST_F(ServidorPanel, tras_8_fallos_el_noveno_intento_se_rechaza_aun_con_la_clave_correcta) {
    // With the clock at 0, failure i is recorded at i seconds, so the eight failures span 0 s to 7
    // s.
    mover_reloj(seconds(0));
    const auto atacante = cliente("127.0.0.3");
    for (int i = 0; i < 8; ++i) {
        mover_reloj(seconds(i));
        const auto r =
            atacante.post("/login", formulario({{"clave", "probando " + std::to_string(i)}}));
        ASSERT_EQ(r.status, 400);
        ASSERT_NE(r.cuerpo.find("Contraseña incorrecta."), std::string::npos) << i;
    }
    // At 7 s all eight failures are inside the window, so even the correct password is refused and
    // no cookie is set.
    const auto noveno = atacante.post("/login", formulario({{"clave", CLAVE_PANEL}}));
    EXPECT_EQ(noveno.status, 400);
    EXPECT_NE(noveno.cuerpo.find("Demasiados intentos de acceso. Espere 15 minutos."),
              std::string::npos);
    EXPECT_TRUE(noveno.valores("Set-Cookie").empty());
    // Another address still logs in.
    EXPECT_FALSE(iniciar_sesion("127.0.0.4").empty());
    // 900 s after the first failure it drops out of the count: 7 remain.
    mover_reloj(seconds(899));
    // At 899 s the failure from 0 s is still inside the 900 s window, so eight are counted and the
    // block holds.
    EXPECT_NE(
        atacante.post("/login", formulario({{"clave", CLAVE_PANEL}})).cuerpo.find("Demasiados"),
        std::string::npos);
    mover_reloj(seconds(900));
    // A successful login from this address also clears its remaining failures, as
    // un_ingreso_correcto_borra_los_fallos_de_la_direccion shows.
    EXPECT_FALSE(iniciar_sesion("127.0.0.3").empty());
}

TEST_F(ServidorPanel, las_negativas_por_exceso_no_suman_intentos) {
    mover_reloj(seconds(0));
    const auto atacante = cliente("127.0.0.6");
    // All eight failures are recorded at 0 s.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(atacante.post("/login", formulario({{"clave", "mal"}})).status, 400);
    // Refused while blocked, 100 s later: no new failure is recorded, so at
    // 900 s the first failure expires and the address may try again.
    mover_reloj(seconds(100));
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(atacante.post("/login", formulario({{"clave", "mal"}})).cuerpo.find("Demasiados"),
                  std::string::npos);
    mover_reloj(seconds(900));
    // Had the five refusals at 100 s been counted, they would stay inside the window until 1000 s
    // and block this login.
    EXPECT_FALSE(iniciar_sesion("127.0.0.6").empty());
}

TEST_F(ServidorPanel, un_ingreso_correcto_borra_los_fallos_de_la_direccion) {
    // Seven failures stay one below the eight that block.
    const auto usuario = cliente("127.0.0.5");
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(usuario.post("/login", formulario({{"clave", "mal"}})).status, 400);
    EXPECT_FALSE(iniciar_sesion("127.0.0.5").empty());
    // Without the reset, the count would reach 14 and block the second login.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(usuario.post("/login", formulario({{"clave", "mal"}})).status, 400);
    // 14 failures in all, but only 7 since the login.
    EXPECT_FALSE(iniciar_sesion("127.0.0.5").empty());
}

TEST_F(ServidorPanel, una_sesion_vence_una_hora_despues_del_ingreso_aunque_se_use) {
    // The session starts at 0 s. It still works at 3599 s and is gone at exactly 3600 s, even
    // though it was used in between.
    mover_reloj(seconds(0));
    const std::string token = iniciar_sesion();
    mover_reloj(seconds(3599));
    EXPECT_EQ(cliente().get("/", token).titulo(), "Reservas");
    mover_reloj(seconds(3600));
    const auto r = cliente().get("/", token);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.titulo(), "Acceder");
    // Discarded once presented: going back in time does not revive it.
    mover_reloj(seconds(10));
    // Moving the clock back to 10 s would make the session young again; getting the login page
    // shows the token was deleted when it expired, not merely judged by age.
    EXPECT_EQ(cliente().get("/", token).titulo(), "Acceder");
}

TEST_F(ServidorPanel, cambiar_la_clave_no_cierra_las_sesiones_abiertas) {
    const std::string token = iniciar_sesion();
    // The new password affects only new logins: the open session keeps working, while the old
    // password now fails from a fresh address.
    configurar_clave("una clave nueva para el panel");
    EXPECT_EQ(cliente().get("/", token).titulo(), "Reservas");
    EXPECT_EQ(cliente("127.0.0.11").post("/login", formulario({{"clave", CLAVE_PANEL}})).status,
              400);
}

TEST_F(ServidorPanel, una_cookie_desconocida_o_ilegible_lleva_al_ingreso) {
    const std::string token = iniciar_sesion();
    // The four cookies are too short, one character too long, one character short, and the right
    // length but unknown. All lead to the login page, not to an error.
    for (const std::string& cookie :
         {std::string("x"), token + "x", token.substr(1), std::string(48, 'A')}) {
        const auto r = cliente().get("/", cookie);
        EXPECT_EQ(r.titulo(), "Acceder") << cookie;
    }
    // A Cookie header made only of separators and empty pairs must also be treated as no session.
    const auto sin_valor = cliente().crudo("GET / HTTP/1.1\r\nHost: x\r\nCookie: ;;==; \r\n\r\n");
    EXPECT_EQ(sin_valor.titulo(), "Acceder");
}

TEST_F(ServidorPanel, cerrar_sesion_borra_la_cookie_y_la_sesion) {
    const std::string token = iniciar_sesion();
    // csrf_de reads the anti-forgery value tied to this session.
    const std::string csrf = csrf_de(token);
    ASSERT_EQ(csrf.size(), 32u);
    // Logout needs both the session cookie and its matching csrf field. The reply clears the
    // cookie with an empty value and Max-Age=0, and the server forgets the session as well.
    const auto r = cliente().post("/logout", formulario({{"csrf", csrf}}), token);
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(r.cabecera("Location"), "/");
    EXPECT_EQ(
        r.valores("Set-Cookie"),
        std::vector<std::string>{"hotel_session=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0"});
    EXPECT_EQ(cliente().get("/", token).titulo(), "Acceder");
}

// --- Posted forms and the anti-forgery field ---

TEST_F(ServidorPanel, un_formulario_vacio_o_de_mas_de_15000_bytes_se_rechaza_antes_que_nada) {
    const std::string token = iniciar_sesion();
    // "clave=" is 6 bytes, so 14994 bytes of padding make exactly 15000, the largest body
    // accepted.
    const std::string relleno = "clave=" + std::string(15000 - 6, 'x');
    ASSERT_EQ(relleno.size(), 15000u);
    // The refused cases are a missing Content-Length, zero, a non-numeric value, 15001 and 40000.
    // The exactly-15000 case is read as a form and fails only as a wrong password, so the limit
    // includes 15000.
    const struct {
        std::string peticion;
        bool demasiado;
    } casos[] = {
        {"POST /login HTTP/1.1\r\nHost: x\r\n\r\n", true},
        {"POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", true},
        {"POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\nclave=x", true},
        {"POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 15001\r\n\r\n" + relleno + "x", true},
        {"POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 40000\r\n\r\n" +
             std::string(40000, 'a'),
         true},
        // Refused before the session and its token are looked at.
        {"POST /total HTTP/1.1\r\nHost: x\r\nCookie: hotel_session=" + token +
             "\r\nContent-Length: 20000\r\n\r\n" + std::string(20000, 'a'),
         true},
        {"POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 15000\r\n\r\n" + relleno, false},
    };
    for (const auto& c : casos) {
        // These requests come from their own address, so the one wrong-password case does not add
        // to other tests' counts.
        const auto r = cliente("127.0.0.12").crudo(c.peticion);
        EXPECT_EQ(r.status, 400) << c.peticion.substr(0, 80);
        const bool dice_demasiado =
            r.cuerpo.find("Formulario demasiado grande o vacío.") != std::string::npos;
        EXPECT_EQ(dice_demasiado, c.demasiado) << c.peticion.substr(0, 80);
        if (!c.demasiado) {
            EXPECT_NE(r.cuerpo.find("Contraseña incorrecta."), std::string::npos);
        }
    }
}

TEST_F(ServidorPanel, una_accion_sin_el_token_antifalsificacion_correcto_es_rechazada) {
    const std::string token = iniciar_sesion();
    const std::string otro_token = iniciar_sesion();
    const std::string csrf = csrf_de(token);
    const std::string csrf_ajeno = csrf_de(otro_token);
    ASSERT_NE(csrf, csrf_ajeno);
    // The cases are a missing field, an empty field, a truncated token, another session's token,
    // no cookie, an unknown cookie, /total without the field, and an unknown route with a bad
    // token. All get the same session message, so the route is not examined until session and
    // token both pass.
    const struct {
        std::string ruta, cuerpo, cookie;
    } casos[] = {
        {"/logout", formulario({{"otro", "1"}}), token},
        {"/logout", formulario({{"csrf", ""}}), token},
        {"/logout", formulario({{"csrf", csrf.substr(1)}}), token},
        {"/logout", formulario({{"csrf", csrf_ajeno}}), token},
        {"/logout", formulario({{"csrf", csrf}}), ""},
        {"/logout", formulario({{"csrf", csrf}}), otro_token + "x"},
        {"/total", formulario({{"id", "1"}, {"total", "10"}}), token},
        {"/nada", formulario({{"csrf", "x"}}), token},
    };
    for (const auto& c : casos) {
        const auto r = cliente().post(c.ruta, c.cuerpo, c.cookie);
        EXPECT_EQ(r.status, 400) << c.ruta << " " << c.cuerpo;
        EXPECT_NE(r.cuerpo.find("Sesión inválida o expirada. Vuelva a ingresar."),
                  std::string::npos)
            << c.ruta << " " << c.cuerpo;
    }
    // Both sessions are still alive.
    EXPECT_EQ(cliente().get("/", token).titulo(), "Reservas");
    // A rejected action does not end the session it was sent with.
    EXPECT_EQ(cliente().get("/", otro_token).titulo(), "Reservas");
}

TEST_F(ServidorPanel, con_sesion_y_token_una_ruta_desconocida_es_accion_no_reconocida) {
    const std::string token = iniciar_sesion();
    // Only with a valid session and its token does an unknown route get its own message.
    const auto r = cliente().post("/nada", formulario({{"csrf", csrf_de(token)}}), token);
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.cuerpo.find("Acción no reconocida."), std::string::npos);
}

// --- Status and headers of every answer ---

void comprobar_cabeceras_fijas(const pruebas::RespuestaHttp& r, const std::string& caso) {
    // valores returns every value of a header, so a duplicated header fails here as well as a
    // wrong one.
    const std::pair<const char*, const char*> fijas[] = {
        {"Content-Type", "text/html; charset=utf-8"},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; base-uri 'none'"},
    };
    for (const auto& [nombre, valor] : fijas)
        EXPECT_EQ(r.valores(nombre), std::vector<std::string>{valor}) << caso << ": " << nombre;
    EXPECT_EQ(r.cabecera("Connection"), "close") << caso;
}

TEST_F(ServidorPanel, cada_respuesta_lleva_su_estado_y_las_cabeceras_fijas) {
    const std::string token = iniciar_sesion();
    const std::string csrf = csrf_de(token);
    // status -1 marks requests that are not valid panel requests; they only need some status of
    // 400 or more and no title, yet must still carry the fixed headers. The raw requests carry no
    // Host header. Without a session, any GET path shows the login page, while /favicon.ico
    // answers 204 with or without one.
    const struct {
        std::string peticion;
        int status;
        std::string titulo;
    } casos[] = {
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", 204, ""},
        {"GET /favicon.ico HTTP/1.1\r\nCookie: hotel_session=" + token + "\r\n\r\n", 204, ""},
        {"GET / HTTP/1.1\r\n\r\n", 200, "Acceder"},
        {"GET /no/existe?x=1 HTTP/1.1\r\n\r\n", 200, "Acceder"},
        {"GET /salir HTTP/1.1\r\n\r\n", 200, "Acceder"},
        {"GET / HTTP/1.1\r\nCookie: hotel_session=" + token + "\r\n\r\n", 200, "Reservas"},
        {"GET /salir HTTP/1.1\r\nCookie: hotel_session=" + token + "\r\n\r\n", 200, "Salir"},
        {"GET /no/existe HTTP/1.1\r\nCookie: hotel_session=" + token + "\r\n\r\n", 404, "Error"},
        {"GET /reserva?id=abc HTTP/1.1\r\nCookie: hotel_session=" + token + "\r\n\r\n", 404,
         "Error"},
        {"POST /login HTTP/1.1\r\nContent-Length: 7\r\n\r\nclave=x", 400, "Operación rechazada"},
        {"POST /login HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400, "Operación rechazada"},
        {"PUT / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", -1, ""},
        {"GARBAGE\r\n\r\n", -1, ""},
    };
    for (const auto& c : casos) {
        const auto r = cliente("127.0.0.13").crudo(c.peticion);
        // The request line alone labels each failure.
        const std::string caso = c.peticion.substr(0, c.peticion.find('\r'));
        if (c.status > 0)
            EXPECT_EQ(r.status, c.status) << caso;
        else
            EXPECT_GE(r.status, 400) << caso;
        EXPECT_EQ(r.titulo(), c.titulo) << caso;
        comprobar_cabeceras_fijas(r, caso);
        // A 204 answer must have neither a body nor a Content-Length header.
        if (c.status == 204) {
            EXPECT_TRUE(r.cuerpo.empty());
            EXPECT_FALSE(r.cabecera("Content-Length").has_value());
        }
    }
    // The 303 redirects from login and logout must carry the same fixed headers as pages.
    const auto login = cliente().post("/login", formulario({{"clave", CLAVE_PANEL}}));
    comprobar_cabeceras_fijas(login, "login");
    const auto salida = cliente().post("/logout", formulario({{"csrf", csrf}}), token);
    EXPECT_EQ(salida.status, 303);
    comprobar_cabeceras_fijas(salida, "logout");
}

TEST_F(ServidorPanel, las_paginas_usan_el_marco_comun) {
    const std::string token = iniciar_sesion();
    // The main page, the logout confirmation and a not-found page must each begin with the
    // doctype: rfind with position 0 checks only for a prefix.
    for (const std::string ruta : {"/", "/salir", "/no-existe"}) {
        const auto r = cliente().get(ruta, token);
        EXPECT_EQ(r.cuerpo.rfind("<!DOCTYPE html><html lang=\"es\">", 0), 0u) << ruta;
        for (const char* parte :
             {"<meta charset=\"utf-8\">",
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">", "<style>",
              "background:#161b24", "max-width:850px", "<h2>Quendal · Panel privado</h2>",
              "<small>Acceso privado. Los cambios se registran y se reflejan en la aplicación al "
              "actualizar la pantalla.</small>"})
            EXPECT_NE(r.cuerpo.find(parte), std::string::npos) << ruta << ": " << parte;
        // No script element may appear, in line with the default-src 'none' policy sent in every
        // answer.
        EXPECT_EQ(r.cuerpo.find("<script"), std::string::npos);
    }
    // Without a cookie, "/" is the login form.
    const auto login = cliente().get("/");
    for (const char* parte :
         {"action=\"/login\"", "Contraseña del panel", "type=\"password\"", "name=\"clave\"",
          "required", "autocomplete=\"current-password\"", "Ingresar"})
        EXPECT_NE(login.cuerpo.find(parte), std::string::npos) << parte;
    const auto salir = cliente().get("/salir", token);
    EXPECT_NE(salir.cuerpo.find("action=\"/logout\""), std::string::npos);
    EXPECT_NE(salir.cuerpo.find("Cerrar sesión"), std::string::npos);
    // The hidden csrf field on the logout page must equal the token tied to the session that
    // requested it.
    EXPECT_EQ(pruebas::campo_oculto_de(salir.cuerpo, "csrf"), csrf_de(token));
    const auto no_encontrada = cliente().get("/no-existe", token);
    EXPECT_NE(no_encontrada.cuerpo.find("Página no encontrada."), std::string::npos);
}

} // namespace
} // namespace quendal

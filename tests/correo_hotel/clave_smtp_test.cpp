/*
 * Runs the SMTP password tool as a child process on the test installation folder and checks its
 * exit status, what it prints and what ends up in the credential store under `usuario_`. Input
 * reaches the tool either through a pipe via QProcess, for the table of typed cases and the
 * installation without a user, or, on POSIX only, through a pseudo-terminal. The terminal runs
 * wait until the tool has turned echo off before typing. They then check that the password never
 * shows on screen and that echo is back on when the tool ends, whether it ends normally, at end of
 * input or on Ctrl+C.
 */
#include "correo_hotel/credenciales_smtp.h"
#include "rutas/rutas.h"
#include "soporte_correo.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace quendal {
namespace {

// What one piped run left behind: `codigo` is the exit code as QProcess reports it.
struct Salida {
    int codigo;
    std::string texto; // standard output and error together
};

// One row of the piped table; `guardada` empty means the store must hold nothing for the user
// afterwards.
struct CasoHerramienta {
    const char* nombre;
    const char* entrada;                 // what is typed
    int codigo;                          // exit status
    std::optional<const char*> guardada; // password then in the store
    const char* aviso;                   // part of what the tool says
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoHerramienta& c, std::ostream* os) {
    *os << c.nombre;
}

class HerramientaClave : public pruebas::CorreoPrueba,
                         public ::testing::WithParamInterface<CasoHerramienta> {
protected:
    // Starts the tool with the installation folder as its only argument, writes all of `entrada`
    // at once and closes stdin, so the tool sees end of input right after the last typed line; the
    // `entrada_cortada` case depends on that. A run still going after 30 s is killed and recorded
    // as a failure, but its exit code and output are still returned.
    Salida ejecutar(const std::string& entrada) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QUENDAL_CLAVE_SMTP, {QString::fromStdString(BASE_DIR().string())});
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(entrada.data(), static_cast<qint64>(entrada.size()));
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "la herramienta no terminó";
        }
        // Output and errors arrive merged by the channel mode, so `aviso` can be looked for in
        // either.
        return {p.exitCode(), p.readAll().toStdString()};
    }
};

TEST_P(HerramientaClave, guarda_la_contrasena_bajo_el_usuario_de_la_instalacion) {
    const auto& caso = GetParam();
    instalar(2525, "STARTTLS");
    Salida salida = ejecutar(caso.entrada);
    EXPECT_EQ(salida.codigo, caso.codigo) << salida.texto;
    // `aviso` only has to appear somewhere in the output, not match it whole.
    EXPECT_NE(salida.texto.find(caso.aviso), std::string::npos) << salida.texto;
    // A successful case must store exactly the text typed, without the line ending; a failing case
    // must leave the store empty.
    if (caso.guardada)
        EXPECT_EQ(leer_contrasena_smtp(usuario_), std::string(*caso.guardada));
    else
        EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
    // The password is never shown.
    EXPECT_EQ(salida.texto.find("Secreto"), std::string::npos) << salida.texto;
}

// The lambda uses `nombre` as the test-name suffix, so each name must stay letters, digits and
// underscores. With Windows line endings the `\r` must not reach the stored password:
// `"Secreto1\r\n"` stores `"Secreto1"`. `entrada_cortada` types only one line, so the pipe closes
// before the confirmation.
INSTANTIATE_TEST_SUITE_P(
    Casos, HerramientaClave,
    ::testing::Values(CasoHerramienta{"iguales", "Secreto del relevo\nSecreto del relevo\n", 0,
                                      "Secreto del relevo", "Contraseña guardada"},
                      CasoHerramienta{"fines_de_linea_de_windows", "Secreto1\r\nSecreto1\r\n", 0,
                                      "Secreto1", "Contraseña guardada"},
                      CasoHerramienta{"distintas", "Secreto1\nSecreto2\n", 1, std::nullopt,
                                      "Las contraseñas no coinciden."},
                      CasoHerramienta{"vacia", "\n\n", 1, std::nullopt,
                                      "La contraseña no puede estar vacía."},
                      CasoHerramienta{"entrada_cortada", "Secreto1\n", 1, std::nullopt,
                                      "No se ingresó la contraseña."}),
    [](const auto& info) { return std::string(info.param.nombre); });

using HerramientaSinUsuario = pruebas::CorreoPrueba;

// The installation file names a host but no `usuario`, so the tool must exit with 2 and the
// message, and the store must hold nothing under the empty user name.
TEST_F(HerramientaSinUsuario, sin_usuario_en_la_instalacion_no_guarda_nada) {
    std::ofstream(BASE_DIR() / "correo.ini") << "host=smtp.hotel.test\n";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUENDAL_CLAVE_SMTP, {QString::fromStdString(BASE_DIR().string())});
    p.write("Secreto\nSecreto\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_NE(p.readAll().toStdString().find("no indica el usuario SMTP"), std::string::npos);
    EXPECT_EQ(leer_contrasena_smtp(""), std::nullopt);
}

#ifndef _WIN32
// The tool on a terminal of its own, as at the installer's keyboard.
class HerramientaEnTerminal : public pruebas::CorreoPrueba {
protected:
    // `termino` is true only when the tool ended by itself within the 30 s wait; `estado` is
    // decoded with WIFEXITED or WIFSIGNALED; `eco_al_final` is the terminal's echo flag read after
    // the tool ended.
    struct EnTerminal {
        bool termino = false;
        int estado = 0;           // as waitpid gives it
        std::string pantalla;     // everything the terminal showed
        bool eco_apagado = false; // seen before typing
        bool eco_al_final = false;
    };

    // Starts the tool, waits until its terminal no longer echoes, then types
    // `teclas` at once (before the question may even show) and reads what
    // the terminal shows until the tool ends.
    EnTerminal ejecutar(const std::string& teclas) {
        EnTerminal r;
        const std::string carpeta = BASE_DIR().string();
        // execv takes `char* const[]`, hence the casts; the array must end with nullptr.
        char* const argumentos[] = {const_cast<char*>(QUENDAL_CLAVE_SMTP),
                                    const_cast<char*>(carpeta.c_str()), nullptr};
        int maestro = -1;
        // forkpty makes the new terminal the child's controlling terminal and its standard input,
        // output and error; `maestro` is this side's end of it.
        const pid_t hijo = forkpty(&maestro, nullptr, nullptr, nullptr);
        if (hijo == 0) {
            execv(QUENDAL_CLAVE_SMTP, argumentos);
            // Reached only if execv failed; `_exit` leaves the copy of the test process without
            // running its exit handlers or flushing its buffers twice.
            _exit(127);
        }
        if (hijo < 0) {
            ADD_FAILURE() << "forkpty";
            return r;
        }
        // The terminal's own side stays open here, so that its settings can be
        // read after the tool ends.
        const int esclavo = open(ptsname(maestro), O_RDWR | O_NOCTTY);
        // Waits up to `ms` for output and appends at most 512 bytes per call; on a timeout it adds
        // nothing.
        const auto leer = [&](int ms) {
            pollfd p{maestro, POLLIN, 0};
            if (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
                char buf[512];
                const ssize_t n = read(maestro, buf, sizeof buf);
                if (n > 0)
                    r.pantalla.append(buf, static_cast<std::size_t>(n));
            }
        };
        // Reads the terminal settings through `maestro`; if tcgetattr fails, the result is the
        // same as echo being off.
        const auto eco = [&] {
            termios t{};
            return tcgetattr(maestro, &t) == 0 && (t.c_lflag & ECHO);
        };
        using reloj = std::chrono::steady_clock;
        auto limite = reloj::now() + std::chrono::seconds(10);
        // Polls every millisecond for up to 10 s while collecting the tool's output, so the prompt
        // printed before echo went off ends up in `pantalla`.
        while (eco() && reloj::now() < limite)
            leer(1);
        r.eco_apagado = !eco();
        // Keys are sent only once echo is off, so nothing typed can be echoed; if echo never goes
        // off, nothing is typed at all.
        if (r.eco_apagado && !teclas.empty()) {
            EXPECT_EQ(write(maestro, teclas.data(), teclas.size()),
                      static_cast<ssize_t>(teclas.size()));
        }
        limite = reloj::now() + std::chrono::seconds(30);
        // Alternates a 20 ms read with a non-blocking waitpid, so output keeps being drained while
        // the tool runs.
        while (reloj::now() < limite) {
            leer(20);
            if (waitpid(hijo, &r.estado, WNOHANG) == hijo) {
                r.termino = true;
                break;
            }
        }
        if (!r.termino) {
            // Kills the tool and reaps it with a blocking waitpid, so `estado` is filled and no
            // zombie stays behind.
            kill(hijo, SIGKILL);
            waitpid(hijo, &r.estado, 0);
        }
        for (int i = 0; i < 20; ++i) // what was left to show
            leer(5);
        r.eco_al_final = eco();
        if (esclavo >= 0)
            close(esclavo);
        close(maestro);
        return r;
    }
};

// Both lines are typed in one write, possibly before the first question shows. The tool must keep
// the second line for the confirmation instead of losing it, must end with 0, must show neither
// copy and must restore echo.
TEST_F(HerramientaEnTerminal, una_clave_escrita_enseguida_no_se_ve_ni_se_pierde) {
    instalar(2525, "STARTTLS");
    const auto r = ejecutar("Secreto pegado\nSecreto pegado\n");
    ASSERT_TRUE(r.eco_apagado) << r.pantalla;
    ASSERT_TRUE(r.termino) << "la herramienta siguió esperando: " << r.pantalla;
    EXPECT_TRUE(WIFEXITED(r.estado) && WEXITSTATUS(r.estado) == 0) << r.pantalla;
    EXPECT_EQ(r.pantalla.find("Secreto"), std::string::npos) << r.pantalla;
    EXPECT_NE(r.pantalla.find("Contraseña guardada"), std::string::npos) << r.pantalla;
    EXPECT_TRUE(r.eco_al_final);
    EXPECT_EQ(leer_contrasena_smtp(usuario_), std::string("Secreto pegado"));
}

TEST_F(HerramientaEnTerminal, el_fin_de_la_entrada_termina_con_un_aviso_y_devuelve_el_eco) {
    instalar(2525, "STARTTLS");
    // Ctrl+D after the first password: the end of the input.
    const auto r = ejecutar("Secreto1\n\x04");
    ASSERT_TRUE(r.termino) << "la herramienta siguió esperando: " << r.pantalla;
    EXPECT_TRUE(WIFEXITED(r.estado) && WEXITSTATUS(r.estado) == 1) << r.pantalla;
    EXPECT_NE(r.pantalla.find("No se ingresó la contraseña."), std::string::npos) << r.pantalla;
    EXPECT_EQ(r.pantalla.find("Secreto"), std::string::npos) << r.pantalla;
    EXPECT_TRUE(r.eco_al_final);
    EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
}

// Ctrl+C makes the terminal send SIGINT, which must end the tool by that signal. The half-typed
// "Secre" must never appear, and echo must still be back on afterwards.
TEST_F(HerramientaEnTerminal, ctrl_c_devuelve_el_eco_a_la_terminal) {
    instalar(2525, "STARTTLS");
    const auto r = ejecutar("Secre\x03");
    ASSERT_TRUE(r.termino) << r.pantalla;
    EXPECT_TRUE(WIFSIGNALED(r.estado) && WTERMSIG(r.estado) == SIGINT) << r.estado;
    EXPECT_EQ(r.pantalla.find("Secre"), std::string::npos) << r.pantalla;
    EXPECT_TRUE(r.eco_al_final);
    EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
}
#endif

} // namespace
} // namespace quendal

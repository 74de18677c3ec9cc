// Runs the real program binary from a copy placed in a temporary folder, on
// the offscreen platform. The program waits for a person (the folder error's
// box, the login window); the test stands in for them with the operating
// system's termination request, which closes those windows.
#include "soporte/archivo.h"
#include "soporte/base_temporal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using quendal::pruebas::leer_bytes;

// The child's exit code, or -1 when it did not exit normally (for example when killed by a
// signal), plus everything it wrote to standard error.
struct Salida {
    int estado;
    std::string errores;
};

// Whether `pid` catches SIGTERM yet (its handler is installed).
bool atiende_sigterm(pid_t pid) {
    // If the process is gone or its status file cannot be opened, nothing is read and the answer
    // is false.
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("SigCgt:", 0) == 0) {
            // SigCgt holds a hexadecimal mask of caught signals; dropping the seven characters of
            // "SigCgt:" leaves the hex digits, and stoull skips the blanks before them.
            const unsigned long long mascara = std::stoull(linea.substr(7), nullptr, 16);
            // Signal n sits at bit n-1, so SIGTERM (15 on Linux) is bit 14: a mask of 0x4000 gives
            // true.
            return (mascara >> (SIGTERM - 1)) & 1ULL;
        }
    return false;
}

// Starts the copy from `desde`; once it listens for the termination request
// and `listo` holds, asks it to end, then waits (bounded) for its status.
Salida ejecutar_copia(const fs::path& carpeta, const fs::path& desde,
                      const std::function<bool()>& listo) {
    const fs::path binario = carpeta / "quendal";
    // The binary is copied into `carpeta` because the tests expect its data folders to appear
    // beside the executable; overwrite lets a run reuse the folder.
    fs::copy_file(QUENDAL_BINARIO, binario, fs::copy_options::overwrite_existing);
    // Standard error goes to a file beside `carpeta` rather than inside it, so checks on the
    // folder's contents do not see it.
    const fs::path errores = carpeta.parent_path() / (carpeta.filename().string() + ".stderr");
    const pid_t pid = fork();
    // In the child, stderr goes to the file and stdout to /dev/null, then the working directory
    // becomes `desde`; status 127 marks a failure before the program ran.
    if (pid == 0) {
        const int salida = open(errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(salida, 2);
        dup2(nulo, 1);
        if (chdir(desde.c_str()) != 0)
            _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(binario.c_str(), binario.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int estado = 0;
    bool terminado = false;
    bool pedido = false;
    // Polls every 20 ms for at most 60 seconds.
    const auto limite = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < limite) {
        // With WNOHANG, only a return equal to pid means the child ended and `estado` was filled.
        if (waitpid(pid, &estado, WNOHANG) == pid) {
            terminado = true;
            break;
        }
        // The request is sent once, and only after the handler is installed (an earlier SIGTERM
        // would end the process by default instead of closing its windows) and after the test's
        // own condition holds.
        if (!pedido && atiende_sigterm(pid) && listo()) {
            kill(pid, SIGTERM);
            pedido = true;
        }
        std::this_thread::sleep_for(20ms);
    }
    // On timeout the child is killed and reaped; its status is then a signal, so `estado` becomes
    // -1.
    if (!terminado) {
        kill(pid, SIGKILL);
        waitpid(pid, &estado, 0);
        ADD_FAILURE() << "el programa no terminó a tiempo";
    }
    std::ifstream f(errores);
    std::stringstream texto;
    texto << f.rdbuf();
    fs::remove(errores);
    return {WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, texto.str()};
}

// A regular file named "data" stands where the data folder must go, so the program must fail, name
// the binary's folder, and create no backups nor replace the file.
TEST(Arranque, carpeta_que_no_se_puede_escribir_termina_con_el_mensaje_y_sin_base) {
    quendal::pruebas::CarpetaTemporal tmp;
    std::ofstream(tmp.ruta() / "data") << "archivo, no carpeta";
    const Salida s = ejecutar_copia(tmp.ruta(), fs::temp_directory_path(), [] { return true; });
    EXPECT_NE(s.estado, 0);
    EXPECT_NE(s.errores.find("No se pueden crear o escribir los datos del hotel junto al "
                             "programa.\n\nUbicación: " +
                             tmp.ruta().string()),
              std::string::npos)
        << s.errores;
    EXPECT_FALSE(fs::exists(tmp.ruta() / "backups"));
    EXPECT_FALSE(fs::is_directory(tmp.ruta() / "data"));
}

// Starting from `otra` shows the data follows the binary, not the working directory; the request
// waits until hotel.db exists.
TEST(Arranque, los_datos_quedan_junto_al_programa_aunque_se_inicie_desde_otra_carpeta) {
    quendal::pruebas::CarpetaTemporal tmp;
    quendal::pruebas::CarpetaTemporal otra;
    const fs::path base = tmp.ruta() / "data" / "hotel.db";
    // Closing the login window (here: the termination request) ends normally.
    const Salida s = ejecutar_copia(tmp.ruta(), otra.ruta(), [&] { return fs::exists(base); });
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_TRUE(fs::exists(base));
    EXPECT_TRUE(fs::is_directory(tmp.ruta() / "backups"));
    EXPECT_TRUE(fs::is_directory(tmp.ruta() / "cierres"));
    EXPECT_TRUE(fs::is_empty(otra.ruta()));
}

TEST(Arranque, una_base_danada_termina_con_el_aviso_y_el_archivo_intacto) {
    quendal::pruebas::CarpetaTemporal tmp;
    fs::create_directories(tmp.ruta() / "data");
    const fs::path base = tmp.ruta() / "data" / "hotel.db";
    std::string basura;
    // Fills 8192 bytes of fixed content that is not a database, identical on every run, so the
    // file can be compared byte for byte afterwards.
    for (int i = 0; i < 8192; ++i)
        basura += static_cast<char>((i * 131 + 7) % 256);
    std::ofstream(base, std::ios::binary) << basura;
    // The error box waits for a person: the termination request stands in.
    const Salida s = ejecutar_copia(tmp.ruta(), tmp.ruta(), [] { return true; });
    EXPECT_EQ(s.estado, 1) << s.errores;
    EXPECT_NE(s.errores.find(
                  "No se pudo preparar la base de datos del hotel.\n\nArchivo: " + base.string() +
                  "\n\nEl archivo de la base de datos está dañado o no es una base "
                  "de datos."),
              std::string::npos)
        << s.errores;
    EXPECT_EQ(leer_bytes(base), basura);
    EXPECT_TRUE(fs::is_empty(tmp.ruta() / "backups"));
    EXPECT_FALSE(fs::exists(tmp.ruta() / "data" / "hotel.db-journal"));
}

// A folder name with non-ASCII letters; the request waits for both the database and a .db copy in
// backups.
TEST(Arranque, una_carpeta_con_enie_y_acento_guarda_la_base_y_la_copia_en_ella) {
    quendal::pruebas::CarpetaTemporal tmp;
    const fs::path carpeta = tmp.ruta() / fs::path(u8"Martín Ñandú");
    fs::create_directory(carpeta);
    const fs::path base = carpeta / "data" / "hotel.db";
    const auto hay_copia = [&] {
        // The error_code form makes a missing backups folder an empty iteration instead of an
        // exception, so the lambda just answers false until it exists.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(carpeta / "backups", ec))
            if (e.path().extension() == ".db")
                return true;
        return false;
    };
    const Salida s =
        ejecutar_copia(carpeta, tmp.ruta(), [&] { return fs::exists(base) && hay_copia(); });
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_TRUE(fs::exists(base));
    EXPECT_TRUE(hay_copia());
    // Nothing was written under a mangled name beside the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.ruta()), fs::directory_iterator()), 1);
}

// Leftovers named after processes that no longer exist must be deleted at start, while the owner's
// files that merely contain "parcial" must be kept.
TEST(Arranque, al_arrancar_se_borran_los_restos_de_copias_y_restauraciones_cortadas) {
    quendal::pruebas::CarpetaTemporal tmp;
    const fs::path data = tmp.ruta() / "data";
    const fs::path backups = tmp.ruta() / "backups";
    fs::create_directories(data);
    fs::create_directories(backups);
    // Left by processes that are gone (no process has an identifier above 2^22).
    const std::vector<fs::path> restos = {
        data / "hotel.db.restaurando-4999999",
        data / "hotel.db.restaurando-4999999.4999999-1.parcial-journal",
        backups / "hotel_2023-01-01_12-00-00.db.4999999-2.parcial",
        backups / "hotel_2023-01-01_12-00-00.db.estado.4999999-3.parcial",
    };
    const std::vector<fs::path> del_duenio = {data / "notas.parcial",
                                              backups / "presupuesto.parcial.xlsx"};
    // Each file gets a single "x" so it exists and is not empty.
    for (const auto& lista : {restos, del_duenio})
        for (const fs::path& p : lista)
            std::ofstream(p) << "x";
    const Salida s =
        ejecutar_copia(tmp.ruta(), tmp.ruta(), [&] { return fs::exists(data / "hotel.db"); });
    EXPECT_EQ(s.estado, 0) << s.errores;
    for (const fs::path& p : restos)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : del_duenio)
        EXPECT_TRUE(fs::exists(p)) << p;
}

} // namespace

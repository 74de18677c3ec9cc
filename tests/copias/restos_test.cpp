// What restores and start-up upgrades cut short leave behind: the next start
// removes the program's own leftovers, and an upgrade tried again and again
// keeps one copy of the file before it.
#include "arranque/arranque.h"
#include "copias/copias.h"
#include "database/copia_base.h"
#include "database/database.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios.h"
#include "soporte/base_temporal.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <set>
#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace quendal;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

#ifdef _WIN32
// These tests cut the program short by running part of a test in a copy of
// the test's own process (fork) that kills itself midway.
constexpr const char* SIN_FORK = "corta la operación en una copia del proceso de la prueba "
                                 "(fork), que Windows no tiene; la muerte a mitad de una copia "
                                 "en Windows la prueba CopiasInterrumpidas";
#else
// Runs `f` in a child process, which is killed at the point where `f` kills
// it; true when it died by SIGKILL.
bool morir_en(const std::function<void()>& f) {
    cerrar_conexiones_de_lectura(); // no connection crosses the fork
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            f();
        } catch (...) {
        }
        _exit(0);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}
#endif

[[maybe_unused]] std::set<std::string> nombres_en(const fs::path& carpeta) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta))
        r.insert(e.path().filename().string());
    return r;
}

[[maybe_unused]] void fijar_minuto(int minuto) {
    const auto t =
        system_clock::time_point(sys_days{year{2024} / 1 / 1} + hours{12} + minutes{minuto});
    fijar_reloj([t] { return t; });
}

class Restos : public pruebas::BaseTemporal {
protected:
    void TearDown() override {
        fijar_gancho_copia({});
        fijar_gancho_restauracion({});
        BaseTemporal::TearDown();
    }
};

// An identifier no process can have (above Linux's largest, 2^22).
[[maybe_unused]] const std::string TERMINADO = "4999999";

#ifndef _WIN32
// A process that runs until the object goes.
class OtroProceso {
public:
    OtroProceso() : pid_(fork()) {
        if (pid_ == 0) {
            pause();
            _exit(0);
        }
    }
    ~OtroProceso() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::string id() const { return std::to_string(pid_); }

private:
    pid_t pid_;
};
#endif

TEST_F(Restos, las_restauraciones_cortadas_no_dejan_restos_despues_del_arranque) {
#ifdef _WIN32
    GTEST_SKIP() << SIN_FORK;
#else
    fijar_minuto(0);
    const auto id = crear_usuario("duenio", "Dueña", "clave-segura-1", ROL_ADMIN);
    const Usuario duenio{id, "duenio", "Dueña", ROL_ADMIN};
    const ResultadoCopia copia = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(copia.ruta && copia.verificada);
    const auto backups_antes = nombres_en(BACKUP_DIR());

    // Killed once the restored file is written beside the live one, and once
    // while that file is still under its temporary name.
    EXPECT_TRUE(morir_en([&] {
        fijar_gancho_restauracion([] { raise(SIGKILL); });
        restaurar_copia(*copia.ruta, duenio);
    }));
    EXPECT_TRUE(morir_en([&] {
        fijar_gancho_copia([](const fs::path& temporal) {
            if (temporal.filename().string().starts_with("hotel.db.restaurando"))
                raise(SIGKILL);
        });
        restaurar_copia(*copia.ruta, duenio);
    }));
    // And an automatic copy killed before its copy was named.
    EXPECT_TRUE(morir_en([] {
        fijar_gancho_copia([](const fs::path&) { raise(SIGKILL); });
        copia_automatica(MotivoCopia::diaria);
    }));
    std::size_t parciales = 0;
    for (const std::string& n : nombres_en(DATA_DIR()))
        parciales += n.starts_with("hotel.db.restaurando");
    EXPECT_EQ(parciales, 2u) << "the two restores left their files";

    // Names of earlier releases, of processes gone, and of a running one.
    const OtroProceso otro;
    const std::string vivo = otro.id();
    const std::set<std::string> de_antes = {
        "hotel.db.restaurando",
        "hotel.db.restaurando-journal",
        "hotel.db.restaurando." + TERMINADO + "-2.parcial",
        "hotel.db.restaurando." + TERMINADO + "-2.parcial-journal",
        "hotel.db.restaurando-" + TERMINADO + "-journal",
    };
    const std::set<std::string> en_uso = {
        "hotel.db.restaurando-" + vivo, "hotel.db.restaurando-" + vivo + "." + vivo + "-1.parcial"};
    const std::set<std::string> ajenos = {"notas.parcial", "hotel.db.restaurando.txt",
                                          "hotel.db.bak"};
    for (const auto& lista : {de_antes, en_uso, ajenos})
        for (const std::string& n : lista)
            std::ofstream(DATA_DIR() / n) << "x";
    const std::string copia_vieja = "hotel_2023-01-01_12-00-00.db";
    for (const std::string& n : {copia_vieja + "." + TERMINADO + "-1.parcial",
                                 copia_vieja + "." + TERMINADO + "-1.parcial-journal",
                                 copia_vieja + ".estado." + TERMINADO + "-registro.parcial"})
        std::ofstream(BACKUP_DIR() / n) << "x";

    preparar_tablas(); // the next start

    std::set<std::string> esperado = {"hotel.db"};
    esperado.insert(en_uso.begin(), en_uso.end());
    esperado.insert(ajenos.begin(), ajenos.end());
    EXPECT_EQ(nombres_en(DATA_DIR()), esperado);
    for (const std::string& n : nombres_en(BACKUP_DIR()))
        EXPECT_EQ(n.find(".parcial"), std::string::npos) << n;
    // The killed restores wrote their copies aside (kept: they are copies);
    // nothing of the first copy was lost.
    for (const std::string& n : backups_antes)
        EXPECT_TRUE(fs::exists(BACKUP_DIR() / n)) << n;
#endif
}

#ifndef _WIN32
// Kills the process at the commit of the first change that adds a column:
// a start-up upgrade cut short in its structural change.
int matar_al_agregar_columna(sqlite3* db, char**, const sqlite3_api_routines*) {
    static bool agrega = false;
    sqlite3_set_authorizer(
        db,
        [](void*, int accion, const char*, const char*, const char*, const char*) {
            if (accion == SQLITE_ALTER_TABLE)
                agrega = true;
            return SQLITE_OK;
        },
        nullptr);
    sqlite3_commit_hook(
        db,
        [](void*) {
            if (agrega)
                raise(SIGKILL);
            return 0;
        },
        nullptr);
    return SQLITE_OK;
}

// The copies in backups/ whose reservations have no total yet: copies of the
// file before the finance step changed it.
std::vector<fs::path> copias_antes_de_finanzas() {
    std::vector<fs::path> r;
    for (const CopiaGuardada& c : listar_copias()) {
        ClosingConnection copia(c.ruta);
        if (!copia.columna_existe("reservas", "total_centavos"))
            r.push_back(c.ruta);
    }
    return r;
}

#endif

TEST_F(Restos, una_actualizacion_cortada_varias_veces_deja_una_sola_copia_previa) {
#ifdef _WIN32
    GTEST_SKIP() << SIN_FORK;
#else
    // A file of a release before the finance tables, with some weight.
    pruebas::CarpetaTemporal vieja;
    preparar_programa(vieja.ruta());
    init_db();
    bloque([](ClosingConnection& c) {
        for (int i = 0; i < 400; ++i)
            c.insertar("INSERT INTO huespedes (nombre, apellido, observaciones) "
                       "VALUES ('Ana', 'Gómez', hex(randomblob(800)))");
    });
    for (int intento = 1; intento <= 3; ++intento) {
        EXPECT_TRUE(morir_en([intento] {
            fijar_minuto(intento);
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(matar_al_agregar_columna));
            preparar_tablas();
        })) << "intento "
            << intento;
        EXPECT_TRUE(fs::exists(DATA_DIR() / "hotel.db-journal")) << "a change cut short";
        EXPECT_EQ(copias_antes_de_finanzas().size(), 1u) << "intento " << intento;
    }
    fijar_minuto(10);
    preparar_tablas(); // a start that ends well
    const auto previas = copias_antes_de_finanzas();
    ASSERT_EQ(previas.size(), 1u);
    ClosingConnection copia(previas.front());
    EXPECT_EQ(copia.consultar_uno("SELECT COUNT(*) AS n FROM huespedes")->entero("n"), 400);
    EXPECT_TRUE(revisar_copia(previas.front()).buena());
    auto vivo = connect();
    EXPECT_TRUE(vivo->columna_existe("reservas", "total_centavos"));
    EXPECT_TRUE(vivo->tabla_existe("usuarios_login"));
    EXPECT_EQ(vivo->consultar_uno("SELECT COUNT(*) AS n FROM huespedes")->entero("n"), 400);
    vivo.reset();
    for (const std::string& n : nombres_en(BACKUP_DIR()))
        EXPECT_EQ(n.find(".parcial"), std::string::npos) << n;
    EXPECT_EQ(nombres_en(DATA_DIR()), std::set<std::string>{"hotel.db"});
#endif
}

} // namespace

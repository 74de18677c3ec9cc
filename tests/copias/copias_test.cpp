/*
 * Tests the automatic database copies: which generations copias_a_borrar keeps, the integrity
 * check and how a failed one counts, the second folder that mirrors good copies, restoring a copy
 * while setting the current file aside, and deciding whether a file is a copy of the hotel's
 * database at all. The Copias fixture fixes the clock at noon on 01/01/2024 and creates an admin
 * user. TearDown clears the copy and restore hooks, so a throwing hook never leaks into the next
 * test. Tests that need no live database build CopiaGuardada records in memory and only ask which
 * of them would be deleted.
 */
#include "copias/copias.h"

#include "arranque/arranque.h"
#include "database/copia_base.h"
#include "database/database.h"
#include "operaciones/configuracion.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios.h"
#include "soporte/archivo.h"
#include "soporte/base_temporal.h"
#include "soporte/proceso_hijo.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>

using namespace quendal;
namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Noon of `f` becomes now.
void fijar_dia(const Fecha& f) {
    // Copies are named from the clock, so every copy made on a fixed day is named ..._12-00-00.db.
    // The copia helper and the expected names below rely on this.
    const auto mediodia = system_clock::time_point(sys_days{f} + hours{12});
    fijar_reloj([mediodia] { return mediodia; });
}

// Reads a whole file as a string, so tests can check that a refused restore left the live file
// unchanged byte for byte.
std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Overwrites `n` bytes of `archivo` at `desde` with 0xA5.
void danar(const fs::path& archivo, std::streamoff desde, std::size_t n) {
    // Opening with in|out keeps the existing contents instead of truncating them, so only the n
    // bytes at desde change.
    std::fstream f(archivo, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(desde);
    const std::string basura(n, '\xA5');
    f.write(basura.data(), static_cast<std::streamsize>(n));
}

std::int64_t agregar_huesped(const std::string& nombre) {
    return bloque([&](ClosingConnection& c) {
        return c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES (?, 'Prueba')",
                          {nombre});
    });
}

// Opens any database file directly (the live one, a copy or a file set aside) and lists its guests
// in insertion order.
std::vector<std::string> huespedes_en(const fs::path& archivo) {
    ClosingConnection c(archivo);
    std::vector<std::string> r;
    for (const auto& f : c.consultar("SELECT nombre FROM huespedes ORDER BY id"))
        r.push_back(f.texto("nombre"));
    return r;
}

class Copias : public pruebas::BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        fijar_dia(year{2024} / 1 / 1);
        const auto id = crear_usuario("duenio", "Dueña Marta", "clave-segura-1", ROL_ADMIN);
        duenio_ = Usuario{id, "duenio", "Dueña Marta", ROL_ADMIN};
    }
    void TearDown() override {
        fijar_gancho_copia({});
        fijar_gancho_restauracion({});
        BaseTemporal::TearDown();
    }
    // The dates (YYYY-MM-DD) of the listed copies, oldest first.
    static std::vector<std::string> dias_listados() {
        std::vector<std::string> r;
        // listar_copias gives the newest copy first. Inserting each date at the front reverses
        // that into oldest first.
        for (const auto& c : listar_copias())
            r.insert(r.begin(), c.fecha.substr(0, 10));
        return r;
    }
    Usuario duenio_;
};

// Two starts on each day of January show that only the first start of a day makes a copy. Every
// copy also goes to the second folder.
TEST_F(Copias, un_mes_de_arranques_diarios_deja_las_generaciones) {
    pruebas::CarpetaTemporal usb;
    fijar_carpeta_copias_extra(duenio_, usb.ruta().string());
    // The copy made before a structural change has motive MOTIVO_PREVIA. It is kept whatever its
    // age, and it is never checked.
    backup_database(); // a copy before a structural change, on the first day
    for (unsigned d = 1; d <= 31; ++d) {
        fijar_dia(year{2024} / 1 / day{d});
        for (int arranque = 0; arranque < 2; ++arranque) {
            const ResultadoCopia r = copia_automatica(MotivoCopia::diaria);
            EXPECT_TRUE(r.avisos.empty()) << r.avisos.front();
            EXPECT_EQ(r.ruta.has_value(), arranque == 0) << "día " << d;
        }
    }
    // Today is Wednesday 31: the last 14 days stay whole; before them the
    // newest of each week (Sundays 7 and 14; the week of the 15th keeps the
    // 21st, inside the 14 days); the copy before the structural change stays.
    std::vector<std::string> esperado = {"2024-01-01", "2024-01-07", "2024-01-14"};
    // Days 18 to 31 are the last 14 days, counting today.
    for (int d = 18; d <= 31; ++d)
        esperado.push_back("2024-01-" + std::to_string(d));
    EXPECT_EQ(dias_listados(), esperado);
    std::set<std::string> automaticas;
    for (const auto& c : listar_copias()) {
        EXPECT_EQ(c.motivo, c.fecha.starts_with("2024-01-01") ? MOTIVO_PREVIA : MOTIVO_DIARIA);
        EXPECT_TRUE(c.fecha.starts_with("2024-01-01") || c.verificada()) << c.ruta;
        if (c.automatica())
            automaticas.insert(c.ruta.filename().string());
    }
    // The second folder keeps the same generations of the automatic copies.
    std::set<std::string> en_usb;
    // Only .db files are compared, since each mirrored copy also has a .estado file beside it.
    for (const auto& e : fs::directory_iterator(usb.ruta()))
        if (e.path().extension() == ".db")
            en_usb.insert(e.path().filename().string());
    EXPECT_EQ(en_usb, automaticas);
}

// A listing record with no file behind it, for copias_a_borrar alone. The suffix tells apart a
// second copy taken on the same day.
CopiaGuardada copia(const Fecha& f, const char* motivo = MOTIVO_DIARIA,
                    const char* estado = ESTADO_VERIFICADA, const char* sufijo = "") {
    const std::string dia = a_db(f);
    return {fs::path("hotel_" + dia + "_12-00-00" + sufijo + ".db"),
            dia + " 12:00:00",
            1000,
            motivo,
            estado,
            ""};
}

// The names that survive: every path that copias_a_borrar does not return.
std::set<std::string> quedan(const std::vector<CopiaGuardada>& copias, const Fecha& hoy) {
    const auto borrar = copias_a_borrar(copias, hoy);
    std::set<std::string> r;
    for (const auto& c : copias)
        if (std::find(borrar.begin(), borrar.end(), c.ruta) == borrar.end())
            r.insert(c.ruta.string());
    return r;
}

// A daily copy from 01/01/2021 to a Sunday, plus four special ones. The failed closing copy of 10
// June is the only special copy that is expected to be deleted.
TEST(GeneracionesDeCopias, tres_anios_y_medio_de_copias_diarias) {
    const Fecha hoy = year{2024} / 6 / 30; // a Sunday
    std::vector<CopiaGuardada> copias;
    for (sys_days d = sys_days{year{2021} / 1 / 1}; d <= sys_days{hoy}; d += days{1})
        copias.push_back(copia(Fecha{d}));
    copias.push_back(copia(year{2021} / 1 / 1, MOTIVO_PREVIA, ESTADO_PENDIENTE, "_b"));
    copias.push_back(copia(year{2024} / 6 / 10, MOTIVO_CIERRE, ESTADO_FALLIDA, "_b"));
    copias.push_back(copia(year{2024} / 6 / 27, MOTIVO_CIERRE, ESTADO_PENDIENTE, "_b"));
    copias.push_back(copia(year{2022} / 3 / 3, MOTIVO_RESTAURACION, ESTADO_VERIFICADA, "_b"));

    std::set<std::string> esperado;
    auto dia = [](const Fecha& f, const char* sufijo = "") {
        return "hotel_" + a_db(f) + "_12-00-00" + sufijo + ".db";
    };
    for (int d = 17; d <= 30; ++d) // the last 14 days
        esperado.insert(dia(year{2024} / 6 / day(d)));
    for (const Fecha f : {year{2024} / 4 / 28, year{2024} / 5 / 5, year{2024} / 5 / 12,
                          year{2024} / 5 / 19, year{2024} / 5 / 26, year{2024} / 6 / 2,
                          year{2024} / 6 / 9, year{2024} / 6 / 16}) // 8 Sundays
        esperado.insert(dia(f));
    // July 2022 through May 2024 gives 6 + 12 + 5 = 23 month ends.
    for (year_month m = year{2022} / 7; m <= year{2024} / 5; m += months{1}) // 23 month ends
        esperado.insert(dia(Fecha{m / last}));
    esperado.insert(dia(year{2021} / 1 / 1, "_b"));  // unknown origin: kept
    esperado.insert(dia(year{2024} / 6 / 27, "_b")); // unchecked, inside the 14 days
    esperado.insert(dia(year{2022} / 3 / 3, "_b"));  // the file a restore replaced
    EXPECT_EQ(quedan(copias, hoy), esperado);
}

TEST(GeneracionesDeCopias, la_copia_buena_mas_nueva_no_se_borra_nunca) {
    const Fecha hoy = year{2024} / 6 / 30;
    struct Caso {
        const char* nombre;
        std::vector<CopiaGuardada> copias;
        std::set<std::string> esperado;
    };
    // A lone old copy is kept. The newest good copy survives even when newer copies failed. A
    // newer previa copy is kept in its own right, but it does not count as the automatic copy that
    // must be kept, so the old daily copy goes.
    const Caso casos[] = {
        {"sola y vieja", {copia(year{2020} / 5 / 5)}, {"hotel_2020-05-05_12-00-00.db"}},
        {"la buena más nueva entre fallidas recientes",
         {copia(year{2021} / 5 / 5), copia(year{2021} / 5 / 6),
          copia(year{2024} / 6 / 1, MOTIVO_CIERRE, ESTADO_FALLIDA)},
         {"hotel_2021-05-06_12-00-00.db"}},
        {"una previa más nueva no cuenta como la automática que se guarda",
         {copia(year{2021} / 5 / 5), copia(year{2024} / 6 / 29, MOTIVO_PREVIA)},
         {"hotel_2024-06-29_12-00-00.db"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(quedan(c.copias, hoy), c.esperado) << c.nombre;
}

TEST_F(Copias, una_copia_danada_se_avisa_y_no_cuenta_como_buena) {
    struct Caso {
        const char* nombre;
        std::streamoff desde;
        std::size_t n;
    };
    // One damage hits the header and the other hits the second 4096-byte page. Both must fail the
    // check.
    const Caso casos[] = {{"cabecera", 0, 32}, {"segunda página", 4096, 16}};
    unsigned d = 1;
    for (const Caso& c : casos) {
        fijar_dia(year{2024} / 2 / day{d++});
        fijar_gancho_copia([&c](const fs::path& temporal) { danar(temporal, c.desde, c.n); });
        const ResultadoCopia r = copia_automatica(MotivoCopia::diaria);
        fijar_gancho_copia({});
        ASSERT_TRUE(r.ruta) << c.nombre;
        EXPECT_FALSE(r.verificada) << c.nombre;
        ASSERT_EQ(r.avisos.size(), 1u) << c.nombre;
        EXPECT_NE(r.avisos[0].find("no pasó la verificación de integridad"), std::string::npos)
            << r.avisos[0];
        EXPECT_EQ(listar_copias(true).front().estado, ESTADO_FALLIDA) << c.nombre;
        // A bad daily copy does not count for the day: the next start copies again.
        const ResultadoCopia otra = copia_automatica(MotivoCopia::diaria);
        ASSERT_TRUE(otra.ruta) << c.nombre;
        EXPECT_TRUE(otra.verificada) << c.nombre;
        EXPECT_TRUE(integridad_correcta(*otra.ruta));
        EXPECT_TRUE(copia_automatica(MotivoCopia::diaria).avisos.empty());
        EXPECT_FALSE(copia_automatica(MotivoCopia::diaria).ruta) << c.nombre;
    }
}

TEST_F(Copias, la_segunda_carpeta_recibe_las_copias_buenas_y_su_falta_solo_se_avisa) {
    pruebas::CarpetaTemporal usb;
    fijar_carpeta_copias_extra(duenio_, usb.ruta().string());
    EXPECT_EQ(carpeta_copias_extra(), usb.ruta().string());
    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    EXPECT_TRUE(r.avisos.empty());
    const fs::path espejo = usb.ruta() / r.ruta->filename();
    EXPECT_TRUE(integridad_correcta(espejo));
    EXPECT_EQ(huespedes_en(espejo), huespedes_en(*r.ruta));

    // The missing folder is only warned about, and it is not created. The copy stays in backups
    // and still counts as verified.
    const fs::path falta = usb.ruta() / "no-esta";
    fijar_carpeta_copias_extra(duenio_, falta.string());
    const ResultadoCopia sin = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(sin.ruta && sin.verificada);
    ASSERT_EQ(sin.avisos.size(), 1u);
    EXPECT_EQ(sin.avisos[0], "No se encontró la segunda carpeta de copias (" + falta.string() +
                                 "). La copia quedó sólo en backups.");
    EXPECT_FALSE(fs::exists(falta));

    // A relative path is refused as invalid, and an employee may not set the folder at all.
    EXPECT_THROW(fijar_carpeta_copias_extra(duenio_, "relativa/usb"), ErrorValidacion);
    const auto id = crear_usuario("ana", "Ana", "clave-segura-1", ROL_EMPLEADO, duenio_);
    EXPECT_THROW(
        fijar_carpeta_copias_extra(Usuario{id, "ana", "Ana", ROL_EMPLEADO}, usb.ruta().string()),
        ErrorPermiso);
}

TEST_F(Copias, restaurar_trae_las_filas_de_la_copia_y_guarda_la_actual_aparte) {
    agregar_huesped("Antes");
    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    agregar_huesped("Después");

    const auto id = crear_usuario("ana", "Ana", "clave-segura-1", ROL_EMPLEADO, duenio_);
    // An employee's restore is refused before anything changes; the live file still has both
    // guests.
    EXPECT_THROW(restaurar_copia(*r.ruta, Usuario{id, "ana", "Ana", ROL_EMPLEADO}), ErrorPermiso);
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Después"}));

    const Restauracion hecha = restaurar_copia(*r.ruta, duenio_);
    EXPECT_FALSE(hecha.aparte_danada);
    const fs::path aparte = hecha.aparte;
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes"}));
    EXPECT_EQ(huespedes_en(aparte), (std::vector<std::string>{"Antes", "Después"}));
    EXPECT_TRUE(integridad_correcta(DB_PATH()));
    const auto listadas = listar_copias();
    const auto it = std::find_if(listadas.begin(), listadas.end(),
                                 [&](const CopiaGuardada& c) { return c.ruta == aparte; });
    ASSERT_NE(it, listadas.end());
    EXPECT_EQ(it->motivo, MOTIVO_RESTAURACION);
    EXPECT_TRUE(it->verificada());
    // The chosen copy itself is untouched, and the restore can be undone.
    EXPECT_EQ(huespedes_en(*r.ruta), (std::vector<std::string>{"Antes"}));
    restaurar_copia(aparte, duenio_);
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Después"}));
}

TEST_F(Copias, una_restauracion_que_falla_deja_la_base_actual_igual) {
    agregar_huesped("Antes");
    const ResultadoCopia buena = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(buena.ruta && buena.verificada);
    fijar_dia(year{2024} / 1 / 2);
    const ResultadoCopia mala = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(mala.ruta);
    danar(*mala.ruta, 4096, 16);
    agregar_huesped("Después");

    struct Caso {
        const char* nombre;
        fs::path copia;
        std::function<void()> gancho;
        bool deja_aparte; // the current file was copied aside before the failure
    };
    // A hook that throws fails the restore after the current file was copied aside, so one more
    // copy is listed. A damaged copy and a missing file fail before anything is set aside.
    const Caso casos[] = {
        {"falla antes de renombrar", *buena.ruta,
         [] { throw std::runtime_error("falla simulada"); }, true},
        {"copia dañada", *mala.ruta, {}, false},
        {"copia inexistente", BACKUP_DIR() / "hotel_2020-01-01_00-00-00.db", {}, false},
    };
    for (const Caso& c : casos) {
        const std::string antes = bytes(DB_PATH());
        const auto copias_antes = listar_copias().size();
        fijar_gancho_restauracion(c.gancho);
        EXPECT_ANY_THROW(restaurar_copia(c.copia, duenio_)) << c.nombre;
        fijar_gancho_restauracion({});
        EXPECT_EQ(bytes(DB_PATH()), antes) << c.nombre;
        EXPECT_EQ(listar_copias().size(), copias_antes + (c.deja_aparte ? 1 : 0)) << c.nombre;
        // After each failure the data folder holds only hotel.db, with no temporary file left next
        // to it.
        for (const auto& e : fs::directory_iterator(DATA_DIR()))
            EXPECT_EQ(e.path().filename(), "hotel.db") << c.nombre;
    }
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Después"}));
}

// Fills the live database with guests whose notes take `kb` KB each.
void llenar(int cuantos, int kb = 1) {
    // randomblob(kb * 512) written as hex gives kb * 1024 characters. With kb = 1, 512 random
    // bytes become a 1024-character note.
    bloque([&](ClosingConnection& c) {
        for (int i = 0; i < cuantos; ++i)
            c.insertar("INSERT INTO huespedes (nombre, apellido, observaciones) "
                       "VALUES ('Relleno', 'Prueba', hex(randomblob(?)))",
                       {static_cast<std::int64_t>(kb) * 512});
    });
}

TEST_F(Copias, una_base_actual_danada_se_aparta_byte_a_byte_y_la_restauracion_sigue) {
    agregar_huesped("Antes");
    // 300 filler guests make the file long enough that an offset 40 pages in falls inside it.
    llenar(300);
    const ResultadoCopia buena = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(buena.ruta && buena.verificada);
    agregar_huesped("Después");
    // 4,000 bytes of a page of guests overwritten: the program still starts.
    cerrar_conexiones_de_lectura();
    danar(DB_PATH(), 40 * 4096 + 100, 4000);
    EXPECT_NO_THROW(comprobar_base_existente());
    std::string detalle;
    ASSERT_FALSE(integridad_correcta(DB_PATH(), &detalle));
    const std::string danada = bytes(DB_PATH());

    fijar_dia(year{2024} / 1 / 2);
    const Restauracion hecha = restaurar_copia(*buena.ruta, duenio_);
    EXPECT_TRUE(hecha.aparte_danada);
    // The damaged file set aside is named from the restore's time (noon on 2 January) with
    // _antes_de_restaurar_danada. It is kept exactly as it was.
    EXPECT_EQ(hecha.aparte.filename(), "hotel_2024-01-02_12-00-00_antes_de_restaurar_danada.db");
    EXPECT_FALSE(hecha.detalle_dano.empty());
    EXPECT_TRUE(bytes(hecha.aparte) == danada) << "not as it was, byte for byte";
    EXPECT_EQ(huespedes_en(DB_PATH()).front(), "Antes");
    // 301 = "Antes" plus the 300 fillers from the copy. "Después" was only in the damaged file.
    EXPECT_EQ(huespedes_en(DB_PATH()).size(), 301u);
    EXPECT_TRUE(integridad_correcta(DB_PATH()));
    // Listed as what a restore replaced, with its failed check; nothing else was left.
    const auto listadas = listar_copias(true);
    // Exactly two files are listed: the good copy, and newest first the damaged file the restore
    // replaced, with motive restauración and a failed check.
    ASSERT_EQ(listadas.size(), 2u);
    EXPECT_EQ(listadas[0].ruta, hecha.aparte);
    EXPECT_EQ(listadas[0].motivo, MOTIVO_RESTAURACION);
    EXPECT_EQ(listadas[0].estado, ESTADO_FALLIDA);
    EXPECT_NE(listadas[0].detalle.find("estaba dañada"), std::string::npos) << listadas[0].detalle;
    for (const auto& e : fs::directory_iterator(DATA_DIR()))
        EXPECT_EQ(e.path().filename(), "hotel.db");
}

// Files of each kind, made in backups/ under a copy's name.
struct CasoCopia {
    // nombre, crear, estado and motivo form one case: crear builds the file at archivo, optionally
    // from the good copy `buena`; estado is the listing state the file should get; motivo is the
    // reason the check gives.
    const char* nombre;
    std::function<void(const fs::path& archivo, const fs::path& buena)> crear;
    const char* estado;
    std::string motivo; // what the check says; empty when good
};

// Runs a script on a file through a normal connection. The case "base sana de otro programa" uses
// it to make a new file from nothing.
void con_base(const fs::path& archivo, const std::string& sql) {
    ClosingConnection c(archivo);
    c.ejecutar_script(sql);
}

// A copy of `buena` changed by `sql`.
std::function<void(const fs::path&, const fs::path&)> cambiada(std::string sql) {
    // The SQL string is captured by value, so the returned function outlives the argument.
    return [sql](const fs::path& archivo, const fs::path& buena) {
        fs::copy_file(buena, archivo);
        con_base(archivo, sql);
    };
}

// An older release had no kept list of the stays that owe something (nor its
// triggers, which read the stays' totals).
constexpr const char* SIN_SALDOS_PENDIENTES =
    "DROP TRIGGER saldos_pendientes_reserva_alta; DROP TRIGGER saldos_pendientes_reserva_cambio;"
    "DROP TRIGGER saldos_pendientes_reserva_baja; DROP TRIGGER saldos_pendientes_pago_alta;"
    "DROP TRIGGER saldos_pendientes_pago_cambio; DROP TRIGGER saldos_pendientes_pago_baja;"
    "DROP TABLE saldos_pendientes;";

TEST_F(Copias, solo_una_copia_de_la_base_del_hotel_se_lista_como_buena_y_se_restaura) {
    agregar_huesped("Hoy");
    const ResultadoCopia hoy = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(hoy.ruta && hoy.verificada);
    EXPECT_EQ(ClosingConnection(DB_PATH())
                  .consultar_uno("PRAGMA application_id")
                  ->entero("application_id"),
              ID_APLICACION_QUENDAL);
    // The six tables of the hotel step as the first release wrote them.
    std::string primera_version;
    // The six tables' CREATE statements are read from the live database. The "first release" file
    // is built from them alone.
    bloque_lectura([&](ClosingConnection& c) {
        for (const char* t : {"habitaciones", "huespedes", "reservas", "reserva_huespedes",
                              "fuera_servicio", "revision_habitaciones"})
            primera_version +=
                c.consultar_uno("SELECT sql FROM sqlite_master WHERE name = ?", {t})->texto("sql") +
                ";\n";
    });
    primera_version += "ALTER TABLE reservas DROP COLUMN total_centavos;"
                       "INSERT INTO huespedes (nombre, apellido) VALUES ('Primera', 'Versión');";

    const CasoCopia casos[] = {
        {"archivo vacío", [](const fs::path& a, const fs::path&) { std::ofstream{a}; },
         ESTADO_NO_VALIDA, "El archivo está vacío: no es una copia de la base del hotel."},
        {"base sana de otro programa",
         [](const fs::path& a, const fs::path&) {
             con_base(a, "CREATE TABLE clientes (id INTEGER PRIMARY KEY, nombre TEXT);"
                         "CREATE TABLE facturas (id INTEGER PRIMARY KEY, total INTEGER);"
                         "INSERT INTO clientes (nombre) VALUES ('Otra empresa');");
         },
         ESTADO_NO_VALIDA,
         "No tiene la tabla «habitaciones» de la base del hotel: no es una copia de la base del "
         "hotel."},
        {"las tablas del hotel con el identificador de otro programa",
         cambiada("PRAGMA application_id = 1196444487"), ESTADO_NO_VALIDA,
         "Es una base de datos de otro programa (su identificador de aplicación es 47504B47), no "
         "una copia de la base del hotel."},
        {"una tabla del hotel sin una columna que el arranque no agrega",
         cambiada("ALTER TABLE habitaciones DROP COLUMN observaciones"), ESTADO_NO_VALIDA,
         "Su tabla «habitaciones» no tiene la columna «observaciones», que Quendal necesita y no "
         "puede agregar."},
        {"una tabla de la caja sin su nota", cambiada("ALTER TABLE cajas DROP COLUMN nota"),
         ESTADO_NO_VALIDA,
         "Su tabla «cajas» no tiene la columna «nota», que Quendal necesita y no puede agregar."},
        // Good ones last: each is restored in turn.
        {"la copia de hoy",
         [&](const fs::path& a, const fs::path&) { fs::copy_file(*hoy.ruta, a); },
         ESTADO_VERIFICADA, ""},
        {"una versión anterior, sin las columnas que el arranque agrega ni identificador",
         cambiada(std::string(SIN_SALDOS_PENDIENTES) +
                  "ALTER TABLE reservas DROP COLUMN total_centavos;"
                  "ALTER TABLE movimientos_caja DROP COLUMN turno_id;"
                  "ALTER TABLE turnos DROP COLUMN usuario_id;"
                  "ALTER TABLE usuarios_login DROP COLUMN permisos_configurados;"
                  "PRAGMA application_id = 0;"),
         ESTADO_VERIFICADA, ""},
        {"la primera versión: sólo las tablas del hotel",
         [&](const fs::path& a, const fs::path&) { con_base(a, primera_version); },
         ESTADO_VERIFICADA, ""},
    };
    unsigned d = 10;
    std::map<std::string, fs::path> archivos;
    for (const CasoCopia& c : casos) {
        // Each case gets its own file, from hotel_2023-12-10 onward, placed straight into backups
        // under a copy's name.
        const fs::path a = BACKUP_DIR() / ("hotel_2023-12-" + std::to_string(d++) + "_12-00-00.db");
        c.crear(a, *hoy.ruta);
        // A record as an earlier release wrote it after its check, for the bad ones.
        if (c.estado != std::string(ESTADO_VERIFICADA))
            std::ofstream(a.string() + ".estado") << "motivo=previa\nestado=verificada\n";
        archivos[c.nombre] = a;
    }
    const auto listadas = listar_copias(true);
    for (const CasoCopia& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto it = std::find_if(listadas.begin(), listadas.end(), [&](const CopiaGuardada& l) {
            return l.ruta == archivos[c.nombre];
        });
        ASSERT_NE(it, listadas.end());
        EXPECT_EQ(it->estado, c.estado);
        EXPECT_EQ(it->detalle, c.motivo);
        EXPECT_EQ(revisar_copia(archivos[c.nombre]).motivo, c.motivo);
    }
    for (const CasoCopia& c : casos) {
        SCOPED_TRACE(c.nombre);
        const fs::path a = archivos[c.nombre];
        // Each bad file is refused with its own reason wrapped in the same message, and the live
        // file stays the same.
        if (c.estado != std::string(ESTADO_VERIFICADA)) {
            const std::string antes = bytes(DB_PATH());
            try {
                restaurar_copia(a, duenio_);
                ADD_FAILURE() << "restaurada";
            } catch (const ErrorValidacion& e) {
                EXPECT_EQ(std::string(e.what()),
                          "La copia elegida no es una copia válida de la base del hotel. " +
                              c.motivo + " No se restauró nada: elija otra copia de la lista.");
            }
            EXPECT_TRUE(bytes(DB_PATH()) == antes) << "the live file changed";
            continue;
        }
        const std::vector<std::string> en_la_copia = huespedes_en(a);
        restaurar_copia(a, duenio_);
        // The start-up upgrade is run by hand. An older file only gains its id, added tables and
        // added columns then.
        preparar_tablas(); // the next start brings it up to date
        EXPECT_EQ(huespedes_en(DB_PATH()), en_la_copia);
        std::string detalle;
        EXPECT_TRUE(integridad_correcta(DB_PATH(), &detalle)) << detalle;
        ClosingConnection vivo(DB_PATH());
        EXPECT_EQ(vivo.consultar_uno("PRAGMA application_id")->entero("application_id"),
                  ID_APLICACION_QUENDAL);
        for (const char* t : {"reservas_busqueda", "cajas", "turnos", "usuarios_login"})
            EXPECT_TRUE(vivo.tabla_existe(t)) << t;
        EXPECT_TRUE(vivo.columna_existe("usuarios_login", "permisos_configurados"));
        EXPECT_TRUE(revisar_copia(DB_PATH()).buena());
    }
    // The good cases are restored in order, so the last one restored, the first release, leaves
    // only its "Primera" guest.
    EXPECT_EQ(huespedes_en(DB_PATH()), std::vector<std::string>{"Primera"});
}

TEST_F(Copias, las_tablas_que_se_revisan_son_las_de_una_base_nueva) {
    std::map<std::string, std::set<std::string>> nueva, revisadas;
    bloque_lectura([&](ClosingConnection& c) {
        // These are the user tables of a new database, and the internal sqlite_ tables are left
        // out by the escaped LIKE.
        for (const auto& t : c.consultar("SELECT name FROM pragma_table_list WHERE schema = 'main'"
                                         " AND type IN ('table', 'virtual')"
                                         " AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"))
            for (const auto& col :
                 c.consultar("SELECT name FROM pragma_table_info(?)", {t.texto("name")}))
                nueva[t.texto("name")].insert(col.texto("name"));
    });
    // Both the columns a table must have and those the upgrade adds count as checked.
    for (const TablaDeLaBase& t : tablas_de_la_base()) {
        revisadas[t.nombre].insert(t.columnas.begin(), t.columnas.end());
        revisadas[t.nombre].insert(t.agregadas.begin(), t.agregadas.end());
    }
    // A new table or column belongs in tablas_de_la_base(), under `agregadas`
    // when the upgrade at start adds it to older files.
    EXPECT_EQ(revisadas, nueva);
}

// A process that runs until the object goes.
class OtroProceso {
public:
    // Waits up to 30 seconds for the helper's first output, so it is running before the test reads
    // its id.
    OtroProceso() : proceso_(pruebas::programa_ayudante("esperar_sin_fin"), {}) {
        proceso_.esperar_salida(std::chrono::seconds(30));
    }
    unsigned long id() const { return proceso_.id(); }

private:
    pruebas::ProcesoHijo proceso_;
};

// An identifier no process can have (above Linux's largest, 2^22; Windows
// gives multiples of 4).
constexpr const char* PROCESO_TERMINADO = "4999999";

// Partial files named after a process that cannot exist are removed. The one named after a live
// process is kept. The owner's files stay even when they look similar but do not follow the copy's
// naming exactly, and so does a folder ending in .parcial.
TEST_F(Copias, la_segunda_carpeta_conserva_los_archivos_del_duenio_y_solo_pierde_restos_propios) {
    pruebas::CarpetaTemporal usb;
    fijar_carpeta_copias_extra(duenio_, usb.ruta().string());
    OtroProceso vivo;
    const std::string copia = "hotel_2023-05-01_12-00-00.db";
    const std::string de_vivo = copia + "." + std::to_string(vivo.id()) + "-1.parcial";
    const std::set<std::string> del_duenio = {
        "presupuesto.parcial.xlsx",  "fotos.parcial",    "hotel.parcial",
        "informe.123-4.parcial.pdf", copia + ".parcial", copia + ".12-x.parcial",
    };
    const std::set<std::string> restos = {
        copia + "." + PROCESO_TERMINADO + "-3.parcial",
        copia + "." + PROCESO_TERMINADO + "-3.parcial-journal",
        copia + ".estado." + PROCESO_TERMINADO + "-7.parcial",
        copia + ".estado." + PROCESO_TERMINADO + "-registro.parcial", // earlier releases
    };
    for (const auto& lista : {del_duenio, restos})
        for (const std::string& n : lista)
            std::ofstream(usb.ruta() / n) << "contenido";
    std::ofstream(usb.ruta() / de_vivo) << "una copia en curso de otro Quendal";
    fs::create_directory(usb.ruta() / "album.parcial");

    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    EXPECT_TRUE(r.avisos.empty()) << r.avisos.front();
    std::set<std::string> quedan;
    for (const auto& e : fs::directory_iterator(usb.ruta()))
        quedan.insert(e.path().filename().string());
    std::set<std::string> esperado = del_duenio;
    // The new copy and its .estado file are the only files added.
    esperado.insert({de_vivo, "album.parcial", r.ruta->filename().string(),
                     r.ruta->filename().string() + ".estado"});
    EXPECT_EQ(quedan, esperado);
    EXPECT_EQ(pruebas::leer_bytes(usb.ruta() / "presupuesto.parcial.xlsx"), "contenido");
}

// A VFS over the default one on which every write to a file under `carpeta`
// fails as on a full disk.
class DiscoLleno {
public:
    // The wrapper is registered as the default VFS, so every connection opened after this uses it.
    // szOsFile grows to hold the Envoltura followed by the real file's own structure.
    explicit DiscoLleno(const fs::path& carpeta) {
        base_ = sqlite3_vfs_find(nullptr);
        // The state lives in statics because SQLite calls plain function pointers with no user
        // data. So only one DiscoLleno can exist at a time.
        prefijo() = ruta_utf8(carpeta / ""); // with the system's separator at the end
        real() = base_;
        vfs_ = *base_;
        vfs_.zName = "disco_lleno";
        vfs_.szOsFile = static_cast<int>(sizeof(Envoltura)) + base_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = abrir;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Unregistering the wrapper and registering the saved VFS again as the default restores what
    // connections opened before.
    ~DiscoLleno() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }

private:
    struct Envoltura {
        sqlite3_file cabecera;
        sqlite3_file* archivo;
    };
    static std::string& prefijo() {
        static std::string p;
        return p;
    }
    static sqlite3_vfs*& real() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static sqlite3_file* de(sqlite3_file* f) { return reinterpret_cast<Envoltura*>(f)->archivo; }
    // Files outside the prefix open through the real VFS unwrapped. The others get the real file
    // placed right after the header. pMethods stays null when the real open fails, so SQLite does
    // not call xClose on a file that never opened.
    static int abrir(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int flags, int* salida) {
        if (!nombre || !std::string_view(nombre).starts_with(prefijo()))
            return real()->xOpen(real(), nombre, f, flags, salida);
        auto* e = reinterpret_cast<Envoltura*>(f);
        e->archivo = reinterpret_cast<sqlite3_file*>(e + 1);
        const int rc = real()->xOpen(real(), nombre, e->archivo, flags, salida);
        e->cabecera.pMethods = rc == SQLITE_OK ? &metodos : nullptr;
        return rc;
    }
    // A version 1 method table that forwards every call to the real file except xWrite, which
    // always reports SQLITE_FULL.
    static inline const sqlite3_io_methods metodos = {
        1,
        [](sqlite3_file* f) { return de(f)->pMethods->xClose(de(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return de(f)->pMethods->xRead(de(f), b, n, o);
        },
        [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; },
        [](sqlite3_file* f, sqlite3_int64 n) { return de(f)->pMethods->xTruncate(de(f), n); },
        [](sqlite3_file* f, int fl) { return de(f)->pMethods->xSync(de(f), fl); },
        [](sqlite3_file* f, sqlite3_int64* n) { return de(f)->pMethods->xFileSize(de(f), n); },
        [](sqlite3_file* f, int l) { return de(f)->pMethods->xLock(de(f), l); },
        [](sqlite3_file* f, int l) { return de(f)->pMethods->xUnlock(de(f), l); },
        [](sqlite3_file* f, int* r) { return de(f)->pMethods->xCheckReservedLock(de(f), r); },
        [](sqlite3_file* f, int op, void* a) {
            return de(f)->pMethods->xFileControl(de(f), op, a);
        },
        [](sqlite3_file* f) { return de(f)->pMethods->xSectorSize(de(f)); },
        [](sqlite3_file* f) { return de(f)->pMethods->xDeviceCharacteristics(de(f)); },
        nullptr, // version 1: no shared memory, no memory mapping
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
};

TEST_F(Copias, los_avisos_de_la_segunda_carpeta_dicen_en_castellano_que_paso_y_que_hacer) {
    pruebas::CarpetaTemporal usb;
    fijar_carpeta_copias_extra(duenio_, usb.ruta().string());
    const std::string inicio =
        "No se pudo escribir la copia en la segunda carpeta (" + usb.ruta().string() + "). ";
    struct Caso {
        const char* nombre;
        std::function<ResultadoCopia()> copiar;
        std::string aviso;
    };
    const Caso casos[] = {
#ifndef _WIN32
        // Linux's permissions (on Windows a read-only attribute does not stop
        // new files in a folder, and Wine keeps no access lists).
        {"carpeta sin permiso de escritura",
         [&] {
             // The folder is made read and execute only, the copy runs without privileges so the
             // permissions apply, and then full access is restored so the folder can be cleaned
             // up.
             fs::permissions(usb.ruta(), fs::perms::owner_read | fs::perms::owner_exec);
             ResultadoCopia r;
             pruebas::sin_privilegios([&] { r = copia_automatica(MotivoCopia::cierre); });
             fs::permissions(usb.ruta(), fs::perms::owner_all);
             return r;
         },
         inicio + "No se pudo crear el archivo de la copia allí: revise que el pendrive siga "
                  "conectado y que se pueda escribir en esa carpeta. La copia quedó igual en "
                  "backups.\n\nDetalle técnico: unable to open database file"},
#endif
        {"pendrive lleno",
         [&] {
             DiscoLleno lleno(usb.ruta());
             return copia_automatica(MotivoCopia::cierre);
         },
         inicio + "No queda lugar libre allí: libere espacio en esa carpeta (o en el pendrive) o "
                  "elija otra. La copia quedó igual en backups.\n\nDetalle técnico: database or "
                  "disk is full"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoCopia r = c.copiar();
        ASSERT_TRUE(r.ruta && r.verificada);
        ASSERT_EQ(r.avisos.size(), 1u);
        EXPECT_EQ(r.avisos[0], c.aviso);
        // A failed write to the second folder leaves nothing there, not even a partial file.
        EXPECT_TRUE(fs::is_empty(usb.ruta()));
    }
}

TEST_F(Copias, una_copia_con_un_diario_sin_terminar_se_rechaza_en_castellano) {
    llenar(100);
    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    // The copy as a writer killed midway left it: the file and its journal
    // copied while the writer holds its change.
    const fs::path cortada = BACKUP_DIR() / "hotel_2023-12-01_12-00-00.db";
    {
        ClosingConnection escritor(*r.ruta);
        // A 2-page cache makes the uncommitted UPDATE spill into the file while the transaction is
        // still open. Copying the file and its -journal at that moment gives a copy with a hot
        // journal.
        escritor.ejecutar_script("PRAGMA cache_size = 2");
        escritor.begin();
        escritor.ejecutar("UPDATE huespedes SET observaciones = 'cambiada'");
        fs::copy_file(*r.ruta, cortada);
        fs::copy_file(r.ruta->string() + "-journal", cortada.string() + "-journal");
    }
    const std::string antes = bytes(DB_PATH());
    try {
        restaurar_copia(cortada, duenio_);
        ADD_FAILURE() << "restaurada";
    } catch (const ErrorValidacion& e) {
        EXPECT_EQ(std::string(e.what()),
                  "La copia elegida no se puede restaurar. El archivo tiene al lado el diario de "
                  "una escritura que no terminó (un archivo terminado en «-journal»), y leerlo "
                  "exigiría completar o deshacer esa escritura, es decir, modificarlo. No se "
                  "restauró nada: elija otra copia de la lista.\n\nDetalle técnico: attempt to "
                  "write a readonly database");
    }
    EXPECT_TRUE(bytes(DB_PATH()) == antes) << "the live file changed";
    // The journal next to the copy is still there, so the refused restore did not roll back the
    // copy.
    EXPECT_TRUE(fs::exists(cortada.string() + "-journal")) << "the copy was not touched";
}

TEST_F(Copias, un_cambio_que_se_cruza_con_una_restauracion_lo_dice_en_castellano) {
    agregar_huesped("Antes");
    const ResultadoCopia r = copia_automatica(MotivoCopia::cierre);
    ASSERT_TRUE(r.ruta && r.verificada);
    // A connection opened before the restore (another window, the panel).
    std::optional<ClosingConnection> abierta(std::in_place, DB_PATH());
    abierta->consultar("SELECT COUNT(*) FROM huespedes");
#ifdef _WIN32
    // Windows does not let a file another connection holds be replaced: the
    // restore is refused, says why, and leaves the live file as it was.
    agregar_huesped("Durante");
    try {
        restaurar_copia(*r.ruta, duenio_);
        ADD_FAILURE() << "restaurada con otra conexión abierta";
    } catch (const ErrorValidacion& e) {
        const std::string texto = e.what();
        EXPECT_TRUE(texto.starts_with(
            "La base está abierta en otra ventana de Quendal o en el panel para celular, y "
            "Windows no deja reemplazarla mientras tanto. Cierre las otras ventanas de Quendal, "
            "detenga el panel y vuelva a restaurar. No se restauró nada.\n\nDetalle técnico: "))
            << texto;
    }
    EXPECT_EQ(huespedes_en(DB_PATH()), (std::vector<std::string>{"Antes", "Durante"}));
    abierta.reset(); // the other window closes
    restaurar_copia(*r.ruta, duenio_);
    EXPECT_EQ(huespedes_en(DB_PATH()), std::vector<std::string>{"Antes"});
#else
    // Elsewhere the restore goes ahead. The old connection's next write then fails with
    // SQLITE_READONLY_DBMOVED, and texto_error turns that into the message below, so the late
    // insert never reaches the restored file.
    restaurar_copia(*r.ruta, duenio_);
    try {
        abierta->ejecutar("INSERT INTO huespedes (nombre, apellido) VALUES ('Tarde', 'Prueba')");
        ADD_FAILURE() << "escrito";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.codigo(), SQLITE_READONLY_DBMOVED);
        EXPECT_EQ(texto_error(e),
                  "La base de datos fue reemplazada mientras se guardaba este cambio (se "
                  "restauró una copia), así que el cambio no se guardó. Cierre Quendal, vuelva a "
                  "abrirlo y repita el cambio si todavía hace falta.\n\nDetalle técnico: " +
                      std::string(e.what()));
    }
    EXPECT_EQ(huespedes_en(DB_PATH()), std::vector<std::string>{"Antes"});
#endif
}

} // namespace

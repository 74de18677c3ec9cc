/*
 * Checks the hotel database layer after init_db alone: the exact columns, indexes and foreign
 * keys, the constraints and transactions, and the busy wait between writers. It also covers backup
 * copies with their naming and failure cleanup, the search helpers, and how read connections are
 * reused across threads and file replacement. The fixture points the program at a temporary folder
 * and resets the clock, so copy names depend only on the clock a test fixes with fijar_reloj.
 * Writes run through bloque and reads through bloque_lectura, and several tests rely on a read
 * block keeping its connection between calls.
 */
#include "arranque/arranque.h"
#include "database/copia_base.h"
#include "database/database.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#endif

using namespace quendal;
namespace fs = std::filesystem;

namespace {

class BaseDatos : public pruebas::BaseTemporal {
protected:
    // The hotel step alone: the later schema steps add columns and copies.
    void SetUp() override {
        // Resets the clock so that a clock fixed by an earlier test cannot leak into this one.
        restablecer_reloj();
        preparar_programa(carpeta_.ruta());
        init_db();
    }
    // Each helper runs in its own write block, so its row is committed before it returns. It
    // yields the new row id from insertar.
    std::int64_t habitacion(const char* numero = "101") {
        return bloque([&](ClosingConnection& c) {
            return c.insertar("INSERT INTO habitaciones (numero, piso) VALUES (?, '1')", {numero});
        });
    }
    std::int64_t huesped() {
        return bloque([](ClosingConnection& c) {
            return c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez')");
        });
    }
    // The dates are fixed. estado and personas are parameters so that tests can pass values the
    // schema refuses.
    std::int64_t reserva(std::int64_t hab, std::int64_t tit, const char* estado = "RESERVADA",
                         int personas = 1) {
        return bloque([&](ClosingConnection& c) {
            return c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                              "fecha_entrada, fecha_salida, cantidad_personas, estado) "
                              "VALUES (?, ?, '2026-12-01 10:00:00', '2026-12-16', '2026-12-18', "
                              "?, ?)",
                              {hab, tit, personas, estado});
        });
    }
    // The table name is pasted into the SQL text, because an SQL parameter cannot stand for a
    // table name. Only literal names from the tests reach it.
    std::int64_t contar(const char* tabla) {
        return bloque_lectura([&](ClosingConnection& c) {
            return c.consultar_uno(std::string("SELECT COUNT(*) AS n FROM ") + tabla)->entero("n");
        });
    }
};

struct Columna {
    std::string nombre, tipo;
    int notnull;
    std::string defecto; // "" for none
    int pk;
};

std::vector<Columna> columnas(ClosingConnection& c, const char* tabla) {
    std::vector<Columna> r;
    for (const auto& f : c.consultar("SELECT * FROM pragma_table_info(?)", {tabla}))
        r.push_back({f.texto("name"), f.texto("type"), static_cast<int>(f.entero("notnull")),
                     f.texto("dflt_value"), static_cast<int>(f.entero("pk"))});
    return r;
}

void PrintTo(const Columna& c, std::ostream* os) {
    *os << c.nombre << " " << c.tipo << " notnull=" << c.notnull << " default=" << c.defecto
        << " pk=" << c.pk;
}

bool operator==(const Columna& a, const Columna& b) {
    return a.nombre == b.nombre && a.tipo == b.tipo && a.notnull == b.notnull &&
           a.defecto == b.defecto && a.pk == b.pk;
}

// The default expression text that SQLite stores for the timestamp columns, compared verbatim.
const char* const AHORA = "datetime('now', 'localtime')";

TEST_F(BaseDatos, las_tablas_coinciden_columna_por_columna) {
    auto c = connect();
    using V = std::vector<Columna>;
    EXPECT_EQ(columnas(*c, "habitaciones"), (V{{"id", "INTEGER", 0, "", 1},
                                               {"numero", "TEXT", 1, "", 0},
                                               {"piso", "TEXT", 1, "", 0},
                                               {"tipo", "TEXT", 0, "'Estándar'", 0},
                                               {"capacidad", "INTEGER", 1, "1", 0},
                                               {"precio", "REAL", 1, "0", 0},
                                               {"activa", "INTEGER", 1, "1", 0},
                                               {"observaciones", "TEXT", 0, "''", 0}}));
    EXPECT_EQ(columnas(*c, "huespedes"), (V{{"id", "INTEGER", 0, "", 1},
                                            {"nombre", "TEXT", 1, "", 0},
                                            {"apellido", "TEXT", 1, "", 0},
                                            {"dni", "TEXT", 0, "''", 0},
                                            {"celular", "TEXT", 0, "''", 0},
                                            {"email", "TEXT", 0, "''", 0},
                                            {"observaciones", "TEXT", 0, "''", 0},
                                            {"creado_en", "TEXT", 1, AHORA, 0},
                                            // The guest register's data, nullable.
                                            {"tipo_documento", "TEXT", 0, "", 0},
                                            {"pais_documento", "TEXT", 0, "", 0},
                                            {"nacionalidad", "TEXT", 0, "", 0},
                                            {"pais_residencia", "TEXT", 0, "", 0},
                                            {"provincia_residencia", "TEXT", 0, "", 0},
                                            {"localidad_residencia", "TEXT", 0, "", 0},
                                            {"fecha_nacimiento", "TEXT", 0, "", 0},
                                            {"sexo", "TEXT", 0, "", 0},
                                            {"domicilio", "TEXT", 0, "", 0},
                                            {"origen", "TEXT", 0, "", 0},
                                            {"destino", "TEXT", 0, "", 0}}));
    EXPECT_EQ(columnas(*c, "reservas"), (V{{"id", "INTEGER", 0, "", 1},
                                           {"habitacion_id", "INTEGER", 1, "", 0},
                                           {"titular_id", "INTEGER", 1, "", 0},
                                           {"fecha_reserva", "TEXT", 1, "", 0},
                                           {"fecha_entrada", "TEXT", 1, "", 0},
                                           {"fecha_salida", "TEXT", 1, "", 0},
                                           {"cantidad_personas", "INTEGER", 1, "1", 0},
                                           {"estado", "TEXT", 1, "'RESERVADA'", 0},
                                           {"checkin_real", "TEXT", 0, "", 0},
                                           {"checkout_real", "TEXT", 0, "", 0},
                                           {"observaciones", "TEXT", 0, "''", 0}}));
    EXPECT_EQ(columnas(*c, "reserva_huespedes"), (V{{"id", "INTEGER", 0, "", 1},
                                                    {"reserva_id", "INTEGER", 1, "", 0},
                                                    {"huesped_id", "INTEGER", 1, "", 0},
                                                    {"es_titular", "INTEGER", 1, "0", 0}}));
    EXPECT_EQ(columnas(*c, "fuera_servicio"), (V{{"id", "INTEGER", 0, "", 1},
                                                 {"habitacion_id", "INTEGER", 1, "", 0},
                                                 {"fecha_desde", "TEXT", 1, "", 0},
                                                 {"fecha_hasta", "TEXT", 0, "", 0},
                                                 {"motivo", "TEXT", 1, "", 0},
                                                 {"observaciones", "TEXT", 0, "''", 0},
                                                 {"activo", "INTEGER", 1, "1", 0},
                                                 {"creado_en", "TEXT", 1, AHORA, 0},
                                                 {"cerrado_en", "TEXT", 0, "", 0}}));
    EXPECT_EQ(columnas(*c, "revision_habitaciones"),
              (V{{"id", "INTEGER", 0, "", 1},
                 {"habitacion_id", "INTEGER", 1, "", 0},
                 {"motivo", "TEXT", 1, "'Pendiente de revisión'", 0},
                 {"observaciones", "TEXT", 0, "''", 0},
                 {"activo", "INTEGER", 1, "1", 0},
                 {"creado_en", "TEXT", 1, AHORA, 0},
                 {"cerrado_en", "TEXT", 0, "", 0}}));
    EXPECT_EQ(columnas(*c, "altas_habitacion"), (V{{"id", "INTEGER", 0, "", 1},
                                                   {"habitacion_id", "INTEGER", 1, "", 0},
                                                   {"fecha_alta", "TEXT", 1, "", 0},
                                                   {"fecha_baja", "TEXT", 0, "", 0}}));
}

TEST_F(BaseDatos, los_indices_y_las_referencias_son_los_previstos) {
    auto c = connect();
    auto indice = [&](const char* nombre) {
        std::vector<std::string> r;
        for (const auto& f :
             c->consultar("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {nombre}))
            r.push_back(f.texto("name"));
        return r;
    };
    using S = std::vector<std::string>;
    EXPECT_EQ(indice("idx_reservas_habitacion_fechas"),
              (S{"habitacion_id", "fecha_entrada", "fecha_salida", "estado"}));
    EXPECT_EQ(indice("idx_huespedes_dni"), (S{"dni"}));
    EXPECT_EQ(indice("idx_fuera_servicio_habitacion"), (S{"habitacion_id", "activo"}));
    EXPECT_EQ(indice("idx_revision_habitacion"), (S{"habitacion_id", "activo"}));

    // Each reference is written as column>table:action, sorted by column name so the expectation
    // does not depend on declaration order.
    auto refs = [&](const char* tabla) {
        std::vector<std::string> r;
        for (const auto& f :
             c->consultar("SELECT \"from\" AS desde, \"table\" AS tabla, on_delete FROM "
                          "pragma_foreign_key_list(?) ORDER BY \"from\"",
                          {tabla}))
            r.push_back(f.texto("desde") + ">" + f.texto("tabla") + ":" + f.texto("on_delete"));
        return r;
    };
    EXPECT_EQ(refs("reservas"),
              (S{"habitacion_id>habitaciones:NO ACTION", "titular_id>huespedes:NO ACTION"}));
    EXPECT_EQ(refs("reserva_huespedes"),
              (S{"huesped_id>huespedes:NO ACTION", "reserva_id>reservas:CASCADE"}));
    EXPECT_EQ(refs("fuera_servicio"), (S{"habitacion_id>habitaciones:NO ACTION"}));
    EXPECT_EQ(refs("revision_habitaciones"), (S{"habitacion_id>habitaciones:NO ACTION"}));
    // AUTOINCREMENT keeps its counters in sqlite_sequence.
    EXPECT_TRUE(c->tabla_existe("sqlite_sequence"));
}

TEST_F(BaseDatos, init_db_dos_veces_no_cambia_nada) {
    const auto h = habitacion();
    // Joins every stored CREATE statement in name order, so any object the second init_db adds or
    // alters shows up as a text difference.
    auto esquema = [] {
        return bloque_lectura([](ClosingConnection& c) {
            std::string s;
            for (const auto& f : c.consultar("SELECT sql FROM sqlite_master ORDER BY name"))
                s += f.texto("sql") + "\n";
            return s;
        });
    };
    const std::string antes = esquema();
    init_db();
    EXPECT_EQ(esquema(), antes);
    EXPECT_EQ(contar("habitaciones"), 1);
    EXPECT_GT(h, 0);
    EXPECT_TRUE(copias().empty()) << "el paso del hotel no toma copias";
}

TEST_F(BaseDatos, el_esquema_rechaza_valores_fuera_de_sus_reglas) {
    const auto h = habitacion();
    const auto t = huesped();
    // Each of these inserts breaks one rule: an estado outside the accepted set, zero persons, a
    // room number already taken, a room id that does not exist, and a room capacity of zero.
    EXPECT_THROW(reserva(h, t, "PENDIENTE"), ErrorIntegridad);
    EXPECT_THROW(reserva(h, t, "RESERVADA", 0), ErrorIntegridad);
    EXPECT_THROW(habitacion("101"), ErrorIntegridad);
    EXPECT_THROW(reserva(h + 100, t), ErrorIntegridad);
    EXPECT_THROW(bloque([](ClosingConnection& c) {
                     c.ejecutar("INSERT INTO habitaciones (numero, piso, capacidad) "
                                "VALUES ('9', 'PB', 0)");
                 }),
                 ErrorIntegridad);
    const auto r = reserva(h, t);
    // Both rows name the same booking and guest, and the whole multi-row statement is refused; the
    // count of zero links below confirms nothing was kept.
    EXPECT_THROW(bloque([&](ClosingConnection& c) {
                     c.ejecutar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, "
                                "es_titular) VALUES (?, ?, 1), (?, ?, 0)",
                                {r, t, r, t});
                 }),
                 ErrorIntegridad);
    // NO ACTION on reservas.habitacion_id refuses the deletion of a room that still has a booking.
    EXPECT_THROW(bloque([&](ClosingConnection& c) {
                     c.ejecutar("DELETE FROM habitaciones WHERE id = ?", {h});
                 }),
                 ErrorIntegridad);
    EXPECT_EQ(contar("reserva_huespedes"), 0);
    EXPECT_EQ(contar("reservas"), 1);
}

// CASCADE on reserva_id removes the links together with the booking, while the guest, referenced
// with NO ACTION, stays.
TEST_F(BaseDatos, borrar_una_reserva_borra_sus_vinculos) {
    const auto h = habitacion();
    const auto t = huesped();
    const auto r = reserva(h, t);
    bloque([&](ClosingConnection& c) {
        c.ejecutar("INSERT INTO reserva_huespedes (reserva_id, huesped_id, es_titular) "
                   "VALUES (?, ?, 1)",
                   {r, t});
    });
    bloque([&](ClosingConnection& c) { c.ejecutar("DELETE FROM reservas WHERE id = ?", {r}); });
    EXPECT_EQ(contar("reserva_huespedes"), 0);
    EXPECT_EQ(contar("huespedes"), 1);
}

TEST_F(BaseDatos, los_identificadores_no_se_reutilizan) {
    const auto a = habitacion("1");
    const auto b = habitacion("2");
    bloque([&](ClosingConnection& c) { c.ejecutar("DELETE FROM habitaciones WHERE id = ?", {b}); });
    // When b is the highest id and is deleted, a plain rowid table would hand out b again.
    // AUTOINCREMENT gives b + 1 because sqlite_sequence remembers the highest id ever used.
    EXPECT_EQ(habitacion("3"), b + 1);
    EXPECT_EQ(a + 1, b);
}

// Both the block's own exception and a constraint failure on the third insert must roll back the
// two inserts made before them.
TEST_F(BaseDatos, un_error_despues_de_dos_de_tres_escrituras_no_deja_ninguna) {
    EXPECT_THROW(bloque([](ClosingConnection& c) {
                     c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('1', '1')");
                     c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('2', '1')");
                     throw std::runtime_error("falla a mitad del bloque");
                 }),
                 std::runtime_error);
    EXPECT_THROW(bloque([](ClosingConnection& c) {
                     c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('1', '1')");
                     c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('2', '1')");
                     c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('1', '1')");
                 }),
                 ErrorIntegridad);
    EXPECT_EQ(contar("habitaciones"), 0);
}

TEST_F(BaseDatos, cada_conexion_activa_claves_foraneas_y_espera_el_bloqueo) {
    auto c = connect();
    EXPECT_EQ(c->consultar_uno("PRAGMA foreign_keys")->entero("foreign_keys"), 1);
    // busy_timeout is reported in milliseconds, so a connection waits up to 15 seconds for a lock
    // before failing.
    EXPECT_EQ(c->consultar_uno("PRAGMA busy_timeout")->entero("timeout"), 15000);
}

// The other thread keeps its write block open for 300 ms after its insert. The main block's count
// reads 1 only if it ran after that commit, which names the room B1; an overlapping read would
// give B0.
TEST_F(BaseDatos, un_escritor_espera_al_otro_en_lugar_de_fallar) {
    std::atomic<bool> tomado{false};
    std::thread otro([&] {
        bloque([&](ClosingConnection& c) {
            c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('A', '1')");
            tomado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    });
    // Spins until the other block has inserted, so the main write is sure to start while that
    // block is still open.
    while (!tomado)
        std::this_thread::yield();
    bloque([](ClosingConnection& c) {
        const auto n = c.consultar_uno("SELECT COUNT(*) AS n FROM habitaciones")->entero("n");
        c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES (?, '1')",
                   {"B" + std::to_string(n)});
    });
    otro.join();
    EXPECT_EQ(contar("habitaciones"), 2);
    // The second writer saw the first one's row: it waited for its commit.
    EXPECT_EQ(bloque_lectura([](ClosingConnection& c) {
                  return c.consultar_uno("SELECT numero FROM habitaciones WHERE numero LIKE 'B%'")
                      ->texto("numero");
              }),
              "B1");
}

TEST_F(BaseDatos, dos_copias_en_el_mismo_segundo_dejan_un_archivo_con_la_ultima) {
    std::tm t{};
    // std::tm counts years from 1900 and months from zero. tm_isdst = -1 lets mktime decide
    // daylight saving for the local time that the copy name is built from.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    const auto instante = std::chrono::system_clock::from_time_t(std::mktime(&t));
    fijar_reloj([&] { return instante; });
    const fs::path primera = backup_database();
    habitacion("201");
    const fs::path segunda = backup_database();
    // Both copies get the same name, built from the fixed time to the second. The second copy
    // replaces the first and holds the room added in between.
    EXPECT_EQ(primera, segunda);
    EXPECT_EQ(segunda.filename(), "hotel_2026-12-16_09-05-07.db");
    ASSERT_EQ(copias().size(), 1u);
    ClosingConnection copia(segunda);
    EXPECT_EQ(copia.consultar_uno("SELECT COUNT(*) AS n FROM habitaciones")->entero("n"), 1);
}

TEST_F(BaseDatos, una_copia_que_falla_no_deja_nada_en_backups) {
    // Enough rows for a copy of several hundred KB.
    bloque([](ClosingConnection& c) {
        // 300 rows of 2000 hex characters each make about 600 KB, far beyond the 64 KB limit set
        // below.
        for (int i = 0; i < 300; ++i)
            c.insertar("INSERT INTO huespedes (nombre, apellido, observaciones) "
                       "VALUES ('Ana', 'Gómez', hex(randomblob(1000)))");
    });
    struct Caso {
        const char* nombre;
        std::function<void()> preparar, deshacer;
    };
    const Caso casos[] = {
        {"falla después de copiar, antes de nombrar",
         [] { fijar_gancho_copia([](const fs::path&) { throw std::runtime_error("simulada"); }); },
         [] { fijar_gancho_copia({}); }},
#ifdef __linux__
        // The disk fills midway: no file may grow past 64 KB.
        {"disco lleno a mitad de la copia",
         [] {
             // Ignoring SIGXFSZ turns a write past the size limit into a failed write call instead
             // of killing the test process.
             signal(SIGXFSZ, SIG_IGN);
             rlimit limite{64 * 1024, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limite);
         },
         [] {
             rlimit sin{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &sin);
             signal(SIGXFSZ, SIG_DFL);
         }},
#endif
    };
    // Each case makes one copy fail and restores normal conditions before checking that no file,
    // partial or final, remains among the copies.
    for (const Caso& c : casos) {
        c.preparar();
        EXPECT_ANY_THROW(backup_database()) << c.nombre;
        c.deshacer();
        EXPECT_TRUE(copias().empty()) << c.nombre << ": " << copias().front();
    }
    // The same folder takes a whole copy afterwards.
    const fs::path buena = backup_database();
    EXPECT_EQ(copias(), std::vector<fs::path>{buena});
    EXPECT_EQ(
        ClosingConnection(buena).consultar_uno("SELECT COUNT(*) AS n FROM huespedes")->entero("n"),
        300);
}

TEST_F(BaseDatos, la_copia_antes_de_un_cambio_se_usa_otra_vez_mientras_la_base_no_cambie) {
    int segundo = 0; // every copy gets a name of its own
    const auto inicio = std::chrono::system_clock::time_point(
        std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12});
    // Each reading of the clock moves one second on, so every new copy would get a distinct name,
    // and an equal path can only come from reuse.
    fijar_reloj([&] { return inicio + std::chrono::seconds{segundo++}; });
    const fs::path primera = copia_antes_de_cambio();
    // Nothing has changed since the first copy, so the same file is returned and no second copy is
    // made.
    EXPECT_EQ(copia_antes_de_cambio(), primera);
    EXPECT_EQ(copias().size(), 1u);

    habitacion("101");
    const fs::path segunda = copia_antes_de_cambio();
    EXPECT_NE(segunda, primera);
    EXPECT_EQ(copia_antes_de_cambio(), segunda);

    // An automatic copy of the same file is pruned in time: it never stands for one.
    const fs::path automatica = backup_database();
    fs::remove(segunda);
    std::ofstream(automatica.string() + ".estado") << "motivo=diaria\nestado=verificada\n";
    const fs::path tercera = copia_antes_de_cambio();
    EXPECT_NE(tercera, automatica);
    EXPECT_EQ(copias().size(), 4u); // the first, the automatic one with its record, the third
    ClosingConnection copia(tercera);
    EXPECT_EQ(copia.consultar_uno("SELECT COUNT(*) AS n FROM habitaciones")->entero("n"), 1);
}

// Two schema steps of one start, within the same second: the copy before the
// first change stays beside the one before the second.
TEST_F(BaseDatos, la_copia_antes_de_un_cambio_nunca_reemplaza_otra_del_mismo_segundo) {
    const auto instante = std::chrono::system_clock::time_point(
        std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours{12});
    fijar_reloj([&] { return instante; });
    const fs::path antes_del_primero = copia_antes_de_cambio();
    habitacion("101");
    const fs::path antes_del_segundo = copia_antes_de_cambio();
    // With the clock stopped, both copies fall in one second. The later copy takes the _02 suffix
    // instead of overwriting, and each copy keeps the room count of its own moment.
    EXPECT_NE(antes_del_segundo, antes_del_primero);
    EXPECT_EQ(antes_del_primero.filename(), "hotel_2026-03-10_12-00-00.db");
    EXPECT_EQ(antes_del_segundo.filename(), "hotel_2026-03-10_12-00-00_02.db");
    EXPECT_EQ(copias().size(), 2u);
    const auto habitaciones = [](const fs::path& ruta) {
        return ClosingConnection(ruta)
            .consultar_uno("SELECT COUNT(*) AS n FROM habitaciones")
            ->entero("n");
    };
    EXPECT_EQ(habitaciones(antes_del_primero), 0);
    EXPECT_EQ(habitaciones(antes_del_segundo), 1);
}

TEST_F(BaseDatos, solo_los_nombres_temporales_de_las_copias_se_reconocen_como_restos) {
    // The name a real copy is written under.
    std::string temporal;
    // The hook receives the temporary path that a real copy is written under before it gets its
    // final name.
    fijar_gancho_copia([&](const fs::path& t) { temporal = t.filename().string(); });
    const fs::path copia = backup_database();
    fijar_gancho_copia({});
    const auto leido = leer_nombre_temporal(temporal);
    ASSERT_TRUE(leido) << temporal;
    EXPECT_EQ(leido->final, copia.filename().string());
    EXPECT_EQ(leido->proceso, id_proceso());

    struct Caso {
        const char* nombre;
        std::optional<NombreTemporal> esperado;
    };
    // Accepted names are the final name, a dot, the process id, a dash and a tag, then .parcial,
    // optionally followed by -journal; a copy's record file uses a word as tag. Refused are other
    // suffixes after .parcial, an empty final name, and a process id that is non-numeric, empty,
    // signed or overflowing; the -wal suffix is refused as well.
    const Caso casos[] = {
        {"hotel_2024-01-01_12-00-00.db.812-3.parcial",
         NombreTemporal{"hotel_2024-01-01_12-00-00.db", 812}},
        {"hotel_2024-01-01_12-00-00.db.812-3.parcial-journal",
         NombreTemporal{"hotel_2024-01-01_12-00-00.db", 812}},
        {"hotel_2024-01-01_12-00-00.db.estado.77-registro.parcial",
         NombreTemporal{"hotel_2024-01-01_12-00-00.db.estado", 77}},
        {"presupuesto.parcial.xlsx", std::nullopt},
        {"fotos.parcial", std::nullopt},
        {".812-3.parcial", std::nullopt},
        {"informe.812-3.parcial.pdf", std::nullopt},
        {"hotel.db.812-x.parcial", std::nullopt},
        {"hotel.db.-3.parcial", std::nullopt},
        {"hotel.db.+812-3.parcial", std::nullopt},
        {"hotel.db.99999999999999999999999-3.parcial", std::nullopt},
        {"hotel.db.812-3.parcial-wal", std::nullopt},
    };
    for (const Caso& c : casos) {
        const auto r = leer_nombre_temporal(c.nombre);
        ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.nombre;
        if (r) {
            EXPECT_EQ(r->final, c.esperado->final) << c.nombre;
            EXPECT_EQ(r->proceso, c.esperado->proceso) << c.nombre;
        }
    }
}

TEST(PatronBusqueda, recorta_pliega_y_pone_comodines_a_ambos_lados) {
    // Trims, lower-cases and strips accents, then wraps the term in % for LIKE. An empty term
    // becomes %%, which matches every row.
    EXPECT_EQ(patron_busqueda("  Pérez "), "%perez%");
    EXPECT_EQ(patron_busqueda(""), "%%");
}

TEST(PatronBusqueda, la_frase_del_indice_y_cuando_se_usa) {
    struct Caso {
        const char* termino;
        const char* frase;
        bool indexable;
    };
    // The phrase is the folded term in double quotes, with inner quotes doubled. These cases put
    // the indexing cut between two and three folded characters: ñu and é fall back, while ÁÉÍ
    // qualifies. A term with % or _ also falls back.
    const Caso casos[] = {
        {" NÚÑEZ ", "\"nunez\"", true},
        {"a\"b", "\"a\"\"b\"", true},
        {"ñu", "\"nu\"", false},
        {"é", "\"e\"", false},
        {"ÁÉÍ", "\"aei\"", true},
        {"", "\"\"", false},
        // A wildcard is only understood by LIKE.
        {"ab%c", "\"ab%c\"", false},
        {"a_bc", "\"a_bc\"", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(frase_busqueda(c.termino), c.frase) << c.termino;
        EXPECT_EQ(busqueda_indexable(c.termino), c.indexable) << c.termino;
    }
}

} // namespace

namespace {

// A read block marks its connection with a temporary table; the next block
// tells whether it got the same connection back.
bool marca_y_dice_si_estaba() {
    return bloque_lectura([](ClosingConnection& c) {
        // A temporary table belongs to one connection, so finding marca means this block got the
        // connection that created it.
        const bool estaba =
            c.consultar_uno("SELECT 1 FROM sqlite_temp_master WHERE name = 'marca'").has_value();
        if (!estaba)
            c.ejecutar("CREATE TEMP TABLE marca (x)");
        return estaba;
    });
}

std::vector<std::string> numeros() {
    return bloque_lectura([](ClosingConnection& c) {
        std::vector<std::string> r;
        for (const auto& f : c.consultar("SELECT numero FROM habitaciones ORDER BY numero"))
            r.push_back(f.texto("numero"));
        return r;
    });
}

} // namespace

TEST_F(BaseDatos, los_bloques_de_lectura_reusan_su_conexion_y_ven_cada_escritura) {
    EXPECT_FALSE(marca_y_dice_si_estaba());
    EXPECT_TRUE(marca_y_dice_si_estaba());
    // These writes go through another connection. The reads below must see them while the kept
    // read connection stays in use.
    habitacion("101");
    EXPECT_EQ(numeros(), std::vector<std::string>{"101"}) << "a write of another connection";
    habitacion("102");
    EXPECT_EQ(numeros(), (std::vector<std::string>{"101", "102"}));
    EXPECT_TRUE(marca_y_dice_si_estaba()) << "writes do not cost the kept connection";

    // A block that fails closes its connection, rolling back.
    EXPECT_THROW(bloque_lectura([](ClosingConnection& c) {
                     c.ejecutar("CREATE TEMP TABLE otra (x)");
                     throw std::runtime_error("falla");
                 }),
                 std::runtime_error);
    EXPECT_FALSE(marca_y_dice_si_estaba());
    // The next read block runs inside a transaction and does not see the temporary table created
    // by the failed block.
    EXPECT_TRUE(bloque_lectura([](ClosingConnection& c) {
        return c.en_transaccion() &&
               !c.consultar_uno("SELECT 1 FROM sqlite_temp_master WHERE name = 'otra'");
    }));

    // Closing the kept connections forces the next block onto a new connection, one without the
    // mark.
    cerrar_conexiones_de_lectura();
    EXPECT_FALSE(marca_y_dice_si_estaba());
}

TEST_F(BaseDatos, una_conexion_guardada_nombra_las_columnas_que_otra_agrego_despues) {
    habitacion("101");
    // The kept connection learns the table's columns...
    EXPECT_EQ(bloque_lectura([](ClosingConnection& c) {
                  return c.consultar_uno("SELECT * FROM habitaciones")->columnas().size();
              }),
              8u);
    // ...another connection adds one, as the upgrade at start does...
    bloque([](ClosingConnection& c) {
        // The ALTER runs on another connection, changing the schema behind the kept connection's
        // back.
        c.ejecutar_script("ALTER TABLE habitaciones ADD COLUMN vista TEXT NOT NULL DEFAULT 'mar'");
    });
    // ...and the kept connection's rows carry it under its name.
    const auto fila = bloque_lectura(
        [](ClosingConnection& c) { return c.consultar_uno("SELECT * FROM habitaciones"); });
    ASSERT_TRUE(fila);
    // The row now has nine columns and the new one can be read by name, so column names come with
    // each new query.
    EXPECT_EQ(fila->columnas().size(), 9u);
    EXPECT_EQ(fila->texto("vista"), "mar");
    EXPECT_EQ(fila->texto("numero"), "101");
}

TEST_F(BaseDatos, un_archivo_reemplazado_se_lee_con_una_conexion_nueva) {
    habitacion("101");
    EXPECT_FALSE(marca_y_dice_si_estaba());
    EXPECT_EQ(numeros(), std::vector<std::string>{"101"});
    // Another database put in the file's place, as a restore does.
    const fs::path otra = carpeta_.ruta() / "otra.db";
    // copiar_base writes a second database file beside the real one, and a direct connection then
    // changes it so the two files can be told apart.
    copiar_base(otra);
    {
        ClosingConnection c(otra);
        c.ejecutar("UPDATE habitaciones SET numero = '201'");
    }
#ifdef _WIN32
    // Windows refuses to replace a file a connection holds open: a restore
    // closes the kept connections first, and so does this.
    std::error_code ec;
    // On Windows this rename must fail while the kept read connection holds the file open.
    fs::rename(otra, DB_PATH(), ec);
    EXPECT_TRUE(ec) << "an open database file was replaced";
    cerrar_conexiones_de_lectura();
#endif
    fs::rename(otra, DB_PATH());
    EXPECT_EQ(numeros(), std::vector<std::string>{"201"});
    // A new connection also means the mark made on the old file's connection is gone.
    EXPECT_FALSE(marca_y_dice_si_estaba()) << "the old file's connection is not reused";
}

TEST_F(BaseDatos, varios_hilos_leen_a_la_vez_mientras_otro_escribe) {
    habitacion("100");
    std::atomic<bool> fin{false};
    std::atomic<int> errores{0};
    std::vector<std::thread> lectores;
    // Four readers loop until fin is set. A count that drops between two reads in one thread, or
    // any exception, counts as an error.
    for (int i = 0; i < 4; ++i)
        lectores.emplace_back([&] {
            std::size_t antes = 0;
            while (!fin)
                try {
                    const auto n = numeros().size();
                    if (n < antes)
                        ++errores; // a later read saw fewer rows than an earlier one
                    antes = n;
                } catch (...) {
                    ++errores;
                }
        });
    // Thirty rooms, 101 to 130, join room 100, for 31 rows at the end.
    for (int i = 101; i < 131; ++i)
        habitacion(std::to_string(i).c_str());
    fin = true;
    for (auto& t : lectores)
        t.join();
    EXPECT_EQ(errores, 0);
    EXPECT_EQ(numeros().size(), 31u);
}

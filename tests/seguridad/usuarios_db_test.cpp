/*
 * Tests init_usuarios_db, which brings a database up to the accounts schema. It creates
 * usuarios_login, auditoria_accesos and permisos_usuario, adds permisos_configurados and
 * turnos.usuario_id, and grants reservas_no_show once. It takes one backup copy before its first
 * change and leaves the schema and the copies untouched on later runs. BaseAntigua points the
 * program at a second folder holding only init_db's hotel tables. fijar_hora freezes the clock so
 * the copy's name is predictable, and esquema dumps sqlite_master so a repeated run can be
 * compared text for text.
 */
#include "cuentas_prueba.h"

#include "arranque/arranque.h"
#include "database/database.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"
#include "seguridad/usuarios_db.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

std::chrono::system_clock::time_point momento(int h, int m, int s) {
    using namespace std::chrono;
    // Local time of the test machine: find the instant whose local clock reads 2024-03-05 h:m:s.
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from zero, so 2 is March.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // -1 lets mktime decide whether daylight saving applies on that date.
    t.tm_isdst = -1;
    // mktime reads the fields as local time, matching how the copy name is expected to show the
    // hour.
    return system_clock::from_time_t(std::mktime(&t));
}

void fijar_hora(int h, int m, int s) {
    const auto t = momento(h, m, s);
    fijar_reloj([t] { return t; });
}

std::string esquema() {
    std::string texto;
    // Sorting by type and name makes the text independent of creation order, and including the sql
    // text exposes added columns.
    for (const Fila& f : filas("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))
        texto += f.texto("type") + " " + f.texto("name") + ": " + f.texto("sql") + "\n";
    return texto;
}

bool tabla_existe(const std::string& tabla) {
    return bloque_lectura([&](ClosingConnection& con) { return con.tabla_existe(tabla); });
}

bool columna_existe(const std::string& tabla, const std::string& columna) {
    return bloque_lectura(
        [&](ClosingConnection& con) { return con.columna_existe(tabla, columna); });
}

void ejecutar(const std::string& sql) {
    bloque([&](ClosingConnection& con) { con.ejecutar_script(sql); });
}

// A database of an older release: only the hotel tables so far.
class BaseAntigua : public BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // After the base setup, the program moves to a fresh folder whose database gets only the
        // hotel tables.
        preparar_programa(antigua_.ruta());
        init_db();
    }
    CarpetaTemporal antigua_;
};

TEST_F(BaseTemporal, el_arranque_deja_las_tablas_de_usuarios_listas_y_sin_cuentas) {
    for (const char* tabla : {"usuarios_login", "auditoria_accesos", "permisos_usuario"})
        EXPECT_TRUE(tabla_existe(tabla)) << tabla;
    EXPECT_TRUE(columna_existe("usuarios_login", "permisos_configurados"));
    EXPECT_FALSE(hay_usuarios());
}

TEST_F(BaseAntigua, la_primera_vez_copia_la_base_antes_de_crear_y_la_segunda_no_cambia_nada) {
    fijar_hora(10, 0, 0);
    init_usuarios_db();
    ASSERT_EQ(copias().size(), 1u);
    // The name comes from the frozen clock: date, then hours, minutes and seconds joined by
    // dashes.
    EXPECT_EQ(copias()[0].filename(), "hotel_2024-03-05_10-00-00.db");
    {
        // Scoped so the connection to the copy is released at the closing brace.
        ClosingConnection copia(copias()[0]);
        EXPECT_TRUE(copia.tabla_existe("habitaciones"));
        // The copy predates the change: it has hotel tables but none of the account tables.
        EXPECT_FALSE(copia.tabla_existe("usuarios_login"));
        EXPECT_FALSE(copia.tabla_existe("permisos_usuario"));
    }
    for (const char* tabla : {"usuarios_login", "auditoria_accesos", "permisos_usuario"})
        EXPECT_TRUE(tabla_existe(tabla)) << tabla;
    EXPECT_TRUE(columna_existe("usuarios_login", "permisos_configurados"));
    EXPECT_FALSE(tabla_existe("turnos")) << "the users step never creates the shifts table";

    const std::string antes = esquema();
    // A different time gives a different name, so an unwanted second copy would raise the count
    // instead of overwriting the first.
    fijar_hora(10, 5, 0); // a second copy would get a new name
    init_usuarios_db();
    EXPECT_EQ(copias().size(), 1u);
    EXPECT_EQ(esquema(), antes);
}

TEST_F(BaseTemporal, falta_solo_permisos_usuario_tambien_copia_y_la_recrea) {
    // Only one missing account table is enough to trigger a copy before it is recreated.
    ejecutar("DROP TABLE permisos_usuario");
    init_usuarios_db();
    EXPECT_EQ(copias().size(), 1u);
    EXPECT_TRUE(tabla_existe("permisos_usuario"));
}

TEST_F(BaseAntigua, cuentas_y_turnos_anteriores_se_completan_sin_perder_filas) {
    // Tables as an earlier release left them: accounts without the permissions
    // flag, no permissions table, and shifts without the account column.
    ejecutar(R"SQL(
        CREATE TABLE usuarios_login (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            usuario TEXT NOT NULL UNIQUE COLLATE NOCASE,
            nombre TEXT NOT NULL,
            rol TEXT NOT NULL CHECK (rol IN ('ADMIN', 'EMPLEADO')),
            salt BLOB NOT NULL,
            hash_clave BLOB NOT NULL,
            activo INTEGER NOT NULL DEFAULT 1 CHECK (activo IN (0, 1)),
            creado_en TEXT NOT NULL);
        CREATE TABLE auditoria_accesos (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            usuario_id INTEGER REFERENCES usuarios_login(id),
            accion TEXT NOT NULL, fecha TEXT NOT NULL, detalle TEXT DEFAULT '');
        INSERT INTO usuarios_login (usuario, nombre, rol, salt, hash_clave, creado_en)
            VALUES ('dueno', 'Dueño', 'ADMIN', x'00', x'00', '2023-01-01T09:00:00'),
                   ('ana', 'Ana', 'EMPLEADO', x'00', x'00', '2023-01-02T09:00:00');
        INSERT INTO auditoria_accesos (usuario_id, accion, fecha)
            VALUES (1, 'LOGIN', '2023-01-02T09:30:00');
        CREATE TABLE turnos (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            caja_id INTEGER NOT NULL,
            responsable TEXT NOT NULL,
            inicio TEXT NOT NULL,
            fin TEXT,
            novedades TEXT NOT NULL DEFAULT '',
            estado TEXT NOT NULL DEFAULT 'ABIERTO' CHECK (estado IN ('ABIERTO', 'CERRADO')),
            pdf_path TEXT,
            email_enviado TEXT);
        INSERT INTO turnos (caja_id, responsable, inicio, estado)
            VALUES (1, 'Ana', '2023-01-02 09:00:00', 'CERRADO');
    )SQL");

    // The migration must keep all rows, set the new flag to 0 so both employees fall back to
    // defaults, and leave the old shift's usuario_id NULL.
    init_usuarios_db();

    EXPECT_EQ(copias().size(), 1u);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM usuarios_login"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM auditoria_accesos"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM usuarios_login WHERE permisos_configurados = 0"),
              2);
    EXPECT_TRUE(tabla_existe("permisos_usuario"));
    ASSERT_TRUE(columna_existe("turnos", "usuario_id"));
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM turnos WHERE usuario_id IS NULL"), 1);
    // The earlier employee keeps working with the default permissions.
    EXPECT_EQ(permisos_usuario(Usuario{2, "ana", "Ana", ROL_EMPLEADO}), permisos_predeterminados());

    const std::string antes = esquema();
    init_usuarios_db();
    // A second run on the upgraded database changes no table, index or column.
    EXPECT_EQ(esquema(), antes);
}

TEST_F(BaseAntigua, una_base_anterior_al_no_show_lo_da_al_dueno_y_a_quien_puede_cancelar) {
    // Accounts of a release that did not know `reservas_no_show`: the owner,
    // an employee with the defaults, one whose saved set lets her cancel and
    // one whose saved set does not.
    ejecutar(R"SQL(
        CREATE TABLE usuarios_login (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            usuario TEXT NOT NULL UNIQUE COLLATE NOCASE,
            nombre TEXT NOT NULL,
            rol TEXT NOT NULL CHECK (rol IN ('ADMIN', 'EMPLEADO')),
            salt BLOB NOT NULL,
            hash_clave BLOB NOT NULL,
            activo INTEGER NOT NULL DEFAULT 1 CHECK (activo IN (0, 1)),
            creado_en TEXT NOT NULL,
            permisos_configurados INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE auditoria_accesos (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            usuario_id INTEGER REFERENCES usuarios_login(id),
            accion TEXT NOT NULL, fecha TEXT NOT NULL, detalle TEXT DEFAULT '');
        CREATE TABLE permisos_usuario (
            usuario_id INTEGER NOT NULL REFERENCES usuarios_login(id) ON DELETE CASCADE,
            codigo TEXT NOT NULL,
            habilitado INTEGER NOT NULL DEFAULT 1 CHECK (habilitado IN (0, 1)),
            PRIMARY KEY (usuario_id, codigo));
        INSERT INTO usuarios_login (usuario, nombre, rol, salt, hash_clave, creado_en,
                                    permisos_configurados)
            VALUES ('dueno', 'Dueño', 'ADMIN', x'00', x'00', '2023-01-01T09:00:00', 0),
                   ('ana', 'Ana', 'EMPLEADO', x'00', x'00', '2023-01-02T09:00:00', 0),
                   ('eva', 'Eva', 'EMPLEADO', x'00', x'00', '2023-01-02T09:00:00', 1),
                   ('leo', 'Leo', 'EMPLEADO', x'00', x'00', '2023-01-02T09:00:00', 1);
        INSERT INTO permisos_usuario (usuario_id, codigo)
            VALUES (3, 'reservas_ver'), (3, 'reservas_cancelar'), (4, 'reservas_ver');
    )SQL");
    // Ids 1 to 4 follow the AUTOINCREMENT insertion order above.
    const Usuario dueno{1, "dueno", "Dueño", ROL_ADMIN}, ana{2, "ana", "Ana", ROL_EMPLEADO},
        eva{3, "eva", "Eva", ROL_EMPLEADO}, leo{4, "leo", "Leo", ROL_EMPLEADO};

    init_usuarios_db();

    EXPECT_EQ(copias().size(), 1u) << "a copy before the change";
    // The owner gets it as an administrator, ana through the defaults, and eva because her saved
    // set includes reservas_cancelar; leo's saved set lacks it, so he does not.
    EXPECT_TRUE(tiene_permiso(dueno, "reservas_no_show"));
    EXPECT_TRUE(tiene_permiso(ana, "reservas_no_show"));
    EXPECT_TRUE(tiene_permiso(eva, "reservas_no_show"));
    EXPECT_FALSE(tiene_permiso(leo, "reservas_no_show"));
    EXPECT_EQ(permisos_usuario(eva),
              (std::set<std::string>{"reservas_cancelar", "reservas_no_show", "reservas_ver"}));

    // Handed out once: the owner's later removal stands at the next start.
    guardar_permisos(3, dueno, std::set<std::string>{"reservas_cancelar", "reservas_ver"});
    const std::string antes = esquema();
    init_usuarios_db();
    EXPECT_FALSE(tiene_permiso(eva, "reservas_no_show"));
    EXPECT_EQ(copias().size(), 1u);
    EXPECT_EQ(esquema(), antes);
}

} // namespace
} // namespace quendal::pruebas

/*
 * Creates and migrates the account, audit and permission tables, and hands each newly catalogued
 * permission code once to employees who have already saved their permissions. init_usuarios_db
 * first asks, in a read block, whether anything is missing; that answer decides whether
 * copia_antes_de_cambio runs. All creation and migration then happens in one write block. Order
 * inside that block matters: permisos_usuario and the permisos_configurados column must exist
 * before incorporar_permisos_nuevos queries them.
 */
#include "seguridad/usuarios_db.h"

#include "database/database.h"
#include "seguridad/usuario.h"

namespace quendal {

namespace {

// COLLATE NOCASE on usuario makes both the UNIQUE constraint and equality lookups ignore ASCII
// case; the CHECK clauses limit rol to the two roles and activo to 0 or 1.
constexpr const char* TABLAS_USUARIOS = R"SQL(
CREATE TABLE IF NOT EXISTS usuarios_login (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    usuario TEXT NOT NULL UNIQUE COLLATE NOCASE,
    nombre TEXT NOT NULL,
    rol TEXT NOT NULL CHECK (rol IN ('ADMIN', 'EMPLEADO')),
    salt BLOB NOT NULL,
    hash_clave BLOB NOT NULL,
    activo INTEGER NOT NULL DEFAULT 1 CHECK (activo IN (0, 1)),
    creado_en TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS auditoria_accesos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    usuario_id INTEGER REFERENCES usuarios_login(id),
    accion TEXT NOT NULL,
    fecha TEXT NOT NULL,
    detalle TEXT DEFAULT ''
);
)SQL";

// The primary key allows one row per account and code; a row with habilitado 0 does not count as
// holding the code in the incorporation join below.
constexpr const char* TABLA_PERMISOS = R"SQL(
CREATE TABLE IF NOT EXISTS permisos_usuario (
    usuario_id INTEGER NOT NULL REFERENCES usuarios_login(id) ON DELETE CASCADE,
    codigo TEXT NOT NULL,
    habilitado INTEGER NOT NULL DEFAULT 1 CHECK (habilitado IN (0, 1)),
    PRIMARY KEY (usuario_id, codigo)
);
)SQL";

// Which catalogue codes have been handed to the employees whose permissions
// were already saved when the code appeared.
constexpr const char* TABLA_INCORPORADOS = R"SQL(
CREATE TABLE IF NOT EXISTS permisos_incorporados (
    codigo TEXT PRIMARY KEY,
    incorporado_en TEXT NOT NULL
);
)SQL";

// A code added to the catalogue after employees could save their sets: at the
// first start that knows it, every configured employee who holds `como` gains
// it (unconfigured ones hold the defaults, administrators hold everything).
// Later removals by the owner stand: it is handed out once.
struct PermisoNuevo {
    // codigo is the new code; como is the existing code whose enabled holders receive it.
    const char* codigo;
    const char* como;
};
constexpr PermisoNuevo PERMISOS_NUEVOS[] = {
    {"reservas_no_show", "reservas_cancelar"},
};

// A missing bookkeeping table counts as pending work, as does any code in PERMISOS_NUEVOS that has
// no row there yet.
bool falta_incorporar(const ClosingConnection& con) {
    if (!con.tabla_existe("permisos_incorporados"))
        return true;
    for (const PermisoNuevo& p : PERMISOS_NUEVOS)
        if (!con.consultar_uno("SELECT 1 FROM permisos_incorporados WHERE codigo = ?", {p.codigo}))
            return true;
    return false;
}

bool faltan_tablas() {
    return bloque_lectura([](ClosingConnection& con) {
        return !con.tabla_existe("usuarios_login") || !con.tabla_existe("permisos_usuario") ||
               falta_incorporar(con);
    });
}

void incorporar_permisos_nuevos(ClosingConnection& con) {
    con.ejecutar_script(TABLA_INCORPORADOS);
    for (const PermisoNuevo& p : PERMISOS_NUEVOS) {
        if (con.consultar_uno("SELECT 1 FROM permisos_incorporados WHERE codigo = ?", {p.codigo}))
            continue;
        // INSERT OR IGNORE keeps any row an employee already has for the new code, enabled or not.
        // Example: a configured employee with reservas_cancelar enabled gains reservas_no_show
        // enabled; one with it disabled, or not configured, gains nothing.
        con.ejecutar("INSERT OR IGNORE INTO permisos_usuario (usuario_id, codigo, habilitado)"
                     " SELECT u.id, ?, 1 FROM usuarios_login u"
                     " JOIN permisos_usuario c ON c.usuario_id = u.id AND c.codigo = ?"
                     " AND c.habilitado = 1"
                     " WHERE u.rol = 'EMPLEADO' AND u.permisos_configurados = 1",
                     {p.codigo, p.como});
        // Recording the code makes later starts skip it, so a removal made afterwards is never
        // undone.
        con.ejecutar("INSERT INTO permisos_incorporados (codigo, incorporado_en) VALUES (?, ?)",
                     {p.codigo, ahora_usuarios()});
    }
}

} // namespace

void init_usuarios_db() {
    if (faltan_tablas())
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) {
        con.ejecutar_script(TABLAS_USUARIOS);
        // turnos gets its usuario_id column only when that table exists and lacks it; a database
        // without turnos is left alone.
        if (con.tabla_existe("turnos") && !con.columna_existe("turnos", "usuario_id"))
            con.ejecutar("ALTER TABLE turnos ADD COLUMN usuario_id INTEGER");
        con.ejecutar_script(TABLA_PERMISOS);
        // Older databases lack this column; the default 0 marks every existing account as not
        // configured.
        if (!con.columna_existe("usuarios_login", "permisos_configurados"))
            con.ejecutar("ALTER TABLE usuarios_login ADD COLUMN permisos_configurados "
                         "INTEGER NOT NULL DEFAULT 0");
        incorporar_permisos_nuevos(con);
    });
}

} // namespace quendal

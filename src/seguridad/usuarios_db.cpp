#include "seguridad/usuarios_db.h"

#include "database/database.h"

namespace quendal {

namespace {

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

constexpr const char* TABLA_PERMISOS = R"SQL(
CREATE TABLE IF NOT EXISTS permisos_usuario (
    usuario_id INTEGER NOT NULL REFERENCES usuarios_login(id) ON DELETE CASCADE,
    codigo TEXT NOT NULL,
    habilitado INTEGER NOT NULL DEFAULT 1 CHECK (habilitado IN (0, 1)),
    PRIMARY KEY (usuario_id, codigo)
);
)SQL";

bool faltan_tablas() {
    return bloque_lectura([](ClosingConnection& con) {
        return !con.tabla_existe("usuarios_login") || !con.tabla_existe("permisos_usuario");
    });
}

} // namespace

void init_usuarios_db() {
    if (faltan_tablas())
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) {
        con.ejecutar_script(TABLAS_USUARIOS);
        if (con.tabla_existe("turnos") && !con.columna_existe("turnos", "usuario_id"))
            con.ejecutar("ALTER TABLE turnos ADD COLUMN usuario_id INTEGER");
        con.ejecutar_script(TABLA_PERMISOS);
        if (!con.columna_existe("usuarios_login", "permisos_configurados"))
            con.ejecutar("ALTER TABLE usuarios_login ADD COLUMN permisos_configurados "
                         "INTEGER NOT NULL DEFAULT 0");
    });
}

} // namespace quendal

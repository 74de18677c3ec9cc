/*
 * Creates the end-of-day tables. faltan_tablas checks, inside a read block, whether either table
 * is missing, and only then is copia_antes_de_cambio taken. The script uses IF NOT EXISTS for
 * every table and index, so running it again on a current database changes nothing.
 */
#include "cierre_dia/esquema_cierre_dia.h"

#include "database/database.h"

namespace quendal {

namespace {

constexpr const char* TABLAS_CIERRE_DIA = R"SQL(
CREATE TABLE IF NOT EXISTS auditoria_no_show (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    usuario_id INTEGER,
    usuario TEXT NOT NULL,
    fecha_hora TEXT NOT NULL,
    origen TEXT NOT NULL CHECK (origen IN ('MOSTRADOR', 'CIERRE_DIA'))
);
CREATE INDEX IF NOT EXISTS idx_auditoria_no_show_fecha ON auditoria_no_show (fecha_hora);
CREATE TABLE IF NOT EXISTS cierre_dia_revisiones (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fecha TEXT NOT NULL,
    item TEXT NOT NULL,
    cantidad INTEGER NOT NULL CHECK (cantidad >= 0),
    usuario_id INTEGER,
    usuario TEXT NOT NULL,
    revisado_en TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_cierre_dia_revisiones_fecha ON cierre_dia_revisiones (fecha, item);
)SQL";

bool faltan_tablas() {
    return bloque_lectura([](ClosingConnection& con) {
        return !con.tabla_existe("auditoria_no_show") || !con.tabla_existe("cierre_dia_revisiones");
    });
}

} // namespace

void init_cierre_dia_db() {
    if (faltan_tablas())
        copia_antes_de_cambio();
    // The check runs before this block, so the copy holds the database as it was before any table
    // is added.
    bloque([](ClosingConnection& con) { con.ejecutar_script(TABLAS_CIERRE_DIA); });
}

} // namespace quendal

/*
 * Creates the rate tables and adds the quote columns to reservas. A read block first checks
 * whether anything is missing, and only then is a database copy taken. Table creation and column
 * additions run together in one write block. In the schema, a CHECK keeps exactly one of tipo and
 * habitacion_id per rate, and two partial unique indexes allow at most one rate per type and one
 * per room.
 */
#include "tarifas/esquema_tarifas.h"

#include "database/database.h"

namespace quendal {

namespace {

// Plain SQL only: any SQLite tool can read and write these tables. A room's
// own rate goes with the room when the room is deleted (never used).
constexpr const char* ESQUEMA_TARIFAS = R"SQL(
CREATE TABLE IF NOT EXISTS tarifas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tipo TEXT,
    habitacion_id INTEGER REFERENCES habitaciones(id) ON DELETE CASCADE,
    personas_base INTEGER NOT NULL DEFAULT 2 CHECK (personas_base > 0),
    noche_centavos INTEGER NOT NULL CHECK (noche_centavos >= 0),
    persona_extra_centavos INTEGER NOT NULL DEFAULT 0 CHECK (persona_extra_centavos >= 0),
    fin_semana_centavos INTEGER CHECK (fin_semana_centavos >= 0),
    CHECK ((tipo IS NULL) <> (habitacion_id IS NULL))
);
CREATE UNIQUE INDEX IF NOT EXISTS tarifas_por_tipo ON tarifas (tipo) WHERE tipo IS NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS tarifas_por_habitacion ON tarifas (habitacion_id)
    WHERE habitacion_id IS NOT NULL;
CREATE TABLE IF NOT EXISTS temporadas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre TEXT NOT NULL,
    fecha_desde TEXT NOT NULL,
    fecha_hasta TEXT NOT NULL,
    prioridad INTEGER NOT NULL DEFAULT 0,
    porcentaje INTEGER CHECK (porcentaje > -100),
    minimo_noches INTEGER NOT NULL DEFAULT 0 CHECK (minimo_noches >= 0),
    creado_en TEXT NOT NULL,
    CHECK (fecha_desde <= fecha_hasta)
);
CREATE TABLE IF NOT EXISTS tarifas_temporada (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    temporada_id INTEGER NOT NULL REFERENCES temporadas(id) ON DELETE CASCADE,
    tipo TEXT NOT NULL,
    noche_centavos INTEGER NOT NULL CHECK (noche_centavos >= 0),
    UNIQUE (temporada_id, tipo)
);
)SQL";

// True when any of the three tables or either reservas column is absent; the caller uses this to
// decide whether to copy the database first.
bool falta_algo(const ClosingConnection& con) {
    return !con.tabla_existe("tarifas") || !con.tabla_existe("temporadas") ||
           !con.tabla_existe("tarifas_temporada") ||
           !con.columna_existe("reservas", "total_cotizado_centavos") ||
           !con.columna_existe("reservas", "detalle_cotizacion");
}

} // namespace

void init_tarifas_db() {
    // The copy is taken before the first structural change, outside its block.
    if (bloque_lectura([](ClosingConnection& con) { return falta_algo(con); }))
        copia_antes_de_cambio();
    // IF NOT EXISTS leaves existing tables and indexes as they are. Each column is checked before
    // its ALTER because SQLite refuses ADD COLUMN for a column that already exists.
    bloque([](ClosingConnection& con) {
        con.ejecutar_script(ESQUEMA_TARIFAS);
        if (!con.columna_existe("reservas", "total_cotizado_centavos"))
            con.ejecutar("ALTER TABLE reservas ADD COLUMN total_cotizado_centavos INTEGER "
                         "CHECK (total_cotizado_centavos >= 0)");
        if (!con.columna_existe("reservas", "detalle_cotizacion"))
            con.ejecutar("ALTER TABLE reservas ADD COLUMN detalle_cotizacion TEXT");
    });
}

} // namespace quendal

#include "database/historia_habitaciones.h"

#include "database/database.h"
#include "utils/fechas.h"

namespace quendal {

namespace {

// A room is on the list from `fecha_alta` (included) to `fecha_baja`
// (excluded; none while it is on it). The rows carry no reference to the
// room: they outlive a room deleted without history, whose nights on the
// list belong to the months it was there.
constexpr const char* TABLA_ALTAS = R"SQL(
CREATE TABLE IF NOT EXISTS altas_habitacion (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    habitacion_id INTEGER NOT NULL,
    fecha_alta TEXT NOT NULL,
    fecha_baja TEXT
);
CREATE INDEX IF NOT EXISTS idx_altas_habitacion ON altas_habitacion (habitacion_id, fecha_baja);
)SQL";

// The triggers use only SQLite's own functions: any tool may run them.
constexpr const char* DISPARADORES_HISTORIA = R"SQL(
CREATE TRIGGER IF NOT EXISTS altas_habitacion_nueva AFTER INSERT ON habitaciones
WHEN new.activa = 1 BEGIN
    INSERT INTO altas_habitacion (habitacion_id, fecha_alta)
    VALUES (new.id, date('now', 'localtime'));
END;
CREATE TRIGGER IF NOT EXISTS altas_habitacion_desactivada AFTER UPDATE OF activa ON habitaciones
WHEN old.activa = 1 AND new.activa = 0 BEGIN
    UPDATE altas_habitacion SET fecha_baja = MAX(fecha_alta, date('now', 'localtime'))
    WHERE habitacion_id = new.id AND fecha_baja IS NULL;
END;
CREATE TRIGGER IF NOT EXISTS altas_habitacion_reactivada AFTER UPDATE OF activa ON habitaciones
WHEN old.activa = 0 AND new.activa = 1 BEGIN
    INSERT INTO altas_habitacion (habitacion_id, fecha_alta)
    SELECT new.id, date('now', 'localtime') WHERE NOT EXISTS (
        SELECT 1 FROM altas_habitacion WHERE habitacion_id = new.id AND fecha_baja IS NULL);
END;
CREATE TRIGGER IF NOT EXISTS altas_habitacion_borrada AFTER DELETE ON habitaciones BEGIN
    UPDATE altas_habitacion SET fecha_baja = MAX(fecha_alta, date('now', 'localtime'))
    WHERE habitacion_id = old.id AND fecha_baja IS NULL;
END;
CREATE TRIGGER IF NOT EXISTS fuera_servicio_cerrado AFTER UPDATE OF activo ON fuera_servicio
WHEN old.activo = 1 AND new.activo = 0 AND new.cerrado_en IS old.cerrado_en BEGIN
    UPDATE fuera_servicio SET cerrado_en = datetime('now', 'localtime') WHERE id = new.id;
END;
)SQL";

// Days on which an older file shows each room in use, so on the list: a
// booking made, the nights a stay held it (its arrival and its first free
// day, or its check-out), a revision record opened or closed, a period
// recorded, a room change from or to it.
std::string huellas(bool con_cambios) {
    std::string s =
        "SELECT habitacion_id, substr(fecha_reserva, 1, 10) AS dia FROM reservas"
        " UNION ALL SELECT habitacion_id, fecha_entrada FROM reservas"
        "  WHERE estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA')"
        " UNION ALL SELECT habitacion_id,"
        "  COALESCE(NULLIF(substr(COALESCE(checkout_real, ''), 1, 10), ''), fecha_salida)"
        "  FROM reservas WHERE estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA')"
        " UNION ALL SELECT habitacion_id, substr(creado_en, 1, 10) FROM revision_habitaciones"
        " UNION ALL SELECT habitacion_id, substr(cerrado_en, 1, 10) FROM revision_habitaciones"
        "  WHERE cerrado_en IS NOT NULL"
        " UNION ALL SELECT habitacion_id, substr(creado_en, 1, 10) FROM fuera_servicio";
    if (con_cambios)
        s += " UNION ALL SELECT habitacion_anterior_id, substr(fecha_hora, 1, 10)"
             "  FROM cambios_habitacion"
             " UNION ALL SELECT habitacion_nueva_id, substr(fecha_hora, 1, 10)"
             "  FROM cambios_habitacion";
    return s;
}

// The rooms of an older file. Nothing recorded when a room entered the list
// or left it, so:
// - every room entered on the first day the file shows in use (the earliest
//   of those days over all rooms; today for a file without any): the hotel
//   set its rooms up when it began, and a room added later is not told apart;
// - a room already deactivated left on the last day the file shows it in use
//   (today's file cannot tell how long it stayed unused on the list): its
//   stays keep their nights and no month after its last use gains a room that
//   nobody could book. A room without any trace left the day it entered.
void llenar_altas(ClosingConnection& con, const std::string& hoy) {
    const bool con_cambios = con.tabla_existe("cambios_habitacion");
    con.ejecutar("INSERT INTO altas_habitacion (habitacion_id, fecha_alta, fecha_baja)"
                 " WITH validas AS (SELECT habitacion_id, dia FROM (" +
                     huellas(con_cambios) +
                     ") WHERE dia GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),"
                     " inicio AS (SELECT MIN(COALESCE(MIN(dia), ?1), ?1) AS dia FROM validas),"
                     " ultimo AS (SELECT habitacion_id, MAX(dia) AS dia FROM validas"
                     "  GROUP BY habitacion_id)"
                     " SELECT h.id, i.dia,"
                     "  CASE WHEN h.activa = 1 THEN NULL ELSE MAX(i.dia, COALESCE(u.dia, i.dia))"
                     "  END"
                     " FROM habitaciones h CROSS JOIN inicio i"
                     " LEFT JOIN ultimo u ON u.habitacion_id = h.id ORDER BY h.id",
                 {hoy});
}

// The out-of-service periods of an older file that were already closed.
// Enabling a room from the revision screen closes its revision records and
// its periods at the same moment: a period takes the first close of a record
// of its room at or after the period was recorded. A period closed without
// such a record has no known end and keeps no nights (as the figures counted
// it once it was closed).
constexpr const char* SQL_LLENAR_CIERRES =
    "UPDATE fuera_servicio SET cerrado_en = (SELECT MIN(v.cerrado_en)"
    " FROM revision_habitaciones v WHERE v.habitacion_id = fuera_servicio.habitacion_id"
    " AND v.cerrado_en >= fuera_servicio.creado_en) WHERE activo = 0 AND cerrado_en IS NULL";

} // namespace

bool falta_historia_habitaciones() {
    return bloque_lectura([](ClosingConnection& con) {
        return con.tabla_existe("habitaciones") &&
               (!con.tabla_existe("altas_habitacion") ||
                !con.columna_existe("fuera_servicio", "cerrado_en"));
    });
}

void init_historia_habitaciones() {
    const std::string hoy = hoy_db();
    bloque([&](ClosingConnection& con) {
        const bool sin_altas = !con.tabla_existe("altas_habitacion");
        const bool sin_cierres = !con.columna_existe("fuera_servicio", "cerrado_en");
        if (sin_cierres)
            con.ejecutar("ALTER TABLE fuera_servicio ADD COLUMN cerrado_en TEXT");
        con.ejecutar_script(TABLA_ALTAS);
        // Filled before the triggers exist.
        if (sin_altas)
            llenar_altas(con, hoy);
        if (sin_cierres)
            con.ejecutar(SQL_LLENAR_CIERRES);
        con.ejecutar_script(DISPARADORES_HISTORIA);
    });
}

void alta_habitacion_tx(ClosingConnection& con, std::int64_t habitacion_id,
                        const std::string& hoy) {
    // The trigger opened the row with SQLite's clock; the program's decides.
    con.ejecutar("UPDATE altas_habitacion SET fecha_alta = ?"
                 " WHERE habitacion_id = ? AND fecha_baja IS NULL",
                 {hoy, habitacion_id});
}

void baja_habitacion_tx(ClosingConnection& con, std::int64_t habitacion_id,
                        const std::string& hoy) {
    // Closed here, the triggers of the deactivation or deletion find nothing open.
    con.ejecutar("UPDATE altas_habitacion SET fecha_baja = MAX(fecha_alta, ?)"
                 " WHERE habitacion_id = ? AND fecha_baja IS NULL",
                 {hoy, habitacion_id});
}

} // namespace quendal

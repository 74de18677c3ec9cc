/*
 * Opens connections to the hotel database, keeps a few idle ones for reuse, builds and upgrades
 * the schema with its search tables, copies the database file and prepares search terms.
 * ConexionPrestada borrows from a small mutex-guarded pool keyed by path and file identity, and
 * devolver puts a connection back only when it is outside a transaction. init_db first reads what
 * the file lacks, takes a copy through copia_antes_de_cambio when anything must change, and then
 * creates tables, adds columns and builds the reservation search rows, whose triggers keep them in
 * step with later writes. Every copy goes through copiar_conexion: SQLite's online backup into a
 * temporary name beside the target, an optional test hook, then a rename and a folder sync.
 */
#include "database/database.h"

#include "database/copia_base.h"
#include "database/historia_habitaciones.h"
#include "database/textos_busqueda.h"

#include "plataforma/plataforma.h"
#include "rutas/rutas.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quendal {

// Each call opens a new handle on the current DB_PATH, with the usual busy wait and foreign keys
// on.
std::unique_ptr<ClosingConnection> connect() {
    return std::make_unique<ClosingConnection>(DB_PATH());
}

namespace {

// At most four idle connections are kept; a fifth one returned is closed instead.
constexpr std::size_t CONEXIONES_GUARDADAS = 4;

// An idle connection together with the path and file identity it was opened on. A restore that
// replaces the file changes the identity, so such a connection is not handed out again.
struct Guardada {
    std::unique_ptr<ClosingConnection> con;
    std::filesystem::path ruta;
    plataforma::IdentidadArchivo identidad;
};

// Function-local statics are built on first use, so the pool needs no initialization order across
// files.
std::mutex& mutex_guardadas() {
    static std::mutex m;
    return m;
}

std::vector<Guardada>& guardadas() {
    static std::vector<Guardada> v;
    return v;
}

} // namespace

ConexionPrestada::ConexionPrestada() : ruta_(DB_PATH()) {
    // With no identity (a missing or unreadable file) the loan is not marked identified. Every
    // kept connection is then dropped, and this one is never put back.
    const auto identidad = plataforma::identidad_archivo(ruta_);
    if (identidad) {
        identificada_ = true;
        dispositivo_ = identidad->dispositivo;
        numero_ = identidad->numero;
    }
    std::vector<Guardada> viejas; // closed outside the lock
    {
        const std::lock_guard<std::mutex> cerrojo(mutex_guardadas());
        auto& g = guardadas();
        // Connections of another path, or of a file that was replaced since.
        for (auto it = g.begin(); it != g.end();) {
            if (!identidad || it->ruta != ruta_ || !(it->identidad == *identidad)) {
                viejas.push_back(std::move(*it));
                it = g.erase(it);
            } else {
                ++it;
            }
        }
        // The most recently returned connection is reused.
        if (!g.empty()) {
            con_ = std::move(g.back().con);
            g.pop_back();
        }
    }
    if (!con_) {
        con_ = connect();
        // A negative cache_size is a size in KiB, so each fresh connection gets a page cache of
        // 16384 KiB.
        con_->ejecutar_script("PRAGMA cache_size = -16384;");
    }
}

ConexionPrestada::~ConexionPrestada() = default;

void ConexionPrestada::devolver() {
    // A connection with an open transaction, or one of an unidentified file, is not kept and
    // closes with the loan. The identity saved is the one read when the loan began.
    if (!con_ || !identificada_ || con_->en_transaccion())
        return;
    Guardada g{std::move(con_), ruta_, {dispositivo_, numero_}};
    const std::lock_guard<std::mutex> cerrojo(mutex_guardadas());
    if (guardadas().size() < CONEXIONES_GUARDADAS)
        guardadas().push_back(std::move(g));
    else
        con_ = std::move(g.con); // closed with this loan
}

void cerrar_conexiones_de_lectura() {
    std::vector<Guardada> viejas;
    // The lock_guard is declared after `viejas`, so the lock is released before `viejas` is
    // destroyed, and the connections close outside it.
    const std::lock_guard<std::mutex> cerrojo(mutex_guardadas());
    viejas.swap(guardadas());
}

namespace {

// Every statement uses IF NOT EXISTS, so running this on an existing file changes nothing there.
// Columns added later need ALTER TABLE, as in init_db.
constexpr const char* ESQUEMA_HOTEL = R"SQL(
CREATE TABLE IF NOT EXISTS habitaciones (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero TEXT NOT NULL UNIQUE,
    piso TEXT NOT NULL,
    tipo TEXT DEFAULT 'Estándar',
    capacidad INTEGER NOT NULL DEFAULT 1 CHECK (capacidad > 0),
    precio REAL NOT NULL DEFAULT 0 CHECK (precio >= 0),
    activa INTEGER NOT NULL DEFAULT 1 CHECK (activa IN (0, 1)),
    observaciones TEXT DEFAULT ''
);
CREATE TABLE IF NOT EXISTS huespedes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nombre TEXT NOT NULL,
    apellido TEXT NOT NULL,
    dni TEXT DEFAULT '',
    celular TEXT DEFAULT '',
    email TEXT DEFAULT '',
    observaciones TEXT DEFAULT '',
    creado_en TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);
CREATE TABLE IF NOT EXISTS reservas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    habitacion_id INTEGER NOT NULL REFERENCES habitaciones(id),
    titular_id INTEGER NOT NULL REFERENCES huespedes(id),
    fecha_reserva TEXT NOT NULL,
    fecha_entrada TEXT NOT NULL,
    fecha_salida TEXT NOT NULL,
    cantidad_personas INTEGER NOT NULL DEFAULT 1 CHECK (cantidad_personas > 0),
    estado TEXT NOT NULL DEFAULT 'RESERVADA'
        CHECK (estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA', 'CANCELADA', 'NO-SHOW')),
    checkin_real TEXT,
    checkout_real TEXT,
    observaciones TEXT DEFAULT ''
);
CREATE TABLE IF NOT EXISTS reserva_huespedes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id) ON DELETE CASCADE,
    huesped_id INTEGER NOT NULL REFERENCES huespedes(id),
    es_titular INTEGER NOT NULL DEFAULT 0 CHECK (es_titular IN (0, 1)),
    UNIQUE (reserva_id, huesped_id)
);
CREATE TABLE IF NOT EXISTS fuera_servicio (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    habitacion_id INTEGER NOT NULL REFERENCES habitaciones(id),
    fecha_desde TEXT NOT NULL,
    fecha_hasta TEXT,
    motivo TEXT NOT NULL,
    observaciones TEXT DEFAULT '',
    activo INTEGER NOT NULL DEFAULT 1 CHECK (activo IN (0, 1)),
    creado_en TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);
CREATE TABLE IF NOT EXISTS revision_habitaciones (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    habitacion_id INTEGER NOT NULL REFERENCES habitaciones(id),
    motivo TEXT NOT NULL DEFAULT 'Pendiente de revisión',
    observaciones TEXT DEFAULT '',
    activo INTEGER NOT NULL DEFAULT 1 CHECK (activo IN (0, 1)),
    creado_en TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    cerrado_en TEXT
);
CREATE INDEX IF NOT EXISTS idx_reservas_habitacion_fechas
    ON reservas (habitacion_id, fecha_entrada, fecha_salida, estado);
CREATE INDEX IF NOT EXISTS idx_huespedes_dni ON huespedes (dni);
CREATE INDEX IF NOT EXISTS idx_fuera_servicio_habitacion ON fuera_servicio (habitacion_id, activo);
CREATE INDEX IF NOT EXISTS idx_revision_habitacion ON revision_habitaciones (habitacion_id, activo);
CREATE INDEX IF NOT EXISTS idx_reservas_estado
    ON reservas (estado, habitacion_id, fecha_entrada, fecha_salida);
CREATE INDEX IF NOT EXISTS idx_reservas_entrada
    ON reservas (fecha_entrada, estado, titular_id, habitacion_id);
CREATE INDEX IF NOT EXISTS idx_reservas_checkin_real ON reservas (checkin_real);
CREATE INDEX IF NOT EXISTS idx_reservas_cierre
    ON reservas (COALESCE(NULLIF(checkout_real, ''), fecha_salida), estado, titular_id,
                 habitacion_id);
CREATE INDEX IF NOT EXISTS idx_reserva_huespedes_reserva
    ON reserva_huespedes (reserva_id, huesped_id, es_titular);
CREATE INDEX IF NOT EXISTS idx_reservas_titular_busqueda
    ON reservas (titular_id, estado, fecha_entrada, habitacion_id, checkout_real, fecha_salida);
)SQL";

// A row key that follows a list's order: the day of the date `fecha` times
// 2^32 plus the reservation's id (ids stay below 2^32).
std::string clave_orden(const std::string& fecha) {
    // substr keeps the first ten characters, the date of a datetime text. julianday gives its day
    // number, or NULL for an unreadable date, which COALESCE turns into 0. Day D and id 57 give
    // D*4294967296 + 57, so keys order by day first and then by id, and a row with no valid date
    // gets just its id.
    return "COALESCE(CAST(julianday(substr(" + fecha +
           ", 1, 10)) AS INTEGER), 0) * 4294967296 + r.id";
}

// Order matters: the view takes these names, and the triggers copy its rows into reservas_busqueda
// with SELECT *, which matches columns by position.
constexpr const char* COLUMNAS_RESERVAS_BUSQUEDA =
    "id, entrada, cierre, cerrada, numero, habitacion,"
    " personas, email, clave_lista, clave_historial";

// `reservas_busqueda` holds every reservation's search row as the view
// `reservas_busqueda_origen` derives it: its dates, whether it is closed, its
// room number as stored and folded, its holder's texts and its keys in the
// full list's order (arrival) and the history's (close). Triggers on
// reservations, room numbers and the guests' and rooms' search rows write the
// rows anew (the folded texts come from those search rows: no trigger folds).
// Two trigram indexes hold the rows by their keys: `reservas_lista_fts` every
// reservation (holder and room), `reservas_historial_fts` the closed ones
// (with the e-mail); read from the highest key they give the newest matches
// first. Their vocabularies list the trigrams that one or two letters begin.
std::string esquema_reservas_busqueda() {
    // A reservation's close is its real checkout when set and not empty, and the planned departure
    // otherwise.
    const std::string cierre = "COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida)";
    // The FTS tables are contentless (content=''), so a row can only be removed by the 'delete'
    // command with its old values, which reservas_fts_baja takes from the old search row. A change
    // to a reservation is a delete plus an insert on reservas_busqueda, and these fire the FTS
    // triggers in turn. The historial index receives only closed reservations.
    return std::string(R"SQL(
CREATE TABLE IF NOT EXISTS reservas_busqueda (
    id INTEGER PRIMARY KEY,
    entrada TEXT NOT NULL,
    cierre TEXT NOT NULL,
    cerrada INTEGER NOT NULL,
    numero TEXT NOT NULL,
    habitacion TEXT NOT NULL,
    personas TEXT NOT NULL,
    email TEXT NOT NULL,
    clave_lista INTEGER NOT NULL,
    clave_historial INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_reservas_busqueda_lista
    ON reservas_busqueda (entrada DESC, numero, personas, habitacion);
CREATE INDEX IF NOT EXISTS idx_reservas_busqueda_historial
    ON reservas_busqueda (cerrada, cierre DESC, id DESC, personas, email, habitacion);
CREATE VIEW IF NOT EXISTS reservas_busqueda_origen ()SQL") +
           COLUMNAS_RESERVAS_BUSQUEDA + ") AS SELECT r.id, r.fecha_entrada, " + cierre +
           ", r.estado IN ('FINALIZADA', 'CANCELADA', 'NO-SHOW'), COALESCE(h.numero, ''),"
           " COALESCE(hb.numero, '') || char(31, 31), COALESCE(b.personas, ''),"
           " COALESCE(b.email, ''), " +
           clave_orden("r.fecha_entrada") + ", " + clave_orden(cierre) +
           " FROM reservas r LEFT JOIN habitaciones h ON h.id = r.habitacion_id"
           " LEFT JOIN habitaciones_busqueda hb ON hb.id = r.habitacion_id"
           " LEFT JOIN huespedes_busqueda b ON b.id = r.titular_id;" +
           R"SQL(
CREATE VIRTUAL TABLE IF NOT EXISTS reservas_lista_fts USING fts5(
    personas, habitacion, content='', tokenize='trigram');
CREATE VIRTUAL TABLE IF NOT EXISTS reservas_historial_fts USING fts5(
    personas, email, habitacion, content='', tokenize='trigram');
CREATE VIRTUAL TABLE IF NOT EXISTS reservas_lista_vocab USING fts5vocab(reservas_lista_fts, row);
CREATE VIRTUAL TABLE IF NOT EXISTS reservas_historial_vocab
    USING fts5vocab(reservas_historial_fts, row);
CREATE TRIGGER IF NOT EXISTS reservas_fts_alta AFTER INSERT ON reservas_busqueda BEGIN
    INSERT INTO reservas_lista_fts (rowid, personas, habitacion)
    VALUES (new.clave_lista, new.personas, new.habitacion);
    INSERT INTO reservas_historial_fts (rowid, personas, email, habitacion)
    SELECT new.clave_historial, new.personas, new.email, new.habitacion WHERE new.cerrada;
END;
CREATE TRIGGER IF NOT EXISTS reservas_fts_baja AFTER DELETE ON reservas_busqueda BEGIN
    INSERT INTO reservas_lista_fts (reservas_lista_fts, rowid, personas, habitacion)
    VALUES ('delete', old.clave_lista, old.personas, old.habitacion);
    INSERT INTO reservas_historial_fts (reservas_historial_fts, rowid, personas, email, habitacion)
    SELECT 'delete', old.clave_historial, old.personas, old.email, old.habitacion WHERE old.cerrada;
END;
CREATE TRIGGER IF NOT EXISTS reservas_busqueda_alta AFTER INSERT ON reservas BEGIN
    INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen WHERE id = new.id;
END;
CREATE TRIGGER IF NOT EXISTS reservas_busqueda_cambio
AFTER UPDATE OF id, habitacion_id, titular_id, fecha_entrada, fecha_salida, checkout_real, estado
ON reservas BEGIN
    DELETE FROM reservas_busqueda WHERE id = old.id;
    INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen WHERE id = new.id;
END;
CREATE TRIGGER IF NOT EXISTS reservas_busqueda_baja AFTER DELETE ON reservas BEGIN
    DELETE FROM reservas_busqueda WHERE id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS reservas_busqueda_titular AFTER UPDATE ON huespedes_busqueda BEGIN
    DELETE FROM reservas_busqueda WHERE id IN (SELECT id FROM reservas WHERE titular_id = new.id);
    INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen
    WHERE id IN (SELECT id FROM reservas WHERE titular_id = new.id);
END;
CREATE TRIGGER IF NOT EXISTS reservas_busqueda_habitacion
AFTER UPDATE OF numero ON habitaciones BEGIN
    DELETE FROM reservas_busqueda WHERE id IN (SELECT id FROM reservas WHERE habitacion_id = new.id);
    INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen
    WHERE id IN (SELECT id FROM reservas WHERE habitacion_id = new.id);
END;
CREATE TRIGGER IF NOT EXISTS reservas_busqueda_habitacion_plegada
AFTER UPDATE OF numero ON habitaciones_busqueda BEGIN
    DELETE FROM reservas_busqueda WHERE id IN (SELECT id FROM reservas WHERE habitacion_id = new.id);
    INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen
    WHERE id IN (SELECT id FROM reservas WHERE habitacion_id = new.id);
END;
)SQL";
}

// Local time to the second, zero-padded and year first, so the names sort in time order. Two
// copies taken in one second get the same stamp.
std::string sello_copia() {
    const std::tm t = plataforma::hora_local(std::chrono::system_clock::to_time_t(ahora_reloj()));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

// sqlite3_close_v2 on a null handle does nothing, so a failed open that gave no handle needs no
// special case.
struct CierreSqlite {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Empty until fijar_gancho_copia sets it.
std::function<void(const std::filesystem::path&)>& gancho_copia() {
    static std::function<void(const std::filesystem::path&)> gancho;
    return gancho;
}

// Removes the temporary and any rollback journal SQLite left beside it. Errors are ignored,
// because either file may not exist.
void borrar_temporal(const std::filesystem::path& temporal) {
    std::error_code ec;
    std::filesystem::remove(temporal, ec);
    std::filesystem::path diario = temporal;
    diario += "-journal";
    std::filesystem::remove(diario, ec);
}

// The whole of `fuente` into `destino`, under a temporary name until complete.
void copiar_conexion(sqlite3* fuente, const std::filesystem::path& destino) {
    const std::filesystem::path temporal = ruta_temporal_copia(destino);
    try {
        {
            sqlite3* crudo = nullptr;
            int rc = sqlite3_open_v2(ruta_utf8(temporal).c_str(), &crudo,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            // The handle is owned at once, so it is closed even when the open failed.
            std::unique_ptr<sqlite3, CierreSqlite> copia(crudo);
            if (rc != SQLITE_OK)
                lanzar_error_sqlite(copia.get(), rc);
            // The copy's last commit reaches the disk before it is named.
            sqlite3_exec(copia.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            sqlite3_backup* b = sqlite3_backup_init(copia.get(), "main", fuente, "main");
            if (!b)
                lanzar_error_sqlite(copia.get(), sqlite3_errcode(copia.get()));
            // A writer holding the lock is waited for up to the usual 15 seconds.
            for (int espera = 0;; espera += 50) {
                rc = sqlite3_backup_step(b, -1);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) ||
                    espera >= ClosingConnection::ESPERA_BLOQUEO_MS)
                    break;
                sqlite3_sleep(50);
            }
            // finish is called whatever the result and releases the backup; the step's result
            // alone decides success.
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                lanzar_error_sqlite(copia.get(), rc);
        } // the destination closes before the source
        // Runs after the copy is closed, so a test sees the finished temporary file. An exception
        // here takes the catch path and the temporary is deleted.
        if (gancho_copia())
            gancho_copia()(temporal);
        // rename replaces any file of that name, so the copy appears under its final name only
        // once complete.
        std::filesystem::rename(temporal, destino);
    } catch (...) {
        borrar_temporal(temporal);
        throw;
    }
    // The folder is flushed so that the new name itself survives a crash.
    sincronizar_carpeta(destino.parent_path());
}

} // namespace

void comprobar_base_existente() {
    std::error_code ec;
    // With no file yet there is nothing to check; the first connection will create it.
    if (!std::filesystem::exists(DB_PATH(), ec))
        return;
    sqlite3* crudo = nullptr;
    // Opened read-only, so this check cannot roll back a journal or change the file.
    const int rc =
        sqlite3_open_v2(ruta_utf8(DB_PATH()).c_str(), &crudo, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CierreSqlite> db(crudo);
    if (rc != SQLITE_OK)
        lanzar_error_sqlite(db.get(), rc);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), ClosingConnection::ESPERA_BLOQUEO_MS);
    const int leido =
        sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Only a damaged file is refused here. Anything else (a journal left by a
    // crash, which only a writer may roll back; a lock) is for the normal
    // connection to deal with or report.
    const int primario = sqlite3_extended_errcode(db.get()) & 0xff;
    if (leido != SQLITE_OK && (primario == SQLITE_NOTADB || primario == SQLITE_CORRUPT))
        lanzar_error_sqlite(db.get(), leido);
}

void preparar_busquedas(ClosingConnection& con) {
    // Read before preparar_textos_busqueda and the schema script, because once the script has
    // created the table it would always exist.
    const bool reservas_nuevas = !con.tabla_existe("reservas_busqueda");
    const auto nuevas = preparar_textos_busqueda(con);
    // Without these tables there is nothing to index yet.
    if (!con.tabla_existe("reservas") || !con.tabla_existe("huespedes_busqueda") ||
        !con.tabla_existe("habitaciones_busqueda"))
        return;
    con.ejecutar_script(esquema_reservas_busqueda());
    if (reservas_nuevas) {
        // A new table is filled in one pass from the view. The inserts fire reservas_fts_alta, and
        // optimize then merges the resulting index segments.
        con.ejecutar_script(
            "INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen;"
            "INSERT INTO reservas_lista_fts (reservas_lista_fts) VALUES ('optimize');"
            "INSERT INTO reservas_historial_fts (reservas_historial_fts) VALUES ('optimize');");
    } else if (nuevas.contains("huespedes") || nuevas.contains("habitaciones")) {
        // Texts folded anew: only the rows whose texts changed are written.
        con.ejecutar_script(
            "CREATE TEMP TABLE reservas_distintas AS SELECT id FROM"
            " (SELECT * FROM reservas_busqueda_origen EXCEPT SELECT * FROM reservas_busqueda);"
            "DELETE FROM reservas_busqueda WHERE id IN (SELECT id FROM reservas_distintas);"
            "INSERT INTO reservas_busqueda SELECT * FROM reservas_busqueda_origen"
            " WHERE id IN (SELECT id FROM reservas_distintas);"
            "DROP TABLE reservas_distintas;");
    }
    // Runs last, after the triggers and rows exist, folding whatever is still pending within this
    // same block.
    plegar_pendientes(con);
}

void init_db() {
    // A database from before the search rows, with those of the first version
    // (the guests' texts not ended by two separators, indexed by a guests'
    // trigram index; no reservations' rows), or with texts folded by an older
    // fold or by triggers that call the older program's own SQL function, is
    // copied first (outside the block), then gains them for every guest, room
    // and reservation.
    struct Falta {
        bool busquedas = false, primera_version = false, registro = false;
    };
    // An empty file with no huespedes table reports nothing missing, so no copy is taken before
    // the schema is created.
    const Falta falta = bloque_lectura([](ClosingConnection& con) {
        Falta f;
        if (!con.tabla_existe("huespedes"))
            return f;
        f.busquedas = !con.tabla_existe("huespedes_busqueda") ||
                      !con.tabla_existe("reservas_busqueda") || textos_busqueda_antiguos(con);
        f.primera_version = con.tabla_existe("huespedes_fts");
        // A single missing register column is enough to require the copy.
        for (const char* c : COLUMNAS_REGISTRO_HUESPED)
            f.registro = f.registro || !con.columna_existe("huespedes", c);
        return f;
    });
    const bool falta_historia = falta_historia_habitaciones();
    // The copy is taken before the writing block opens, and its returned path is not used here.
    if (falta.busquedas || falta.primera_version || falta.registro || falta_historia)
        copia_antes_de_cambio();
    bloque([&](ClosingConnection& con) {
        // The file says whose it is (older files gain it here).
        if (con.consultar_uno("PRAGMA application_id")->entero("application_id") !=
            ID_APLICACION_QUENDAL)
            con.ejecutar_script("PRAGMA application_id = " + std::to_string(ID_APLICACION_QUENDAL));
        con.ejecutar_script(ESQUEMA_HOTEL);
        // The register's columns: nullable, so every older row stays as it was.
        for (const char* c : COLUMNAS_REGISTRO_HUESPED)
            if (!con.columna_existe("huespedes", c))
                con.ejecutar_script(std::string("ALTER TABLE huespedes ADD COLUMN ") + c + " TEXT");
        // Runs only when huespedes_fts existed when the file was read before the block, because
        // DROP TABLE without IF EXISTS would fail otherwise.
        if (falta.primera_version)
            con.ejecutar_script("DROP TRIGGER IF EXISTS huespedes_fts_alta;"
                                "DROP TRIGGER IF EXISTS huespedes_fts_cambio;"
                                "DROP TRIGGER IF EXISTS huespedes_fts_baja;"
                                "DROP TABLE huespedes_fts;");
        preparar_busquedas(con);
    });
    init_historia_habitaciones();
}

// The stamp has a resolution of one second, so a second copy in the same second gets the same
// path.
std::filesystem::path ruta_copia_nueva() {
    return BACKUP_DIR() / ("hotel_" + sello_copia() + ".db");
}

namespace {

// Copies the database into `destino`, dropping a record left beside that name.
std::filesystem::path copiar_sin_registro(const std::filesystem::path& destino) {
    const std::filesystem::path copia = copiar_base(destino);
    // A copy replaced within the same second loses the record of the old one.
    std::error_code ec;
    std::filesystem::path registro = copia;
    registro += ".estado";
    // Removal errors, including a record that does not exist, are ignored through ec.
    std::filesystem::remove(registro, ec);
    return copia;
}

} // namespace

// May replace a copy taken within the same second.
std::filesystem::path backup_database() {
    return copiar_sin_registro(ruta_copia_nueva());
}

// Trace: when hotel_T.db exists, hotel_T_02.db is tried, then _03 and so on up to _99, and the
// first free name is used. replace_extension drops .db before the suffix is added, since the
// suffix brings its own.
std::filesystem::path backup_database_sin_reemplazar() {
    const std::filesystem::path base = ruta_copia_nueva();
    std::filesystem::path destino = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(destino, ec) && n < 100; ++n) {
        char sufijo[8];
        std::snprintf(sufijo, sizeof sufijo, "_%02d.db", n);
        destino = base;
        destino.replace_extension();
        destino += sufijo;
    }
    return copiar_sin_registro(destino);
}

void fijar_gancho_copia(std::function<void(const std::filesystem::path&)> gancho) {
    gancho_copia() = std::move(gancho);
}

// The process id keeps the names of two running programs apart, and the atomic counter those of
// two calls within one process, threads included. For example, the third call of process 1234 for
// hotel_a.db gives hotel_a.db.1234-3.parcial.
std::filesystem::path ruta_temporal_copia(const std::filesystem::path& destino) {
    static std::atomic<unsigned> contador{0};
    std::filesystem::path r = destino;
    r += "." + std::to_string(id_proceso()) + "-" + std::to_string(++contador) + ".parcial";
    return r;
}

unsigned long id_proceso() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// Opening the folder and calling fsync on it flushes its entries. A folder that cannot be opened
// is skipped without error.
void sincronizar_carpeta(const std::filesystem::path& carpeta) {
#ifndef _WIN32
    const int fd = ::open(ruta_utf8(carpeta).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)carpeta; // NTFS commits a rename through its own journal
#endif
}

// The source is a fresh connection, closed when this returns, after the destination has closed.
std::filesystem::path copiar_base(const std::filesystem::path& destino) {
    auto origen = connect();
    copiar_conexion(origen->nativo(), destino);
    return destino;
}

std::filesystem::path copiar_base_desde(const std::filesystem::path& origen,
                                        const std::filesystem::path& destino) {
    sqlite3* crudo = nullptr;
    // Opened read-only, so the source copy is not modified, and given the usual busy wait.
    const int rc =
        sqlite3_open_v2(ruta_utf8(origen).c_str(), &crudo, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CierreSqlite> fuente(crudo);
    if (rc != SQLITE_OK)
        lanzar_error_sqlite(fuente.get(), rc);
    sqlite3_busy_timeout(fuente.get(), ClosingConnection::ESPERA_BLOQUEO_MS);
    copiar_conexion(fuente.get(), destino);
    return destino;
}

std::string termino_busqueda(std::string_view termino) {
    return plegar(limpiar_termino(termino));
}

// The term is wrapped in % for a LIKE substring match. busqueda_indexable reports a term
// containing % or _ as not indexable.
std::string patron_busqueda(std::string_view termino) {
    return "%" + termino_busqueda(termino) + "%";
}

// Builds an FTS5 string literal: the text is wrapped in double quotes with each inner quote
// doubled, so a"b becomes "a""b". The term is then matched as one phrase instead of being parsed
// as query syntax.
std::string frase_fts(std::string_view texto) {
    std::string r = "\"";
    for (const char c : texto) {
        r += c;
        if (c == '"')
            r += '"';
    }
    return r + "\"";
}

std::string frase_busqueda(std::string_view termino) {
    return frase_fts(termino_busqueda(termino));
}

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx), so "ñoñ" is
// five bytes but three characters. A trigram index needs at least three characters, and a folded
// term containing % or _ is refused.
bool busqueda_indexable(std::string_view termino) {
    const std::string plegado = termino_busqueda(termino);
    if (plegado.find_first_of("%_") != std::string::npos)
        return false;
    std::size_t letras = 0;
    for (const char c : plegado)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++letras;
    return letras >= 3;
}

} // namespace quendal

#include "panel_movil/lectura_panel.h"

#include "database/conexion.h"
#include "plataforma/por_hilo.h"
#include "rutas/rutas.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quendal {

namespace {

// The columns of a listed stay, in this order, and the order of the list.
#define COLUMNAS_RESERVA                                                                           \
    "SELECT r.id, r.estado, r.fecha_entrada, r.fecha_salida, r.total_centavos, "                   \
    "h.numero AS habitacion, g.nombre, g.apellido FROM reservas r "                                \
    "JOIN habitaciones h ON h.id = r.habitacion_id "                                               \
    "JOIN huespedes g ON g.id = r.titular_id "
// A live stay is one that is booked or checked in; stays in any other estado are left out of both
// the list and the stay page.
#define RESERVA_VIVA "r.estado IN ('RESERVADA', 'CHECK-IN') "
// Sort key as an SQL row value: checked-in stays first (0), then booked ones (1), then by arrival
// date, then by id. Taking the alias t lets UNA_RESERVA compare another row's key with the
// requested stay's key.
#define CLAVE_ORDEN(t)                                                                             \
    "(CASE " t ".estado WHEN 'CHECK-IN' THEN 0 ELSE 1 END), " t ".fecha_entrada, " t ".id"

// Bound as ?2 of UNA_RESERVA; LISTA writes the same 200 into its LIMIT, so the two must change
// together for the stay page to match the list.
constexpr int MAXIMO_LISTA = 200;

// Indexes into SQL and into Estado::sentencias. CANTIDAD_SENTENCIAS comes last and sizes both
// arrays, so a new statement goes before it, with its text at the same position in SQL.
enum Sentencia {
    BEGIN,
    COMMIT,
    LISTA,
    UNA_RESERVA,
    PAGADO,
    CARGOS,
    COTIZADO,
    VERSION,
    CANTIDAD_SENTENCIAS,
};

// Example for UNA_RESERVA with 250 live stays: a stay with 199 others before it in list order
// gives 199 < 200 and is found, while one with 200 before it is not, just as LISTA's LIMIT leaves
// it out. In PAGADO, payments add, refunds subtract, other tipos give NULL, which SUM skips, and
// COALESCE turns "no rows" into 0.
const char* const SQL[CANTIDAD_SENTENCIAS] = {
    "BEGIN",
    "COMMIT",
    COLUMNAS_RESERVA "WHERE " RESERVA_VIVA "ORDER BY " CLAVE_ORDEN("r") " LIMIT 200",
    // The stay, when fewer than 200 listed stays come before it; that order is
    // only looked at when there are more than 200 live stays in all.
    COLUMNAS_RESERVA "WHERE r.id = ?1 AND " RESERVA_VIVA "AND ((SELECT COUNT(*) FROM reservas x "
                     "WHERE x.estado IN ('RESERVADA', 'CHECK-IN')) <= ?2 "
                     "OR (SELECT COUNT(*) FROM reservas o "
                     "JOIN habitaciones oh ON oh.id = o.habitacion_id "
                     "JOIN huespedes og ON og.id = o.titular_id "
                     "WHERE o.estado IN ('RESERVADA', 'CHECK-IN') AND (" CLAVE_ORDEN(
                         "o") ") < (" CLAVE_ORDEN("r") ")) < ?2)",
    "SELECT COALESCE(SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos "
    "WHEN 'DEVOLUCION' THEN -p.importe_centavos END), 0) FROM pagos_reserva p "
    "WHERE p.reserva_id = ?1",
    "SELECT id, reserva_id, descripcion, importe_centavos, creado_en, eliminado_en "
    "FROM cargos_extra WHERE reserva_id = ?1 "
    "AND (eliminado_en IS NULL OR eliminado_en = '') ORDER BY id",
    "SELECT total_cotizado_centavos, detalle_cotizacion FROM reservas WHERE id = ?1",
    // Changes whenever another connection commits to the file.
    "PRAGMA data_version",
};

// Column readers with the meaning of Fila's.
std::optional<std::string> texto_o_nulo(sqlite3_stmt* s, int i) {
    // Turns any column type into text: integers in decimal, floats in to_chars's shortest
    // round-trip form, text and blobs as their bytes. Only NULL gives nothing.
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: {
        char buffer[64];
        const auto [p, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(s, i));
        (void)ec;
        return std::string(buffer, p);
    }
    default: {
        // The blob pointer is taken before the byte count, and a zero-length value may come back
        // as a null pointer, hence the empty-string fallback.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    }
    }
}

// NULL reads as the empty string; callers that must tell NULL from empty use texto_o_nulo.
std::string texto(sqlite3_stmt* s, int i) {
    return texto_o_nulo(s, i).value_or(std::string());
}

// Reads a column as a 64-bit integer. A float is rounded to nearest, half away from zero (2.5 →
// 3). Text must be consumed whole by from_chars ("12" → 12, while "12a" or " 12" throw). NULL
// throws with the column's name.
std::int64_t entero(sqlite3_stmt* s, int i) {
    const char* nombre = sqlite3_column_name(s, i);
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(s, i);
    case SQLITE_FLOAT:
        return static_cast<std::int64_t>(std::llround(sqlite3_column_double(s, i)));
    case SQLITE_NULL:
        throw std::runtime_error("La columna " + std::string(nombre) + " está vacía.");
    default: {
        const std::string v = texto(s, i);
        std::int64_t r = 0;
        const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
        if (ec != std::errc() || p != v.data() + v.size())
            throw std::runtime_error("La columna " + std::string(nombre) +
                                     " no contiene un número entero.");
        return r;
    }
    }
}

// Positions follow COLUMNAS_RESERVA: id, estado, entry, exit, total, room number, first name, last
// name. LISTA and UNA_RESERVA both select exactly these, so this reader serves both.
ReservaMovil reserva_de(sqlite3_stmt* s) {
    return {entero(s, 0), texto(s, 1), texto(s, 2), texto(s, 3),
            entero(s, 4), texto(s, 5), texto(s, 6), texto(s, 7)};
}

} // namespace

// Owns the connection and every statement prepared on it; the destructor finalizes the statements
// before closing the connection.
struct LecturaPanel::Estado {
    sqlite3* db_ = nullptr;
    sqlite3_stmt* sentencias[CANTIDAD_SENTENCIAS] = {};

    // The system's settings (15 s busy wait, foreign keys on). The connection
    // is used by its thread only, so SQLite need not lock it on every call.
    explicit Estado(const std::filesystem::path& ruta) {
        // u8string gives the path as UTF-8 bytes, the encoding sqlite3_open_v2 takes for file
        // names.
        const std::u8string nombre = ruta.u8string();
        const int rc = sqlite3_open_v2(
            reinterpret_cast<const char*>(nombre.c_str()), &db_,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // db_ may hold a handle carrying the error text, or be null when SQLite could not
            // allocate one, in which case the code's generic text is used. The handle is closed
            // here because the destructor does not run when a constructor throws.
            const std::string mensaje = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close_v2(db_);
            throw ErrorBaseDatos(rc, mensaje);
        }
        // Errors raised from this connection then carry SQLite's extended codes rather than only
        // the primary ones.
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, ClosingConnection::ESPERA_BLOQUEO_MS);
        if (sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string mensaje = sqlite3_errmsg(db_);
            const int codigo = sqlite3_extended_errcode(db_);
            sqlite3_close_v2(db_);
            throw ErrorBaseDatos(codigo, mensaje);
        }
    }
    ~Estado() {
        for (sqlite3_stmt* s : sentencias)
            sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }
    Estado(const Estado&) = delete;
    Estado& operator=(const Estado&) = delete;

    // Rolls back only when a transaction is open (autocommit off), so it can be called after a
    // failure at any point, even one inside BEGIN.
    void deshacer() {
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    sqlite3* db() const { return db_; }

    // Prepares on the first request and keeps the statement for the connection's life; the
    // PERSISTENT flag tells SQLite it will be reused. On failure the slot is cleared, so a later
    // call tries again.
    sqlite3_stmt* preparada(Sentencia cual) {
        if (!sentencias[cual]) {
            const int rc = sqlite3_prepare_v3(db(), SQL[cual], -1, SQLITE_PREPARE_PERSISTENT,
                                              &sentencias[cual], nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(sentencias[cual]);
                sentencias[cual] = nullptr;
                lanzar_error_sqlite(db(), rc);
            }
        }
        return sentencias[cual];
    }
};

namespace {

// One use of a prepared statement: reset when done, so that no statement
// keeps a read transaction open between pages.
class Uso {
public:
    Uso(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
    // Clearing the bindings too means that a later use that leaves a parameter unbound gets NULL,
    // not the previous call's value.
    ~Uso() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Uso(const Uso&) = delete;
    Uso& operator=(const Uso&) = delete;

    Uso& con(int posicion, std::int64_t valor) {
        const int rc = sqlite3_bind_int64(s_, posicion, valor);
        if (rc != SQLITE_OK)
            lanzar_error_sqlite(db_, rc);
        return *this;
    }
    // True with a row to read, false at the end.
    bool paso() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            lanzar_error_sqlite(db_, rc);
        return false;
    }
    // Hands the raw statement to the column readers while the guard keeps the duty of resetting
    // it.
    sqlite3_stmt* operator*() const { return s_; }

private:
    sqlite3* db_;
    sqlite3_stmt* s_;
};

} // namespace

// The connection opens here, so a file that cannot be opened or configured makes construction
// throw.
LecturaPanel::LecturaPanel(const std::filesystem::path& ruta)
    : ruta_(ruta), estado_(std::make_unique<Estado>(ruta)) {}

LecturaPanel::~LecturaPanel() = default;

sqlite3* LecturaPanel::nativo() const {
    return estado_->db();
}

// Issues no BEGIN of its own: called alone it reads in SQLite's automatic transaction, and called
// from lista it reads inside lista's transaction.
std::vector<ReservaMovil> LecturaPanel::reservas_movil() {
    Uso lista(estado_->db(), estado_->preparada(LISTA));
    std::vector<ReservaMovil> r;
    while (lista.paso())
        r.push_back(reserva_de(*lista));
    return r;
}

// Trace: the first call has no version, so it draws and stores, say, 5. A later call that reads 5
// returns the kept string without listing. After another connection commits, the version reads 6
// and the list is drawn again.
const std::string& LecturaPanel::lista(const DibujoLista& dibujar) {
    Estado& e = *estado_;
    {
        // Each statement sits in its own scope, so its Uso resets it before the next statement
        // runs.
        Uso begin(e.db(), e.preparada(BEGIN));
        begin.paso();
    }
    try {
        std::int64_t version = 0;
        {
            Uso leer(e.db(), e.preparada(VERSION));
            leer.paso();
            version = sqlite3_column_int64(*leer, 0);
        }
        // Within the read transaction nobody commits, so the version and the
        // rows read below belong together.
        if (!version_lista_ || *version_lista_ != version) {
            // Clearing the version before drawing means that if listing or dibujar throws, the
            // next call draws again instead of trusting the old version.
            version_lista_.reset();
            lista_ = dibujar(reservas_movil());
            version_lista_ = version;
        }
        {
            Uso commit(e.db(), e.preparada(COMMIT));
            commit.paso();
        }
        // The reference points at this object's lista_, whose contents change at the next redraw
        // on this thread.
        return lista_;
    } catch (...) {
        e.deshacer();
        throw;
    }
}

// Reads the stay and then, only when it was found, its paid total, active charges and kept quote,
// all under one transaction so the figures agree with each other.
std::optional<ReservaPanel> LecturaPanel::reserva(std::int64_t id) {
    Estado& e = *estado_;
    // One read transaction for the page, ended before returning.
    {
        Uso begin(e.db(), e.preparada(BEGIN));
        begin.paso();
    }
    try {
        std::optional<ReservaPanel> pagina;
        {
            Uso una(e.db(), e.preparada(UNA_RESERVA));
            // ?2 is the list's bound, so the page is given only for stays that the list would
            // show.
            una.con(1, id).con(2, MAXIMO_LISTA);
            if (una.paso())
                pagina = ReservaPanel{reserva_de(*una), {}, {}, std::nullopt};
        }
        if (pagina) {
            Uso pagado(e.db(), e.preparada(PAGADO));
            // The step result is not tested because SUM with COALESCE always yields exactly one
            // row.
            pagado.con(1, id).paso();
            const std::int64_t total = pagina->reserva.total_centavos;
            const std::int64_t neto = entero(*pagado, 0);
            // The third value is max(0, total − net): a total of 10000 with 12000 net paid gives
            // 0, and 9000 paid gives 1000.
            pagina->balance = {total, neto, std::max<std::int64_t>(0, total - neto),
                               pagina->reserva.estado};
        }
        if (pagina) {
            Uso cargos(e.db(), e.preparada(CARGOS));
            cargos.con(1, id);
            while (cargos.paso())
                pagina->cargos.push_back({entero(*cargos, 0), entero(*cargos, 1), texto(*cargos, 2),
                                          entero(*cargos, 3), texto(*cargos, 4),
                                          texto_o_nulo(*cargos, 5)});
        }
        if (pagina) {
            Uso cotizado(e.db(), e.preparada(COTIZADO));
            cotizado.con(1, id);
            // A stay with no kept quote has a NULL total_cotizado_centavos and gets no cotizacion.
            if (cotizado.paso() && sqlite3_column_type(*cotizado, 0) != SQLITE_NULL)
                pagina->cotizacion = CotizacionAcordada{entero(*cotizado, 0), texto(*cotizado, 1)};
        }
        {
            Uso commit(e.db(), e.preparada(COMMIT));
            commit.paso();
        }
        return pagina;
    } catch (...) {
        e.deshacer();
        throw;
    }
}

LecturaPanel& lectura_panel() {
    // Not a thread_local object: see plataforma/por_hilo.h.
    static const plataforma::ClaveHilo clave([](void* p) { delete static_cast<LecturaPanel*>(p); });
    auto* lector = static_cast<LecturaPanel*>(clave.valor());
    const std::filesystem::path& ruta = DB_PATH();
    // When DB_PATH() changes, the old reader is detached from the key before it is deleted, so the
    // key never points at freed memory. The new one stays in a unique_ptr until the key holds it,
    // so a throwing constructor leaks nothing.
    if (!lector || lector->ruta() != ruta) {
        clave.fijar(nullptr);
        delete lector; // the previous file's connection first
        auto nuevo = std::make_unique<LecturaPanel>(ruta);
        clave.fijar(nuevo.get());
        lector = nuevo.release();
    }
    return *lector;
}

} // namespace quendal

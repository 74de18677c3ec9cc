/*
 * Wraps one SQLite handle as ClosingConnection and turns SQLite failures into the program's
 * exceptions. Every statement takes the same path: preparar compiles it into a Sentencia that
 * finalizes itself, vincular binds the Valor parameters by position, and then either ejecutar_impl
 * steps it to the end or recorrer_impl hands each row to a callback as a Fila; consultar and
 * consultar_uno are recorrer with a row limit. Every failure goes through lanzar, which picks
 * ErrorIntegridad, ErrorValidacion or ErrorBaseDatos from the extended code, and texto_error uses
 * causa_error_base to build the user's text. A transaction opened with begin or begin_immediate
 * ends in commit, which first folds pending search texts, or in rollback; the destructor rolls
 * back whatever is still open.
 */
#include "database/conexion.h"

#include "campos_numericos/importe_texto.h"
#include "database/textos_busqueda.h"
#include "plataforma/plataforma.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>

namespace quendal {

// Two extended codes get their own sentence first. Every other code is judged by its primary code,
// the low eight bits, so any SQLITE_IOERR variant falls to the disk failure sentence. Each path
// returns a non-empty sentence.
std::string causa_error_base(int codigo) {
    switch (codigo) {
    case SQLITE_READONLY_DBMOVED:
        return "La base de datos fue reemplazada mientras se guardaba este cambio (se restauró "
               "una copia), así que el cambio no se guardó. Cierre Quendal, vuelva a abrirlo y "
               "repita el cambio si todavía hace falta.";
    case SQLITE_READONLY_ROLLBACK:
        return "El archivo tiene al lado el diario de una escritura que no terminó (un archivo "
               "terminado en «-journal»), y leerlo exigiría completar o deshacer esa escritura, "
               "es decir, modificarlo.";
    default:
        break;
    }
    switch (codigo & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "La base de datos no se puede modificar: el archivo es de sólo lectura o no hay "
               "permiso para escribirlo.";
    case SQLITE_FULL:
        return "El disco está lleno: no hay lugar para guardar los cambios.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "La base de datos estuvo ocupada por otra operación demasiado tiempo. Espere un "
               "momento y vuelva a intentarlo.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "El archivo de la base de datos está dañado o no es una base de datos.";
    case SQLITE_CANTOPEN:
        return "No se pudo abrir el archivo de la base de datos.";
    case SQLITE_IOERR:
        return "Falló la lectura o la escritura del archivo de la base de datos en el disco.";
    case SQLITE_CONSTRAINT:
        return "La base de datos rechazó el cambio: contradice una regla de los datos guardados.";
    default:
        return "La base de datos no pudo completar la operación.";
    }
}

// Only an ErrorBaseDatos, ErrorIntegridad included, gets a cause. Since causa_error_base never
// returns an empty text, each of them is prefixed, and the empty check lets only other exceptions'
// what() through unchanged.
std::string texto_error(const std::exception& e) {
    const auto* base = dynamic_cast<const ErrorBaseDatos*>(&e);
    const std::string causa = base ? causa_error_base(base->codigo()) : std::string();
    if (causa.empty())
        return e.what();
    return causa + "\n\nDetalle técnico: " + e.what();
}

// Compares the primary code, so every extended variant of SQLITE_BUSY or SQLITE_LOCKED counts as a
// lock too.
bool ErrorBaseDatos::es_bloqueo() const {
    const int primario = codigo_ & 0xff;
    return primario == SQLITE_BUSY || primario == SQLITE_LOCKED;
}

namespace {

// This is the single exit for every SQLite failure. A constraint code becomes ErrorIntegridad, and
// SQLite's "integer overflow" error becomes ErrorValidacion with the message for an invalid
// amount. Anything else becomes ErrorBaseDatos carrying the extended code.
[[noreturn]] void lanzar(int extendido, const std::string& mensaje) {
    if ((extendido & 0xff) == SQLITE_CONSTRAINT)
        throw ErrorIntegridad(extendido, mensaje);
    // sum() over whole numbers refuses a result outside 64 bits: the only sums
    // the system asks SQLite for are sums of cents.
    if ((extendido & 0xff) == SQLITE_ERROR && mensaje == "integer overflow")
        throw ErrorValidacion(MENSAJE_IMPORTE_INVALIDO);
    throw ErrorBaseDatos(extendido, mensaje);
}

} // namespace

// With a handle, the extended code and the message are the handle's own, describing its last
// failed call. Without one, as after an open that gave no handle, only the generic text of
// `codigo` is available.
[[noreturn]] void lanzar_error_sqlite(sqlite3* db, int codigo) {
    const int extendido = db ? sqlite3_extended_errcode(db) : codigo;
    const std::string mensaje = db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo);
    lanzar(extendido, mensaje);
}

namespace {

// Deleter for Sentencia, so a statement is finalized on every path out, exceptions included.
struct Finalizador {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, Finalizador>;

// The tail pointer is passed as nullptr, so only the first statement of `sql` is compiled and any
// text after it is not run; ejecutar_script is the way to run several statements.
Sentencia preparar(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
    if (rc != SQLITE_OK)
        lanzar_error_sqlite(db, rc);
    return Sentencia(s);
}

// The number of values must match the statement's placeholders exactly, else SQLITE_RANGE is
// raised before anything is bound. Positions are 1-based, so params[0] binds ?1. Text is bound
// with SQLITE_TRANSIENT, so SQLite keeps its own copy and the Valor may go away before the step.
// Any alternative other than int64, double or string binds NULL.
void vincular(sqlite3* db, sqlite3_stmt* s, const Valor* params, std::size_t n) {
    if (static_cast<int>(n) != sqlite3_bind_parameter_count(s))
        throw ErrorBaseDatos(SQLITE_RANGE, "Cantidad de parámetros incorrecta: se esperaban " +
                                               std::to_string(sqlite3_bind_parameter_count(s)) +
                                               " y se recibieron " + std::to_string(n) + ".");
    for (std::size_t i = 0; i < n; ++i) {
        const int pos = static_cast<int>(i) + 1;
        const auto& d = params[i].dato();
        int rc = SQLITE_OK;
        if (const auto* e = std::get_if<std::int64_t>(&d))
            rc = sqlite3_bind_int64(s, pos, *e);
        else if (const auto* r = std::get_if<double>(&d))
            rc = sqlite3_bind_double(s, pos, *r);
        else if (const auto* t = std::get_if<std::string>(&d))
            rc =
                sqlite3_bind_text(s, pos, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(s, pos);
        if (rc != SQLITE_OK)
            lanzar_error_sqlite(db, rc);
    }
}

// Maps the column's storage class to a Valor. Text and blob both become a std::string of exactly
// sqlite3_column_bytes bytes, embedded zero bytes kept. A null pointer for an empty value gives an
// empty string, and NULL gives the empty Valor.
Valor leer_columna(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return Valor(static_cast<long long>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return Valor(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
        const int n = sqlite3_column_bytes(s, i);
        return Valor(std::string(p ? p : "", static_cast<std::size_t>(n)));
    }
    default:
        return Valor();
    }
}

} // namespace

ClosingConnection::ClosingConnection(const std::filesystem::path& ruta) {
    // A connection lives for one block: its page cache is allocated and
    // freed every time, from memory the program should keep.
    static std::once_flag memoria;
    // call_once runs it a single time per process, however many connections are opened and from
    // whichever thread.
    std::call_once(memoria, plataforma::conservar_memoria_liberada);
    const int rc = sqlite3_open_v2(ruta_utf8(ruta).c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open may still leave a handle, and that handle must be closed. Its message is read
    // before closing, and the path is appended to it.
    if (rc != SQLITE_OK) {
        std::string mensaje = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw ErrorBaseDatos(rc, mensaje + " (" + ruta_utf8(ruta) + ")");
    }
    // Extended codes let codigo() and es_bloqueo see the detailed code, and let causa_error_base
    // tell the two read-only cases apart.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, ESPERA_BLOQUEO_MS);
    // A throwing constructor runs no destructor, so the handle is closed here by hand before the
    // exception goes on.
    try {
        ejecutar_script("PRAGMA busy_timeout = 15000; PRAGMA foreign_keys = ON;");
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

ClosingConnection::~ClosingConnection() {
    if (!db_)
        return;
    // ROLLBACK's result is ignored, since a destructor must not throw.
    if (en_transaccion())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

// SQLite leaves autocommit mode exactly while a transaction is open, whether it was opened by
// begin, by begin_immediate or by a script.
bool ClosingConnection::en_transaccion() const {
    return sqlite3_get_autocommit(db_) == 0;
}

void ClosingConnection::begin() {
    ejecutar_script("BEGIN");
}
void ClosingConnection::begin_immediate() {
    ejecutar_script("BEGIN IMMEDIATE");
}

// A commit with no open transaction does nothing. The fold runs only when this transaction has
// written, and it runs inside the transaction, so the folded texts commit together with the change
// or not at all.
void ClosingConnection::commit() {
    if (!en_transaccion())
        return;
    // What this block wrote is folded for the searches before it is visible.
    if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE)
        plegar_pendientes(*this);
    ejecutar_script("COMMIT");
}

// Does nothing outside a transaction, and errors from ROLLBACK are ignored.
void ClosingConnection::rollback() {
    if (en_transaccion())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void ClosingConnection::ejecutar_script(std::string_view sql) {
    // sqlite3_exec needs a zero-terminated string, which a string_view does not promise, hence the
    // copy. The error text sqlite3_exec allocates is copied before sqlite3_free. The failure goes
    // through lanzar, so a broken constraint raises ErrorIntegridad here too.
    const std::string texto(sql);
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, texto.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string mensaje = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        lanzar(sqlite3_extended_errcode(db_), mensaje);
    }
}

int ClosingConnection::ejecutar_impl(std::string_view sql, const Valor* params, std::size_t n) {
    Sentencia s = preparar(db_, sql);
    vincular(db_, s.get(), params, n);
    int rc;
    // Any rows the statement returns are stepped through and discarded; only SQLITE_DONE counts as
    // success.
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        lanzar_error_sqlite(db_, rc);
    return sqlite3_changes(db_);
}

int ClosingConnection::ejecutar(std::string_view sql, Parametros p) {
    return ejecutar_impl(sql, p.begin(), p.size());
}
int ClosingConnection::ejecutar(std::string_view sql, const std::vector<Valor>& p) {
    return ejecutar_impl(sql, p.data(), p.size());
}

std::int64_t ClosingConnection::insertar(std::string_view sql, Parametros p) {
    ejecutar_impl(sql, p.begin(), p.size());
    // The id of the last row this handle inserted, read right after the statement.
    return sqlite3_last_insert_rowid(db_);
}
std::int64_t ClosingConnection::insertar(std::string_view sql, const std::vector<Valor>& p) {
    ejecutar_impl(sql, p.data(), p.size());
    return sqlite3_last_insert_rowid(db_);
}

void ClosingConnection::recorrer_impl(std::string_view sql, const Valor* params, std::size_t n,
                                      const std::function<bool(Fila&)>& cada) const {
    Sentencia s = preparar(db_, sql);
    vincular(db_, s.get(), params, n);
    // The columns are named once the first row is there: a kept connection
    // prepares on the schema it last read, and when another connection has
    // changed it since, the first step prepares the statement again ("*" may
    // then name more columns).
    int columnas = 0;
    // Every Fila of one query shares this list of names through the shared_ptr instead of holding
    // its own copy. When the query has no rows the list stays null and cada is never called.
    std::shared_ptr<std::vector<std::string>> nombres;
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (!nombres) {
            columnas = sqlite3_column_count(s.get());
            nombres = std::make_shared<std::vector<std::string>>();
            for (int i = 0; i < columnas; ++i)
                nombres->emplace_back(sqlite3_column_name(s.get(), i));
        }
        std::vector<Valor> valores;
        valores.reserve(static_cast<std::size_t>(columnas));
        for (int i = 0; i < columnas; ++i)
            valores.push_back(leer_columna(s.get(), i));
        Fila fila(nombres, std::move(valores));
        // A false from cada stops the query early. Sentencia then finalizes the statement, and no
        // error check is made on that path.
        if (!cada(fila))
            return;
    }
    if (rc != SQLITE_DONE)
        lanzar_error_sqlite(db_, rc);
}

std::vector<Fila> ClosingConnection::consultar_impl(std::string_view sql, const Valor* params,
                                                    std::size_t n, std::size_t limite) const {
    std::vector<Fila> filas;
    // A limit of zero returns at once without preparing the statement. Otherwise the callback
    // stops after `limite` rows, so with 1, as consultar_uno passes, the step loop ends as soon as
    // the first row is taken.
    if (limite == 0)
        return filas;
    recorrer_impl(sql, params, n, [&](Fila& f) {
        filas.push_back(std::move(f));
        return filas.size() < limite;
    });
    return filas;
}

void ClosingConnection::recorrer(std::string_view sql, Parametros p,
                                 const std::function<bool(Fila&)>& cada) const {
    recorrer_impl(sql, p.begin(), p.size(), cada);
}

std::vector<Fila> ClosingConnection::consultar(std::string_view sql, Parametros p) const {
    return consultar_impl(sql, p.begin(), p.size(), SIZE_MAX);
}
std::vector<Fila> ClosingConnection::consultar(std::string_view sql,
                                               const std::vector<Valor>& p) const {
    return consultar_impl(sql, p.data(), p.size(), SIZE_MAX);
}

std::optional<Fila> ClosingConnection::consultar_uno(std::string_view sql, Parametros p) const {
    auto filas = consultar_impl(sql, p.begin(), p.size(), 1);
    if (filas.empty())
        return std::nullopt;
    return std::move(filas.front());
}
std::optional<Fila> ClosingConnection::consultar_uno(std::string_view sql,
                                                     const std::vector<Valor>& p) const {
    auto filas = consultar_impl(sql, p.data(), p.size(), 1);
    if (filas.empty())
        return std::nullopt;
    return std::move(filas.front());
}

bool ClosingConnection::tabla_existe(std::string_view tabla) const {
    // The name is bound as a parameter, so any text is compared literally.
    return consultar_uno("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {tabla})
        .has_value();
}

bool ClosingConnection::columna_existe(std::string_view tabla, std::string_view columna) const {
    return consultar_uno("SELECT 1 FROM pragma_table_info(?) WHERE name = ?", {tabla, columna})
        .has_value();
}

} // namespace quendal

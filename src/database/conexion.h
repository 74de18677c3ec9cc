#pragma once
// One short-lived SQLite connection used as a block of work.
#include "database/fila.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace quendal {

// An error reported by SQLite; `codigo` is the extended result code.
class ErrorBaseDatos : public std::runtime_error {
public:
    ErrorBaseDatos(int codigo, const std::string& mensaje)
        : std::runtime_error(mensaje), codigo_(codigo) {}
    int codigo() const { return codigo_; }
    // The lock was not released within the busy wait.
    bool es_bloqueo() const;

private:
    int codigo_;
};

// A Spanish sentence for the cause of a database failure: the common ones
// (read-only file, full disk, lock held too long, damaged file, file that
// cannot be opened; a file replaced by a restore under a connection that
// writes; a file opened to read that has a crash's journal beside it) told
// apart, a broken rule of the data, and a general sentence for any other
// code. `codigo` is an (extended) result code.
std::string causa_error_base(int codigo);

// The text of an error for the user: a database failure with a common cause
// gets that Spanish sentence first, then the database's own words
// ("\n\nDetalle técnico: ..."); any other error's text is kept as it is.
std::string texto_error(const std::exception& e);

// A value broke a rule of the schema (unique, check, foreign key, not null).
class ErrorIntegridad : public ErrorBaseDatos {
public:
    using ErrorBaseDatos::ErrorBaseDatos;
};

using Parametros = std::initializer_list<Valor>;

class ClosingConnection {
public:
    static constexpr int ESPERA_BLOQUEO_MS = 15000;

    // Opens (creating if needed) the database file with the system's settings:
    // 15 s busy wait, foreign keys on.
    explicit ClosingConnection(const std::filesystem::path& ruta);
    // Rolls back what was not committed and closes.
    ~ClosingConnection();
    ClosingConnection(const ClosingConnection&) = delete;
    ClosingConnection& operator=(const ClosingConnection&) = delete;

    void begin();           // deferred transaction
    void begin_immediate(); // takes the write lock now
    // Folds the search texts the block changed (textos_busqueda.h
    // plegar_pendientes), then commits.
    void commit();
    void rollback();
    bool en_transaccion() const;

    // Runs one statement; returns the number of changed rows.
    int ejecutar(std::string_view sql, Parametros parametros = {});
    int ejecutar(std::string_view sql, const std::vector<Valor>& parametros);
    // Runs one INSERT and returns the new row's id.
    std::int64_t insertar(std::string_view sql, Parametros parametros = {});
    std::int64_t insertar(std::string_view sql, const std::vector<Valor>& parametros);
    // Runs one query and returns all its rows.
    std::vector<Fila> consultar(std::string_view sql, Parametros parametros = {}) const;
    std::vector<Fila> consultar(std::string_view sql, const std::vector<Valor>& parametros) const;
    // First row of a query, if any.
    std::optional<Fila> consultar_uno(std::string_view sql, Parametros parametros = {}) const;
    std::optional<Fila> consultar_uno(std::string_view sql,
                                      const std::vector<Valor>& parametros) const;
    // Runs one query and passes each row to `cada` until it returns false.
    void recorrer(std::string_view sql, Parametros parametros,
                  const std::function<bool(Fila&)>& cada) const;
    // Runs several statements with no parameters.
    void ejecutar_script(std::string_view sql);

    bool tabla_existe(std::string_view tabla) const;
    bool columna_existe(std::string_view tabla, std::string_view columna) const;

    sqlite3* nativo() const { return db_; }

private:
    std::vector<Fila> consultar_impl(std::string_view sql, const Valor* params, std::size_t n,
                                     std::size_t limite) const;
    void recorrer_impl(std::string_view sql, const Valor* params, std::size_t n,
                       const std::function<bool(Fila&)>& cada) const;
    int ejecutar_impl(std::string_view sql, const Valor* params, std::size_t n);

    sqlite3* db_ = nullptr;
};

// Raises the error of the last failed call on `db` (with its extended code).
[[noreturn]] void lanzar_error_sqlite(sqlite3* db, int codigo);

} // namespace quendal

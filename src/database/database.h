#pragma once
// Database access: connections, blocks of work, the hotel tables and copies.
#include "database/conexion.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

namespace quendal {

// Opens a new connection to DB_PATH() with the system's settings.
std::unique_ptr<ClosingConnection> connect();

// A connection lent to one read block. Read blocks reuse connections kept
// open between blocks (up to four, each with a 16 MiB page cache): SQLite
// keeps a connection's cache while no other connection writes, so a list
// read again and again, as at every key of a search, comes from memory. A
// connection is kept only after a committed block and only while the path it
// was opened on still names the same file (a restore replaces it).
class ConexionPrestada {
public:
    ConexionPrestada();
    // Closes the connection unless it was handed back (rolling back an
    // unfinished block).
    ~ConexionPrestada();
    ConexionPrestada(const ConexionPrestada&) = delete;
    ConexionPrestada& operator=(const ConexionPrestada&) = delete;

    // Hands the connection back after a committed block.
    void devolver();
    ClosingConnection& operator*() const { return *con_; }
    ClosingConnection* operator->() const { return con_.get(); }

private:
    std::unique_ptr<ClosingConnection> con_;
    std::filesystem::path ruta_;
    std::uint64_t dispositivo_ = 0, numero_ = 0;
    bool identificada_ = false;
};

// Closes every kept read connection (before the database file is replaced:
// an open file cannot be replaced on Windows).
void cerrar_conexiones_de_lectura();

// Runs `trabajo(con)` as one block of work: committed when it returns, rolled
// back when an exception leaves it; the exception continues to the caller
// unchanged.
//
// `bloque` takes the write lock before the first statement (BEGIN IMMEDIATE),
// so that a block that reads and then writes never fails to upgrade its lock
// while another connection writes; it waits up to 15 s instead. It runs on a
// fresh connection, closed afterwards.
// `bloque_lectura` is for blocks that only read, on a lent connection.
template <class F> decltype(auto) bloque(F&& trabajo) {
    auto con = connect();
    con->begin_immediate();
    if constexpr (std::is_void_v<std::invoke_result_t<F, ClosingConnection&>>) {
        trabajo(*con); // an exception rolls back in ~ClosingConnection
        con->commit();
    } else {
        decltype(auto) resultado = trabajo(*con);
        con->commit();
        return resultado;
    }
}

template <class F> decltype(auto) bloque_lectura(F&& trabajo) {
    ConexionPrestada con;
    con->begin();
    if constexpr (std::is_void_v<std::invoke_result_t<F, ClosingConnection&>>) {
        trabajo(*con); // an exception closes the connection, rolling back
        con->commit();
        con.devolver();
    } else {
        decltype(auto) resultado = trabajo(*con);
        con->commit();
        con.devolver();
        return resultado;
    }
}

// When the database file exists, opens it read-only and reads its table list:
// a file that is damaged or no database raises ErrorBaseDatos before anything
// writes to it (or copies it). A missing file passes: it is created later;
// other failures are left to the first real connection.
void comprobar_base_existente();

// The file's PRAGMA application_id: "QNDL". init_db writes it into new and
// older files; a copy with another one belongs to another program.
inline constexpr std::int32_t ID_APLICACION_QUENDAL = 0x514E444C;

// The guest register's columns of `huespedes` (hotel_service/datos_registro.h),
// nullable texts that init_db adds to older files after a copy.
inline constexpr std::array<const char*, 11> COLUMNAS_REGISTRO_HUESPED = {"tipo_documento",
                                                                          "pais_documento",
                                                                          "nacionalidad",
                                                                          "pais_residencia",
                                                                          "provincia_residencia",
                                                                          "localidad_residencia",
                                                                          "fecha_nacimiento",
                                                                          "sexo",
                                                                          "domicilio",
                                                                          "origen",
                                                                          "destino"};

// Creates whatever is missing of the hotel tables and indexes.
void init_db();

// Within a schema step's block: creates what is missing of every search's
// rows (the folded texts of guests, rooms and suppliers, the reservations'
// search rows and indexes), writes them anew when the fold changed, and
// folds what is pending (textos_busqueda.h).
void preparar_busquedas(ClosingConnection& con);

// Copies the whole database to backups/hotel_{%Y-%m-%d_%H-%M-%S}.db and
// returns the copy's path.
std::filesystem::path backup_database();

// The same, never over another copy: a name already taken within this second
// gains "_02", "_03"…
std::filesystem::path backup_database_sin_reemplazar();

// The copy a schema step takes before it changes the structure: an earlier
// copy in backups/ taken on demand or before a change (not an automatic one)
// that holds exactly the file as it is now is used again, so that a start cut
// short during an upgrade leaves one copy, not one per attempt; otherwise a
// new one is taken with backup_database_sin_reemplazar (the copy taken before
// an earlier step of the same second stays). Returns the copy's path.
std::filesystem::path copia_antes_de_cambio();

// The term of a search as it is compared: cleaned (control characters
// dropped, trimmed, at most LARGO_MAXIMO_BUSQUEDA characters; utils/texto.h
// limpiar_termino) and folded (utils/texto.h plegar).
std::string termino_busqueda(std::string_view termino);

// The search pattern of every list: the folded term with a wildcard on both
// sides, for LIKE against the folded search texts. An empty term matches
// everything.
std::string patron_busqueda(std::string_view termino);

// A text as one phrase of the guests' trigram index (MATCH): in double
// quotes, its own quotes doubled.
std::string frase_fts(std::string_view texto);

// The search term as such a phrase. A phrase of trigrams is found exactly
// where the text contains the term.
std::string frase_busqueda(std::string_view termino);

// Whether the trigram index can answer the term as a phrase: three characters
// or more, and no percent sign or underscore (wildcards of the pattern, which
// only LIKE honours).
bool busqueda_indexable(std::string_view termino);

} // namespace quendal

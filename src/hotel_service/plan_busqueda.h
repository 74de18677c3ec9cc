#pragma once
// Typed searches over every reservation, answered by the trigram indexes of
// the reservations' search rows. Each row's key is the day of the list's date
// times 2^32 plus the reservation's id, so an index read from its highest key
// gives the newest matches first and the read stops when the list is full.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal {

class ClosingConnection;

struct IndiceOrdenado {
    const char* fts;   // the trigram index
    const char* vocab; // its trigrams
    // The matches of the pattern ?1 among the first ?2 search rows in the
    // list's order, in that order, at most ?3.
    const char* primeras;
    // The matches of the pattern ?1 (every row for no term) in the list's
    // order, at most ?2: the ordered scan of every search row.
    const char* todas;
};
// Every reservation, by arrival; holder's name, surname, document and phone,
// and room number.
inline constexpr IndiceOrdenado INDICE_LISTA{
    "reservas_lista_fts", "reservas_lista_vocab",
    "SELECT id FROM (SELECT id, entrada, numero, personas, habitacion FROM reservas_busqueda"
    " ORDER BY entrada DESC, numero LIMIT ?2) WHERE personas LIKE ?1 OR habitacion LIKE ?1"
    " ORDER BY entrada DESC, numero LIMIT ?3",
    "SELECT id FROM reservas_busqueda WHERE ?1 = '%%' OR personas LIKE ?1 OR habitacion LIKE ?1"
    " ORDER BY entrada DESC, numero LIMIT ?2"};
// Closed reservations, by close; the same and the holder's e-mail.
inline constexpr IndiceOrdenado INDICE_HISTORIAL{
    "reservas_historial_fts", "reservas_historial_vocab",
    "SELECT id FROM (SELECT id, cierre, personas, email, habitacion FROM reservas_busqueda"
    " WHERE cerrada = 1 ORDER BY cierre DESC, id DESC LIMIT ?2)"
    " WHERE personas LIKE ?1 OR email LIKE ?1 OR habitacion LIKE ?1"
    " ORDER BY cierre DESC, id DESC LIMIT ?3",
    "SELECT id FROM reservas_busqueda WHERE cerrada = 1 AND (?1 = '%%' OR personas LIKE ?1"
    " OR email LIKE ?1 OR habitacion LIKE ?1) ORDER BY cierre DESC, id DESC LIMIT ?2"};

// One letter is first looked for in this many newest rows: most letters fill
// the list there. Only a rarer one goes to its trigrams.
inline constexpr std::int64_t FILAS_DE_PRUEBA = 8000;
// More trigrams than this for one or two letters: the ordered scan of every
// search row answers instead (so common a term fills the list at once).
inline constexpr std::size_t MAXIMO_TRIGRAMAS = 256;

// The ids of the first `limite` matches of `termino` in the index's order,
// with every other match of the last one's day (the lists order a day by more
// than the key holds). No value when the term is for the ordered scan of
// every search row: no term, a wildcard (% or _), one or two letters of
// another script, or two letters that begin too many trigrams.
std::optional<std::vector<std::int64_t>> buscar_en_orden(const ClosingConnection& con,
                                                         std::string_view termino,
                                                         const IndiceOrdenado& indice,
                                                         std::size_t limite);

// The ids of the first `limite` matches as `buscar_en_orden` gives them, or,
// for a term it leaves to the scan, from the ordered scan (which common terms
// and no term fill within the first rows).
std::vector<std::int64_t> ids_en_orden(const ClosingConnection& con, std::string_view termino,
                                       const IndiceOrdenado& indice, std::size_t limite);

// Ids as a JSON array, for `IN (SELECT value FROM json_each(?))`.
std::string ids_json(const std::vector<std::int64_t>& ids);

} // namespace quendal

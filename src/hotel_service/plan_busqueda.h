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
};
// Every reservation, by arrival; holder's name, surname, document and phone,
// and room number.
inline constexpr IndiceOrdenado INDICE_LISTA{"reservas_lista_fts", "reservas_lista_vocab"};
// Closed reservations, by close; the same and the holder's e-mail.
inline constexpr IndiceOrdenado INDICE_HISTORIAL{"reservas_historial_fts",
                                                 "reservas_historial_vocab"};

// More trigrams than this for one or two letters: the letters are common and
// the ordered scan of the search rows fills the list at once.
inline constexpr std::size_t MAXIMO_TRIGRAMAS = 64;

// The ids of the first `limite` matches of `termino` in the index's order,
// with every other match of the last one's day (the lists order a day by more
// than the key holds). No value when the term is for the ordered scan: no
// term, a wildcard (% or _), letters of another script or common letters.
std::optional<std::vector<std::int64_t>> buscar_en_orden(const ClosingConnection& con,
                                                         std::string_view termino,
                                                         const IndiceOrdenado& indice,
                                                         std::size_t limite);

// Ids as a JSON array, for `IN (SELECT value FROM json_each(?))`.
std::string ids_json(const std::vector<std::int64_t>& ids);

} // namespace quendal

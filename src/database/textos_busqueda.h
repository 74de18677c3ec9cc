#pragma once
// The folded texts the searches compare, kept beside the tables they come
// from (guests, rooms, suppliers). The file stays a plain SQLite database:
// its triggers are plain SQL and only mark which rows changed (in
// `busqueda_pendiente`, with an empty search row for a new one); the program
// folds the marked rows (utils/texto.h plegar) before each commit of its own
// writes, before a search when another tool wrote rows, and at start.
#include "database/database.h"

#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace quendal {

// Makes the search texts of the tables that exist whole: drops what an older
// program left that calls its own SQL function `plegar` (triggers, views),
// creates what is missing, and writes a search table anew (every row folded)
// when it is new or the fold changed since the file was last folded (the
// fold's Unicode version is kept in `busqueda_plegado`). Marked rows are left
// for plegar_pendientes. Returns the source tables whose search table was
// written anew.
std::set<std::string> preparar_textos_busqueda(ClosingConnection& con);

// Whether the file's search texts were folded by an older fold or an older
// program (read only; a file without the hotel tables needs nothing).
bool textos_busqueda_antiguos(const ClosingConnection& con);

// Whether rows wait to be folded; false on a file without the marks.
bool hay_pendientes(const ClosingConnection& con);

// Folds the marked rows into their search rows, in the caller's write
// transaction, and clears the marks.
void plegar_pendientes(ClosingConnection& con);

// A search's read block (database.h bloque_lectura): when rows another tool
// wrote wait to be folded, they are folded first in one write block and the
// search runs again, so they are found at once.
template <class F> auto bloque_busqueda(F&& trabajo) {
    using R = std::invoke_result_t<F, ClosingConnection&>;
    std::optional<R> r = bloque_lectura([&](ClosingConnection& con) -> std::optional<R> {
        if (hay_pendientes(con))
            return std::nullopt;
        return trabajo(con);
    });
    if (r)
        return std::move(*r);
    bloque([](ClosingConnection& con) { plegar_pendientes(con); });
    return bloque_lectura(trabajo);
}

} // namespace quendal

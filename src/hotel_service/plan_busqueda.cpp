#include "hotel_service/plan_busqueda.h"

#include "database/database.h"

namespace quendal {

namespace {

constexpr std::int64_t DIA = std::int64_t{1} << 32;

// The column `id` of every row of a query.
std::vector<std::int64_t> ids_de(const ClosingConnection& con, const char* sql,
                                 Parametros parametros) {
    std::vector<std::int64_t> ids;
    con.recorrer(sql, parametros, [&](Fila& f) {
        ids.push_back(f.entero("id"));
        return true;
    });
    return ids;
}

// The index's expression for the term, or no value for the ordered scan.
std::optional<std::string> expresion(const ClosingConnection& con, const std::string& plegado,
                                     std::string_view termino, const IndiceOrdenado& indice) {
    if (busqueda_indexable(termino))
        return frase_fts(plegado);
    // The index lowers letters of other scripts by its own tables, which may
    // differ from the fold's in places: one or two such letters are left to
    // the scan, which compares the folded texts.
    for (const char c : plegado)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    // Every text ends with two separators, so a row contains one or two
    // letters exactly when it holds a trigram they begin.
    std::vector<std::string> trigramas;
    bool demasiados = false;
    con.recorrer(std::string("SELECT term FROM ") + indice.vocab + " WHERE term >= ? AND term < ?",
                 {plegado, plegado + "\xff"}, [&](Fila& f) {
                     if (trigramas.size() == MAXIMO_TRIGRAMAS) {
                         demasiados = true;
                         return false;
                     }
                     trigramas.push_back(f.texto("term"));
                     return true;
                 });
    if (demasiados)
        return std::nullopt;
    if (trigramas.empty())
        return std::string();
    std::string r = "(";
    for (std::size_t i = 0; i < trigramas.size(); ++i)
        r += (i ? " OR " : "") + frase_fts(trigramas[i]);
    return r + ")";
}

} // namespace

std::optional<std::vector<std::int64_t>> buscar_en_orden(const ClosingConnection& con,
                                                         std::string_view termino,
                                                         const IndiceOrdenado& indice,
                                                         std::size_t limite) {
    const std::string plegado = termino_busqueda(termino);
    if (plegado.empty() || plegado.find_first_of("%_") != std::string::npos)
        return std::nullopt;
    if (plegado.size() == 1) {
        // One letter: usually common, so the newest rows fill the list.
        auto ids =
            ids_de(con, indice.primeras,
                   {patron_busqueda(termino), FILAS_DE_PRUEBA, static_cast<std::int64_t>(limite)});
        if (ids.size() == limite)
            return ids;
    }
    const auto consulta = expresion(con, plegado, termino, indice);
    if (!consulta)
        return std::nullopt;
    std::vector<std::int64_t> claves;
    if (consulta->empty())
        return claves;
    const auto anotar = [&](Fila& f) {
        claves.push_back(f.entero("clave"));
        return true;
    };
    const std::string desde_indice = std::string("SELECT rowid AS clave FROM ") + indice.fts +
                                     " WHERE " + indice.fts + " MATCH ?";
    con.recorrer(desde_indice + " ORDER BY rowid DESC LIMIT ?",
                 {*consulta, static_cast<std::int64_t>(limite)}, anotar);
    if (limite > 0 && claves.size() == limite) {
        const std::int64_t ultima = claves.back();
        con.recorrer(desde_indice + " AND rowid >= ? AND rowid < ?",
                     {*consulta, ultima / DIA * DIA, ultima}, anotar);
    }
    for (auto& c : claves)
        c %= DIA;
    return claves;
}

std::vector<std::int64_t> ids_en_orden(const ClosingConnection& con, std::string_view termino,
                                       const IndiceOrdenado& indice, std::size_t limite) {
    if (auto ids = buscar_en_orden(con, termino, indice, limite))
        return std::move(*ids);
    return ids_de(con, indice.todas, {patron_busqueda(termino), static_cast<std::int64_t>(limite)});
}

std::string ids_json(const std::vector<std::int64_t>& ids) {
    std::string r = "[";
    for (std::size_t i = 0; i < ids.size(); ++i)
        r += (i ? "," : "") + std::to_string(ids[i]);
    return r + "]";
}

} // namespace quendal

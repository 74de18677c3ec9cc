/*
 * Loads the ISO 3166-1 countries from the iso-codes JSON list, swaps each English name for its
 * Spanish translation from the gettext catalogue when one exists, sorts them by folded Spanish
 * name and keeps a folded search key for each country in the same order. paises, buscar_paises and
 * nombre_pais all go through lista(), which loads once behind a mutex and keeps the result for the
 * rest of the process. A failed load throws and leaves nothing cached. leer_catalogo_mo parses the
 * binary catalogue itself, in either byte order.
 */
#include "registro/paises.h"

#include "rutas/rutas.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

namespace quendal {

namespace {

std::string leer_archivo(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f)
        throw ErrorValidacion("No se pudo leer el archivo " + ruta_utf8(ruta) + ".");
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Gives the four bytes at pos as one number, little-endian unless `invertido`: bytes 01 00 00 00
// give 1, or 16777216 when inverted. It throws before reading past the end.
std::uint32_t leer_u32(const std::string& datos, std::size_t pos, bool invertido) {
    if (pos + 4 > datos.size())
        throw ErrorValidacion("El catálogo de traducciones está incompleto.");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(datos[pos + i]));
        v |= invertido ? b << (8 * (3 - i)) : b << (8 * i);
    }
    return v;
}

struct Registro {
    std::string codigo, nombre_en;
};

// The JSON list's alpha-2 codes and English names, read through SQLite's
// JSON functions on a private in-memory database.
std::vector<Registro> leer_lista(const std::filesystem::path& ruta) {
    const std::string json = leer_archivo(ruta);
    sqlite3* crudo = nullptr;
    sqlite3_open_v2(":memory:", &crudo, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(crudo, sqlite3_close);
    sqlite3_stmt* s = nullptr;
    const char* sql = "SELECT json_extract(value, '$.alpha_2'), json_extract(value, '$.name')"
                      " FROM json_each(?1, '$.\"3166-1\"')";
    std::vector<Registro> r;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr) == SQLITE_OK) {
        // SQLITE_STATIC is enough because `json` outlives the statement, which is finalized before
        // this function returns.
        sqlite3_bind_text(s, 1, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* c = sqlite3_column_text(s, 0);
            const auto* n = sqlite3_column_text(s, 1);
            // Entries lacking either a code or a name are skipped.
            if (c && n)
                r.push_back({reinterpret_cast<const char*>(c), reinterpret_cast<const char*>(n)});
        }
    }
    sqlite3_finalize(s);
    // An empty result counts as unreadable whether the statement failed to prepare, the "3166-1"
    // key is absent or no entry had both fields.
    if (r.empty())
        throw ErrorValidacion("No se pudo leer la lista de países (" + ruta_utf8(ruta) + ").");
    return r;
}

struct Lista {
    std::vector<Pais> paises;
    std::vector<std::string> plegados; // fold of "nombre \x1f english \x1f code", same order
};

Lista cargar() {
    const RutasIsoCodes rutas = rutas_iso_codes();
    std::vector<Registro> registros;
    try {
        registros = leer_lista(rutas.lista);
    } catch (const ErrorValidacion&) {
        throw ErrorValidacion("No se pudo leer la lista de países (" + ruta_utf8(rutas.lista) +
                              ").");
    }
    std::map<std::string, std::string> es;
    std::error_code ec;
    // Only a missing translation file falls back to English names; a present but malformed one
    // throws from leer_catalogo_mo and the load fails.
    if (std::filesystem::exists(rutas.traducciones, ec))
        for (auto& [original, traduccion] : leer_catalogo_mo(rutas.traducciones))
            es.emplace(std::move(original), std::move(traduccion));
    struct Fila {
        Pais pais;
        std::string plegado, orden;
    };
    std::vector<Fila> filas;
    for (const auto& reg : registros) {
        const auto t = es.find(reg.nombre_en);
        // An empty translation also keeps the English name.
        Pais p{reg.codigo, t != es.end() && !t->second.empty() ? t->second : reg.nombre_en};
        const std::string orden = plegar(p.nombre);
        // The search key is the folded Spanish name, English name and code joined by \x1f, so its
        // prefix is always the Spanish name and the other two can only be found inside it.
        filas.push_back(
            {p, orden + '\x1f' + plegar(reg.nombre_en) + '\x1f' + plegar(reg.codigo), orden});
    }
    // std::sort is not stable, so countries whose folded Spanish names are equal end up in no
    // fixed order.
    std::sort(filas.begin(), filas.end(),
              [](const Fila& a, const Fila& b) { return a.orden < b.orden; });
    Lista l;
    for (auto& f : filas) {
        l.paises.push_back(std::move(f.pais));
        l.plegados.push_back(std::move(f.plegado));
    }
    return l;
}

// The reference returned stays valid afterwards because `cargada` is set at most once and never
// reset.
const Lista& lista() {
    static std::mutex m;
    static std::unique_ptr<Lista> cargada;
    std::lock_guard bloqueo(m);
    if (!cargada) // a failed read is tried again on the next call
        cargada = std::make_unique<Lista>(cargar());
    return *cargada;
}

} // namespace

RutasIsoCodes rutas_iso_codes() {
#ifdef _WIN32
    const std::filesystem::path base = carpeta_programa() / "share";
#else
    const std::filesystem::path base = "/usr/share";
#endif
    return {base / "iso-codes" / "json" / "iso_3166-1.json",
            base / "locale" / "es" / "LC_MESSAGES" / "iso_3166-1.mo"};
}

std::vector<std::pair<std::string, std::string>>
leer_catalogo_mo(const std::filesystem::path& ruta) {
    const std::string d = leer_archivo(ruta);
    const std::uint32_t magia = leer_u32(d, 0, false);
    bool invertido = false;
    // The magic number read little-endian tells the byte order: its byte-swapped form means every
    // later number is big-endian; any other value is refused.
    if (magia == 0xde120495u)
        invertido = true;
    else if (magia != 0x950412deu)
        throw ErrorValidacion("El archivo " + ruta_utf8(ruta) +
                              " no es un catálogo de traducciones.");
    // Header words at offsets 8, 12 and 16: number of strings, then the offsets of the originals'
    // table and of the translations' table.
    const std::uint32_t n = leer_u32(d, 8, invertido);
    const std::uint32_t originales = leer_u32(d, 12, invertido);
    const std::uint32_t traducciones = leer_u32(d, 16, invertido);
    // Each table entry is 8 bytes, a length and then an offset: for a table at 100, string 2 has
    // its length at 116 and its offset at 120. The sum is taken in size_t so a large offset cannot
    // wrap before the bounds check.
    auto cadena = [&](std::uint32_t tabla, std::uint32_t i) {
        const std::uint32_t largo = leer_u32(d, tabla + 8 * std::size_t{i}, invertido);
        const std::uint32_t desde = leer_u32(d, tabla + 8 * std::size_t{i} + 4, invertido);
        if (std::size_t{desde} + largo > d.size())
            throw ErrorValidacion("El catálogo de traducciones está incompleto.");
        return d.substr(desde, largo);
    };
    std::vector<std::pair<std::string, std::string>> r;
    r.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::string original = cadena(originales, i);
        // Plural and context forms: the first form, without the context.
        if (const auto eot = original.find('\x04'); eot != std::string::npos)
            original.erase(0, eot + 1);
        // A plural original holds its forms separated by NUL; cutting at the first NUL keeps the
        // singular.
        if (const auto nul = original.find('\0'); nul != std::string::npos)
            original.resize(nul);
        std::string traduccion = cadena(traducciones, i);
        // Plural translations are cut the same way, keeping their first form.
        if (const auto nul = traduccion.find('\0'); nul != std::string::npos)
            traduccion.resize(nul);
        r.emplace_back(std::move(original), std::move(traduccion));
    }
    return r;
}

const std::vector<Pais>& paises() {
    return lista().paises;
}

std::vector<Pais> buscar_paises(std::string_view texto) {
    const Lista& l = lista();
    // The text is trimmed and folded like the keys. An empty text matches every country, which
    // then keeps the list's sorted order.
    const std::string buscado = plegar(recortar(texto));
    std::vector<Pais> empiezan, contienen;
    for (std::size_t i = 0; i < l.paises.size(); ++i) {
        const std::string& p = l.plegados[i];
        // Since every key begins with the Spanish name, only Spanish-name prefixes land in the
        // first group. A match on the English name or the code, or inside the Spanish name, lands
        // in the second group, which is appended after the first.
        if (buscado.empty() || p.starts_with(buscado))
            empiezan.push_back(l.paises[i]);
        else if (p.find(buscado) != std::string::npos)
            contienen.push_back(l.paises[i]);
    }
    empiezan.insert(empiezan.end(), contienen.begin(), contienen.end());
    return empiezan;
}

std::optional<std::string> nombre_pais(std::string_view codigo) {
    // Only ASCII letters are uppercased, so "ar" finds "AR". The lookup is a linear scan of the
    // whole list.
    std::string c(codigo);
    for (char& ch : c)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    for (const Pais& p : paises())
        if (p.codigo == c)
            return p.nombre;
    return std::nullopt;
}

} // namespace quendal

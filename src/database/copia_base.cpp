/*
 * Helpers around the database copies: they read process ids and temporary names out of file names,
 * copy a file byte for byte under a temporary name, and read the key=value record kept beside a
 * copy. copia_antes_de_cambio ties them together before a schema change. Under a read transaction
 * it lists the hotel_*.db copies whose record allows reuse and compares each with mismas_paginas
 * from the newest down. It returns the first equal copy, or else takes a fresh one.
 */
#include "database/copia_base.h"

#include "database/database.h"
#include "plataforma/plataforma.h"
#include "rutas/rutas.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <vector>

namespace quendal {

namespace fs = std::filesystem;

// Rejects an empty text, a sign, a space or any other non-digit, trailing characters, and values
// beyond unsigned long. For example "1234" gives 1234, while "12a" and "-5" give nothing.
std::optional<unsigned long> numero_de_proceso(std::string_view texto) {
    unsigned long n = 0;
    const char* fin = texto.data() + texto.size();
    const auto [resto, error] = std::from_chars(texto.data(), fin, n);
    if (texto.empty() || error != std::errc() || resto != fin)
        return std::nullopt;
    return n;
}

namespace {

// Takes the file name alone as UTF-8 bytes, so starts_with and ends_with compare the same bytes on
// every platform.
std::string nombre_utf8(const fs::path& ruta) {
    const std::u8string u = ruta.filename().u8string();
    return std::string(u.begin(), u.end());
}

// Whether the copy `copia` holds the same database as `base`, page for page.
// SQLite's online backup writes the pages as they are, except four fields
// of the header that belong to the file rather than to its contents: the
// change counter (24), the schema cookie (40), the version-valid-for number
// and the library's version (92 to 99).
bool mismas_paginas(const fs::path& base, const fs::path& copia) {
    // The sizes must match before any byte is read, and an error from either file_size counts as
    // different.
    std::error_code ec;
    const auto tamano = fs::file_size(base, ec);
    if (ec || fs::file_size(copia, ec) != tamano || ec)
        return false;
    std::ifstream a(base, std::ios::binary), b(copia, std::ios::binary);
    if (!a || !b)
        return false;
    constexpr std::size_t BLOQUE = 1 << 16;
    std::vector<char> pa(BLOQUE), pb(BLOQUE);
    bool primero = true;
    for (;;) {
        a.read(pa.data(), BLOQUE);
        b.read(pb.data(), BLOQUE);
        const auto na = a.gcount(), nb = b.gcount();
        if (na != nb)
            return false;
        if (na == 0)
            return true;
        // Only the first block holds the header. Both buffers are zeroed over the ignored fields
        // before the comparison, and the i < na bound keeps a file shorter than 100 bytes within
        // what was read.
        if (primero) {
            for (const auto& [desde, hasta] :
                 std::array<std::pair<int, int>, 3>{{{24, 28}, {40, 44}, {92, 100}}})
                for (int i = desde; i < hasta && i < na; ++i)
                    pa[i] = pb[i] = 0;
            primero = false;
        }
        if (!std::equal(pa.begin(), pa.begin() + na, pb.begin()))
            return false;
    }
}

} // namespace

// Trace: "hotel_a.db.1234-7.parcial-journal" loses "-journal" and then ".parcial", leaving
// "hotel_a.db.1234-7". The last dot splits off final "hotel_a.db" and stamp "1234-7", whose first
// dash gives process 1234 and order 7. A dot at position 0 would leave an empty final name and is
// refused.
std::optional<NombreTemporal> leer_nombre_temporal(std::string_view nombre) {
    constexpr std::string_view DIARIO = "-journal";
    constexpr std::string_view PARCIAL = ".parcial";
    if (nombre.ends_with(DIARIO))
        nombre.remove_suffix(DIARIO.size());
    if (!nombre.ends_with(PARCIAL))
        return std::nullopt;
    nombre.remove_suffix(PARCIAL.size());
    // "{final}.{id}-{n}" or "{final}.{id}-registro"
    const auto punto = nombre.rfind('.');
    if (punto == std::string_view::npos || punto == 0)
        return std::nullopt;
    const std::string_view sello = nombre.substr(punto + 1);
    const auto guion = sello.find('-');
    if (guion == std::string_view::npos)
        return std::nullopt;
    const auto id = numero_de_proceso(sello.substr(0, guion));
    const std::string_view orden = sello.substr(guion + 1);
    if (!id || (!numero_de_proceso(orden) && orden != "registro"))
        return std::nullopt;
    return NombreTemporal{std::string(nombre.substr(0, punto)), *id};
}

void copiar_archivo_tal_cual(const fs::path& origen, const fs::path& destino) {
    const fs::path temporal = ruta_temporal_copia(destino);
    try {
        // A leftover temporary with the same name is replaced instead of failing the copy.
        fs::copy_file(origen, temporal, fs::copy_options::overwrite_existing);
        if (!plataforma::volcar_archivo(temporal))
            throw fs::filesystem_error("no se pudo volcar al disco", temporal,
                                       std::make_error_code(std::errc::io_error));
        // The file is flushed before the rename, so the final name never points at bytes not yet
        // on disk. On any failure the temporary is removed and the error rethrown.
        fs::rename(temporal, destino);
    } catch (...) {
        std::error_code ec;
        fs::remove(temporal, ec);
        throw;
    }
    sincronizar_carpeta(destino.parent_path());
}

fs::path ruta_registro(const fs::path& copia) {
    fs::path r = copia;
    r += ".estado";
    return r;
}

// A missing record yields an empty map. Lines without '=' are skipped, the key ends at the first
// '=', and a key repeated later overwrites the earlier value.
std::map<std::string, std::string> leer_registro(const fs::path& copia) {
    std::map<std::string, std::string> r;
    std::ifstream f(ruta_registro(copia));
    std::string linea;
    while (std::getline(f, linea)) {
        const auto igual = linea.find('=');
        if (igual != std::string::npos)
            r[linea.substr(0, igual)] = linea.substr(igual + 1);
    }
    return r;
}

fs::path copia_antes_de_cambio() {
    {
        // Under a read lock: nobody writes while the files are compared, and a
        // change cut short (its journal left behind) is rolled back first.
        auto con = connect();
        // begin is deferred. The count query is what makes SQLite take the read lock, which holds
        // until the block ends and so covers the whole comparison.
        con->begin();
        con->consultar("SELECT count(*) FROM sqlite_master");
        std::vector<fs::path> candidatas;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(BACKUP_DIR(), ec)) {
            const std::string nombre = nombre_utf8(e.path());
            if (!nombre.starts_with("hotel_") || !nombre.ends_with(".db") || !e.is_regular_file(ec))
                continue;
            // Automatic copies are pruned in time: they never stand for this one.
            const auto registro = leer_registro(e.path());
            const auto motivo = registro.find("motivo");
            // A copy with no record, or whose motivo is "previa", may be reused; a copy with any
            // other motivo is left out.
            if (motivo == registro.end() || motivo->second == "previa")
                candidatas.push_back(e.path());
        }
        // The names carry a year-first timestamp, so reverse name order is newest first.
        std::sort(candidatas.rbegin(), candidatas.rend()); // newest first
        for (const fs::path& c : candidatas)
            if (mismas_paginas(DB_PATH(), c))
                return c;
    }
    // Reached only when no candidate matched, after the block's connection has closed.
    return backup_database_sin_reemplazar();
}

} // namespace quendal

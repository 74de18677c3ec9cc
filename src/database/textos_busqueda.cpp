/*
 * Keeps a search table of folded text beside each source table in tablas_plegadas: SQLite triggers
 * only mark changed rows, and the C++ code does the folding. preparar_textos_busqueda runs first.
 * It removes SQL the older program left, creates the mark and version tables, rewrites any search
 * table that is missing or was folded under another version_plegado, and installs the triggers.
 * plegar_pendientes later folds the marked rows, writes only what differs and clears the marks.
 * Source columns are always selected as o0, o1, ... in the order of campos and origen, and
 * plegados reads them back by that same count.
 */
#include "database/textos_busqueda.h"

#include "utils/texto.h"

#include <unicode/uchar.h>

#include <set>
#include <string>
#include <vector>

namespace quendal {

namespace {

// One column of a search table: the fold of its source columns, joined by
// U+001F (so that no pattern without wildcards spans two of them), and ended
// by two more when `cierre` (so that every one or two letters of a text begin
// one of its trigrams).
struct CampoPlegado {
    const char* columna;
    // The aliases o0, o1, ... are numbered across every field of the table in this order, so
    // columnas_origen and plegados must walk campos and origen the same way.
    std::vector<const char*> origen;
    bool cierre;
};

// A table whose rows are searched, with an integer `id`, and its search table.
struct TablaPlegada {
    const char* tabla;
    const char* busqueda;
    std::vector<CampoPlegado> campos;
};

const std::vector<TablaPlegada>& tablas_plegadas() {
    static const std::vector<TablaPlegada> tablas = {
        {"huespedes",
         "huespedes_busqueda",
         {{"personas", {"nombre", "apellido", "dni", "celular"}, true},
          {"email", {"email"}, true}}},
        {"habitaciones",
         "habitaciones_busqueda",
         {{"numero", {"numero"}, false},
          {"piso", {"piso"}, false},
          {"tipo", {"tipo"}, false},
          {"observaciones", {"observaciones"}, false}}},
        {"proveedores",
         "proveedores_busqueda",
         {{"nombre", {"nombre"}, false},
          {"rubro", {"rubro"}, false},
          {"telefono", {"telefono"}, false},
          {"email", {"email"}, false},
          {"observaciones", {"observaciones"}, false}}},
    };
    return tablas;
}

// What the stored texts were folded with: the fold's steps and ICU's Unicode
// version (its case folding and decompositions). A different one folds every
// row again.
std::string version_plegado() {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    char texto[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, texto);
    // The whole text is stored in busqueda_plegado and compared for equality, so a change in any
    // character of this literal counts as a new fold, as does another ICU Unicode version.
    return std::string("plegar 2: casefold, NFD, sin Mn, Latin-ASCII, NFC; Unicode ") + texto;
}

constexpr char SEPARADOR = '\x1f';

// The search values of one source row, read from `f` at columns o0, o1, ...
std::vector<std::string> plegados(const TablaPlegada& t, const Fila& f) {
    std::vector<std::string> r;
    // `i` runs across all fields, not per field: for huespedes, `personas` reads o0 to o3 and
    // `email` reads o4.
    std::size_t i = 0;
    for (const auto& c : t.campos) {
        std::string v;
        for (std::size_t k = 0; k < c.origen.size(); ++k, ++i) {
            if (k > 0)
                v += SEPARADOR;
            // A NULL source column adds nothing but keeps its separator, so each part stays in its
            // place. With apellido NULL, `personas` is fold(nombre), two separators, fold(dni),
            // one separator, fold(celular), then the two closing separators.
            if (const auto texto = f.texto_o_nulo("o" + std::to_string(i)))
                v += plegar(*texto);
        }
        if (c.cierre)
            v += std::string(2, SEPARADOR);
        r.push_back(std::move(v));
    }
    return r;
}

// "s.nombre AS o0, s.apellido AS o1, ..."
std::string columnas_origen(const TablaPlegada& t) {
    std::string r;
    std::size_t i = 0;
    for (const auto& c : t.campos)
        for (const char* o : c.origen) {
            r += std::string(i ? ", " : "") + "s." + o + " AS o" + std::to_string(i);
            ++i;
        }
    return r;
}

// The search row's id is the source row's id. Text columns default to '', so the row a trigger
// inserts with only its id reads as empty text, and plegar_pendientes sees it differ from any
// non-empty fold.
std::string sql_tabla_busqueda(const TablaPlegada& t) {
    std::string r =
        std::string("CREATE TABLE IF NOT EXISTS ") + t.busqueda + " (id INTEGER PRIMARY KEY";
    for (const auto& c : t.campos)
        r += std::string(", ") + c.columna + " TEXT NOT NULL DEFAULT ''";
    return r + ");";
}

// Plain SQL: a new or changed row gets an (empty) search row and a mark.
std::string sql_marcas(const TablaPlegada& t) {
    const std::string T = t.tabla, B = t.busqueda;
    std::string columnas = "id";
    for (const auto& c : t.campos)
        for (const char* o : c.origen)
            columnas += std::string(", ") + o;
    const std::string marca =
        "INSERT OR IGNORE INTO busqueda_pendiente (tabla, id) VALUES ('" + T + "', new.id);";
    // Marks use INSERT OR IGNORE against the (tabla, id) key, so several changes before folding
    // leave one mark. The update trigger fires only on id or source columns. When the id changes,
    // it drops the old search row and adds an empty one for the new id. Any mark on the old id is
    // then skipped by plegar_pendientes, because no source row has it, and cleared there.
    return "CREATE TRIGGER IF NOT EXISTS " + B + "_alta AFTER INSERT ON " + T + " BEGIN" +
           " INSERT OR IGNORE INTO " + B + " (id) VALUES (new.id); " + marca + " END;" +
           "CREATE TRIGGER IF NOT EXISTS " + B + "_cambio AFTER UPDATE OF " + columnas + " ON " +
           T + " BEGIN DELETE FROM " + B + " WHERE id = old.id AND old.id IS NOT new.id;" +
           " INSERT OR IGNORE INTO " + B + " (id) VALUES (new.id); " + marca + " END;" +
           "CREATE TRIGGER IF NOT EXISTS " + B + "_baja AFTER DELETE ON " + T + " BEGIN" +
           " DELETE FROM " + B + " WHERE id = old.id;" +
           " DELETE FROM busqueda_pendiente WHERE tabla = '" + T + "' AND id = old.id; END;";
}

// Rows of `B` written in groups, each group one statement.
class Escritura {
public:
    Escritura(ClosingConnection& con, const TablaPlegada& t) : con_(con), t_(t) {}
    ~Escritura() = default;
    // Values are kept flat, the id and then one value per field for each row, in the placeholder
    // order escribir builds; the 256th row sends the group at once.
    void agregar(std::int64_t id, std::vector<std::string> valores) {
        valores_.emplace_back(id);
        for (auto& v : valores)
            valores_.emplace_back(std::move(v));
        if (++filas_ == GRUPO)
            escribir();
    }
    // The default destructor writes nothing, so after the last agregar the caller must call this,
    // or up to 255 rows are never written.
    void escribir() {
        if (filas_ == 0)
            return;
        std::string fila = "(?";
        for (std::size_t i = 0; i < t_.campos.size(); ++i)
            fila += ", ?";
        fila += ")";
        // No column list is given, so values go in table order: id, then the fields in the order
        // sql_tabla_busqueda created them. OR REPLACE overwrites a row with the same id. A full
        // proveedores group binds 256 × 6 = 1536 parameters.
        std::string sql = std::string("INSERT OR REPLACE INTO ") + t_.busqueda + " VALUES ";
        for (std::size_t i = 0; i < filas_; ++i)
            sql += (i ? ", " : "") + fila;
        con_.ejecutar(sql, valores_);
        valores_.clear();
        filas_ = 0;
    }

private:
    static constexpr std::size_t GRUPO = 256;
    ClosingConnection& con_;
    const TablaPlegada& t_;
    std::vector<Valor> valores_;
    std::size_t filas_ = 0;
};

// Writes `B` anew from every source row, with its triggers of the current form.
void escribir_de_nuevo(ClosingConnection& con, const TablaPlegada& t) {
    const std::string B = t.busqueda;
    // The triggers are dropped with the table so that the CREATE TRIGGER IF NOT EXISTS of
    // sql_marcas, run afterwards by preparar_textos_busqueda, installs their current text rather
    // than keeping an older one.
    con.ejecutar_script("DROP TRIGGER IF EXISTS " + B + "_alta; DROP TRIGGER IF EXISTS " + B +
                        "_cambio; DROP TRIGGER IF EXISTS " + B + "_baja; DROP TABLE IF EXISTS " +
                        B + ";" + sql_tabla_busqueda(t));
    Escritura escritura(con, t);
    con.recorrer(std::string("SELECT s.id, ") + columnas_origen(t) + " FROM " + t.tabla + " s", {},
                 [&](Fila& f) {
                     escritura.agregar(f.entero("id"), plegados(t, f));
                     return true;
                 });
    escritura.escribir();
    // Every row was just folded from its source, so all marks of the table are cleared.
    con.ejecutar("DELETE FROM busqueda_pendiente WHERE tabla = ?", {t.tabla});
}

// Triggers, views and indexes that call `plegar`, the SQL function the older
// program registered on its connections (and no other tool has).
std::vector<Fila> sql_con_plegar(const ClosingConnection& con) {
    return con.consultar("SELECT type, name FROM sqlite_master"
                         " WHERE type IN ('trigger', 'view', 'index') AND sql LIKE '%plegar(%'");
}

std::string entre_comillas(const std::string& nombre) {
    std::string r = "\"";
    for (const char c : nombre)
        r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

} // namespace

// Any SQL calling plegar, a missing version table, or no row equal to the current version means
// the texts are old.
bool textos_busqueda_antiguos(const ClosingConnection& con) {
    if (!con.tabla_existe("huespedes"))
        return false;
    if (!sql_con_plegar(con).empty())
        return true;
    return !con.tabla_existe("busqueda_plegado") ||
           !con.consultar_uno("SELECT 1 FROM busqueda_plegado WHERE version = ?",
                              {version_plegado()});
}

std::set<std::string> preparar_textos_busqueda(ClosingConnection& con) {
    for (const auto& f : sql_con_plegar(con)) {
        const std::string tipo = f.texto("type") == "view"    ? "VIEW"
                                 : f.texto("type") == "index" ? "INDEX"
                                                              : "TRIGGER";
        con.ejecutar_script("DROP " + tipo + " IF EXISTS " + entre_comillas(f.texto("name")));
    }
    con.ejecutar_script("CREATE TABLE IF NOT EXISTS busqueda_pendiente (tabla TEXT NOT NULL,"
                        " id INTEGER NOT NULL, PRIMARY KEY (tabla, id)) WITHOUT ROWID;"
                        "CREATE TABLE IF NOT EXISTS busqueda_plegado (version TEXT NOT NULL);");
    const std::string version = version_plegado();
    // Read once before the loop: a different version rewrites every existing source table. A table
    // whose search table is missing is rewritten even under the current version.
    const bool vigente =
        con.consultar_uno("SELECT 1 FROM busqueda_plegado WHERE version = ?", {version})
            .has_value();
    std::set<std::string> nuevas;
    for (const auto& t : tablas_plegadas()) {
        if (!con.tabla_existe(t.tabla))
            continue;
        if (!vigente || !con.tabla_existe(t.busqueda)) {
            escribir_de_nuevo(con, t);
            nuevas.insert(t.tabla);
        }
        con.ejecutar_script(sql_marcas(t));
    }
    // The version row is stored only after the rewrites. A source table absent now gets its search
    // table on a later run, through the missing-table test.
    if (!vigente) {
        con.ejecutar("DELETE FROM busqueda_plegado");
        con.ejecutar("INSERT INTO busqueda_plegado (version) VALUES (?)", {version});
    }
    return nuevas;
}

bool hay_pendientes(const ClosingConnection& con) {
    return con.tabla_existe("busqueda_pendiente") &&
           con.consultar_uno("SELECT 1 FROM busqueda_pendiente LIMIT 1").has_value();
}

void plegar_pendientes(ClosingConnection& con) {
    if (!hay_pendientes(con))
        return;
    for (const auto& t : tablas_plegadas()) {
        if (!con.tabla_existe(t.busqueda))
            continue;
        std::string actuales;
        for (std::size_t i = 0; i < t.campos.size(); ++i)
            actuales += std::string(", b.") + t.campos[i].columna + " AS c" + std::to_string(i);
        struct Cambio {
            std::int64_t id;
            std::vector<std::string> valores;
            std::vector<bool> distintos;
            bool nueva;
        };
        std::vector<Cambio> cambios;
        // Changes are gathered first and written after the SELECT has finished, so the search
        // table is not written while the query reading it is still running.
        con.recorrer(
            std::string("SELECT p.id, s.id AS fuente, b.id AS plegada, ") + columnas_origen(t) +
                actuales + " FROM busqueda_pendiente p LEFT JOIN " + t.tabla +
                " s ON s.id = p.id LEFT JOIN " + t.busqueda + " b ON b.id = p.id WHERE p.tabla = ?",
            {t.tabla}, [&](Fila& f) {
                if (f.es_nulo("fuente"))
                    return true; // removed since
                Cambio c{f.entero("id"), plegados(t, f), {}, f.es_nulo("plegada")};
                bool alguno = c.nueva;
                for (std::size_t i = 0; i < t.campos.size(); ++i) {
                    // An empty trigger row holds '', so a newly added guest, whose `personas` fold
                    // ends with two separators, always differs here and gets written.
                    const bool distinto = f.texto_o_nulo("c" + std::to_string(i)) != c.valores[i];
                    c.distintos.push_back(distinto);
                    alguno = alguno || distinto;
                }
                if (alguno)
                    cambios.push_back(std::move(c));
                return true;
            });
        Escritura nuevas(con, t);
        for (auto& c : cambios) {
            if (c.nueva) {
                nuevas.agregar(c.id, std::move(c.valores));
                continue;
            }
            // Only what changed is written: a trigger that follows one column
            // (the room number in the reservations' rows) runs only for it.
            std::string sql = std::string("UPDATE ") + t.busqueda + " SET ";
            std::vector<Valor> valores;
            for (std::size_t i = 0; i < t.campos.size(); ++i)
                if (c.distintos[i]) {
                    // At least one column differs here, since a row that is neither new nor
                    // changed never enters `cambios`, so the SET list is never empty.
                    sql += std::string(valores.empty() ? "" : ", ") + t.campos[i].columna + " = ?";
                    valores.emplace_back(std::move(c.valores[i]));
                }
            valores.emplace_back(c.id);
            con.ejecutar(sql + " WHERE id = ?", valores);
        }
        nuevas.escribir();
        // Clears every mark of the table, including the skipped ones whose source rows are gone.
        // Marks of a table without a search table were left above.
        con.ejecutar("DELETE FROM busqueda_pendiente WHERE tabla = ?", {t.tabla});
    }
}

} // namespace quendal

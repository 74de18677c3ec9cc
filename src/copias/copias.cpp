/*
 * Takes, checks, lists, prunes and restores copies of the hotel's SQLite database, kept in
 * backups/ and optionally mirrored to a second folder. Each copy's name carries its timestamp, and
 * a key=value record file beside it (motivo, estado, revisada, comprobacion, detalle) is replaced
 * whole through a temporary file. copia_automatica writes a pending record first, copies the live
 * base, checks the copy, rewrites the record, mirrors the copy and prunes both folders by the
 * generations rule in copias_a_borrar. Listing reads the records and re-checks copies that are
 * pending or were checked before the table check existed. restaurar_copia checks the chosen copy,
 * sets the live file aside as a copy of its own, writes the chosen copy beside the live file and
 * renames it over; borrar_restos clears the temporaries of processes that are gone.
 */
#include "copias/copias.h"

#include "database/copia_base.h"
#include "database/database.h"
#include "operaciones/configuracion.h"
#include "plataforma/plataforma.h"
#include "rutas/rutas.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <tuple>

namespace quendal {

namespace fs = std::filesystem;

namespace {

// Settings key holding the second folder's path; an empty value means there is no second folder.
constexpr const char* CLAVE_CARPETA_EXTRA = "carpeta_copias_extra";
// Generations: every automatic copy stays 14 days, the newest good one of each week stays 8 weeks
// beyond that, and the newest good one of each month stays 24 months.
constexpr int DIAS_TODAS = 14;
constexpr int SEMANAS = 8;
constexpr int MESES = 24;
// A record's "comprobacion" once the check covered the hotel's tables too
// (records of earlier releases say nothing: their copies are checked again).
constexpr const char* COMPROBACION_COMPLETA = "integridad y tablas";

// Optional hook run after the restored file passes its check and before it replaces the live one;
// empty until fijar_gancho_restauracion sets it.
std::function<void()>& gancho_restauracion() {
    static std::function<void()> gancho;
    return gancho;
}

// Optional hook run before each check made by revisar_listada.
std::function<void()>& gancho_revision() {
    static std::function<void()> gancho;
    return gancho;
}

// Builds the path from the UTF-8 bytes through u8string, so a folder name with non-ASCII letters
// is not read in the narrow locale encoding.
fs::path desde_utf8(const std::string& texto) {
    return fs::path(std::u8string(texto.begin(), texto.end()));
}

struct CierreSqlite {
    // sqlite3_close_v2 accepts a null handle, so a failed open leaves nothing to guard against.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// "hotel_YYYY-MM-DD_HH-MM-SS[_suffix].db" gives "YYYY-MM-DD HH:MM:SS".
std::optional<std::string> fecha_de_nombre(const std::string& nombre) {
    constexpr std::string_view PREFIJO = "hotel_";
    constexpr std::size_t LARGO_SELLO = 19;
    // The shortest name that can pass is 6 + 19 + 3 = 28 characters: the prefix, the stamp and
    // ".db" with no suffix.
    if (nombre.size() < PREFIJO.size() + LARGO_SELLO + 3 || !nombre.starts_with(PREFIJO) ||
        !nombre.ends_with(".db"))
        return std::nullopt;
    const std::string sello = nombre.substr(PREFIJO.size(), LARGO_SELLO);
    const std::string_view forma = "dddd-dd-dd_dd-dd-dd";
    // A 'd' in the pattern requires a digit; any other character must match exactly.
    for (std::size_t i = 0; i < forma.size(); ++i)
        if (forma[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(sello[i]))
                            : sello[i] != forma[i])
            return std::nullopt;
    const std::string resto = nombre.substr(PREFIJO.size() + LARGO_SELLO);
    // After the stamp comes either ".db" alone or a suffix starting with "_" such as "_2" or
    // "_antes_de_restaurar"; the ends_with check above already ensures a suffix ends in ".db".
    if (resto != ".db" && !resto.starts_with("_"))
        return std::nullopt;
    std::string fecha = sello;
    // Positions 10, 13 and 16 hold the '_' and '-' separators of the time, turned into the space
    // and colons of the database's timestamp form.
    fecha[10] = ' ';
    fecha[13] = ':';
    fecha[16] = ':';
    return fecha;
}

// `ruta` with `sufijo` added to its file name (no narrow conversion of the
// folder's name, which may hold any letter).
fs::path con_sufijo(const fs::path& ruta, const std::string& sufijo) {
    fs::path r = ruta;
    r += fs::path(std::u8string(sufijo.begin(), sufijo.end()));
    return r;
}

// A file's name as UTF-8 text, whatever letters it holds.
std::string nombre_de(const fs::path& ruta) {
    const std::u8string u = ruta.filename().u8string();
    return std::string(u.begin(), u.end());
}

// One line of a record: no line breaks inside a value.
std::string una_linea(std::string texto) {
    // Each record line is key=value, so a line break inside a value would start a line of its own.
    std::replace(texto.begin(), texto.end(), '\n', ' ');
    std::replace(texto.begin(), texto.end(), '\r', ' ');
    return texto;
}

// Written beside, flushed, then renamed: a record is whole or absent.
void escribir_registro(const fs::path& copia, const std::string& motivo, const std::string& estado,
                       const std::string& detalle = "", bool completa = false) {
    const fs::path destino = ruta_registro(copia);
    const fs::path temporal = ruta_temporal_copia(destino);
    try {
        {
            // The inner scope closes the stream before the file is pushed to disk and renamed.
            std::ofstream f(temporal, std::ios::trunc);
            f << "motivo=" << motivo << "\nestado=" << estado << "\nrevisada=" << ahora_db()
              << "\n";
            if (completa)
                f << "comprobacion=" << COMPROBACION_COMPLETA << "\n";
            if (!detalle.empty())
                f << "detalle=" << una_linea(detalle) << "\n";
            f.flush();
            if (!f)
                throw std::runtime_error("No se pudo escribir el registro de la copia " +
                                         nombre_de(copia) + ".");
        }
        plataforma::volcar_archivo(temporal);
        fs::rename(temporal, destino);
    } catch (...) {
        std::error_code ec;
        fs::remove(temporal, ec);
        throw;
    }
    sincronizar_carpeta(destino.parent_path());
}

void escribir_revision(const fs::path& copia, const std::string& motivo, const RevisionCopia& r) {
    // The technical detail goes in parentheses after the reason; completa marks that the check
    // covered the tables.
    escribir_registro(copia, motivo, r.estado,
                      r.tecnico.empty() ? r.motivo : r.motivo + " (" + r.tecnico + ")", true);
}

// A free name for a copy taken now: the usual one, or with "_2", "_3"...
// when a copy of this second exists already (copies are never replaced here).
fs::path nombre_libre(const std::string& sufijo = "") {
    const fs::path base = ruta_copia_nueva();
    const std::string raiz = nombre_de(base.stem()) + sufijo;
    fs::path r = base.parent_path() / desde_utf8(raiz + ".db");
    // A name is also taken when only its record exists, so a new copy never inherits another
    // copy's record. Example: with the plain name taken, the "_2" name is tried, then "_3".
    for (int n = 2; fs::exists(r) || fs::exists(ruta_registro(r)); ++n)
        r = base.parent_path() / desde_utf8(raiz + "_" + std::to_string(n) + ".db");
    return r;
}

// The file a restore writes beside the live one before renaming it over:
// "hotel.db.restaurando-{process}".
constexpr std::string_view RESTAURANDO = ".restaurando";

fs::path ruta_restaurando() {
    // The process id in the name lets borrar_restos tell whether the file's writer is still
    // running.
    return con_sufijo(DB_PATH(), std::string(RESTAURANDO) + "-" + std::to_string(id_proceso()));
}

// The process named in a restored file never renamed ("hotel.db.restaurando-{id}",
// or its journal); 0 for the name of earlier releases, which held none
// ("hotel.db.restaurando"); nothing for any other name.
std::optional<unsigned long> proceso_restaurando(std::string_view nombre) {
    const std::string base = nombre_de(DB_PATH()) + std::string(RESTAURANDO);
    // "-journal" is 8 characters. Example: the live file's name followed by
    // ".restaurando-1234-journal" gives 1234, and ".restaurando" alone gives 0.
    if (nombre.ends_with("-journal"))
        nombre.remove_suffix(8);
    if (!nombre.starts_with(base))
        return std::nullopt;
    nombre.remove_prefix(base.size());
    if (nombre.empty())
        return 0ul;
    if (!nombre.starts_with("-"))
        return std::nullopt;
    return numero_de_proceso(nombre.substr(1));
}

// Whether `final`, the name a temporary file was to get, is one the program
// gives: a copy, a copy's record or a restored file.
bool nombre_propio(const std::string& final, bool en_datos) {
    if (fecha_de_nombre(final))
        return true;
    constexpr std::string_view REGISTRO = ".estado";
    if (final.ends_with(REGISTRO) &&
        fecha_de_nombre(final.substr(0, final.size() - REGISTRO.size())))
        return true;
    // Restored-file names count only in the data folder, where the live base is.
    return en_datos && proceso_restaurando(final).has_value();
}

// Removes the leftovers of copies and restores cut short in `carpeta`: files
// of the program's exact temporary forms whose process is gone (a running
// one, this one included, may still be writing them). In data/ also the
// restored file never renamed.
void borrar_restos(const fs::path& carpeta, bool en_datos) {
    std::error_code ec;
    // The error_code overloads make an unreadable folder or a failed removal end quietly instead
    // of throwing.
    for (const auto& e : fs::directory_iterator(carpeta, ec)) {
        if (!e.is_regular_file(ec))
            continue;
        const std::string nombre = nombre_de(e.path());
        std::optional<unsigned long> proceso;
        // A temporary counts only when its final name is one this program gives; in data/, a
        // restored file's name is tried otherwise.
        if (const auto t = leer_nombre_temporal(nombre); t && nombre_propio(t->final, en_datos))
            proceso = t->proceso;
        else if (en_datos)
            proceso = proceso_restaurando(nombre);
        // 0: a name of earlier releases, which no running process of this one writes.
        if (proceso && (*proceso == 0 || !plataforma::proceso_vivo(*proceso)))
            fs::remove(e.path(), ec);
    }
}

Fecha fecha_copia(const CopiaGuardada& c) {
    return fecha_desde_db(c.fecha);
}

// The text of a copy's check as a warning or a refusal says it.
std::string con_tecnico(const std::string& texto, const std::string& tecnico) {
    return tecnico.empty() ? texto : texto + "\n\nDetalle técnico: " + tecnico;
}

// What went wrong when writing into the second folder, and what to do.
std::string causa_en_segunda_carpeta(const std::exception& e, std::string* tecnico) {
    *tecnico = e.what();
    std::error_condition c;
    if (const auto* base = dynamic_cast<const ErrorBaseDatos*>(&e)) {
        // The low byte of an extended SQLite code is its primary code.
        switch (base->codigo() & 0xff) {
        case SQLITE_FULL:
            c = std::errc::no_space_on_device;
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            c = std::errc::permission_denied;
            break;
        case SQLITE_IOERR:
            c = std::errc::io_error;
            break;
        default: {
            // Other SQLite failures use causa_error_base's text, or a generic hint when it has
            // none.
            const std::string causa = causa_error_base(base->codigo());
            return causa.empty() ? "Revise que se pueda escribir en esa carpeta." : causa;
        }
        }
    } else if (const auto* sistema = dynamic_cast<const std::system_error*>(&e)) {
        c = sistema->code().default_error_condition();
    } else {
        tecnico->clear(); // the program's own words, already a sentence
        return std::string(e.what());
    }
    // EDQUOT (disk quota exceeded) is only compared where the platform defines it, and reads like
    // a full disk.
    if (c == std::errc::no_space_on_device
#ifdef EDQUOT
        || c == std::error_condition(EDQUOT, std::generic_category())
#endif
    )
        return "No queda lugar libre allí: libere espacio en esa carpeta (o en el pendrive) o "
               "elija otra.";
    if (c == std::errc::no_such_file_or_directory)
        return "La carpeta dejó de estar disponible mientras se escribía: revise que el pendrive "
               "siga conectado.";
    if (c == std::errc::io_error)
        return "Falló la escritura en el disco de esa carpeta: revise el pendrive o la unidad "
               "y su conexión.";
    // Covers permission_denied and every condition not matched above.
    return "No se pudo crear el archivo de la copia allí: revise que el pendrive siga conectado "
           "y que se pueda escribir en esa carpeta.";
}

// The copy written to the second folder, the same way as in backups/.
void copiar_a_extra(const fs::path& copia, const fs::path& carpeta) {
    // The mirror gets the same file name and the same motivo as the copy in backups/; a mirror
    // that fails its check throws, so the caller reports it.
    const fs::path destino = carpeta / copia.filename();
    copiar_base_desde(copia, destino);
    const RevisionCopia r = revisar_copia(destino);
    if (!r.buena())
        throw std::runtime_error("La copia escrita allí no pasó la verificación: " + r.motivo);
    escribir_revision(destino, leer_registro(copia)["motivo"], r);
}

// Declared here because podar calls it before its definition further down.
std::vector<CopiaGuardada> listar_en(const fs::path& carpeta, bool revisar);

// The generations rule applied to the copies of `carpeta`.
void podar(const fs::path& carpeta) {
    // Listed without checking, so pruning goes by the stored states; both the copy and its record
    // are removed, and a failed removal throws to the caller.
    for (const fs::path& p : copias_a_borrar(listar_en(carpeta, false), hoy())) {
        fs::remove(p);
        fs::remove(ruta_registro(p));
    }
}

std::string texto_motivo(MotivoCopia m) {
    // Every motive other than diaria is recorded as the closing motive.
    return m == MotivoCopia::diaria ? MOTIVO_DIARIA : MOTIVO_CIERRE;
}

// A read-only connection to a copy, its failures with their extended codes.
class Lector {
public:
    explicit Lector(const fs::path& archivo) {
        sqlite3* crudo = nullptr;
        // Opened read-only, so checking a copy never writes to it.
        codigo_ =
            sqlite3_open_v2(ruta_utf8(archivo).c_str(), &crudo, SQLITE_OPEN_READONLY, nullptr);
        db_.reset(crudo);
        // Extended codes let causa_error_base and archivo_danado see the specific cause.
        if (db_)
            sqlite3_extended_result_codes(db_.get(), 1);
        if (codigo_ != SQLITE_OK)
            error_ = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(codigo_);
    }
    bool abierto() const { return codigo_ == SQLITE_OK; }
    // The rows of the first column of `sql` (one text parameter at most), or
    // nothing on failure.
    std::optional<std::vector<std::string>> filas(const char* sql,
                                                  const char* parametro = nullptr) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> sentencia(s, &sqlite3_finalize);
        // SQLITE_STATIC requires parametro to stay valid until the statement is finalized, which
        // happens before filas returns.
        if (rc == SQLITE_OK && parametro)
            rc = sqlite3_bind_text(s, 1, parametro, -1, SQLITE_STATIC);
        std::vector<std::string> r;
        // rc is reset after each row so the loop goes on; success ends on SQLITE_DONE, and any
        // failure in prepare, bind or step leaves a different code.
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            // A NULL value becomes an empty string.
            r.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) {
            // The failure overwrites the open's code and message, so codigo() and error() report
            // the last failure.
            codigo_ = sqlite3_extended_errcode(db_.get());
            error_ = sqlite3_errmsg(db_.get());
            return std::nullopt;
        }
        return r;
    }
    int codigo() const { return codigo_; }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<sqlite3, CierreSqlite> db_;
    int codigo_ = SQLITE_OK;
    std::string error_;
};

// fallida is a copy that is missing, unreadable or damaged; no_valida is a file that is not a copy
// of the hotel's base.
RevisionCopia fallida(std::string motivo, std::string tecnico = {}) {
    return {ESTADO_FALLIDA, std::move(motivo), std::move(tecnico)};
}

RevisionCopia no_valida(std::string motivo) {
    return {ESTADO_NO_VALIDA, std::move(motivo), {}};
}

RevisionCopia ilegible(const Lector& l) {
    // Falls back to a generic sentence when causa_error_base has no text; SQLite's own message
    // goes in as the technical detail.
    const std::string causa = causa_error_base(l.codigo());
    return fallida(causa.empty() ? "No se pudo leer el archivo." : causa, l.error());
}

} // namespace

// True only when integrity_check answers exactly one row reading "ok"; otherwise detalle, if
// given, gets the reason.
bool integridad_correcta(const fs::path& archivo, std::string* detalle) {
    auto fallo = [&](const std::string& texto) {
        if (detalle)
            *detalle = texto;
        return false;
    };
    if (!fs::is_regular_file(archivo))
        return fallo("el archivo no existe");
    Lector l(archivo);
    if (!l.abierto())
        return fallo(l.error());
    const auto filas = l.filas("PRAGMA integrity_check");
    if (!filas)
        return fallo(l.error());
    if (filas->size() == 1 && filas->front() == "ok")
        return true;
    return fallo(filas->empty() ? "sin respuesta" : filas->front());
}

// Checks run in order: the file exists, is not empty, opens, has an accepted application id, has
// the tables and columns required, and, when integridad is set, passes integrity_check.
RevisionCopia revisar_copia(const fs::path& archivo, bool integridad) {
    std::error_code ec;
    if (!fs::is_regular_file(archivo, ec))
        return fallida("El archivo no existe.");
    // SQLite opens a zero-length file as an empty database, so it is refused up front; a size
    // error is not taken for empty.
    if (fs::file_size(archivo, ec) == 0 && !ec)
        return no_valida("El archivo está vacío: no es una copia de la base del hotel.");
    Lector l(archivo);
    if (!l.abierto())
        return ilegible(l);
    const auto id = l.filas("PRAGMA application_id");
    if (!id)
        return ilegible(l);
    const long long aplicacion = id->empty() ? 0 : std::stoll(id->front());
    // An id of 0 is accepted as a file never stamped; any other id but this program's is refused.
    if (aplicacion != 0 && aplicacion != ID_APLICACION_QUENDAL) {
        char hex[16];
        // Masked to 32 bits and printed as 8 hexadecimal digits.
        std::snprintf(hex, sizeof hex, "%08llX", aplicacion & 0xFFFFFFFFLL);
        return no_valida(std::string("Es una base de datos de otro programa (su identificador "
                                     "de aplicación es ") +
                         hex + "), no una copia de la base del hotel.");
    }
    for (const TablaDeLaBase& t : tablas_de_la_base()) {
        const auto columnas = l.filas("SELECT name FROM pragma_table_info(?)", t.nombre);
        if (!columnas)
            return ilegible(l);
        if (columnas->empty()) {
            if (t.siempre)
                return no_valida(std::string("No tiene la tabla «") + t.nombre +
                                 "» de la base del hotel: no es una copia de la base del hotel.");
            continue; // the upgrade at start creates it
        }
        for (const char* c : t.columnas)
            if (std::find(columnas->begin(), columnas->end(), c) == columnas->end())
                return no_valida(std::string("Su tabla «") + t.nombre + "» no tiene la columna «" +
                                 c + "», que Quendal necesita y no puede agregar.");
    }
    // Skipped when integridad is false, as revisar_listada does for copies that only lack the
    // table check.
    if (integridad) {
        const auto filas = l.filas("PRAGMA integrity_check");
        if (!filas)
            return ilegible(l);
        if (filas->size() != 1 || filas->front() != "ok")
            return fallida("Está dañada: la verificación encontró errores en su contenido.",
                           filas->empty() ? "sin respuesta" : filas->front());
    }
    return {ESTADO_VERIFICADA, {}, {}};
}

std::vector<CopiaGuardada> listar_copias(bool revisar) {
    return listar_en(BACKUP_DIR(), revisar);
}

CopiaGuardada revisar_listada(CopiaGuardada c) {
    // A copy with nothing left to check is returned unchanged.
    if (!c.por_revisar())
        return c;
    if (gancho_revision())
        gancho_revision()();
    // The full integrity check runs only for copies never checked; copies checked before only get
    // the table check.
    const RevisionCopia r = revisar_copia(c.ruta, c.falta_revisar == CopiaGuardada::Falta::todo);
    c.estado = r.estado;
    c.detalle = r.tecnico.empty() ? r.motivo : r.motivo + " (" + r.tecnico + ")";
    c.falta_revisar = CopiaGuardada::Falta::nada;
    std::error_code ec;
    if (!fs::is_regular_file(c.ruta, ec))
        return c; // pruned meanwhile: no record beside a missing copy
    // A failure writing the record is ignored.
    try {
        escribir_revision(c.ruta, c.motivo, r);
    } catch (const std::exception&) {
        // The result is shown anyway; it is checked again next time.
    }
    return c;
}

namespace {

std::vector<CopiaGuardada> listar_en(const fs::path& carpeta, bool revisar) {
    std::vector<CopiaGuardada> copias;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(carpeta, ec)) {
        const auto fecha = fecha_de_nombre(nombre_de(e.path()));
        // Names that are not copy names, records and temporaries among them, are skipped.
        if (!fecha || !e.is_regular_file())
            continue;
        CopiaGuardada c{e.path(), *fecha, e.file_size(ec), "", "", "", CopiaGuardada::Falta::nada};
        auto registro = leer_registro(e.path());
        // A copy without a record counts as taken before and pending a check.
        c.motivo = registro.contains("motivo") ? registro["motivo"] : MOTIVO_PREVIA;
        c.estado = registro.contains("estado") ? registro["estado"] : ESTADO_PENDIENTE;
        c.detalle = registro["detalle"];
        // Never checked, or checked good before the check covered the tables.
        if (c.estado == ESTADO_PENDIENTE)
            c.falta_revisar = CopiaGuardada::Falta::todo;
        else if (c.estado == ESTADO_VERIFICADA && registro["comprobacion"] != COMPROBACION_COMPLETA)
            c.falta_revisar = CopiaGuardada::Falta::tablas;
        if (revisar)
            c = revisar_listada(std::move(c));
        copias.push_back(std::move(c));
    }
    // Newest first, with the path descending on equal timestamps.
    std::sort(copias.begin(), copias.end(), [](const CopiaGuardada& a, const CopiaGuardada& b) {
        return std::tie(a.fecha, a.ruta) > std::tie(b.fecha, b.ruta);
    });
    return copias;
}

} // namespace

// Returns the automatic copies to delete under the generations rule; copies that are not automatic
// and the newest good copy overall are never returned.
std::vector<fs::path> copias_a_borrar(const std::vector<CopiaGuardada>& copias, const Fecha& hoy) {
    using namespace std::chrono;
    const sys_days dia_hoy{hoy};
    // Months counted as year * 12 + month, so subtracting two of them gives whole months between.
    const int mes_hoy = static_cast<int>(hoy.year()) * 12 + static_cast<int>(unsigned(hoy.month()));
    // The newest good copy of each calendar week (from Monday) and month.
    std::map<long, const CopiaGuardada*> por_semana;
    std::map<int, const CopiaGuardada*> por_mes;
    const CopiaGuardada* mas_nueva = nullptr;
    auto semana = [](const Fecha& f) {
        // 1970-01-01 was a Thursday: shift so that weeks start on Monday.
        return static_cast<long>(std::floor((sys_days{f}.time_since_epoch().count() + 3) / 7.0));
    };
    auto mes = [](const Fecha& f) {
        return static_cast<int>(f.year()) * 12 + static_cast<int>(unsigned(f.month()));
    };
    auto mas_reciente = [](const CopiaGuardada* a, const CopiaGuardada& b) {
        return !a || std::tie(b.fecha, b.ruta) > std::tie(a->fecha, a->ruta);
    };
    for (const CopiaGuardada& c : copias) {
        // Only good copies can be the newest of a week, a month or the whole list.
        if (!c.verificada())
            continue;
        if (mas_reciente(mas_nueva, c))
            mas_nueva = &c;
        if (!c.automatica())
            continue;
        const Fecha f = fecha_copia(c);
        if (mas_reciente(por_semana[semana(f)], c))
            por_semana[semana(f)] = &c;
        if (mas_reciente(por_mes[mes(f)], c))
            por_mes[mes(f)] = &c;
    }
    std::vector<fs::path> borrar;
    for (const CopiaGuardada& c : copias) {
        if (!c.automatica() || &c == mas_nueva)
            continue;
        const Fecha f = fecha_copia(c);
        const int edad = static_cast<int>((dia_hoy - sys_days{f}).count());
        // Copies younger than 14 days are kept whatever their state.
        if (edad < DIAS_TODAS)
            continue;
        // Example: a good copy 30 days old (under 14 + 56 = 70) stays if it is the newest good one
        // of its week; one 200 days old stays only as the newest good one of its month within 24
        // months; an unverified copy this old is always deleted.
        const bool queda =
            c.verificada() && ((edad < DIAS_TODAS + 7 * SEMANAS && por_semana[semana(f)] == &c) ||
                               (mes_hoy - mes(f) < MESES && por_mes[mes(f)] == &c));
        if (!queda)
            borrar.push_back(c.ruta);
    }
    return borrar;
}

ResultadoCopia copia_automatica(MotivoCopia motivo) {
    ResultadoCopia r;
    const std::string texto = texto_motivo(motivo);
    try {
        borrar_restos(BACKUP_DIR(), false);
        // A daily copy is skipped only when a verified daily copy dated today exists; one that
        // failed its check does not count, so another is attempted.
        if (motivo == MotivoCopia::diaria) {
            const std::string hoy_texto = hoy_db();
            for (const CopiaGuardada& c : listar_copias())
                if (c.motivo == MOTIVO_DIARIA && c.verificada() && c.fecha.starts_with(hoy_texto))
                    return r;
        }
        const fs::path ruta = nombre_libre();
        // The record comes first: a copy cut short is never taken for one made
        // before a structural change, and never counted good.
        escribir_registro(ruta, texto, ESTADO_PENDIENTE);
        try {
            copiar_base(ruta);
        } catch (...) {
            std::error_code ec;
            fs::remove(ruta_registro(ruta), ec);
            throw;
        }
        r.ruta = ruta;
        const RevisionCopia revision = revisar_copia(ruta);
        r.verificada = revision.buena();
        escribir_revision(ruta, texto, revision);
        if (!r.verificada)
            r.avisos.push_back(con_tecnico("La copia automática " + nombre_de(ruta) +
                                               " no pasó la verificación de integridad y no se "
                                               "la cuenta como copia válida. " +
                                               revision.motivo,
                                           revision.tecnico));
    } catch (const std::exception& e) {
        // Any failure while taking or checking the copy becomes a warning and returns early, with
        // no mirroring and no pruning.
        r.avisos.push_back("No se pudo hacer la copia automática de la base. " + texto_error(e));
        return r;
    }
    // Only a verified copy is mirrored.
    if (r.verificada) {
        std::string extra;
        try {
            extra = carpeta_copias_extra();
        } catch (const std::exception&) {
            // Without the settings table there is no second folder.
        }
        if (!extra.empty()) {
            const fs::path carpeta = desde_utf8(extra);
            std::error_code ec;
            // A missing folder, such as an unplugged drive, only warns.
            if (!fs::is_directory(carpeta, ec))
                r.avisos.push_back("No se encontró la segunda carpeta de copias (" + extra +
                                   "). La copia quedó sólo en backups.");
            else
                try {
                    // Copy first, then leftovers, then pruning, so pruning there sees the record
                    // just written.
                    copiar_a_extra(*r.ruta, carpeta);
                    borrar_restos(carpeta, false);
                    podar(carpeta);
                } catch (const std::exception& e) {
                    std::string tecnico;
                    const std::string causa = causa_en_segunda_carpeta(e, &tecnico);
                    r.avisos.push_back(con_tecnico("No se pudo escribir la copia en la segunda "
                                                   "carpeta (" +
                                                       extra + "). " + causa +
                                                       " La copia quedó igual en backups.",
                                                   tecnico));
                }
        }
    }
    try {
        // Runs whether or not the copy was verified; a failure here is only a warning.
        podar(BACKUP_DIR());
    } catch (const std::exception& e) {
        r.avisos.push_back("No se pudieron borrar copias viejas. " + texto_error(e));
    }
    return r;
}

void limpiar_restos() {
    // Only data/ also loses restored files that were never renamed.
    borrar_restos(DATA_DIR(), true);
    borrar_restos(BACKUP_DIR(), false);
}

std::string carpeta_copias_extra() {
    return config_leer(CLAVE_CARPETA_EXTRA);
}

void fijar_carpeta_copias_extra(const std::optional<Usuario>& actor, const std::string& carpeta) {
    exigir_admin(actor);
    std::string limpia = carpeta;
    while (!limpia.empty() && std::isspace(static_cast<unsigned char>(limpia.back())))
        limpia.pop_back();
    while (!limpia.empty() && std::isspace(static_cast<unsigned char>(limpia.front())))
        limpia.erase(limpia.begin());
    // Surrounding whitespace is trimmed; an empty value is stored and clears the second folder,
    // and a relative path is refused.
    if (!limpia.empty() && !desde_utf8(limpia).is_absolute())
        throw ErrorValidacion("Indique la ruta completa de la segunda carpeta.");
    config_guardar({{CLAVE_CARPETA_EXTRA, limpia}});
}

void fijar_gancho_restauracion(std::function<void()> gancho) {
    gancho_restauracion() = std::move(gancho);
}

void fijar_gancho_revision(std::function<void()> gancho) {
    gancho_revision() = std::move(gancho);
}

namespace {

bool archivo_danado(const ErrorBaseDatos& e) {
    const int primario = e.codigo() & 0xff;
    // Only a damaged file or one that is not a database; any other failure, such as a busy lock,
    // aborts the restore.
    return primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB;
}

// The live file, copied aside into backups/ before a restore: through the
// online backup, checked; when it is damaged (the backup fails on it, or its
// copy fails the check), byte for byte as it is, under a name that says so,
// while no other connection writes if a write lock can be had.
Restauracion apartar_base_actual() {
    Restauracion r;
    std::string tecnico;
    // First attempt: a checked copy taken through copiar_base under the usual
    // "_antes_de_restaurar" name.
    r.aparte = nombre_libre("_antes_de_restaurar");
    escribir_registro(r.aparte, MOTIVO_RESTAURACION, ESTADO_PENDIENTE);
    try {
        copiar_base(r.aparte);
    } catch (const ErrorBaseDatos& e) {
        std::error_code ec;
        fs::remove(ruta_registro(r.aparte), ec);
        if (!archivo_danado(e))
            throw;
        r.aparte_danada = true;
        tecnico = e.what();
    } catch (...) {
        std::error_code ec;
        fs::remove(ruta_registro(r.aparte), ec);
        throw;
    }
    if (!r.aparte_danada) {
        const RevisionCopia revision = revisar_copia(r.aparte);
        if (revision.buena()) {
            escribir_revision(r.aparte, MOTIVO_RESTAURACION, revision);
            return r;
        }
        r.aparte_danada = true;
        // The technical text when there is one, otherwise the check's reason.
        tecnico = revision.tecnico.empty() ? revision.motivo : revision.tecnico;
        std::error_code ec;
        // A copy that fails its check is removed and the raw copy below takes its place.
        fs::remove(r.aparte, ec);
        fs::remove(ruta_registro(r.aparte), ec);
    }
    r.detalle_dano = tecnico;
    r.aparte = nombre_libre("_antes_de_restaurar_danada");
    escribir_registro(r.aparte, MOTIVO_RESTAURACION, ESTADO_PENDIENTE);
    try {
        std::unique_ptr<ClosingConnection> cerrojo;
        try {
            // begin_immediate takes the write lock, and cerrojo keeps it until the end of this try
            // block, so no other connection writes while the bytes are copied.
            cerrojo = connect();
            cerrojo->begin_immediate();
        } catch (const ErrorBaseDatos& e) {
            if (!archivo_danado(e))
                throw;
            cerrojo.reset(); // too damaged to lock: copied as it is all the same
        }
        copiar_archivo_tal_cual(DB_PATH(), r.aparte);
    } catch (...) {
        std::error_code ec;
        fs::remove(ruta_registro(r.aparte), ec);
        throw;
    }
    // Marked failed so listings and pruning never count it as good; the detail says why it was
    // kept.
    escribir_registro(r.aparte, MOTIVO_RESTAURACION, ESTADO_FALLIDA,
                      "La base estaba dañada cuando una restauración la reemplazó; se guardó tal "
                      "cual estaba (" +
                          tecnico + ")",
                      true);
    return r;
}

} // namespace

Restauracion restaurar_copia(const fs::path& copia, const std::optional<Usuario>& actor) {
    exigir_admin(actor);
    // The chosen copy must pass the full check before anything is touched.
    const RevisionCopia revision = revisar_copia(copia);
    if (!revision.buena())
        throw ErrorValidacion(
            con_tecnico((revision.estado == ESTADO_NO_VALIDA
                             ? "La copia elegida no es una copia válida de la base del hotel. "
                             : "La copia elegida no se puede restaurar. ") +
                            revision.motivo + " No se restauró nada: elija otra copia de la lista.",
                        revision.tecnico));
    // The current file, aside first: the restore can be undone from the list.
    const Restauracion r = apartar_base_actual();

    const fs::path vivo = DB_PATH();
    const fs::path nuevo = ruta_restaurando();
    std::error_code ec;
    // A file of the same name left by this process is removed before writing.
    fs::remove(nuevo, ec);
    try {
        copiar_base_desde(copia, nuevo);
        // Checked again after writing, since this is the file that will become the live base.
        const RevisionCopia escrita = revisar_copia(nuevo);
        if (!escrita.buena())
            throw ErrorValidacion(con_tecnico("La copia escrita junto a la base no pasó la "
                                              "verificación. " +
                                                  escrita.motivo + " No se restauró nada.",
                                              escrita.tecnico));
        if (gancho_restauracion())
            gancho_restauracion()();
        // A journal left by a writer still at work would be applied to the new file.
        if (fs::exists(con_sufijo(vivo, "-journal")))
            throw ErrorValidacion("La base está en uso en este momento. Intente de nuevo en "
                                  "unos segundos.");
        cerrar_conexiones_de_lectura(); // an open file cannot be replaced on Windows
        std::error_code error;
        bool en_uso = false;
        // en_uso tells a file held open elsewhere apart from any other failure of the replacement.
        if (!plataforma::reemplazar_archivo(nuevo, vivo, error, en_uso)) {
            if (en_uso)
                throw ErrorValidacion(con_tecnico(
                    "La base está abierta en otra ventana de Quendal o en el panel para "
                    "celular, y Windows no deja reemplazarla mientras tanto. Cierre las otras "
                    "ventanas de Quendal, detenga el panel y vuelva a restaurar. No se restauró "
                    "nada.",
                    plataforma::texto_error_sistema(error.value())));
            throw fs::filesystem_error("no se pudo reemplazar la base", nuevo, vivo, error);
        }
    } catch (...) {
        // Any failure leaves the live base as it was and removes the new file and its journal; the
        // copy set aside remains in backups/.
        fs::remove(nuevo, ec);
        fs::remove(con_sufijo(nuevo, "-journal"), ec);
        throw;
    }
    // Syncs the data folder after the rename, as escribir_registro does for records.
    sincronizar_carpeta(vivo.parent_path());
    return r;
}

} // namespace quendal

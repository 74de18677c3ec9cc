#pragma once
// Database copies a hotel can trust: automatic copies, each checked after it
// is written, kept by generations, mirrored to an optional second folder, and
// the owner's restore.
//
// Each copy in backups/ may have a record beside it, "{copia}.estado", with
// why it was made and whether its check passed. The records live in the
// backups folder, not in the database, so a restore does not change them.
#include "seguridad/usuario.h"
#include "utils/fechas.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

enum class MotivoCopia {
    diaria, // first start of the day
    cierre, // after a cash box closing
};

// Why a copy exists, as its record says.
inline constexpr const char* MOTIVO_DIARIA = "diaria";
inline constexpr const char* MOTIVO_CIERRE = "cierre";
inline constexpr const char* MOTIVO_RESTAURACION = "restauracion"; // the file replaced by a restore
inline constexpr const char* MOTIVO_PREVIA = "previa"; // no record: before a structural change
                                                       // or on demand
// The result of a copy's check.
inline constexpr const char* ESTADO_VERIFICADA = "verificada";
inline constexpr const char* ESTADO_FALLIDA = "fallida";     // damaged or unreadable
inline constexpr const char* ESTADO_NO_VALIDA = "no_valida"; // sound, but not the hotel's database
inline constexpr const char* ESTADO_PENDIENTE = "pendiente"; // never checked

struct CopiaGuardada {
    std::filesystem::path ruta;
    std::string fecha; // "YYYY-MM-DD HH:MM:SS", from the file name
    std::uintmax_t tamano = 0;
    std::string motivo;
    std::string estado;
    std::string detalle; // why it is not good, as the check said
    // What a check must still cover, as listed without checking: nothing, its
    // tables only (checked good before the check covered them), or all of it.
    enum class Falta { nada, tablas, todo };
    Falta falta_revisar = Falta::nada;

    bool por_revisar() const { return falta_revisar != Falta::nada; }
    bool verificada() const { return estado == ESTADO_VERIFICADA; }
    // Only automatic copies are ever pruned.
    bool automatica() const { return motivo == MOTIVO_DIARIA || motivo == MOTIVO_CIERRE; }
};

struct ResultadoCopia {
    std::optional<std::filesystem::path> ruta; // the copy written, if any
    bool verificada = false;
    std::vector<std::string> avisos; // to be shown to the user at once
};

// One automatic copy: written through SQLite's online backup, checked with
// PRAGMA integrity_check and recorded; a good copy is also written to the
// second folder; then old copies are pruned. A daily copy is made only when
// today has no good daily copy yet. Never raises: every failure becomes a
// warning of the result.
ResultadoCopia copia_automatica(MotivoCopia motivo);

// Whether the database file passes PRAGMA integrity_check; `detalle` gets
// the first problem reported otherwise.
bool integridad_correcta(const std::filesystem::path& archivo, std::string* detalle = nullptr);

// A table of the hotel's database as this release writes it.
struct TablaDeLaBase {
    const char* nombre;
    // Present in the file of every release (the hotel step's tables): a file
    // without it is no copy of the hotel. Any other missing table is created
    // by the upgrade at start.
    bool siempre;
    std::vector<const char*> columnas;  // a copy that has the table has these
    std::vector<const char*> agregadas; // added by the upgrade at start when missing
};

// Every table of the schema steps, with its columns as they stand today.
const std::vector<TablaDeLaBase>& tablas_de_la_base();

// What the check of a copy found.
struct RevisionCopia {
    std::string estado;  // ESTADO_VERIFICADA, ESTADO_FALLIDA or ESTADO_NO_VALIDA
    std::string motivo;  // why it is not good: Spanish sentences
    std::string tecnico; // the database's own words, if any
    bool buena() const { return estado == ESTADO_VERIFICADA; }
};

// Checks that `archivo` is a copy of this hotel's database that Quendal can
// open and bring up to date: a database file whose application_id is this
// program's (or none, as older files have), with every table and column of
// tablas_de_la_base() that the upgrade at start cannot add, and (with
// `integridad`) that passes PRAGMA integrity_check. Never writes the file.
RevisionCopia revisar_copia(const std::filesystem::path& archivo, bool integridad = true);

// The copies in backups/, newest first. With `revisar`, copies never checked
// are checked now and their result recorded; without it, those copies come
// with por_revisar() and the state their record had.
std::vector<CopiaGuardada> listar_copias(bool revisar = false);

// Checks a listed copy as listar_copias(true) does (nothing when it needs no
// check), records the result and returns the copy as that list would. Opens
// its own SQLite connection: safe on any thread.
CopiaGuardada revisar_listada(CopiaGuardada copia);

// The copies that the generations rule removes, given every copy and today:
// automatic copies of the last 14 days stay; older good ones stay as the
// newest of their week for 8 weeks, then as the newest of their month for
// 24 months. Copies of other origins and the newest good copy always stay.
std::vector<std::filesystem::path> copias_a_borrar(const std::vector<CopiaGuardada>& copias,
                                                   const Fecha& hoy);

// The second folder ("" when none), set by the owner.
std::string carpeta_copias_extra();
// Sets or clears (empty text) the second folder. Administrators only.
void fijar_carpeta_copias_extra(const std::optional<Usuario>& actor, const std::string& carpeta);

struct Restauracion {
    std::filesystem::path aparte; // the file replaced, kept in backups/
    // It failed the check: it was kept byte for byte, as it was, under a
    // name ending in "_danada".
    bool aparte_danada = false;
    std::string detalle_dano; // what the check or the database said of it (technical words)
};

// Restores `copia` over the live database. Administrators only. The copy is
// checked (revisar_copia), the current file is copied aside into backups/
// first (through the online backup; byte for byte when it is damaged), the
// chosen copy is written beside the live file, checked again and renamed over
// it. A failure at any step leaves the live file as it was.
Restauracion restaurar_copia(const std::filesystem::path& copia,
                             const std::optional<Usuario>& actor);

// Removes what copies and restores cut short left behind in data/ and
// backups/: the temporary files of copies and records, their journals and a
// restored file never renamed, by their exact names, and only those of
// processes that no longer run. Run at start, before the tables.
void limpiar_restos();

// Test seam: runs after the restored file is written beside the live one
// and before the rename; an exception from it is a failure of the restore.
void fijar_gancho_restauracion(std::function<void()> gancho);

// Test seam: runs as revisar_listada starts the check of a copy, on the
// thread that checks it.
void fijar_gancho_revision(std::function<void()> gancho);

} // namespace quendal

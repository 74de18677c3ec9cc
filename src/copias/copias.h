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
inline constexpr const char* ESTADO_FALLIDA = "fallida";
inline constexpr const char* ESTADO_PENDIENTE = "pendiente"; // never checked

struct CopiaGuardada {
    std::filesystem::path ruta;
    std::string fecha; // "YYYY-MM-DD HH:MM:SS", from the file name
    std::uintmax_t tamano = 0;
    std::string motivo;
    std::string estado;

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

// The copies in backups/, newest first. With `revisar`, copies never checked
// are checked now and their result recorded.
std::vector<CopiaGuardada> listar_copias(bool revisar = false);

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

// Restores `copia` over the live database. Administrators only. The copy is
// checked, the current file is copied aside into backups/ first, the chosen
// copy is written beside the live file, checked again and renamed over it.
// A failure at any step leaves the live file as it was. Returns the path of
// the copy taken aside.
std::filesystem::path restaurar_copia(const std::filesystem::path& copia,
                                      const std::optional<Usuario>& actor);

// Test seam: runs after the restored file is written beside the live one
// and before the rename; an exception from it is a failure of the restore.
void fijar_gancho_restauracion(std::function<void()> gancho);

} // namespace quendal

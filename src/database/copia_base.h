#pragma once
// Copies of the database file: written under a temporary name and named only
// when complete. backup_database (database.h) is built on these.
#include "utils/texto.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// The name a copy taken now gets: backups/hotel_{%Y-%m-%d_%H-%M-%S}.db.
std::filesystem::path ruta_copia_nueva();

// Copies the whole database with SQLite's online backup into `destino`. The
// copy is written under a temporary name beside it and given its final name
// only once complete and on disk; on any failure nothing of it remains and
// the error reaches the caller. Returns `destino`.
std::filesystem::path copiar_base(const std::filesystem::path& destino);

// Copies the database file `origen` (another copy) the same way.
std::filesystem::path copiar_base_desde(const std::filesystem::path& origen,
                                        const std::filesystem::path& destino);

// Copies the file `origen` byte for byte, whatever it holds (a damaged
// database is copied as it is), the same way: under a temporary name, on
// disk, then named. Raises std::filesystem::filesystem_error.
void copiar_archivo_tal_cual(const std::filesystem::path& origen,
                             const std::filesystem::path& destino);

// Test seam: runs with the temporary file once the pages are copied and the
// file closed, before it gets its final name; an exception from it is a
// failure of the copy. Empty: nothing runs.
void fijar_gancho_copia(std::function<void(const std::filesystem::path&)> gancho);

// Flushes a folder's entries to disk (after a rename inside it); no-op
// where the system has no such call.
void sincronizar_carpeta(const std::filesystem::path& carpeta);

// The running process's identifier; its temporary copies are named
// "{final name}.{id}-{n}.parcial".
unsigned long id_proceso();

// A temporary name beside `destino`, unique to this process and call:
// "{destino}.{id}-{n}.parcial".
std::filesystem::path ruta_temporal_copia(const std::filesystem::path& destino);

// A process identifier written in a file name: digits only, within range.
std::optional<unsigned long> numero_de_proceso(std::string_view texto);

// What a temporary file name tells: the name the file was to get and the
// process that wrote it.
struct NombreTemporal {
    std::string final;
    unsigned long proceso = 0;
};

// Reads a file name of the exact form ruta_temporal_copia gives, alone or
// with SQLite's "-journal" after it, and the form "{final}.{id}-registro.parcial"
// that earlier releases gave the records' temporaries. Any other name, such
// as an owner's "presupuesto.parcial.xlsx", gives nothing.
std::optional<NombreTemporal> leer_nombre_temporal(std::string_view nombre);

// The record beside a copy ("{copia}.estado") and its fields; empty when
// there is none.
std::filesystem::path ruta_registro(const std::filesystem::path& copia);
std::map<std::string, std::string> leer_registro(const std::filesystem::path& copia);

} // namespace quendal

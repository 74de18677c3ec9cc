#include "copias/copias.h"

#include "database/copia_base.h"
#include "database/database.h"
#include "operaciones/configuracion.h"
#include "rutas/rutas.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quendal {

namespace fs = std::filesystem;

namespace {

constexpr const char* CLAVE_CARPETA_EXTRA = "carpeta_copias_extra";
constexpr const char* EXTENSION_REGISTRO = ".estado";
constexpr int DIAS_TODAS = 14;
constexpr int SEMANAS = 8;
constexpr int MESES = 24;

std::function<void()>& gancho_restauracion() {
    static std::function<void()> gancho;
    return gancho;
}

fs::path desde_utf8(const std::string& texto) {
    return fs::path(std::u8string(texto.begin(), texto.end()));
}

struct CierreSqlite {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// "hotel_YYYY-MM-DD_HH-MM-SS[_suffix].db" gives "YYYY-MM-DD HH:MM:SS".
std::optional<std::string> fecha_de_nombre(const std::string& nombre) {
    constexpr std::string_view PREFIJO = "hotel_";
    constexpr std::size_t LARGO_SELLO = 19;
    if (nombre.size() < PREFIJO.size() + LARGO_SELLO + 3 || !nombre.starts_with(PREFIJO) ||
        !nombre.ends_with(".db"))
        return std::nullopt;
    const std::string sello = nombre.substr(PREFIJO.size(), LARGO_SELLO);
    const std::string_view forma = "dddd-dd-dd_dd-dd-dd";
    for (std::size_t i = 0; i < forma.size(); ++i)
        if (forma[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(sello[i]))
                            : sello[i] != forma[i])
            return std::nullopt;
    const std::string resto = nombre.substr(PREFIJO.size() + LARGO_SELLO);
    if (resto != ".db" && !resto.starts_with("_"))
        return std::nullopt;
    std::string fecha = sello;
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

fs::path ruta_registro(const fs::path& copia) {
    return con_sufijo(copia, EXTENSION_REGISTRO);
}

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

// Written beside, flushed, then renamed: a record is whole or absent.
void escribir_registro(const fs::path& copia, const std::string& motivo,
                       const std::string& estado) {
    const fs::path destino = ruta_registro(copia);
    const fs::path temporal =
        con_sufijo(destino, "." + std::to_string(id_proceso()) + "-registro.parcial");
    {
        std::ofstream f(temporal, std::ios::trunc);
        f << "motivo=" << motivo << "\nestado=" << estado << "\nrevisada=" << ahora_db() << "\n";
        f.flush();
        if (!f)
            throw std::runtime_error("No se pudo escribir el registro de la copia " +
                                     nombre_de(copia) + ".");
    }
#ifndef _WIN32
    if (FILE* h = std::fopen(temporal.c_str(), "r+")) {
        (void)!fsync(fileno(h));
        std::fclose(h);
    }
#endif
    fs::rename(temporal, destino);
    sincronizar_carpeta(destino.parent_path());
}

// A free name for a copy taken now: the usual one, or with "_2", "_3"...
// when a copy of this second exists already (copies are never replaced here).
fs::path nombre_libre(const std::string& sufijo = "") {
    const fs::path base = ruta_copia_nueva();
    const std::string raiz = nombre_de(base.stem()) + sufijo;
    fs::path r = base.parent_path() / desde_utf8(raiz + ".db");
    for (int n = 2; fs::exists(r) || fs::exists(ruta_registro(r)); ++n)
        r = base.parent_path() / desde_utf8(raiz + "_" + std::to_string(n) + ".db");
    return r;
}

// Removes what copies killed midway left, except this process's own.
void borrar_parciales(const fs::path& carpeta) {
    const std::string propio = "." + std::to_string(id_proceso()) + "-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(carpeta, ec)) {
        const std::string nombre = nombre_de(e.path());
        if (nombre.find(".parcial") != std::string::npos &&
            nombre.find(propio) == std::string::npos)
            fs::remove(e.path(), ec);
    }
}

Fecha fecha_copia(const CopiaGuardada& c) {
    return fecha_desde_db(c.fecha);
}

// The copy written to the second folder, the same way as in backups/.
void copiar_a_extra(const fs::path& copia, const fs::path& carpeta) {
    const fs::path destino = carpeta / copia.filename();
    copiar_base_desde(copia, destino);
    if (!integridad_correcta(destino))
        throw std::runtime_error("la copia escrita allí no pasó la verificación");
    escribir_registro(destino, leer_registro(copia)["motivo"], ESTADO_VERIFICADA);
}

std::vector<CopiaGuardada> listar_en(const fs::path& carpeta, bool revisar);

// The generations rule applied to the copies of `carpeta`.
void podar(const fs::path& carpeta) {
    for (const fs::path& p : copias_a_borrar(listar_en(carpeta, false), hoy())) {
        fs::remove(p);
        fs::remove(ruta_registro(p));
    }
}

std::string texto_motivo(MotivoCopia m) {
    return m == MotivoCopia::diaria ? MOTIVO_DIARIA : MOTIVO_CIERRE;
}

} // namespace

bool integridad_correcta(const fs::path& archivo, std::string* detalle) {
    auto fallo = [&](const std::string& texto) {
        if (detalle)
            *detalle = texto;
        return false;
    };
    if (!fs::is_regular_file(archivo))
        return fallo("el archivo no existe");
    sqlite3* crudo = nullptr;
    int rc = sqlite3_open_v2(ruta_utf8(archivo).c_str(), &crudo, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CierreSqlite> db(crudo);
    if (rc != SQLITE_OK)
        return fallo(sqlite3_errmsg(db.get()));
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &s, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> sentencia(s, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        return fallo(sqlite3_errmsg(db.get()));
    std::vector<std::string> filas;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        filas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    if (rc != SQLITE_DONE)
        return fallo(sqlite3_errmsg(db.get()));
    if (filas.size() == 1 && filas.front() == "ok")
        return true;
    return fallo(filas.empty() ? "sin respuesta" : filas.front());
}

std::vector<CopiaGuardada> listar_copias(bool revisar) {
    return listar_en(BACKUP_DIR(), revisar);
}

namespace {

std::vector<CopiaGuardada> listar_en(const fs::path& carpeta, bool revisar) {
    std::vector<CopiaGuardada> copias;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(carpeta, ec)) {
        const auto fecha = fecha_de_nombre(nombre_de(e.path()));
        if (!fecha || !e.is_regular_file())
            continue;
        CopiaGuardada c{e.path(), *fecha, e.file_size(ec), "", ""};
        auto registro = leer_registro(e.path());
        c.motivo = registro.contains("motivo") ? registro["motivo"] : MOTIVO_PREVIA;
        c.estado = registro.contains("estado") ? registro["estado"] : ESTADO_PENDIENTE;
        if (revisar && c.estado == ESTADO_PENDIENTE) {
            c.estado = integridad_correcta(c.ruta) ? ESTADO_VERIFICADA : ESTADO_FALLIDA;
            try {
                escribir_registro(c.ruta, c.motivo, c.estado);
            } catch (const std::exception&) {
                // The result is shown anyway; it is checked again next time.
            }
        }
        copias.push_back(std::move(c));
    }
    std::sort(copias.begin(), copias.end(), [](const CopiaGuardada& a, const CopiaGuardada& b) {
        return std::tie(a.fecha, a.ruta) > std::tie(b.fecha, b.ruta);
    });
    return copias;
}

} // namespace

std::vector<fs::path> copias_a_borrar(const std::vector<CopiaGuardada>& copias, const Fecha& hoy) {
    using namespace std::chrono;
    const sys_days dia_hoy{hoy};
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
        if (edad < DIAS_TODAS)
            continue;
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
        borrar_parciales(BACKUP_DIR());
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
        std::string detalle;
        r.verificada = integridad_correcta(ruta, &detalle);
        escribir_registro(ruta, texto, r.verificada ? ESTADO_VERIFICADA : ESTADO_FALLIDA);
        if (!r.verificada)
            r.avisos.push_back("La copia automática " + nombre_de(ruta) +
                               " no pasó la verificación de integridad (" + detalle +
                               "). No se la cuenta como copia válida.");
    } catch (const std::exception& e) {
        r.avisos.push_back(std::string("No se pudo hacer la copia automática de la base: ") +
                           e.what());
        return r;
    }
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
            if (!fs::is_directory(carpeta, ec))
                r.avisos.push_back("No se encontró la segunda carpeta de copias (" + extra +
                                   "). La copia quedó sólo en backups.");
            else
                try {
                    copiar_a_extra(*r.ruta, carpeta);
                    borrar_parciales(carpeta);
                    podar(carpeta);
                } catch (const std::exception& e) {
                    r.avisos.push_back("No se pudo escribir la copia en la segunda carpeta (" +
                                       extra + "): " + e.what());
                }
        }
    }
    try {
        podar(BACKUP_DIR());
    } catch (const std::exception& e) {
        r.avisos.push_back(std::string("No se pudieron borrar copias viejas: ") + e.what());
    }
    return r;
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
    if (!limpia.empty() && !desde_utf8(limpia).is_absolute())
        throw ErrorValidacion("Indique la ruta completa de la segunda carpeta.");
    config_guardar({{CLAVE_CARPETA_EXTRA, limpia}});
}

void fijar_gancho_restauracion(std::function<void()> gancho) {
    gancho_restauracion() = std::move(gancho);
}

fs::path restaurar_copia(const fs::path& copia, const std::optional<Usuario>& actor) {
    exigir_admin(actor);
    std::string detalle;
    if (!integridad_correcta(copia, &detalle))
        throw ErrorValidacion("La copia elegida no pasó la verificación de integridad (" + detalle +
                              "). No se restauró nada.");
    // The current file, aside first: the restore can be undone from the list.
    const fs::path aparte = nombre_libre("_antes_de_restaurar");
    escribir_registro(aparte, MOTIVO_RESTAURACION, ESTADO_PENDIENTE);
    try {
        copiar_base(aparte);
    } catch (...) {
        std::error_code ec;
        fs::remove(ruta_registro(aparte), ec);
        throw;
    }
    if (!integridad_correcta(aparte, &detalle)) {
        escribir_registro(aparte, MOTIVO_RESTAURACION, ESTADO_FALLIDA);
        throw ErrorValidacion("La base actual no pudo copiarse aparte de forma segura (" + detalle +
                              "). No se restauró nada.");
    }
    escribir_registro(aparte, MOTIVO_RESTAURACION, ESTADO_VERIFICADA);

    const fs::path vivo = DB_PATH();
    const fs::path nuevo = con_sufijo(vivo, ".restaurando");
    std::error_code ec;
    fs::remove(nuevo, ec);
    try {
        copiar_base_desde(copia, nuevo);
        if (!integridad_correcta(nuevo, &detalle))
            throw ErrorValidacion("La copia escrita junto a la base no pasó la verificación (" +
                                  detalle + "). No se restauró nada.");
        if (gancho_restauracion())
            gancho_restauracion()();
        // A journal left by a writer still at work would be applied to the new file.
        if (fs::exists(con_sufijo(vivo, "-journal")))
            throw ErrorValidacion("La base está en uso en este momento. Intente de nuevo en "
                                  "unos segundos.");
        cerrar_conexiones_de_lectura(); // an open file cannot be replaced on Windows
        fs::rename(nuevo, vivo);
    } catch (...) {
        fs::remove(nuevo, ec);
        fs::remove(con_sufijo(nuevo, "-journal"), ec);
        throw;
    }
    sincronizar_carpeta(vivo.parent_path());
    return aparte;
}

} // namespace quendal

/*
 * Reads and writes the key-value settings table `configuracion_operativa` and keeps the
 * blind-count switch in it. Every write goes through one template that upserts all pairs inside a
 * single `bloque` call. Reads run a one-row query through `bloque_lectura` and fall back to the
 * caller's default when no row exists.
 */
#include "operaciones/configuracion.h"

#include "database/database.h"
#include "utils/fechas.h"

namespace quendal {

namespace {

template <class Pares> void guardar(const Pares& pares) {
    bloque([&](ClosingConnection& con) {
        // An existing key is overwritten, so a key repeated in one list ends with its last value.
        for (const auto& [clave, valor] : pares)
            con.ejecutar("INSERT INTO configuracion_operativa (clave, valor) VALUES (?, ?) "
                         "ON CONFLICT (clave) DO UPDATE SET valor = excluded.valor",
                         {clave, valor.texto()});
    });
}

} // namespace

std::string ahora() {
    return ahora_db();
}

std::string config_leer(std::string_view clave, std::string_view por_defecto) {
    const auto fila = bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno("SELECT valor FROM configuracion_operativa WHERE clave = ?",
                                 {clave});
    });
    return fila ? fila->texto("valor") : std::string(por_defecto);
}

void config_guardar(std::initializer_list<ParConfig> pares) {
    guardar(pares);
}

void config_guardar(const std::vector<ParConfig>& pares) {
    guardar(pares);
}

bool conteo_a_ciegas() {
    // Only the exact text "1" turns it on, so " 1" or "true" count as off.
    return config_leer(CLAVE_CONTEO_A_CIEGAS) == "1";
}

void fijar_conteo_a_ciegas(bool activo) {
    config_guardar({{CLAVE_CONTEO_A_CIEGAS, activo ? "1" : "0"}});
}

} // namespace quendal

/*
 * Reads and writes the mobile panel's password record as a single row of configuracion_operativa
 * keyed by CLAVE_HASH_MOVIL. Reading gives an empty string when that row is absent, and saving
 * inserts the row or replaces the value it already has.
 */
#include "panel_movil/almacen_clave.h"

#include "database/database.h"
#include "panel_movil/clave_panel.h"

namespace quendal {

std::string _leer_hash_clave() {
    return bloque_lectura([](ClosingConnection& con) {
        auto fila = con.consultar_uno("SELECT valor FROM configuracion_operativa WHERE clave = ?",
                                      {CLAVE_HASH_MOVIL});
        return fila ? fila->texto("valor") : std::string();
    });
}

void _guardar_hash_clave(const std::string& registro) {
    bloque([&](ClosingConnection& con) {
        con.ejecutar("INSERT INTO configuracion_operativa (clave, valor) VALUES (?, ?) "
                     "ON CONFLICT(clave) DO UPDATE SET valor = excluded.valor",
                     {CLAVE_HASH_MOVIL, registro});
    });
}

} // namespace quendal

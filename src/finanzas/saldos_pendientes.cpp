/*
 * Builds and installs the SQL that keeps `saldos_pendientes` in step with `reservas` and
 * `pagos_reserva`. `refrescar` produces a delete-then-insert pair for one stay id expression, and
 * `esquema` splices that pair into six triggers. `LLENAR` fills the table from the rows already
 * recorded. `init_saldos_pendientes_db` first runs a read-only check that decides whether
 * `copia_antes_de_cambio` is called. It then applies the schema and runs the fill only when the
 * table did not exist before.
 */
#include "finanzas/saldos_pendientes.h"

#include "database/database.h"

#include <string>

namespace quendal {

namespace {

// Puts back the row of the stay `id` (an expression of the trigger's row):
// present exactly when the stay owes something.
std::string refrescar(const std::string& id) {
    // The id is spliced in as SQL text, so callers pass row references such as NEW.id, not values.
    // Deleting first means a stay that now owes nothing ends with no row. For example, a total of
    // 10000 with a PAGO of 8000 and a DEVOLUCION of 1000 nets 7000; since 10000 > 7000, the row
    // comes back. COALESCE makes a stay with no payments count as 0 paid.
    return "DELETE FROM saldos_pendientes WHERE id = " + id +
           ";\n"
           "INSERT INTO saldos_pendientes (id, fecha_entrada)\n"
           "SELECT r.id, r.fecha_entrada FROM reservas r\n"
           "WHERE r.id = " +
           id +
           " AND r.estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA')\n"
           "  AND r.total_centavos > 0 AND r.total_centavos > (\n"
           "    SELECT COALESCE(SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos\n"
           "                                    WHEN 'DEVOLUCION' THEN -p.importe_centavos END), "
           "0)\n"
           "    FROM pagos_reserva p WHERE p.reserva_id = r.id);\n";
}

// The reservas update trigger deletes OLD.id before refreshing NEW.id, so a changed id leaves no
// stale row. The payment update trigger refreshes both the old and the new stay, because moving a
// payment changes two balances.
std::string esquema() {
    return "CREATE TABLE IF NOT EXISTS saldos_pendientes (\n"
           "    id INTEGER PRIMARY KEY,\n"
           "    fecha_entrada TEXT NOT NULL\n"
           ");\n"
           "CREATE INDEX IF NOT EXISTS idx_saldos_pendientes_entrada\n"
           "    ON saldos_pendientes (fecha_entrada, id);\n"
           "CREATE TRIGGER IF NOT EXISTS saldos_pendientes_reserva_alta\n"
           "AFTER INSERT ON reservas BEGIN\n" +
           refrescar("NEW.id") +
           "END;\n"
           "CREATE TRIGGER IF NOT EXISTS saldos_pendientes_reserva_cambio\n"
           "AFTER UPDATE OF id, estado, total_centavos, fecha_entrada ON reservas BEGIN\n"
           "DELETE FROM saldos_pendientes WHERE id = OLD.id;\n" +
           refrescar("NEW.id") +
           "END;\n"
           "CREATE TRIGGER IF NOT EXISTS saldos_pendientes_reserva_baja\n"
           "AFTER DELETE ON reservas BEGIN\n"
           "DELETE FROM saldos_pendientes WHERE id = OLD.id;\n"
           "END;\n"
           "CREATE TRIGGER IF NOT EXISTS saldos_pendientes_pago_alta\n"
           "AFTER INSERT ON pagos_reserva BEGIN\n" +
           refrescar("NEW.reserva_id") +
           "END;\n"
           "CREATE TRIGGER IF NOT EXISTS saldos_pendientes_pago_cambio\n"
           "AFTER UPDATE OF reserva_id, tipo, importe_centavos ON pagos_reserva BEGIN\n" +
           refrescar("OLD.reserva_id") + refrescar("NEW.reserva_id") +
           "END;\n"
           "CREATE TRIGGER IF NOT EXISTS saldos_pendientes_pago_baja\n"
           "AFTER DELETE ON pagos_reserva BEGIN\n" +
           refrescar("OLD.reserva_id") + "END;\n";
}

// Every stay that owes something, from what is recorded.
constexpr const char* LLENAR = R"SQL(
INSERT INTO saldos_pendientes (id, fecha_entrada)
SELECT r.id, r.fecha_entrada FROM reservas r
WHERE r.estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA') AND r.total_centavos > 0
  AND r.total_centavos > (
    SELECT COALESCE(SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos
                                    WHEN 'DEVOLUCION' THEN -p.importe_centavos END), 0)
    FROM pagos_reserva p WHERE p.reserva_id = r.id)
)SQL";

// True only when the database already has `huespedes` but lacks `saldos_pendientes`, the one case
// where the copy is taken.
bool falta(ClosingConnection& con) {
    return con.tabla_existe("huespedes") && !con.tabla_existe("saldos_pendientes");
}

} // namespace

void init_saldos_pendientes_db() {
    if (bloque_lectura(falta))
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) {
        // Read before the script runs, because the script creates the table. Filling only a new
        // table avoids duplicate primary keys on later runs; after that the triggers keep the
        // table up to date.
        const bool nueva = !con.tabla_existe("saldos_pendientes");
        con.ejecutar_script(esquema());
        if (nueva)
            con.ejecutar(LLENAR);
    });
}

} // namespace quendal

/*
 * Keeps a stay's extra charges and its total_centavos in step and writes an audit row for each
 * change. Adding a charge raises the total by its amount. Removing one stamps eliminado_en and
 * lowers the total, but only while the total stays at or above the net money collected. Setting
 * the total directly is refused below the net collected or below the sum of active charges. Each
 * write runs in one bloque together with its _auditar_tx row, and only for stays that
 * es_estadia_viva accepts. Read paths list active charges and up to 200 live reservations for the
 * mobile view.
 */
#include "database/database.h"
#include "operaciones/estadia_viva.h"
#include "operaciones/operaciones.h"
#include "utils/errores.h"
#include "utils/texto.h"

namespace quendal {

namespace {

// Money collected for the stay: payments minus refunds.
std::int64_t neto_cobrado_tx(const ClosingConnection& con, std::int64_t reserva_id) {
    // PAGO rows add and every other tipo subtracts; for example, payments of 5000 and 3000 and a
    // refund of 2000 give 6000. COALESCE makes the sum 0 when there are no rows, and an aggregate
    // without GROUP BY always returns one row, so the dereference has a row to read.
    return con
        .consultar_uno("SELECT COALESCE(SUM(CASE WHEN tipo = 'PAGO' THEN importe_centavos "
                       "ELSE -importe_centavos END), 0) AS neto "
                       "FROM pagos_reserva WHERE reserva_id = ?",
                       {reserva_id})
        ->entero("neto");
}

// A charge is active when eliminado_en is null or empty, the same test used by listing and
// removal.
std::int64_t cargos_activos_tx(const ClosingConnection& con, std::int64_t reserva_id) {
    return con
        .consultar_uno("SELECT COALESCE(SUM(importe_centavos), 0) AS suma FROM cargos_extra "
                       "WHERE reserva_id = ? AND (eliminado_en IS NULL OR eliminado_en = '')",
                       {reserva_id})
        ->entero("suma");
}

std::optional<Fila> leer_reserva_tx(const ClosingConnection& con, std::int64_t reserva_id) {
    return con.consultar_uno("SELECT id, estado, total_centavos FROM reservas WHERE id = ?",
                             {reserva_id});
}

CargoExtra cargo_de(const Fila& f) {
    return {f.entero("id"),         f.entero("reserva_id"),
            f.texto("descripcion"), f.entero("importe_centavos"),
            f.texto("creado_en"),   f.texto_o_nulo("eliminado_en"),
            f.texto("origen")};
}

} // namespace

// Takes the caller's connection so the audit row is written in the same block as the change it
// records; auditar_movil opens a block of its own for a standalone entry.
void Operaciones::_auditar_tx(ClosingConnection& con, const std::string& accion,
                              std::optional<std::int64_t> reserva_id, const std::string& detalle) {
    con.insertar("INSERT INTO auditoria_movil (fecha_hora, accion, reserva_id, detalle) "
                 "VALUES (?, ?, ?, ?)",
                 {ahora(), accion, reserva_id, detalle});
}

void Operaciones::auditar_movil(const std::string& accion, std::optional<std::int64_t> reserva_id,
                                const std::string& detalle) const {
    bloque([&](ClosingConnection& con) { _auditar_tx(con, accion, reserva_id, detalle); });
}

std::vector<CargoExtra> Operaciones::listar_cargos(std::int64_t reserva_id) const {
    const auto filas = bloque_lectura([&](ClosingConnection& con) {
        return con.consultar("SELECT * FROM cargos_extra WHERE reserva_id = ? "
                             "AND (eliminado_en IS NULL OR eliminado_en = '') ORDER BY id",
                             {reserva_id});
    });
    std::vector<CargoExtra> r;
    for (const auto& f : filas)
        r.push_back(cargo_de(f));
    return r;
}

std::int64_t Operaciones::agregar_cargo(std::int64_t reserva_id, const std::string& descripcion,
                                        const Importe& importe, const std::string& origen) const {
    // The amount is converted to cents first; a zero or negative amount is refused with the same
    // message as a blank description.
    const std::int64_t monto = centavos(importe);
    const std::string concepto = recortar(descripcion);
    if (monto <= 0 || concepto.empty())
        throw ErrorValidacion("Ingrese una descripción y un importe mayor a cero.");
    return bloque([&](ClosingConnection& con) {
        const auto reserva = leer_reserva_tx(con, reserva_id);
        if (!reserva || !es_estadia_viva(reserva->texto("estado")))
            throw ErrorValidacion("Sólo se admiten cargos en reservas activas.");
        // Summed here, not in SQL: SQLite turns an overflowing sum into a float.
        const std::int64_t total = sumar_centavos(reserva->entero("total_centavos"), monto);
        con.ejecutar("UPDATE reservas SET total_centavos = ? WHERE id = ?", {total, reserva_id});
        const auto id = con.insertar("INSERT INTO cargos_extra (reserva_id, descripcion, "
                                     "importe_centavos, creado_en, origen) VALUES (?, ?, ?, ?, ?)",
                                     {reserva_id, concepto, monto, ahora(), origen});
        // The action name carries the origin, so an origen of "MOVIL" would be logged as
        // "AGREGAR_CARGO_MOVIL".
        _auditar_tx(con, "AGREGAR_CARGO_" + origen, reserva_id,
                    concepto + " " + std::to_string(monto) + " centavos");
        return id;
    });
}

void Operaciones::quitar_cargo(std::int64_t cargo_id, const std::string& origen) const {
    bloque([&](ClosingConnection& con) {
        // Only active charges are found, so removing the same charge twice is refused the second
        // time.
        const auto fila = con.consultar_uno("SELECT * FROM cargos_extra WHERE id = ? AND "
                                            "(eliminado_en IS NULL OR eliminado_en = '')",
                                            {cargo_id});
        if (!fila)
            throw ErrorValidacion("El cargo ya fue eliminado o no existe.");
        const CargoExtra cargo = cargo_de(*fila);
        const auto reserva = leer_reserva_tx(con, cargo.reserva_id);
        if (!reserva || !es_estadia_viva(reserva->texto("estado")))
            throw ErrorValidacion("No puede modificar una estadía cerrada.");
        // A negative net, where refunds exceed payments, is raised to 0, so a total below zero is
        // still refused. Example: total 10000, charge 3000 and net 8000 give 7000, which is below
        // 8000 and is refused.
        const std::int64_t neto = std::max<std::int64_t>(0, neto_cobrado_tx(con, cargo.reserva_id));
        const std::int64_t total =
            restar_centavos(reserva->entero("total_centavos"), cargo.importe_centavos);
        if (total < neto)
            throw ErrorValidacion(
                "Eliminando el cargo, el total sería negativo o menor al dinero cobrado.");
        con.ejecutar("UPDATE reservas SET total_centavos = ? WHERE id = ?",
                     {total, cargo.reserva_id});
        // The row is kept with a deletion time rather than removed, and the listing queries filter
        // it out.
        con.ejecutar("UPDATE cargos_extra SET eliminado_en = ? WHERE id = ?", {ahora(), cargo_id});
        _auditar_tx(con, "QUITAR_CARGO_" + origen, cargo.reserva_id,
                    cargo.descripcion + " " + std::to_string(cargo.importe_centavos));
    });
}

void Operaciones::actualizar_total_auditado(std::int64_t reserva_id, const Importe& nuevo_total,
                                            const std::string& origen) const {
    const std::int64_t nuevo = centavos(nuevo_total);
    bloque([&](ClosingConnection& con) {
        const auto reserva = leer_reserva_tx(con, reserva_id);
        if (!reserva || !es_estadia_viva(reserva->texto("estado")))
            throw ErrorValidacion("El importe sólo puede cambiarse en reservas activas.");
        // Unlike removal, the net is not raised to 0 here. Example: with active charges of 4000
        // and a net of 6000, a new total of 5000 is refused because it is below the net.
        if (nuevo < neto_cobrado_tx(con, reserva_id) || nuevo < cargos_activos_tx(con, reserva_id))
            throw ErrorValidacion(
                "El total no puede ser menor que los pagos realizados ni que los cargos activos.");
        // The old total is read before the update so the audit text can show both values.
        const std::int64_t anterior = reserva->entero("total_centavos");
        con.ejecutar("UPDATE reservas SET total_centavos = ? WHERE id = ?", {nuevo, reserva_id});
        _auditar_tx(con, "CAMBIO_TOTAL_" + origen, reserva_id,
                    "Importe anterior " + std::to_string(anterior) + " / nuevo " +
                        std::to_string(nuevo) + " centavos");
    });
}

std::vector<ReservaMovil> Operaciones::reservas_movil() const {
    const auto filas = bloque_lectura([](ClosingConnection& con) {
        // Only RESERVADA and CHECK-IN stays are returned, checked-in first and then by entry date
        // and id, capped at 200. The inner joins drop any stay whose room or holder row is
        // missing.
        return con.consultar(
            "SELECT r.id, r.estado, r.fecha_entrada, r.fecha_salida, r.total_centavos, "
            "h.numero AS habitacion, g.nombre, g.apellido FROM reservas r "
            "JOIN habitaciones h ON h.id = r.habitacion_id "
            "JOIN huespedes g ON g.id = r.titular_id "
            "WHERE r.estado IN ('RESERVADA', 'CHECK-IN') "
            "ORDER BY CASE r.estado WHEN 'CHECK-IN' THEN 0 ELSE 1 END, r.fecha_entrada, r.id "
            "LIMIT 200");
    });
    std::vector<ReservaMovil> r;
    for (const auto& f : filas)
        r.push_back({f.entero("id"), f.texto("estado"), f.texto("fecha_entrada"),
                     f.texto("fecha_salida"), f.entero("total_centavos"), f.texto("habitacion"),
                     f.texto("nombre"), f.texto("apellido")});
    return r;
}

} // namespace quendal

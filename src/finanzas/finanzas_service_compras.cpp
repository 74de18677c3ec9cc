// Suppliers, purchases and their payments, and the monthly totals.
#include "database/database.h"
#include "database/textos_busqueda.h"
#include "finanzas/filas_finanzas.h"
#include "finanzas/finanzas_service.h"
#include "utils/errores.h"
#include "utils/texto.h"

namespace quendal {

// Every text field is trimmed before it is stored, and the name is checked after trimming, so a
// name of only spaces is rejected. New suppliers are always stored as active.
void FinanzasService::agregar_proveedor(const std::string& nombre, const std::string& rubro,
                                        const std::string& telefono, const std::string& email,
                                        const std::string& observaciones) const {
    if (recortar(nombre).empty())
        throw ErrorValidacion("Indique nombre del proveedor.");
    bloque([&](ClosingConnection& con) {
        con.insertar("INSERT INTO proveedores (nombre, rubro, telefono, email, observaciones, "
                     "activo) VALUES (?, ?, ?, ?, ?, 1)",
                     {recortar(nombre), recortar(rubro), recortar(telefono), recortar(email),
                      recortar(observaciones)});
    });
}

std::vector<Proveedor> FinanzasService::proveedores(const std::string& termino) const {
    const std::string patron = patron_busqueda(termino);
    return bloque_busqueda([&](ClosingConnection& con) {
        std::vector<Proveedor> r;
        // A supplier matches when the pattern is '%%' or when any of the five columns of its
        // proveedores_busqueda row is LIKE it. The LEFT JOIN keeps suppliers with no such row, but
        // they can only match through the '%%' case. Ties in the case-insensitive name are broken
        // by id, so the order is stable.
        for (const auto& f : con.consultar(
                 "SELECT p.* FROM proveedores p LEFT JOIN proveedores_busqueda b ON b.id = p.id"
                 " WHERE p.activo = 1 AND (?1 = '%%' OR b.nombre LIKE ?1 OR b.rubro LIKE ?1"
                 " OR b.telefono LIKE ?1 OR b.email LIKE ?1 OR b.observaciones LIKE ?1)"
                 " ORDER BY p.nombre COLLATE NOCASE, p.id",
                 {patron}))
            r.push_back(filas::proveedor(f));
        return r;
    });
}

std::int64_t FinanzasService::registrar_compra(std::optional<std::int64_t> proveedor_id,
                                               const std::string& descripcion, const Importe& total,
                                               const std::string& observaciones,
                                               const Importe& pago,
                                               const std::string& metodo) const {
    // Both amounts are converted and checked before any connection is opened, so malformed or
    // inconsistent input fails without touching the database.
    const std::int64_t total_centavos = centavos(total);
    const std::int64_t pago_centavos = centavos(pago);
    if (recortar(descripcion).empty() || total_centavos <= 0)
        throw ErrorValidacion("Complete la descripción y el importe total de la compra.");
    if (pago_centavos > total_centavos)
        throw ErrorValidacion("El pago supera el total de la compra.");
    return bloque([&](ClosingConnection& con) {
        const std::int64_t id =
            con.insertar("INSERT INTO compras (proveedor_id, fecha, descripcion, total_centavos, "
                         "observaciones) VALUES (?, ?, ?, ?, ?)",
                         {proveedor_id, _ahora(), recortar(descripcion), total_centavos,
                          recortar(observaciones)});
        // Only a positive payment is passed to _pago_compra_tx, which would reject zero. The
        // payment joins the same transaction as the purchase insert above.
        if (pago_centavos > 0)
            _pago_compra_tx(con, id, pago_centavos, metodo);
        return id;
    });
}

// Checks the payment against the purchase's remaining balance, then writes a cash-box EGRESO and
// links it to the purchase in pagos_compra. The movement is written first because its id is stored
// with the payment.
void FinanzasService::_pago_compra_tx(ClosingConnection& con, std::int64_t compra_id,
                                      std::int64_t importe, const std::string& metodo) const {
    const auto compra =
        con.consultar_uno("SELECT total_centavos FROM compras WHERE id = ?", {compra_id});
    if (!compra)
        throw ErrorValidacion("Compra inexistente.");
    // The aggregate always yields one row, so the result can be dereferenced; with no payments,
    // COALESCE gives 0.
    const std::int64_t pagado =
        con.consultar_uno("SELECT COALESCE(SUM(importe_centavos), 0) AS pagado FROM pagos_compra "
                          "WHERE compra_id = ?",
                          {compra_id})
            ->entero("pagado");
    // Example: total 10000, paid 4000, balance 6000. A payment of 6000 passes; 6001 or 0 is
    // rejected. restar_centavos throws instead of wrapping on overflow.
    if (importe <= 0 || importe > restar_centavos(compra->entero("total_centavos"), pagado))
        throw ErrorValidacion("El pago supera el saldo de la compra o no es positivo.");
    const std::int64_t movimiento =
        _movimiento_tx(con, "EGRESO", "Pago a proveedor", "Pago de compra", metodo, importe,
                       std::nullopt, compra_id);
    con.insertar("INSERT INTO pagos_compra (compra_id, movimiento_id, importe_centavos) "
                 "VALUES (?, ?, ?)",
                 {compra_id, movimiento, importe});
}

void FinanzasService::pagar_compra(std::int64_t compra_id, const Importe& importe,
                                   const std::string& metodo) const {
    // Converted outside the block, so a malformed amount fails before a connection is opened.
    const std::int64_t cent = centavos(importe);
    bloque([&](ClosingConnection& con) { _pago_compra_tx(con, compra_id, cent, metodo); });
}

std::vector<Compra> FinanzasService::compras(bool pendientes) const {
    return bloque_lectura([&](ClosingConnection& con) {
        std::vector<Compra> r;
        // Each purchase is grouped with its payments, and pagado and saldo are derived from the
        // sum rather than stored. With pendientes false the bound value is 0 and HAVING keeps
        // every row; with true, only rows whose saldo is above 0 remain. At most 700 rows are
        // returned.
        for (const auto& f : con.consultar(
                 "SELECT c.id, c.proveedor_id, c.fecha, c.descripcion, c.total_centavos, "
                 "c.observaciones, COALESCE(pr.nombre, 'Sin proveedor') AS proveedor, "
                 "COALESCE(SUM(pc.importe_centavos), 0) AS pagado_centavos, "
                 "c.total_centavos - COALESCE(SUM(pc.importe_centavos), 0) AS saldo_centavos "
                 "FROM compras c LEFT JOIN proveedores pr ON pr.id = c.proveedor_id "
                 "LEFT JOIN pagos_compra pc ON pc.compra_id = c.id "
                 "GROUP BY c.id HAVING ? = 0 OR saldo_centavos > 0 "
                 "ORDER BY c.fecha DESC, c.id DESC LIMIT 700",
                 {pendientes}))
            r.push_back(filas::compra(f));
        return r;
    });
}

std::vector<ResumenMensual> FinanzasService::resumen_mensual() const {
    // Only the boxes of the 60 latest months are read; each box's sums come
    // from the index of its movements by type, so that only the boxes (not
    // their movements) are grouped by month.
    return bloque_lectura([](ClosingConnection& con) {
        std::vector<ResumenMensual> r;
        // mes is the first seven characters of the box date. The 60 latest distinct months are
        // found first, and the WHERE compares full dates against the oldest of them. A date that
        // starts with that month string sorts at or after it, since a prefix sorts before any
        // longer string.
        for (const auto& f : con.consultar(
                 "SELECT substr(c.fecha, 1, 7) AS mes, "
                 "COALESCE(SUM((SELECT SUM(m.importe_centavos) FROM movimientos_caja m "
                 "WHERE m.caja_id = c.id AND m.tipo = 'INGRESO')), 0) AS ingresos, "
                 "COALESCE(SUM((SELECT SUM(m.importe_centavos) FROM movimientos_caja m "
                 "WHERE m.caja_id = c.id AND m.tipo = 'EGRESO')), 0) AS egresos "
                 "FROM cajas c "
                 "WHERE c.fecha >= (SELECT MIN(mes) FROM (SELECT DISTINCT substr(fecha, 1, 7) "
                 "AS mes FROM cajas ORDER BY mes DESC LIMIT 60)) "
                 "GROUP BY mes ORDER BY mes DESC LIMIT 60"))
            r.push_back({f.texto("mes"), f.entero("ingresos"), f.entero("egresos")});
        return r;
    });
}

} // namespace quendal

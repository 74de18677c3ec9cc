/*
 * Keeps the daily cash box: one row per date opened with a float, with movements recorded only
 * against today's open box. Sums grouped by type and method become the box's figures. Closing
 * marks the box closed and writes the day sheet, and that file is removed if the closing then
 * fails. Reads run in bloque_lectura and writes in bloque; the "_tx" helpers work on the
 * connection of a block already open. Shifts and the movement's turno_id column are used only when
 * they exist.
 */
#include "finanzas/finanzas_service.h"

#include "cierre_dia/cierre_dia.h"
#include "database/database.h"
#include "finanzas/filas_finanzas.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <algorithm>
#include <map>

namespace quendal {

const std::vector<std::string> FinanzasService::METODOS = {"Efectivo", "Transferencia", "Tarjeta",
                                                           "Otro"};

std::string FinanzasService::_ahora() {
    return ahora_db();
}

std::string FinanzasService::_hoy() {
    return hoy_db();
}

namespace {

std::vector<Caja> leer_cajas(const ClosingConnection& con, std::string_view sql,
                             Parametros parametros = {}) {
    std::vector<Caja> r;
    for (const auto& f : con.consultar(sql, parametros))
        r.push_back(filas::caja(f));
    return r;
}

std::optional<Caja> leer_caja(const ClosingConnection& con, std::int64_t caja_id) {
    const auto f = con.consultar_uno("SELECT * FROM cajas WHERE id = ?", {caja_id});
    if (!f)
        return std::nullopt;
    return filas::caja(*f);
}

// Without a shift table there is never an open shift.
bool hay_turno_abierto(const ClosingConnection& con) {
    return con.tabla_existe("turnos") &&
           con.consultar_uno("SELECT 1 FROM turnos WHERE estado = 'ABIERTO' LIMIT 1").has_value();
}

// The open shift with the highest id, when shifts are kept.
std::optional<std::int64_t> turno_abierto(const ClosingConnection& con) {
    if (!con.tabla_existe("turnos"))
        return std::nullopt;
    const auto f = con.consultar_uno(
        "SELECT id FROM turnos WHERE estado = 'ABIERTO' ORDER BY id DESC LIMIT 1");
    return f ? std::optional(f->entero("id")) : std::nullopt;
}

// The order of a box's sums: incomes first, methods in the order of METODOS.
constexpr const char* ORDEN_AGRUPADOS =
    "CASE tipo WHEN 'INGRESO' THEN 0 ELSE 1 END, "
    "CASE metodo WHEN 'Efectivo' THEN 0 WHEN 'Transferencia' THEN 1 "
    "WHEN 'Tarjeta' THEN 2 ELSE 3 END";

// Sums of the box's movements by type and method, in ORDEN_AGRUPADOS.
std::vector<AgrupadoCaja> agrupados(const ClosingConnection& con, std::int64_t caja_id) {
    std::vector<AgrupadoCaja> r;
    for (const auto& f :
         con.consultar(std::string("SELECT tipo, metodo, SUM(importe_centavos) AS total FROM "
                                   "movimientos_caja WHERE caja_id = ? GROUP BY tipo, metodo "
                                   "ORDER BY ") +
                           ORDEN_AGRUPADOS,
                       {caja_id}))
        r.push_back({f.texto("tipo"), f.texto("metodo"), f.entero("total")});
    return r;
}

// Lists the 400 newest boxes by date; resumenes_listado_cajas reuses the same text as a subquery
// so both calls see the same boxes.
constexpr const char* SQL_LISTADO_CAJAS = "SELECT * FROM cajas ORDER BY fecha DESC, id DESC "
                                          "LIMIT 400";

// Tarjeta and Otro count only toward incomes and expenses. Example: a float of 10000, cash in
// 5000, cash out 2000 and transfer in 3000 give ingresos 8000, egresos 2000, neto 6000 and
// efectivo_esperado 13000. A count of 12500 then gives diferencia −500. An uncounted box keeps
// diferencia empty.
ResumenCaja calcular_resumen(Caja caja, std::vector<AgrupadoCaja> grupos) {
    ResumenCaja r;
    std::int64_t efectivo_neto = 0;
    for (const auto& g : grupos) {
        const bool ingreso = g.tipo == "INGRESO";
        std::int64_t& suma = ingreso ? r.ingresos : r.egresos;
        suma = sumar_centavos(suma, g.total);
        if (g.metodo == "Efectivo")
            efectivo_neto = ingreso ? sumar_centavos(efectivo_neto, g.total)
                                    : restar_centavos(efectivo_neto, g.total);
        if (g.metodo == "Transferencia") {
            std::int64_t& t = ingreso ? r.transferencias_ingresos : r.transferencias_egresos;
            t = sumar_centavos(t, g.total);
        }
    }
    r.neto = restar_centavos(r.ingresos, r.egresos);
    r.efectivo_esperado = sumar_centavos(caja.fondo_inicial_centavos, efectivo_neto);
    r.transferencias_netas = restar_centavos(r.transferencias_ingresos, r.transferencias_egresos);
    if (caja.efectivo_contado_centavos)
        r.diferencia = restar_centavos(*caja.efectivo_contado_centavos, r.efectivo_esperado);
    r.caja = std::move(caja);
    r.agrupados = std::move(grupos);
    return r;
}

} // namespace

std::optional<Caja> FinanzasService::caja_hoy() const {
    return bloque_lectura([](ClosingConnection& con) -> std::optional<Caja> {
        // cajas.fecha is UNIQUE, so there is at most one row.
        const auto cajas = leer_cajas(con, "SELECT * FROM cajas WHERE fecha = ?", {_hoy()});
        if (cajas.empty())
            return std::nullopt;
        return cajas.front();
    });
}

// Boxes of past days still open, oldest first; they can be closed by id but receive no movements.
std::vector<Caja> FinanzasService::cajas_abiertas_anteriores() const {
    return bloque_lectura([](ClosingConnection& con) {
        return leer_cajas(con,
                          "SELECT * FROM cajas WHERE estado = 'ABIERTA' AND fecha < ? "
                          "ORDER BY fecha, id",
                          {_hoy()});
    });
}

std::optional<Caja> FinanzasService::caja_por_id(std::int64_t caja_id) const {
    return bloque_lectura([&](ClosingConnection& con) { return leer_caja(con, caja_id); });
}

// The amount is converted before the block, so a bad amount fails without touching the database.
// The existence test and the insert share one write block. Any box for today, open or closed,
// refuses a second one.
void FinanzasService::abrir_caja(const Importe& fondo) const {
    const std::int64_t fondo_centavos = centavos(fondo);
    bloque([&](ClosingConnection& con) {
        const std::string hoy = _hoy();
        if (con.consultar_uno("SELECT 1 FROM cajas WHERE fecha = ?", {hoy}))
            throw ErrorValidacion(
                "La caja de hoy ya fue creada. No se puede volver a abrir una caja cerrada.");
        con.insertar("INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos, estado) "
                     "VALUES (?, ?, ?, 'ABIERTA')",
                     {hoy, _ahora(), fondo_centavos});
    });
}

// Only today's open box qualifies, so movements can never go to an earlier box.
Caja FinanzasService::_caja_abierta_tx(ClosingConnection& con) const {
    const auto cajas =
        leer_cajas(con, "SELECT * FROM cajas WHERE fecha = ? AND estado = 'ABIERTA'", {_hoy()});
    if (cajas.empty())
        throw ErrorValidacion("Primero debe abrir la caja del día para registrar cobros o pagos.");
    return cajas.front();
}

std::int64_t FinanzasService::_movimiento_tx(ClosingConnection& con, const std::string& tipo,
                                             const std::string& categoria,
                                             const std::string& descripcion,
                                             const std::string& metodo, std::int64_t importe,
                                             std::optional<std::int64_t> reserva_id,
                                             std::optional<std::int64_t> compra_id) const {
    // The method and amount are checked before the box is read, so those errors come first.
    if (std::find(METODOS.begin(), METODOS.end(), metodo) == METODOS.end())
        throw ErrorValidacion("Método de pago inválido.");
    if (importe <= 0)
        throw ErrorValidacion("El importe debe ser mayor a cero.");
    const Caja caja = _caja_abierta_tx(con);
    // The shift id is stored only where the column exists; with no open shift it is null.
    if (con.columna_existe("movimientos_caja", "turno_id"))
        return con.insertar(
            "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
            "metodo, importe_centavos, reserva_id, compra_id, turno_id) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {caja.id, _ahora(), tipo, categoria, recortar(descripcion), metodo, importe, reserva_id,
             compra_id, turno_abierto(con)});
    return con.insertar(
        "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, metodo, "
        "importe_centavos, reserva_id, compra_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {caja.id, _ahora(), tipo, categoria, recortar(descripcion), metodo, importe, reserva_id,
         compra_id});
}

void FinanzasService::registrar_movimiento(const std::string& tipo, const std::string& categoria,
                                           const std::string& descripcion, const Importe& importe,
                                           const std::string& metodo) const {
    const std::int64_t cent = centavos(importe);
    if (tipo != "INGRESO" && tipo != "EGRESO")
        throw ErrorValidacion("Tipo de movimiento inválido.");
    if (recortar(categoria).empty() || recortar(descripcion).empty())
        throw ErrorValidacion("Complete categoría y descripción.");
    bloque([&](ClosingConnection& con) {
        _movimiento_tx(con, tipo, categoria, descripcion, metodo, cent);
    });
}

std::vector<Movimiento> FinanzasService::movimientos(std::int64_t caja_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        std::vector<Movimiento> r;
        for (const auto& f : con.consultar(
                 "SELECT * FROM movimientos_caja WHERE caja_id = ? ORDER BY fecha_hora, id",
                 {caja_id}))
            r.push_back(filas::movimiento(f));
        return r;
    });
}

ResumenCaja FinanzasService::resumen_caja(std::int64_t caja_id) const {
    return bloque_lectura([&](ClosingConnection& con) {
        auto caja = leer_caja(con, caja_id);
        if (!caja)
            throw ErrorValidacion("Caja inexistente.");
        return calcular_resumen(std::move(*caja), agrupados(con, caja_id));
    });
}

// `parte` is set only after the day sheet is drawn. If anything throws after that, the file is
// removed with the non-throwing overload and the first exception is rethrown.
std::int64_t FinanzasService::cerrar_caja(const Importe& efectivo_contado, const std::string& nota,
                                          std::optional<std::int64_t> caja_id) const {
    const std::int64_t contado = centavos(efectivo_contado);
    std::optional<std::filesystem::path> parte; // the day sheet, once written
    try {
        return _cerrar_caja_con_parte(contado, nota, caja_id, parte);
    } catch (...) {
        // The closing did not happen: neither did its day sheet.
        std::error_code ec;
        if (parte)
            std::filesystem::remove(*parte, ec);
        throw;
    }
}

std::int64_t
FinanzasService::_cerrar_caja_con_parte(std::int64_t contado, const std::string& nota,
                                        std::optional<std::int64_t> caja_id,
                                        std::optional<std::filesystem::path>& parte) const {
    return bloque([&](ClosingConnection& con) {
        // An open shift blocks every closing, whichever box is chosen.
        if (hay_turno_abierto(con))
            throw ErrorValidacion("Primero cierre el turno actual y registre sus novedades antes "
                                  "de cerrar la caja.");
        std::int64_t id = 0;
        if (!caja_id) {
            id = _caja_abierta_tx(con).id;
        } else {
            const auto caja = leer_caja(con, *caja_id);
            if (!caja)
                throw ErrorValidacion("La caja seleccionada no existe.");
            if (caja->estado != "ABIERTA")
                throw ErrorValidacion("Esta caja ya fue cerrada. No se puede volver a cerrarla.");
            // Text comparison of "yyyy-mm-dd" dates orders them by date, so today's and earlier
            // boxes pass.
            if (caja->fecha > _hoy())
                throw ErrorValidacion("No se permite cerrar una caja con fecha futura.");
            id = caja->id;
        }
        // The box is marked closed before the sheet is drawn, so the sheet reads it as closed
        // within the same transaction.
        _marcar_cerrada_tx(con, id, contado, nota);
        // The day sheet, as the closed box leaves the day. A sheet that
        // cannot be written does not hold the closing back: it can be
        // printed again from the day's checklist.
        const std::string fecha = leer_caja(con, id)->fecha;
        // Only a std::exception from drawing the sheet is swallowed; the closing then goes on
        // without a sheet.
        try {
            const std::filesystem::path ruta = ruta_parte_diario(fecha);
            _dibujar_parte_diario_tx(con, fecha, ruta);
            parte = ruta;
        } catch (const std::exception&) {
        }
        return id;
    });
}

void FinanzasService::_marcar_cerrada_tx(ClosingConnection& con, std::int64_t caja_id,
                                         std::int64_t efectivo_contado,
                                         const std::string& nota) const {
    // The `estado = 'ABIERTA'` condition makes the update change no row if the box was closed in
    // between; anything but exactly one changed row refuses the closing.
    const int cambios = con.ejecutar(
        "UPDATE cajas SET estado = 'CERRADA', cierre_en = ?, efectivo_contado_centavos = ?, "
        "nota = ? WHERE id = ? AND estado = 'ABIERTA'",
        {_ahora(), efectivo_contado, recortar(nota), caja_id});
    if (cambios != 1)
        throw ErrorValidacion("La caja cambió de estado antes de completar el cierre.");
}

std::vector<Caja> FinanzasService::listado_cajas() const {
    return bloque_lectura(
        [](ClosingConnection& con) { return leer_cajas(con, SQL_LISTADO_CAJAS); });
}

// One grouped query fetches the sums for every listed box instead of one query per box. Boxes
// without movements get an empty group and zero figures.
std::vector<ResumenCaja> FinanzasService::resumenes_listado_cajas() const {
    return bloque_lectura([](ClosingConnection& con) {
        std::vector<Caja> cajas = leer_cajas(con, SQL_LISTADO_CAJAS);
        std::map<std::int64_t, std::vector<AgrupadoCaja>> grupos;
        for (const auto& f : con.consultar(
                 std::string("SELECT caja_id, tipo, metodo, SUM(importe_centavos) AS total "
                             "FROM movimientos_caja WHERE caja_id IN (SELECT id FROM (") +
                 SQL_LISTADO_CAJAS + ")) GROUP BY caja_id, tipo, metodo ORDER BY caja_id, " +
                 ORDEN_AGRUPADOS))
            grupos[f.entero("caja_id")].push_back(
                {f.texto("tipo"), f.texto("metodo"), f.entero("total")});
        std::vector<ResumenCaja> r;
        r.reserve(cajas.size());
        for (Caja& c : cajas) {
            // The id is copied first because the move into calcular_resumen and the map lookup
            // appear in one call, and the order in which its arguments are evaluated is
            // unspecified.
            const std::int64_t id = c.id;
            auto it = grupos.find(id);
            r.push_back(calcular_resumen(std::move(c), it == grupos.end()
                                                           ? std::vector<AgrupadoCaja>{}
                                                           : std::move(it->second)));
        }
        return r;
    });
}

} // namespace quendal

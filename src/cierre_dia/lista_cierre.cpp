// The day's checklist: what the day left open, read in one block.
#include "cierre_dia/cierre_dia.h"

#include "copias/copias.h"
#include "database/database.h"
#include "finanzas/importes.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <algorithm>
#include <map>

namespace quendal {

namespace {

// Net amount paid into stay r: PAGO rows add, DEVOLUCION rows subtract, and any other tipo gives
// NULL, which SUM skips. COALESCE makes a stay with no payment rows 0. The text names the alias r,
// so it only works inside a query that reads reservas as r, as ESTADIAS and the balance filter in
// saldos do.
constexpr const char* NETO_PAGADO =
    "COALESCE((SELECT SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos"
    " WHEN 'DEVOLUCION' THEN -p.importe_centavos END) FROM pagos_reserva p"
    " WHERE p.reserva_id = r.id), 0)";

// Stays with their room and holder, as the rows of the first three items.
const std::string ESTADIAS =
    std::string("SELECT r.id, r.habitacion_id, h.numero, t.nombre, t.apellido, r.fecha_entrada,"
                " r.fecha_salida, r.checkout_real, r.total_centavos - ") +
    NETO_PAGADO +
    " AS saldo FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id"
    " JOIN huespedes t ON t.id = r.titular_id";

std::string persona(const Fila& f) {
    return f.texto("nombre") + " " + f.texto("apellido");
}

// A negative saldo, from an overpaid stay, is shown as 0. For example, a total of 50000 with 60000
// paid gives −10000, which is stored as 0. The text reads "Hab. <numero> · <nombre apellido> ·
// <detalle>".
FilaCierre fila_estadia(const Fila& f, const std::string& detalle) {
    FilaCierre c;
    c.reserva_id = f.entero("id");
    c.habitacion_id = f.entero("habitacion_id");
    c.habitacion = f.texto("numero");
    c.saldo_centavos = std::max<std::int64_t>(0, f.entero("saldo"));
    c.texto = "Hab. " + c.habitacion + " · " + persona(f) + " · " + detalle;
    return c;
}

// Stays still RESERVADA whose arrival is today or earlier, compared as stored date strings,
// ordered by arrival, room number and id.
std::vector<FilaCierre> llegadas_vencidas(const ClosingConnection& con, const std::string& hoy) {
    std::vector<FilaCierre> filas;
    for (const Fila& f : con.consultar(ESTADIAS + " WHERE r.estado = 'RESERVADA'"
                                                  " AND r.fecha_entrada <= ?"
                                                  " ORDER BY r.fecha_entrada, h.numero, r.id",
                                       {hoy}))
        filas.push_back(fila_estadia(f, "llegada " + desde_db(f.texto("fecha_entrada")) +
                                            ", salida " + desde_db(f.texto("fecha_salida"))));
    return filas;
}

// Stays in CHECK-IN whose planned departure is today or earlier. The balance in the text is
// clamped at 0, like the row's saldo_centavos.
std::vector<FilaCierre> salidas_pendientes(const ClosingConnection& con, const std::string& hoy) {
    std::vector<FilaCierre> filas;
    for (const Fila& f : con.consultar(ESTADIAS + " WHERE r.estado = 'CHECK-IN'"
                                                  " AND r.fecha_salida <= ?"
                                                  " ORDER BY r.fecha_salida, h.numero, r.id",
                                       {hoy}))
        filas.push_back(fila_estadia(f, "salida prevista " + desde_db(f.texto("fecha_salida")) +
                                            " · saldo " +
                                            pesos(std::max<std::int64_t>(0, f.entero("saldo")))));
    return filas;
}

// The first branch takes every CHECK-IN stay with a positive balance. The second takes FINALIZADA
// stays whose effective departure (checkout_real when not empty, else fecha_salida) falls in the
// half-open range from today to tomorrow. The unary + on r.estado keeps SQLite from choosing an
// index on estado. ORDER BY 3, 1 sorts by room number, then stay id.
std::vector<FilaCierre> saldos(const ClosingConnection& con, const std::string& hoy) {
    std::vector<FilaCierre> filas;
    // In two reads, so that the stays that left today come from the index on
    // the closing day and not from every finished stay.
    const std::string con_saldo = std::string(" AND r.total_centavos - ") + NETO_PAGADO + " > 0";
    const std::string sql = ESTADIAS + " WHERE r.estado = 'CHECK-IN'" + con_saldo + " UNION ALL " +
                            ESTADIAS +
                            " WHERE COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) >= ?1"
                            " AND COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) < ?2"
                            " AND +r.estado = 'FINALIZADA'" +
                            con_saldo + " ORDER BY 3, 1";
    for (const Fila& f : con.consultar(sql, {hoy, sumar_dias(hoy, 1)})) {
        // Whether the stay left is read from checkout_real being non-empty, not from its state.
        // Here the balance needs no clamp, because the query only returns positive ones.
        const bool salio = !f.texto("checkout_real").empty();
        filas.push_back(fila_estadia(f, std::string(salio ? "salió hoy" : "en la casa") +
                                            " · saldo " + pesos(f.entero("saldo"))));
    }
    return filas;
}

// Every open shift is a row whatever its box's date. Boxes are rows only when still ABIERTA and
// dated before today, so today's open box is never one. A shift row carries both turno_id and
// caja_id.
std::vector<FilaCierre> turnos_cajas(const ClosingConnection& con, const std::string& hoy) {
    std::vector<FilaCierre> filas;
    for (const Fila& f : con.consultar("SELECT t.id, t.responsable, t.inicio, c.id AS caja_id,"
                                       " c.fecha FROM turnos t JOIN cajas c ON c.id = t.caja_id"
                                       " WHERE t.estado = 'ABIERTO' ORDER BY t.id")) {
        FilaCierre c;
        c.turno_id = f.entero("id");
        c.caja_id = f.entero("caja_id");
        c.texto = "Turno " + f.texto("id") + " de " + f.texto("responsable") + " abierto desde " +
                  momento_desde_db(f.texto("inicio")) + " (caja del " + desde_db(f.texto("fecha")) +
                  ")";
        filas.push_back(std::move(c));
    }
    for (const Fila& f : con.consultar("SELECT id, fecha FROM cajas WHERE estado = 'ABIERTA'"
                                       " AND fecha < ? ORDER BY fecha, id",
                                       {hoy})) {
        FilaCierre c;
        c.caja_id = f.entero("id");
        c.texto = "Caja del " + desde_db(f.texto("fecha")) + " sin cerrar";
        filas.push_back(std::move(c));
    }
    return filas;
}

// Only active revision marks on active rooms are listed; marks on rooms taken off the list are
// left out.
std::vector<FilaCierre> habitaciones(const ClosingConnection& con) {
    std::vector<FilaCierre> filas;
    for (const Fila& f :
         con.consultar("SELECT h.id, h.numero, v.motivo, v.creado_en FROM revision_habitaciones v"
                       " JOIN habitaciones h ON h.id = v.habitacion_id"
                       " WHERE v.activo = 1 AND h.activa = 1 ORDER BY h.numero, v.id")) {
        FilaCierre c;
        c.habitacion_id = f.entero("id");
        c.habitacion = f.texto("numero");
        c.texto = "Hab. " + c.habitacion + " pendiente de revisión: " + f.texto("motivo") +
                  " (desde " + momento_desde_db(f.texto("creado_en")) + ")";
        filas.push_back(std::move(c));
    }
    // A room can only be occupied through a stay in CHECK-IN; what should
    // never happen is a room holding two of them, or a guest in a room taken
    // off the list.
    for (const Fila& f :
         con.consultar("SELECT h.id, h.numero, h.activa, COUNT(*) AS n FROM reservas r"
                       " JOIN habitaciones h ON h.id = r.habitacion_id WHERE r.estado = 'CHECK-IN'"
                       " GROUP BY h.id HAVING n > 1 OR h.activa = 0 ORDER BY h.numero")) {
        // The inactive case is tested first, so an inactive room holding two CHECK-IN stays
        // reports only that it is off the list.
        FilaCierre c;
        c.habitacion_id = f.entero("id");
        c.habitacion = f.texto("numero");
        c.texto = "Hab. " + c.habitacion +
                  (f.entero("activa") == 0
                       ? " está dada de baja pero tiene un huésped alojado"
                       : " tiene " + f.texto("n") + " estadías con check-in a la vez");
        filas.push_back(std::move(c));
    }
    return filas;
}

// Only pending requests whose stay is FINALIZADA count; requests for stays still running are left
// out.
std::vector<FilaCierre> facturas(const ClosingConnection& con) {
    std::vector<FilaCierre> filas;
    for (const Fila& f : con.consultar(
             "SELECT s.id, s.reserva_id, s.receptor, s.fecha, h.id AS habitacion_id, h.numero,"
             " t.nombre, t.apellido FROM solicitudes_factura s"
             " JOIN reservas r ON r.id = s.reserva_id"
             " JOIN habitaciones h ON h.id = r.habitacion_id"
             " JOIN huespedes t ON t.id = r.titular_id"
             " WHERE s.estado = 'PENDIENTE' AND r.estado = 'FINALIZADA' ORDER BY s.id")) {
        FilaCierre c;
        c.solicitud_id = f.entero("id");
        c.reserva_id = f.entero("reserva_id");
        c.habitacion_id = f.entero("habitacion_id");
        c.habitacion = f.texto("numero");
        c.texto = "Hab. " + c.habitacion + " · " + persona(f) + " · factura para " +
                  f.texto("receptor") + " pedida el " + desde_db(f.texto("fecha"));
        filas.push_back(std::move(c));
    }
    return filas;
}

// listar_copias returns the newest first, so the first verified copy is the latest one.
std::vector<FilaCierre> copia(const std::string& hoy, const std::string& ahora) {
    std::optional<CopiaGuardada> ultima;
    for (const CopiaGuardada& c : listar_copias(false)) // newest first
        if (c.verificada()) {
            ultima = c;
            break;
        }
    // 24 hours before now, as a stored moment.
    const std::string limite = sumar_dias(hoy, -1) + ahora.substr(10);
    if (ultima && ultima->fecha >= limite)
        return {};
    FilaCierre c;
    c.texto = ultima ? "Última copia verificada: " + momento_desde_db(ultima->fecha)
                     : std::string("No hay ninguna copia verificada");
    return {c};
}

} // namespace

// These codes are stored in cierre_dia_revisiones.item and looked up by _lista_cierre_dia_tx, so
// changing one detaches the marks already stored under it.
std::string_view codigo_item(ItemCierre item) {
    switch (item) {
    case ItemCierre::llegadas_vencidas:
        return "llegadas_vencidas";
    case ItemCierre::salidas_pendientes:
        return "salidas_pendientes";
    case ItemCierre::saldos:
        return "saldos";
    case ItemCierre::turnos_cajas:
        return "turnos_cajas";
    case ItemCierre::habitaciones:
        return "habitaciones";
    case ItemCierre::facturas:
        return "facturas";
    case ItemCierre::copia:
        return "copia";
    }
    return "";
}

std::string_view titulo_item(ItemCierre item) {
    switch (item) {
    case ItemCierre::llegadas_vencidas:
        return "Llegadas de hoy y anteriores sin check-in";
    case ItemCierre::salidas_pendientes:
        return "Salidas de hoy y anteriores sin check-out";
    case ItemCierre::saldos:
        return "Estadías con saldo (salidas de hoy y en la casa)";
    case ItemCierre::turnos_cajas:
        return "Turnos abiertos y cajas anteriores sin cerrar";
    case ItemCierre::habitaciones:
        return "Habitaciones por revisar";
    case ItemCierre::facturas:
        return "Facturas pedidas sin emitir de estadías terminadas";
    case ItemCierre::copia:
        return "Copia de seguridad de las últimas 24 horas";
    }
    return "";
}

std::string_view texto_estado(EstadoItem estado) {
    switch (estado) {
    case EstadoItem::listo:
        return "Listo";
    case EstadoItem::revisado:
        return "Revisado";
    case EstadoItem::abierto:
        return "Pendiente";
    }
    return "";
}

// Indexes by the enum's value. This relies on items being filled in ITEMS_CIERRE order, which
// matches the enum order. at throws out_of_range when the list is incomplete.
const ItemLista& ListaCierreDia::item(ItemCierre i) const {
    return items.at(static_cast<std::size_t>(i));
}

// Revisado items do not count as pending; an empty list gives true.
bool ListaCierreDia::sin_pendientes() const {
    return std::none_of(items.begin(), items.end(),
                        [](const ItemLista& i) { return i.estado == EstadoItem::abierto; });
}

// Reads today's marks, then builds every item in ITEMS_CIERRE order from its query and sets its
// state from the row count against the latest mark. Every query runs on the caller's connection,
// so all items see the same moment of the database.
ListaCierreDia _lista_cierre_dia_tx(const ClosingConnection& con, const std::string& hoy,
                                    const std::string& ahora) {
    // Rows come ordered by id, so a later mark overwrites an earlier one for the same item.
    // std::less<> lets find take the string_view from codigo_item directly.
    std::map<std::string, RevisionItem, std::less<>> revisiones; // the latest mark wins
    for (const Fila& f : con.consultar("SELECT item, cantidad, usuario, revisado_en"
                                       " FROM cierre_dia_revisiones WHERE fecha = ? ORDER BY id",
                                       {hoy}))
        revisiones[f.texto("item")] = {f.texto("usuario"), f.texto("revisado_en"),
                                       f.entero("cantidad")};
    ListaCierreDia lista{hoy, ahora, {}};
    for (ItemCierre i : ITEMS_CIERRE) {
        ItemLista it;
        it.item = i;
        it.titulo = std::string(titulo_item(i));
        switch (i) {
        case ItemCierre::llegadas_vencidas:
            it.filas = llegadas_vencidas(con, hoy);
            break;
        case ItemCierre::salidas_pendientes:
            it.filas = salidas_pendientes(con, hoy);
            break;
        case ItemCierre::saldos:
            it.filas = saldos(con, hoy);
            break;
        case ItemCierre::turnos_cajas:
            it.filas = turnos_cajas(con, hoy);
            break;
        case ItemCierre::habitaciones:
            it.filas = habitaciones(con);
            break;
        case ItemCierre::facturas:
            it.filas = facturas(con);
            break;
        case ItemCierre::copia:
            it.filas = copia(hoy, ahora);
            break;
        }
        it.cantidad = static_cast<std::int64_t>(it.filas.size());
        if (const auto r = revisiones.find(codigo_item(i)); r != revisiones.end())
            it.revision = r->second;
        // For example, an item marked with 3 rows is revisado at 3 or 2 rows and abierto again at
        // 4. Any item with 0 rows is listo, whether or not it was marked.
        if (it.cantidad == 0)
            it.estado = EstadoItem::listo;
        else if (it.revision && it.cantidad <= it.revision->cantidad)
            it.estado = EstadoItem::revisado;
        else
            it.estado = EstadoItem::abierto;
        lista.items.push_back(std::move(it));
    }
    return lista;
}

// hoy and ahora are taken once, before the block, so every item and the backup limit use the same
// day and moment.
ListaCierreDia lista_cierre_dia() {
    const std::string hoy = hoy_db();
    const std::string ahora = ahora_db();
    return bloque_lectura(
        [&](ClosingConnection& con) { return _lista_cierre_dia_tx(con, hoy, ahora); });
}

// The list is recomputed inside the write block, so the stored cantidad is the row count that same
// block sees when the mark is inserted. The stored name is the actor's nombre, or usuario when
// nombre is empty.
void marcar_revisado(ItemCierre item, const std::optional<Usuario>& actor) {
    exigir_permiso(actor, "caja_ver");
    const std::string hoy = hoy_db();
    const std::string ahora = ahora_db();
    bloque([&](ClosingConnection& con) {
        const ListaCierreDia lista = _lista_cierre_dia_tx(con, hoy, ahora);
        con.insertar("INSERT INTO cierre_dia_revisiones (fecha, item, cantidad, usuario_id,"
                     " usuario, revisado_en) VALUES (?, ?, ?, ?, ?, ?)",
                     {hoy, std::string(codigo_item(item)), lista.item(item).cantidad, actor->id,
                      actor->nombre.empty() ? actor->usuario : actor->nombre, ahora});
    });
}

} // namespace quendal

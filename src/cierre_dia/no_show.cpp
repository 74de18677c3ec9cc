// No-shows marked at the desk or from the day's checklist, with their audit.
#include "cierre_dia/cierre_dia.h"

#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"
#include "utils/fechas.h"

namespace quendal {

namespace {

// Permission that both marking paths demand before they touch the database.
constexpr const char* PERMISO_NO_SHOW = "reservas_no_show";

// Shown name for audit rows: the display name, or the login name when the display name is empty.
std::string nombre_de(const Usuario& u) {
    return u.nombre.empty() ? u.usuario : u.nombre;
}

// Runs on the caller's connection inside its bloque, so the audit row is written in the same block
// as the state change it records.
void auditar_tx(ClosingConnection& con, std::int64_t reserva_id, const Usuario& actor,
                OrigenNoShow origen, const std::string& ahora) {
    con.insertar(
        "INSERT INTO auditoria_no_show (reserva_id, usuario_id, usuario, fecha_hora,"
        " origen) VALUES (?, ?, ?, ?, ?)",
        {reserva_id, actor.id, nombre_de(actor), ahora, std::string(codigo_origen(origen))});
}

} // namespace

std::string_view codigo_origen(OrigenNoShow origen) {
    return origen == OrigenNoShow::mostrador ? "MOSTRADOR" : "CIERRE_DIA";
}

void marcar_no_show(std::int64_t reserva_id, const std::optional<Usuario>& actor,
                    OrigenNoShow origen) {
    exigir_permiso(actor, PERMISO_NO_SHOW);
    // Both timestamps are taken once, before the block, so the arrival check and the audit row use
    // the same day and moment.
    const std::string hoy = hoy_db();
    const std::string ahora = ahora_db();
    bloque([&](ClosingConnection& con) {
        const auto r = con.consultar_uno("SELECT estado, fecha_entrada FROM reservas WHERE id = ?",
                                         {reserva_id});
        if (!r)
            throw ErrorValidacion("Reserva inexistente.");
        // Any other state (checked in, cancelled, already no-show, finished) is refused.
        if (r->texto("estado") != "RESERVADA")
            throw ErrorValidacion("Sólo puede marcarse como no-show una reserva que todavía no "
                                  "hizo check-in.");
        const std::string llegada = r->texto("fecha_entrada");
        // Dates are compared as stored text: a reservation due tomorrow is rejected, one due today
        // or earlier passes.
        if (llegada > hoy)
            throw ErrorValidacion("La reserva llega el " + desde_db(llegada) +
                                  ": sólo puede marcarse como no-show desde el día de llegada.");
        HotelService::_marcar_no_show_tx(con, reserva_id);
        // Dereferences actor, so the caller must hold a user here; the audit records the given
        // origin.
        auditar_tx(con, reserva_id, *actor, origen, ahora);
    });
}

std::vector<std::int64_t> marcar_no_shows_vencidos(const std::optional<Usuario>& actor) {
    exigir_permiso(actor, PERMISO_NO_SHOW);
    const std::string hoy = hoy_db();
    const std::string ahora = ahora_db();
    return bloque([&](ClosingConnection& con) {
        std::vector<std::int64_t> ids;
        // Every still-reserved stay due today or earlier, oldest arrival first and then by id; the
        // returned ids keep this order.
        for (const Fila& f : con.consultar("SELECT id FROM reservas WHERE estado = 'RESERVADA'"
                                           " AND fecha_entrada <= ? ORDER BY fecha_entrada, id",
                                           {hoy})) {
            const std::int64_t id = f.entero("id");
            // Only a stay that _marcar_no_show_tx reports as marked is audited and returned; the
            // rest are skipped silently.
            if (HotelService::_marcar_no_show_tx(con, id)) {
                auditar_tx(con, id, *actor, OrigenNoShow::cierre_dia, ahora);
                ids.push_back(id);
            }
        }
        return ids;
    });
}

std::vector<NoShowAuditado> auditoria_no_show(const std::string& fecha) {
    // LEFT JOINs keep audit rows whose reservation, room or guest is gone, with empty text in
    // those columns.
    const std::string columnas =
        "SELECT a.id, a.reserva_id, a.usuario_id, a.usuario, a.fecha_hora, a.origen,"
        " COALESCE(h.numero, '') AS habitacion, COALESCE(t.nombre, '') AS nombre,"
        " COALESCE(t.apellido, '') AS apellido FROM auditoria_no_show a"
        " LEFT JOIN reservas r ON r.id = a.reserva_id"
        " LEFT JOIN habitaciones h ON h.id = r.habitacion_id"
        " LEFT JOIN huespedes t ON t.id = r.titular_id";
    return bloque_lectura([&](ClosingConnection& con) {
        // Empty fecha gives the newest 1000 rows, newest first; otherwise every row whose
        // timestamp falls on that day, oldest first.
        const std::vector<Fila> filas =
            fecha.empty() ? con.consultar(columnas + " ORDER BY a.id DESC LIMIT 1000")
                          : con.consultar(columnas + " WHERE a.fecha_hora >= ? AND a.fecha_hora < ?"
                                                     " ORDER BY a.id",
                                          {fecha, sumar_dias(fecha, 1)});
        std::vector<NoShowAuditado> r;
        for (const Fila& f : filas)
            r.push_back({f.entero("id"), f.entero("reserva_id"), f.entero_o_nulo("usuario_id"),
                         f.texto("usuario"), f.texto("fecha_hora"), f.texto("origen"),
                         f.texto("habitacion"), f.texto("nombre"), f.texto("apellido")});
        return r;
    });
}

} // namespace quendal

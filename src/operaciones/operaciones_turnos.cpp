/*
 * Manages reception shifts tied to the open cash box. Only one shift is open at a time; notes
 * attach to it; closing stamps its end and a summary text. Shifts, their notes and their cash
 * movements can be read back. _turno_activo_tx takes the newest ABIERTO row and is the single
 * source of "current shift" for opening, noting, closing and turno_activo. A user with
 * turnos_historico sees every shift, and any other user sees only their own open shift.
 */
#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "operaciones/operaciones.h"
#include "seguridad/guardias.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"
#include "utils/texto.h"

namespace quendal {

namespace {

// The trailing space lets callers append clauses. Joining cajas adds the cash box date as
// fecha_caja.
constexpr const char* SELECT_TURNO = "SELECT t.*, c.fecha AS fecha_caja FROM turnos t "
                                     "JOIN cajas c ON c.id = t.caja_id ";

Turno turno_de(const Fila& f) {
    // Values are placed by position and must follow Turno's member order.
    return {f.entero("id"),
            f.entero("caja_id"),
            f.texto("responsable"),
            f.texto("inicio"),
            f.texto_o_nulo("fin"),
            f.texto("novedades"),
            f.texto("estado"),
            f.texto_o_nulo("pdf_path"),
            f.texto_o_nulo("email_enviado"),
            f.entero_o_nulo("usuario_id"),
            f.texto("fecha_caja")};
}

std::vector<Turno> turnos_de(const std::vector<Fila>& filas) {
    std::vector<Turno> r;
    for (const auto& f : filas)
        r.push_back(turno_de(f));
    return r;
}

} // namespace

std::optional<Turno> Operaciones::_turno_activo_tx(const ClosingConnection& con) {
    // If several rows are open, the one with the highest id is taken as the current shift.
    const auto fila = con.consultar_uno(std::string(SELECT_TURNO) +
                                        "WHERE t.estado = 'ABIERTO' ORDER BY t.id DESC LIMIT 1");
    if (!fila)
        return std::nullopt;
    return turno_de(*fila);
}

std::int64_t Operaciones::abrir_turno(const std::string& responsable,
                                      std::optional<std::int64_t> usuario_id) const {
    const std::string nombre = recortar(responsable);
    if (nombre.empty())
        throw ErrorValidacion("Indique el responsable del turno.");
    return bloque([&](ClosingConnection& con) {
        // The open cash box is fetched first, and its id becomes the new shift's caja_id.
        const Caja caja = FinanzasService{}._caja_abierta_tx(con);
        // The open-shift check and the insert share one block, so the check sees the same state
        // the insert writes into.
        if (_turno_activo_tx(con))
            throw ErrorValidacion("Ya existe un turno abierto. Ciérrelo antes de comenzar otro.");
        return con.insertar(
            "INSERT INTO turnos (caja_id, responsable, inicio, usuario_id) VALUES (?, ?, ?, ?)",
            {caja.id, nombre, ahora(), usuario_id});
    });
}

std::int64_t Operaciones::agregar_novedad(const std::string& categoria, const std::string& detalle,
                                          std::optional<std::int64_t> habitacion_id,
                                          const std::optional<Usuario>& usuario) const {
    const std::string cat = recortar(categoria);
    const std::string texto = recortar(detalle);
    if (cat.empty() || texto.empty())
        throw ErrorValidacion("Complete la categoría y el detalle de la novedad.");
    return bloque([&](ClosingConnection& con) {
        const auto abierto = _turno_activo_tx(con);
        if (!abierto)
            throw ErrorValidacion("Primero debe abrir un turno.");
        // With no user given, the ownership check is skipped and anyone can add a note to the open
        // shift.
        if (usuario)
            exigir_turno_propio(usuario, abierto);
        return con.insertar("INSERT INTO novedades_turno (turno_id, creado_en, habitacion_id, "
                            "categoria, detalle) VALUES (?, ?, ?, ?, ?)",
                            {abierto->id, ahora(), habitacion_id, cat, texto});
    });
}

std::int64_t Operaciones::cerrar_turno(const std::string& novedades,
                                       const std::optional<Usuario>& usuario) const {
    return bloque([&](ClosingConnection& con) {
        const auto abierto = _turno_activo_tx(con);
        if (!abierto)
            throw ErrorValidacion("No hay un turno abierto.");
        if (usuario)
            exigir_turno_propio(usuario, abierto);
        // The estado condition limits the update to a shift that is still open; the trimmed
        // summary text is stored in novedades.
        con.ejecutar("UPDATE turnos SET estado = 'CERRADO', fin = ?, novedades = ? "
                     "WHERE id = ? AND estado = 'ABIERTO'",
                     {ahora(), recortar(novedades), abierto->id});
        return abierto->id;
    });
}

std::optional<Turno> Operaciones::turno_activo() const {
    return bloque_lectura([](ClosingConnection& con) { return _turno_activo_tx(con); });
}

std::vector<Turno> Operaciones::turnos(int limite) const {
    return turnos_de(bloque_lectura([&](ClosingConnection& con) {
        // The limit is bound as a parameter, with the newest shifts first.
        return con.consultar(std::string(SELECT_TURNO) + "ORDER BY t.id DESC LIMIT ?", {limite});
    }));
}

std::vector<Turno> Operaciones::turnos_visibles(const std::optional<Usuario>& usuario,
                                                int limite) const {
    if (!usuario)
        throw ErrorPermiso("Inicie sesión.");
    // Without turnos_historico a user sees only their own open shift, so even their own closed
    // shifts are left out.
    if (tiene_permiso(usuario, "turnos_historico"))
        return turnos(limite);
    return turnos_de(bloque_lectura([&](ClosingConnection& con) {
        return con.consultar(std::string(SELECT_TURNO) +
                                 "WHERE t.usuario_id = ? AND t.estado = 'ABIERTO' "
                                 "ORDER BY t.id DESC LIMIT ?",
                             {usuario->id, limite});
    }));
}

std::optional<Turno> Operaciones::turno_activo_propio(const std::optional<Usuario>& usuario) const {
    auto abierto = turno_activo();
    // An admin gets any open shift, anyone else only one bound to their id, and with no user
    // nothing is returned.
    if (abierto && usuario && (usuario->rol == ROL_ADMIN || abierto->usuario_id == usuario->id))
        return abierto;
    return std::nullopt;
}

Turno Operaciones::validar_consulta_turno(std::int64_t turno_id,
                                          const std::optional<Usuario>& usuario) const {
    auto t = turno(turno_id);
    if (!t)
        throw ErrorValidacion("Turno inexistente.");
    // Example: a user without turnos_historico who asks for their own closed shift is refused,
    // because propio_abierto needs the shift to be open.
    const bool propio_abierto = usuario && t->usuario_id == usuario->id && t->estado == "ABIERTO";
    if (!usuario || (!tiene_permiso(usuario, "turnos_historico") && !propio_abierto))
        throw ErrorPermiso("No puede consultar cierres de otros turnos.");
    return *t;
}

std::optional<Turno> Operaciones::turno(std::int64_t turno_id) const {
    const auto fila = bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno(std::string(SELECT_TURNO) + "WHERE t.id = ?", {turno_id});
    });
    if (!fila)
        return std::nullopt;
    return turno_de(*fila);
}

std::vector<NovedadTurno> Operaciones::novedades(std::int64_t turno_id) const {
    const auto filas = bloque_lectura([&](ClosingConnection& con) {
        // The LEFT JOIN keeps notes with no room, and COALESCE gives them an empty room number.
        return con.consultar("SELECT n.*, COALESCE(h.numero, '') AS habitacion "
                             "FROM novedades_turno n LEFT JOIN habitaciones h "
                             "ON h.id = n.habitacion_id WHERE n.turno_id = ? ORDER BY n.id",
                             {turno_id});
    });
    std::vector<NovedadTurno> r;
    for (const auto& f : filas)
        r.push_back({f.entero("id"), f.entero("turno_id"), f.texto("creado_en"),
                     f.entero_o_nulo("habitacion_id"), f.texto("categoria"), f.texto("detalle"),
                     f.texto("habitacion")});
    return r;
}

ResumenTurno Operaciones::resumen_turno(std::int64_t turno_id) const {
    const auto filas = bloque_lectura([&](ClosingConnection& con) {
        // Sums are grouped by type and method, so each pair appears once in the breakdown.
        return con.consultar("SELECT tipo, metodo, SUM(importe_centavos) AS total "
                             "FROM movimientos_caja WHERE turno_id = ? "
                             "GROUP BY tipo, metodo ORDER BY tipo, metodo",
                             {turno_id});
    });
    ResumenTurno r;
    for (const auto& f : filas) {
        DesgloseTurno d{f.texto("tipo"), f.texto("metodo"), f.entero("total")};
        // Only INGRESO and EGRESO feed the totals, while other types appear in the breakdown
        // alone. Example: INGRESO rows of 5000 in cash and 3000 by card give ingresos of 8000.
        if (d.tipo == "INGRESO")
            r.ingresos = sumar_centavos(r.ingresos, d.total);
        else if (d.tipo == "EGRESO")
            r.egresos = sumar_centavos(r.egresos, d.total);
        r.desglose.push_back(std::move(d));
    }
    return r;
}

std::vector<Movimiento> Operaciones::movimientos_turno(std::int64_t turno_id) const {
    const auto filas = bloque_lectura([&](ClosingConnection& con) {
        // Movements come back in time order, with id breaking ties between equal timestamps.
        return con.consultar("SELECT * FROM movimientos_caja WHERE turno_id = ? "
                             "ORDER BY fecha_hora, id",
                             {turno_id});
    });
    std::vector<Movimiento> r;
    for (const auto& f : filas)
        r.push_back({f.entero("id"), f.entero("caja_id"), f.texto("fecha_hora"), f.texto("tipo"),
                     f.texto("categoria"), f.texto("descripcion"), f.texto("metodo"),
                     f.entero("importe_centavos"), f.entero_o_nulo("reserva_id"),
                     f.entero_o_nulo("compra_id"), f.entero_o_nulo("turno_id")});
    return r;
}

} // namespace quendal

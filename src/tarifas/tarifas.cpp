// The rate table: reading it and changing it, audited.
#include "tarifas/tarifas.h"

#include "database/database.h"
#include "finanzas/importes.h"
#include "seguridad/permisos.h"
#include "tarifas/dia_tarifa.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <set>

namespace quendal {

namespace {

// Each read or change of the rate table in this file checks this permission first;
// cotizacion_de_reserva does not check it.
constexpr const char* PERMISO = "tarifas_config";

// The query must also supply a numero column, which is why eliminar_tarifa selects '' AS numero.
TarifaBase tarifa_de(const Fila& f) {
    return TarifaBase{f.entero("id"),
                      f.texto_o_nulo("tipo"),
                      f.entero_o_nulo("habitacion_id"),
                      f.entero("personas_base"),
                      f.entero("noche_centavos"),
                      f.entero("persona_extra_centavos"),
                      f.entero_o_nulo("fin_semana_centavos"),
                      f.texto("numero")};
}

// Seasons come ordered by first night, then higher priority first, then id. Each season's per-type
// rates come from one further query on the same connection, sorted by type.
std::vector<Temporada> temporadas_tx(const ClosingConnection& con) {
    std::vector<Temporada> r;
    for (const Fila& f : con.consultar("SELECT * FROM temporadas ORDER BY fecha_desde, "
                                       "prioridad DESC, id"))
        r.push_back(Temporada{f.entero("id"),
                              f.texto("nombre"),
                              f.texto("fecha_desde"),
                              f.texto("fecha_hasta"),
                              f.entero("prioridad"),
                              f.entero_o_nulo("porcentaje"),
                              f.entero("minimo_noches"),
                              f.texto("creado_en"),
                              {}});
    for (Temporada& t : r)
        for (const Fila& f : con.consultar("SELECT tipo, noche_centavos FROM tarifas_temporada "
                                           "WHERE temporada_id = ? ORDER BY tipo",
                                           {t.id}))
            t.tarifas.push_back({f.texto("tipo"), f.entero("noche_centavos")});
    return r;
}

// Runs on the caller's connection, so the audit row is written in the same block as the change it
// describes. actor is dereferenced, so it must hold a user; each caller here has passed
// exigir_permiso before calling it.
void auditar_tx(ClosingConnection& con, const std::optional<Usuario>& actor,
                const std::string& detalle) {
    con.insertar("INSERT INTO auditoria_accesos (usuario_id, accion, fecha, detalle) "
                 "VALUES (?, 'TARIFAS', ?, ?)",
                 {actor->id, ahora_usuarios(), detalle});
}

// Audit text names the type, or the room by id, and gives the amounts in centavos; the weekend
// amount appears only when it is set.
std::string texto_tarifa(const TarifaBase& t) {
    std::string d = t.tipo
                        ? "Tarifa del tipo " + *t.tipo
                        : "Tarifa propia de la habitación id " + std::to_string(*t.habitacion_id);
    d += ": noche " + std::to_string(t.noche_centavos) + " centavos para " +
         std::to_string(t.personas_base) + " persona(s), persona extra " +
         std::to_string(t.persona_extra_centavos) + " centavos";
    if (t.fin_semana_centavos)
        d += ", fin de semana " + std::to_string(*t.fin_semana_centavos) + " centavos";
    return d;
}

// Audit text lists the percentage when set, each per-type rate, and the minimum nights only when
// above 0.
std::string texto_temporada(const Temporada& t) {
    std::string d = "Temporada " + t.nombre + " del " + t.fecha_desde + " al " + t.fecha_hasta +
                    ", prioridad " + std::to_string(t.prioridad);
    if (t.porcentaje)
        d += ", " + std::to_string(*t.porcentaje) + " % sobre la base";
    for (const TarifaTemporada& x : t.tarifas)
        d += ", " + x.tipo + " " + std::to_string(x.noche_centavos) + " centavos";
    if (t.minimo_noches > 0)
        d += ", mínimo " + std::to_string(t.minimo_noches) + " noches";
    return d;
}

// The season as it is stored (trimmed), or ErrorValidacion with the first
// rule it breaks.
Temporada validada(const Temporada& entrada) {
    Temporada t = entrada;
    t.nombre = recortar(t.nombre);
    if (t.nombre.empty())
        throw ErrorValidacion("Indique el nombre de la temporada.");
    // Called only for their checks: each throws ErrorValidacion on a text that is not a stored
    // date, and the returned days are discarded.
    dia_tarifa(t.fecha_desde);
    dia_tarifa(t.fecha_hasta);
    // Plain string comparison gives date order here because both texts passed dia_tarifa as
    // zero-padded, fixed-width year-month-day.
    if (t.fecha_hasta < t.fecha_desde)
        throw ErrorValidacion("La temporada debe terminar el mismo día en que empieza o después.");
    // A season is either a percentage or per-type rates; both at once, and neither, are refused.
    if (t.porcentaje && !t.tarifas.empty())
        throw ErrorValidacion("Una temporada tiene tarifas propias por tipo o un porcentaje sobre "
                              "la base, no ambas cosas.");
    if (!t.porcentaje && t.tarifas.empty())
        throw ErrorValidacion(
            "Indique las tarifas de la temporada por tipo o un porcentaje sobre la base.");
    // Values of -100 or less would bring every rate to zero or below; the schema's CHECK
    // (porcentaje > -100) enforces the same limit.
    if (t.porcentaje && *t.porcentaje <= -100)
        throw ErrorValidacion("El porcentaje de la temporada debe ser mayor que -100.");
    if (t.minimo_noches < 0)
        throw ErrorValidacion("El mínimo de noches no puede ser negativo.");
    // Types are compared after trimming, so a type typed with and without surrounding spaces
    // counts as a duplicate. This refuses it before UNIQUE (temporada_id, tipo) would make the
    // insert fail.
    std::set<std::string> tipos;
    for (TarifaTemporada& x : t.tarifas) {
        x.tipo = recortar(x.tipo);
        if (x.tipo.empty() || x.noche_centavos < 0)
            throw ErrorValidacion("Cada tarifa de la temporada necesita un tipo de habitación y "
                                  "un importe que no sea negativo.");
        if (!tipos.insert(x.tipo).second)
            throw ErrorValidacion("El tipo " + x.tipo + " figura dos veces en la temporada.");
    }
    return t;
}

} // namespace

// Reads everything in one read block: type rates before room rates, with room rates sorted by room
// number and then id. Then come the seasons and the distinct types of active rooms.
TablaTarifas leer_tarifas(const std::optional<Usuario>& actor) {
    exigir_permiso(actor, PERMISO);
    return bloque_lectura([](ClosingConnection& con) {
        TablaTarifas r;
        // The LEFT JOIN supplies the room number for room rates; type rates match no room, so
        // their numero is null.
        for (const Fila& f : con.consultar(
                 "SELECT t.*, h.numero FROM tarifas t "
                 "LEFT JOIN habitaciones h ON h.id = t.habitacion_id "
                 "ORDER BY t.habitacion_id IS NOT NULL, t.tipo, h.numero, t.habitacion_id"))
            r.tarifas.push_back(tarifa_de(f));
        r.temporadas = temporadas_tx(con);
        for (const Fila& f : con.consultar("SELECT DISTINCT tipo FROM habitaciones "
                                           "WHERE activa = 1 AND tipo IS NOT NULL ORDER BY tipo"))
            r.tipos_en_uso.push_back(f.texto("tipo"));
        return r;
    });
}

std::int64_t guardar_tarifa(const TarifaBase& entrada, const std::optional<Usuario>& actor) {
    exigir_permiso(actor, PERMISO);
    TarifaBase t = entrada;
    // Trimming comes first, so a type of only spaces is caught below as empty rather than stored.
    if (t.tipo)
        t.tipo = recortar(*t.tipo);
    // These checks mirror the schema's rule that exactly one of tipo and habitacion_id is set,
    // giving a readable message instead of a constraint failure.
    if (t.tipo && t.habitacion_id)
        throw ErrorValidacion(
            "Una tarifa es de un tipo de habitación o de una habitación, no de ambos.");
    if (!t.tipo && !t.habitacion_id)
        throw ErrorValidacion("Indique el tipo de habitación o la habitación de la tarifa.");
    if (t.tipo && t.tipo->empty())
        throw ErrorValidacion("El tipo de habitación de la tarifa no puede quedar vacío.");
    if (t.personas_base < 1)
        throw ErrorValidacion("La tarifa base debe ser para una persona o más.");
    if (t.noche_centavos < 0 || t.persona_extra_centavos < 0 ||
        (t.fin_semana_centavos && *t.fin_semana_centavos < 0))
        throw ErrorValidacion("Los importes de la tarifa no pueden ser negativos.");
    return bloque([&](ClosingConnection& con) {
        if (t.habitacion_id &&
            !con.consultar_uno("SELECT id FROM habitaciones WHERE id = ?", {*t.habitacion_id}))
            throw ErrorValidacion("La habitación no existe.");
        // The key is the type or the room, never t.id. Saving a rate for a type that already has
        // one replaces that row and keeps its id.
        const auto previa =
            t.tipo ? con.consultar_uno("SELECT id FROM tarifas WHERE tipo = ?", {*t.tipo})
                   : con.consultar_uno("SELECT id FROM tarifas WHERE habitacion_id = ?",
                                       {*t.habitacion_id});
        std::int64_t id = 0;
        if (previa) {
            id = previa->entero("id");
            // tipo and habitacion_id are left untouched, since the row was found by them.
            con.ejecutar("UPDATE tarifas SET personas_base = ?, noche_centavos = ?, "
                         "persona_extra_centavos = ?, fin_semana_centavos = ? WHERE id = ?",
                         {t.personas_base, t.noche_centavos, t.persona_extra_centavos,
                          t.fin_semana_centavos, id});
        } else {
            id = con.insertar("INSERT INTO tarifas (tipo, habitacion_id, personas_base, "
                              "noche_centavos, persona_extra_centavos, fin_semana_centavos) "
                              "VALUES (?, ?, ?, ?, ?, ?)",
                              {t.tipo, t.habitacion_id, t.personas_base, t.noche_centavos,
                               t.persona_extra_centavos, t.fin_semana_centavos});
        }
        auditar_tx(con, actor, texto_tarifa(t));
        return id;
    });
}

void eliminar_tarifa(std::int64_t tarifa_id, const std::optional<Usuario>& actor) {
    exigir_permiso(actor, PERMISO);
    bloque([&](ClosingConnection& con) {
        // The row is read before deleting so the audit can describe what was removed. '' AS numero
        // fills the column that tarifa_de reads and texto_tarifa never uses.
        const auto f =
            con.consultar_uno("SELECT t.*, '' AS numero FROM tarifas t WHERE id = ?", {tarifa_id});
        if (!f)
            throw ErrorValidacion("La tarifa no existe.");
        con.ejecutar("DELETE FROM tarifas WHERE id = ?", {tarifa_id});
        auditar_tx(con, actor, "Eliminada: " + texto_tarifa(tarifa_de(*f)));
    });
}

std::int64_t guardar_temporada(const Temporada& entrada, const std::optional<Usuario>& actor) {
    exigir_permiso(actor, PERMISO);
    // Validation and trimming happen before the block opens; everything below uses the trimmed
    // copy.
    const Temporada t = validada(entrada);
    return bloque([&](ClosingConnection& con) {
        // A nonzero id must name a stored season; 0 means a new one.
        if (t.id != 0 && !con.consultar_uno("SELECT id FROM temporadas WHERE id = ?", {t.id}))
            throw ErrorValidacion("La temporada no existe.");
        // Two ranges overlap when each starts on or before the other's last night. For example, a
        // new season covering days 10 to 20 against a stored one covering days 20 to 31 of equal
        // priority gives 20 <= 20 and 31 >= 10, so both cover day 20 and the save is refused. id
        // <> ? stops a season from clashing with itself, and the clash with the earliest first
        // night is named.
        const auto choque = con.consultar_uno(
            "SELECT nombre, fecha_desde, fecha_hasta FROM temporadas WHERE id <> ? "
            "AND prioridad = ? AND fecha_desde <= ? AND fecha_hasta >= ? ORDER BY fecha_desde, id",
            {t.id, t.prioridad, t.fecha_hasta, t.fecha_desde});
        if (choque)
            throw ErrorValidacion("La temporada se superpone con «" + choque->texto("nombre") +
                                  "» (del " + desde_db(choque->texto("fecha_desde")) + " al " +
                                  desde_db(choque->texto("fecha_hasta")) +
                                  "), que tiene la misma prioridad. Cambie las fechas o la "
                                  "prioridad de una de las dos.");
        // Only a new season gets creado_en set; the UPDATE never touches it, so a replaced season
        // keeps its creation moment.
        std::int64_t id = t.id;
        if (id == 0) {
            id = con.insertar("INSERT INTO temporadas (nombre, fecha_desde, fecha_hasta, "
                              "prioridad, porcentaje, minimo_noches, creado_en) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {t.nombre, t.fecha_desde, t.fecha_hasta, t.prioridad, t.porcentaje,
                               t.minimo_noches, ahora_db()});
        } else {
            con.ejecutar("UPDATE temporadas SET nombre = ?, fecha_desde = ?, fecha_hasta = ?, "
                         "prioridad = ?, porcentaje = ?, minimo_noches = ? WHERE id = ?",
                         {t.nombre, t.fecha_desde, t.fecha_hasta, t.prioridad, t.porcentaje,
                          t.minimo_noches, id});
            // Per-type rates are replaced wholesale: the old rows are deleted and the loop below
            // inserts the current list. A new season has none to delete.
            con.ejecutar("DELETE FROM tarifas_temporada WHERE temporada_id = ?", {id});
        }
        for (const TarifaTemporada& x : t.tarifas)
            con.insertar("INSERT INTO tarifas_temporada (temporada_id, tipo, noche_centavos) "
                         "VALUES (?, ?, ?)",
                         {id, x.tipo, x.noche_centavos});
        auditar_tx(con, actor, texto_temporada(t));
        return id;
    });
}

void eliminar_temporada(std::int64_t temporada_id, const std::optional<Usuario>& actor) {
    exigir_permiso(actor, PERMISO);
    bloque([&](ClosingConnection& con) {
        const auto f =
            con.consultar_uno("SELECT nombre FROM temporadas WHERE id = ?", {temporada_id});
        if (!f)
            throw ErrorValidacion("La temporada no existe.");
        // The schema declares its per-type rates ON DELETE CASCADE on temporadas; the name was
        // read first only for the audit text.
        con.ejecutar("DELETE FROM temporadas WHERE id = ?", {temporada_id});
        auditar_tx(con, actor, "Eliminada la temporada " + f->texto("nombre"));
    });
}

// Returns nothing when the quote columns do not exist yet, when the reservation is missing, or
// when it was booked without a quote (null total).
std::optional<CotizacionAcordada> cotizacion_de_reserva(std::int64_t reserva_id) {
    return bloque_lectura([&](ClosingConnection& con) -> std::optional<CotizacionAcordada> {
        if (!con.columna_existe("reservas", "total_cotizado_centavos"))
            return std::nullopt;
        const auto f = con.consultar_uno(
            "SELECT total_cotizado_centavos, detalle_cotizacion FROM reservas WHERE id = ?",
            {reserva_id});
        if (!f || f->es_nulo("total_cotizado_centavos"))
            return std::nullopt;
        return CotizacionAcordada{f->entero("total_cotizado_centavos"),
                                  f->texto("detalle_cotizacion")};
    });
}

} // namespace quendal

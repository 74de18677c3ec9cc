// The occupancy calendar: rooms against days, read in one block.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace quendal {

namespace {

// The longest run of days one calendar reads.
constexpr int DIAS_MAXIMOS = 366;

// Stays of the period with the holder and the net paid. Live stays come from
// the state index; finished ones from the check-out index, starting at the
// period's first day, so ten years of history are never scanned (the + keeps
// the planner off the state index, where finished stays are most rows).
const std::string& sql_barras() {
    // One bar's columns: the stay, its holder and what has been paid on it.
    static const std::string columnas =
        "SELECT r.id, r.habitacion_id, r.fecha_entrada, r.fecha_salida, r.estado, r.checkin_real,"
        " r.checkout_real, r.cantidad_personas, r.total_centavos, t.nombre, t.apellido,"
        " (SELECT COALESCE(SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos"
        "   WHEN 'DEVOLUCION' THEN -p.importe_centavos END), 0)"
        "   FROM pagos_reserva p WHERE p.reserva_id = r.id) AS pagado"
        " FROM reservas r JOIN huespedes t ON t.id = r.titular_id";
    // ?1 is the first day and ?2 the first day after the period; both halves share them. The
    // finished half uses >= on the effective departure, so a stay that came and left on the first
    // day is still returned and drawn as a day mark.
    static const std::string sql =
        columnas +
        " WHERE r.estado IN ('RESERVADA', 'CHECK-IN') AND r.fecha_entrada < ?2"
        " AND r.fecha_salida > ?1 UNION ALL " +
        columnas +
        " WHERE COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) >= ?1"
        " AND +r.estado = 'FINALIZADA' AND r.fecha_entrada < ?2";
    return sql;
}

// Periods touching the days: the active ones, and those ended by enabling
// the room, up to the day before it was enabled.
constexpr const char* SQL_BLOQUEOS =
    "SELECT id, habitacion_id, fecha_desde, fecha_hasta, motivo, activo, cerrado_en"
    " FROM fuera_servicio WHERE (activo = 1 OR cerrado_en IS NOT NULL) AND fecha_desde < ?2"
    " AND (fecha_hasta IS NULL OR fecha_hasta = '' OR fecha_hasta >= ?1)"
    " ORDER BY fecha_desde, id";

// Turns one query row into a bar. desde and hasta stay empty because the caller fills them for
// each room stretch. A null total counts as 0, and the stored departure is replaced by the
// effective one.
BarraCalendario barra(const Fila& f) {
    BarraCalendario b{f.entero("id"),
                      f.entero("habitacion_id"),
                      f.texto("fecha_entrada"),
                      f.texto("fecha_salida"),
                      {},
                      {},
                      f.texto("estado"),
                      f.texto("nombre"),
                      f.texto("apellido"),
                      f.entero("cantidad_personas"),
                      f.entero_o_nulo("total_centavos").value_or(0),
                      f.entero("pagado"),
                      0};
    // Overpayment shows as no balance: 12000 paid on a 10000 total gives 0, not -2000.
    b.saldo = std::max<std::int64_t>(0, b.total_centavos - b.pagado);
    b.fecha_salida =
        salida_efectiva(b.estado, b.fecha_entrada, b.fecha_salida, f.texto_o_nulo("checkout_real"));
    return b;
}

} // namespace

std::string salida_efectiva(const std::string& estado, const std::string& fecha_entrada,
                            const std::string& fecha_salida,
                            const std::optional<std::string>& checkout_real) {
    // Only a finished stay with a check-out stamp of at least ten characters can move the
    // departure; the first ten characters are its day.
    if (estado != estado_reserva::FINALIZADA || !checkout_real || checkout_real->size() < 10)
        return fecha_salida;
    const std::string dia = checkout_real->substr(0, 10);
    // Example: booked from day 10 to day 14. A check-out on day 12 gives 12. A check-out on day 15
    // gives 14, since a late exit never stretches the stay. On a day before 10, the max still
    // gives 10.
    if (dia >= fecha_salida)
        return fecha_salida;
    return std::max(dia, fecha_entrada);
}

std::vector<TramoEstadia> tramos_estadia(std::int64_t habitacion_id, const std::string& estado,
                                         const std::string& fecha_entrada, const std::string& fin,
                                         const std::optional<std::string>& checkin_real,
                                         const std::vector<CambioEstadia>& cambios) {
    // No night: one zero-length stretch on the arrival day in the current room, which the calendar
    // draws as a day mark.
    if (fin <= fecha_entrada)
        return {{habitacion_id, fecha_entrada, fecha_entrada}};
    const bool checkin_conocido = checkin_real && !checkin_real->empty();
    std::vector<TramoEstadia> r;
    std::string desde = fecha_entrada;
    // Before any change, the stay was in the first change's old room.
    std::int64_t habitacion = cambios.empty() ? habitacion_id : cambios[0].habitacion_anterior_id;
    for (std::size_t i = 0; i < cambios.size(); ++i) {
        const CambioEstadia& c = cambios[i];
        // With a check-in moment, a change counts as made while lodged when the check-in came
        // first. The two stamps are compared as text, so they must share one sortable form.
        const bool alojado = checkin_conocido ? *checkin_real <= c.fecha_hora
                                              : estado == estado_reserva::CHECK_IN ||
                                                    estado == estado_reserva::FINALIZADA;
        // clamp needs desde <= fin, which holds: desde starts at the arrival, below fin, and only
        // moves up to at most fin. A change made before check-in gives desde, so no stretch is cut
        // and the whole stay moves.
        const std::string dia =
            alojado ? std::clamp(c.fecha_hora.substr(0, 10), desde, fin) : desde;
        // Example: arrival day 10, fin day 14, lodged, one change from room 3 to room 5 on day 12.
        // This pushes room 3 for 10–12, then room 5, the room now, takes 12–14.
        if (dia > desde) {
            r.push_back({habitacion, desde, dia});
            desde = dia;
        }
        // The room it is in now closes the stay, whatever the last change says.
        habitacion = i + 1 == cambios.size() ? habitacion_id : c.habitacion_nueva_id;
    }
    if (desde < fin)
        r.push_back({habitacion, desde, fin});
    return r;
}

// There is no state filter, so the set covers live and finished stays whose effective departure
// reaches the first day. Each stay's changes come in id order.
std::map<std::int64_t, std::vector<CambioEstadia>> cambios_del_periodo(const ClosingConnection& con,
                                                                       const std::string& desde,
                                                                       const std::string& hasta) {
    std::map<std::int64_t, std::vector<CambioEstadia>> r;
    for (const auto& f :
         con.consultar("SELECT reserva_id, habitacion_anterior_id, habitacion_nueva_id, fecha_hora"
                       " FROM cambios_habitacion WHERE reserva_id IN (SELECT id FROM reservas"
                       " WHERE COALESCE(NULLIF(checkout_real, ''), fecha_salida) >= ?1"
                       " AND fecha_entrada < ?2) ORDER BY reserva_id, id",
                       {desde, hasta}))
        r[f.entero("reserva_id")].push_back({f.entero("habitacion_anterior_id"),
                                             f.entero("habitacion_nueva_id"),
                                             f.texto("fecha_hora")});
    return r;
}

CalendarioOcupacion HotelService::calendario_ocupacion(const std::string& desde, int dias) const {
    if (dias < 1 || dias > DIAS_MAXIMOS)
        throw ErrorValidacion("El calendario muestra entre 1 y 366 días.");
    fecha_desde_db(desde); // refuses a malformed date
    // hasta is desde plus dias and is excluded: 7 days from day 1 end before day 8.
    CalendarioOcupacion c{desde, sumar_dias(desde, dias), {}};
    // All reads share one block, so changes, stays, periods, revisions and rooms come from the
    // same connection.
    return bloque_lectura([&](ClosingConnection& con) {
        // Changes are read first so each stay finds its own by id in the map.
        const auto cambios = cambios_del_periodo(con, c.desde, c.hasta);
        std::map<std::int64_t, std::vector<BarraCalendario>> barras, marcas;
        for (const auto& f : con.consultar(sql_barras(), {c.desde, c.hasta})) {
            const BarraCalendario b = barra(f);
            const auto it = cambios.find(b.id);
            for (const auto& t :
                 tramos_estadia(b.habitacion_id, b.estado, b.fecha_entrada, b.fecha_salida,
                                f.texto_o_nulo("checkin_real"),
                                it == cambios.end() ? std::vector<CambioEstadia>{} : it->second)) {
                BarraCalendario tramo = b;
                tramo.habitacion_id = t.habitacion_id;
                tramo.desde = t.desde;
                tramo.hasta = t.hasta;
                // A zero-length stretch is kept as a mark only when its day lies inside the
                // period. Other stretches are kept when they overlap it, without clipping their
                // ends.
                if (t.desde == t.hasta) {
                    if (t.desde >= c.desde && t.desde < c.hasta)
                        marcas[t.habitacion_id].push_back(std::move(tramo));
                } else if (t.hasta > c.desde && t.desde < c.hasta) {
                    barras[t.habitacion_id].push_back(std::move(tramo));
                }
            }
        }
        std::map<std::int64_t, std::vector<BloqueoCalendario>> bloqueos;
        for (const auto& f : con.consultar(SQL_BLOQUEOS, {c.desde, c.hasta})) {
            // An empty end is treated like a null one: no end.
            std::optional<std::string> hasta = f.texto_o_nulo("fecha_hasta");
            if (hasta && hasta->empty())
                hasta.reset();
            // Example: out of service from day 5 with no end, enabled on day 9 at noon, so the end
            // becomes day 8. A closed period whose end falls before its start or before the
            // calendar's first day is dropped.
            if (f.entero("activo") == 0) { // out of service up to the day before enabling
                const std::string ultimo = sumar_dias(f.texto("cerrado_en").substr(0, 10), -1);
                if (!hasta || ultimo < *hasta)
                    hasta = ultimo;
                if (*hasta < f.texto("fecha_desde") || *hasta < c.desde)
                    continue;
            }
            bloqueos[f.entero("habitacion_id")].push_back(
                {f.entero("id"), f.texto("fecha_desde"), std::move(hasta), f.texto("motivo")});
        }
        // The latest active record of each room.
        std::map<std::int64_t, std::string> revisiones;
        // Records are read newest first, and try_emplace keeps the first motivo seen for each
        // room, which is the one with the highest id.
        for (const auto& f : con.consultar("SELECT habitacion_id, motivo FROM revision_habitaciones"
                                           " WHERE activo = 1 ORDER BY id DESC"))
            revisiones.try_emplace(f.entero("habitacion_id"), f.texto("motivo"));

        // Every active room gets a row, even without stays. Stretches or periods of rooms not
        // returned here are left out.
        for (auto& h : _activas_tx(con, patron_busqueda(""))) {
            FilaCalendario fila{std::move(h), std::nullopt, {}, {}, {}};
            const std::int64_t id = fila.habitacion.id;
            if (auto it = revisiones.find(id); it != revisiones.end())
                fila.motivo_revision = it->second;
            // Sorted by first night, with the reservation id breaking ties.
            const auto ordenadas = [](std::vector<BarraCalendario> v) {
                std::sort(v.begin(), v.end(),
                          [](const BarraCalendario& a, const BarraCalendario& b) {
                              return std::tie(a.desde, a.id) < std::tie(b.desde, b.id);
                          });
                return v;
            };
            if (auto it = barras.find(id); it != barras.end())
                fila.reservas = ordenadas(std::move(it->second));
            if (auto it = marcas.find(id); it != marcas.end())
                fila.marcas_dia = ordenadas(std::move(it->second));
            if (auto it = bloqueos.find(id); it != bloqueos.end())
                fila.fuera_servicio = std::move(it->second);
            c.filas.push_back(std::move(fila));
        }
        return c;
    });
}

} // namespace quendal

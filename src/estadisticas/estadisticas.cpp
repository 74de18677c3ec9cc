/*
 * Works out a hotel's occupancy and income figures for a month or a year from one read of the
 * stored data. leer_diario builds a Diario over the whole period inside a single bloque_lectura.
 * Diario::leer marks, room by room and day by day, when each room was listed, out of service or
 * sold, and totals arrivals, departures, cancellations, no-shows, stay income and cash income by
 * method for each day. Diario::cifras then sums any stretch of those days, so cifras_anio reads
 * the year once and derives the twelve months and the year total from it.
 */
#include "estadisticas/estadisticas.h"

#include "database/database.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/calendario.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace quendal {

namespace {

constexpr const char* CIFRAS_FUERA_DE_RANGO =
    "Las cifras del período superan el máximo que el programa puede sumar.";

// Adds through the compiler's overflow check and throws ErrorValidacion with CIFRAS_FUERA_DE_RANGO
// instead of letting the sum wrap.
std::int64_t sumar(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw ErrorValidacion(CIFRAS_FUERA_DE_RANGO);
    return r;
}

// Builds the ISO date of the month's first day, e.g. 2024, 3 gives "2024-03-01"; the 11-byte
// buffer fits ten characters and the terminator only while the year has four digits.
std::string primer_dia(int anio, int mes) {
    char t[11];
    std::snprintf(t, sizeof t, "%04d-%02d-01", anio, mes);
    return t;
}

// The upper limit of 9998 keeps anio + 1, which cifras_mes and cifras_anio pass to primer_dia, at
// four digits.
void validar_anio(int anio) {
    if (anio < 1900 || anio > 9998)
        throw ErrorValidacion("Año inválido.");
}

// When each room was on the list during the days (every room that ever was,
// whether it is still there, was taken off or deleted since).
constexpr const char* SQL_EN_LISTA =
    "SELECT habitacion_id, fecha_alta, fecha_baja FROM altas_habitacion"
    " WHERE fecha_alta < ?2 AND (fecha_baja IS NULL OR fecha_baja > ?1)";

// Every stay that may touch the days, in any room: its check-out moment or
// departure on or after the first day (the check-out index), arriving before
// the last.
constexpr const char* SQL_ESTADIAS =
    "SELECT r.id, r.habitacion_id, r.fecha_entrada, r.fecha_salida, r.estado, r.checkin_real,"
    " r.checkout_real, r.total_centavos FROM reservas r"
    " WHERE COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) >= ?1"
    " AND r.fecha_entrada < ?2";

// Out-of-service periods touching the days: the active ones, and those
// ended by enabling the room (out of service up to the day before).
constexpr const char* SQL_BLOQUEOS =
    "SELECT habitacion_id, fecha_desde, fecha_hasta, activo, cerrado_en FROM fuera_servicio"
    " WHERE (activo = 1 OR cerrado_en IS NOT NULL) AND fecha_desde < ?2"
    " AND (fecha_hasta IS NULL OR fecha_hasta = '' OR fecha_hasta >= ?1)";

// Each income on its own: summed here, where an overflow is told as such.
constexpr const char* SQL_INGRESOS =
    "SELECT c.fecha, m.metodo, m.importe_centavos FROM movimientos_caja m"
    " JOIN cajas c ON c.id = m.caja_id WHERE c.fecha >= ?1 AND c.fecha < ?2"
    " AND m.tipo = 'INGRESO'";

// Day-by-day counts of a run of days, from which any stretch is summed up.
class Diario {
public:
    // Day d of every per-day vector is the day desde + d, and n_ is the number of days in [desde,
    // hasta); presente_ stays empty until leer fills it.
    Diario(std::string desde, std::string hasta)
        : desde_(std::move(desde)), hasta_(std::move(hasta)),
          n_(static_cast<std::size_t>(dias_entre(desde_, hasta_))), disponibles_(n_), vendidas_(n_),
          ingresos_(n_), llegadas_(n_), noches_llegadas_(n_), salidas_(n_), cancelaciones_(n_),
          no_shows_(n_), metodos_(n_) {}

    // Adds into the per-day totals and appends to presente_, so it is meant to run once per
    // Diario.
    void leer(const ClosingConnection& con) {
        // One line of days per room, in the order the rooms turn up.
        std::map<std::int64_t, std::size_t> indice;
        std::vector<std::vector<char>> en_lista, bloqueada, vendida;
        // Gives a room id the next row the first time it appears and adds a zeroed line of n_ days
        // to all three grids, so they always have one line per entry of indice.
        const auto fila = [&](std::int64_t habitacion_id) -> std::size_t {
            const auto [it, nueva] = indice.emplace(habitacion_id, indice.size());
            if (nueva)
                for (auto* v : {&en_lista, &bloqueada, &vendida})
                    v->emplace_back(n_, 0);
            return it->second;
        };
        // Marks the half-open range [a, b) clipped to the run; a position before desde is
        // negative, so a = -3, b = 2 marks only days 0 and 1.
        const auto marcar = [&](std::vector<char>& dias, long a, long b) {
            for (long d = std::max(0L, a); d < std::min<long>(b, static_cast<long>(n_)); ++d)
                dias[static_cast<std::size_t>(d)] = 1;
        };
        const long fin_del_todo = static_cast<long>(n_);

        // A null fecha_baja leaves the room listed to the end of the run; the day of fecha_baja
        // itself is not marked.
        for (const auto& f : con.consultar(SQL_EN_LISTA, {desde_, hasta_})) {
            const auto baja = f.texto_o_nulo("fecha_baja");
            marcar(en_lista[fila(f.entero("habitacion_id"))], posicion(f.texto("fecha_alta")),
                   baja ? posicion(*baja) : fin_del_todo);
        }

        for (const auto& f : con.consultar(SQL_BLOQUEOS, {desde_, hasta_})) {
            const auto hasta = f.texto_o_nulo("fecha_hasta");
            // fecha_hasta is the last day out of service, hence the + 1; null or empty means still
            // out of service at the end of the run.
            long b = (!hasta || hasta->empty()) ? fin_del_todo : posicion(*hasta) + 1;
            // With desde 2024-03-01, fecha_hasta 2024-03-20 and cerrado_en on 2024-03-15, b =
            // min(20, 14), so days up to 03-14 are blocked and the enabling day is free.
            if (f.entero("activo") == 0) // ended on the day the room was enabled
                b = std::min(b, posicion(f.texto("cerrado_en").substr(0, 10)));
            marcar(bloqueada[fila(f.entero("habitacion_id"))], posicion(f.texto("fecha_desde")), b);
        }

        // Room changes of the period keyed by stay id, read once and looked up for each stay
        // below.
        const auto cambios = cambios_del_periodo(con, desde_, hasta_);
        for (const auto& f : con.consultar(SQL_ESTADIAS, {desde_, hasta_})) {
            const std::string estado = f.texto("estado");
            const std::string entrada = f.texto("fecha_entrada");
            const long llega = posicion(entrada);
            const bool llega_aqui = llega >= 0 && llega < fin_del_todo;
            // Cancelled and no-show stays occupy and earn nothing; they are only counted on their
            // arrival day when it falls inside the run.
            if (estado == "CANCELADA" || estado == "NO-SHOW") {
                if (llega_aqui)
                    ++(estado == "CANCELADA" ? cancelaciones_
                                             : no_shows_)[static_cast<std::size_t>(llega)];
                continue;
            }
            const std::string salida = f.texto("fecha_salida");
            if (salida <= entrada)
                continue; // no night was ever booked
            // The stay's nights run from arrival to the departure salida_efectiva returns for its
            // state and actual check-out.
            const std::string fin =
                salida_efectiva(estado, entrada, salida, f.texto_o_nulo("checkout_real"));
            const long noches = dias_entre(entrada, fin);
            // Arrivals keep their full number of nights, including any after the run, for the mean
            // stay.
            if (llega_aqui) {
                ++llegadas_[static_cast<std::size_t>(llega)];
                noches_llegadas_[static_cast<std::size_t>(llega)] += noches;
            }
            // The departure is counted on the first day after the last night, when that day lies
            // inside the run.
            const long sale = llega + noches;
            if (sale >= 0 && sale < fin_del_todo)
                ++salidas_[static_cast<std::size_t>(sale)];
            const std::int64_t total = f.entero_o_nulo("total_centavos").value_or(0);
            if (noches == 0) { // left the day it came: its money is that day's, without a night
                if (llega_aqui)
                    ingresos_[static_cast<std::size_t>(llega)] =
                        sumar(ingresos_[static_cast<std::size_t>(llega)], total);
                continue;
            }
            // The total is spread evenly with the remainder on the first nights, e.g. 1000 over 3
            // nights gives 334, 333, 333; the loop starts at -llega for a stay that arrived before
            // the run, so only nights inside it get income.
            const std::int64_t base = total / noches;
            const std::int64_t resto = total % noches;
            for (long i = std::max(0L, -llega); i < noches && llega + i < fin_del_todo; ++i) {
                const auto d = static_cast<std::size_t>(llega + i);
                ingresos_[d] = sumar(ingresos_[d], base + (i < resto ? 1 : 0));
            }
            // Each night in the room the guests slept in.
            const auto it = cambios.find(f.entero("id"));
            // Each stretch from tramos_estadia is sold in its own room, which creates a row for a
            // room that never appeared on the list.
            for (const auto& t :
                 tramos_estadia(f.entero("habitacion_id"), estado, entrada, fin,
                                f.texto_o_nulo("checkin_real"),
                                it == cambios.end() ? std::vector<CambioEstadia>{} : it->second))
                marcar(vendida[fila(t.habitacion_id)], posicion(t.desde), posicion(t.hasta));
        }

        // Folds the room grids into daily counts of rooms sold and available, and keeps each
        // room's presence for cifras.
        for (std::size_t h = 0; h < indice.size(); ++h) {
            presente_.emplace_back(n_, 0);
            for (std::size_t d = 0; d < n_; ++d) {
                vendidas_[d] += vendida[h][d];
                // A night sold counts as available, whatever the lists said.
                const bool disponible = (en_lista[h][d] && !bloqueada[h][d]) || vendida[h][d];
                disponibles_[d] += disponible ? 1 : 0;
                presente_[h][d] = (en_lista[h][d] || vendida[h][d]) ? 1 : 0;
            }
        }

        // The query keeps c.fecha inside the run, so the position is a valid day index.
        for (const auto& f : con.consultar(SQL_INGRESOS, {desde_, hasta_})) {
            auto& dia = metodos_[static_cast<std::size_t>(posicion(f.texto("fecha")))];
            const std::string metodo = f.texto("metodo");
            dia[metodo] = sumar(dia[metodo], f.entero("importe_centavos"));
        }
    }

    // The figures of the days from `desde` to `hasta` (inside the run).
    CifrasPeriodo cifras(const std::string& desde, const std::string& hasta, bool por_dia) const {
        // desde and hasta must lie inside the run, otherwise the day indices fall outside the
        // vectors.
        CifrasPeriodo c;
        c.desde = desde;
        c.hasta = hasta;
        const auto d0 = static_cast<std::size_t>(posicion(desde));
        const auto d1 = static_cast<std::size_t>(posicion(hasta));
        // A room counts once if it was listed or sold on at least one day of the stretch.
        for (const auto& dias : presente_)
            if (std::find(dias.begin() + static_cast<std::ptrdiff_t>(d0),
                          dias.begin() + static_cast<std::ptrdiff_t>(d1),
                          1) != dias.begin() + static_cast<std::ptrdiff_t>(d1))
                ++c.habitaciones;
        // Nights of the stays that arrived in the stretch; times 100 over arrivals gives the mean
        // stay in hundredths.
        std::int64_t noches_llegadas = 0;
        std::map<std::string, std::int64_t> metodos;
        for (std::size_t d = d0; d < d1; ++d) {
            c.noches_disponibles += disponibles_[d];
            c.noches_vendidas += vendidas_[d];
            c.ingresos_estadia = sumar(c.ingresos_estadia, ingresos_[d]);
            c.llegadas += llegadas_[d];
            noches_llegadas += noches_llegadas_[d];
            c.salidas += salidas_[d];
            c.cancelaciones += cancelaciones_[d];
            c.no_shows += no_shows_[d];
            for (const auto& [metodo, total] : metodos_[d])
                metodos[metodo] = sumar(metodos[metodo], total);
            if (por_dia)
                c.dias.push_back({sumar_dias(desde_, static_cast<int>(d)), disponibles_[d],
                                  vendidas_[d], porcentaje(vendidas_[d], disponibles_[d])});
        }
        // In hundredths of a percent: 45 nights sold of 60 available gives 450000 / 60 = 7500,
        // that is 75.00%.
        c.ocupacion_bp = porcentaje(c.noches_vendidas, c.noches_disponibles);
        // ADR, RevPAR and mean stay are left unset when their divisor is zero.
        if (c.noches_vendidas > 0)
            c.adr = dividir_redondeando(c.ingresos_estadia, c.noches_vendidas);
        if (c.noches_disponibles > 0)
            c.revpar = dividir_redondeando(c.ingresos_estadia, c.noches_disponibles);
        if (c.llegadas > 0)
            c.estadia_media_centesimos = dividir_redondeando(noches_llegadas * 100, c.llegadas);
        // Methods appear in FinanzasService::METODOS order, zeros included; each is erased so the
        // next loop adds only the methods outside that list.
        for (const std::string& m : FinanzasService::METODOS) {
            const std::int64_t total = metodos.count(m) ? metodos.at(m) : 0;
            c.ingresos_por_metodo.push_back({m, total});
            c.ingresos_caja = sumar(c.ingresos_caja, total);
            metodos.erase(m);
        }
        for (const auto& [metodo, total] : metodos) { // a method outside the list, if any
            c.ingresos_por_metodo.push_back({metodo, total});
            c.ingresos_caja = sumar(c.ingresos_caja, total);
        }
        return c;
    }

private:
    // Day offset from the run's first day; negative for earlier dates, n_ or more for later ones.
    long posicion(const std::string& fecha) const { return dias_entre(desde_, fecha); }
    // Shares in hundredths of a percent, 0 when there is nothing to share.
    static std::int64_t porcentaje(std::int64_t parte, std::int64_t todo) {
        return todo > 0 ? dividir_redondeando(parte * 10000, todo) : 0;
    }

    std::string desde_, hasta_;
    std::size_t n_;
    std::vector<std::vector<char>> presente_; // per room: on the list or sold, day by day
    // Per-day totals of the whole run, indexed from desde_.
    std::vector<std::int64_t> disponibles_, vendidas_, ingresos_, llegadas_, noches_llegadas_,
        salidas_, cancelaciones_, no_shows_;
    // Cash income of each day by payment method, in cents.
    std::vector<std::map<std::string, std::int64_t>> metodos_;
};

// Runs leer on the connection bloque_lectura provides, so all of the period's queries go through
// one read block.
Diario leer_diario(const std::string& desde, const std::string& hasta) {
    Diario d(desde, hasta);
    bloque_lectura([&](ClosingConnection& con) { d.leer(con); });
    return d;
}

} // namespace

// Same spread as leer uses: 10 over 4 nights gives 3, 3, 2, 2; zero or negative nights give an
// empty vector.
std::vector<std::int64_t> repartir_en_noches(std::int64_t total, std::int64_t noches) {
    std::vector<std::int64_t> r;
    for (std::int64_t i = 0; i < noches; ++i)
        r.push_back(total / noches + (i < total % noches ? 1 : 0));
    return r;
}

// Rounds half up for positive operands: r >= d - r tests 2r >= d without doubling r, so 7 / 2
// gives 4 and 5 / 3 gives 2.
std::int64_t dividir_redondeando(std::int64_t numerador, std::int64_t denominador) {
    const std::int64_t q = numerador / denominador;
    const std::int64_t r = numerador % denominador;
    return r >= denominador - r ? q + 1 : q;
}

CifrasPeriodo EstadisticasService::cifras_mes(int anio, int mes) const {
    validar_anio(anio);
    if (mes < 1 || mes > 12)
        throw ErrorValidacion("Mes inválido.");
    const std::string desde = primer_dia(anio, mes);
    // December's end is January 1 of the next year, so the run is always the whole month,
    // half-open.
    const std::string hasta = mes == 12 ? primer_dia(anio + 1, 1) : primer_dia(anio, mes + 1);
    return leer_diario(desde, hasta).cifras(desde, hasta, true);
}

CifrasAnio EstadisticasService::cifras_anio(int anio) const {
    validar_anio(anio);
    const std::string desde = primer_dia(anio, 1);
    const std::string hasta = primer_dia(anio + 1, 1);
    // The year is read once; the twelve months and the total are sums of the same days, without
    // the per-day rows.
    const Diario d = leer_diario(desde, hasta);
    CifrasAnio a;
    a.anio = anio;
    for (int mes = 1; mes <= 12; ++mes)
        a.meses.push_back(
            d.cifras(primer_dia(anio, mes), mes == 12 ? hasta : primer_dia(anio, mes + 1), false));
    a.total = d.cifras(desde, hasta, false);
    return a;
}

} // namespace quendal

// The quote of a stay from the rate table.
#include "campos_numericos/importe_texto.h"
#include "database/database.h"
#include "finanzas/importes.h"
#include "tarifas/dia_tarifa.h"
#include "tarifas/tarifas.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_map>

namespace quendal {

namespace {

using std::chrono::sys_days;

// A season ready to be tested night by night.
struct TemporadaLista {
    // Points into DatosTarifas::temporadas, so that vector must not grow once en_orden is built.
    const Temporada* temporada = nullptr;
    // Both ends count as inside the season when a night is tested.
    sys_days desde, hasta;
    // The season's fixed nightly rate per room type; std::less<> allows lookup without building a
    // new key.
    std::map<std::string, std::int64_t, std::less<>> por_tipo;
};

// The whole rate table, read once per quote (or per page of quotes).
struct DatosTarifas {
    // Base rates keyed by room type; cotizar_con uses one only when the room has no rate of its
    // own.
    std::unordered_map<std::string, TarifaBase> por_tipo;
    std::unordered_map<std::int64_t, TarifaBase> por_habitacion;
    std::vector<Temporada> temporadas;
    std::vector<TemporadaLista> en_orden; // the first that applies wins
};

DatosTarifas leer_datos(const ClosingConnection& con) {
    DatosTarifas d;
    // A row with a habitacion_id goes to the room map even if it also names a type, and a row with
    // neither is dropped; emplace keeps the first row for a repeated key.
    for (const Fila& f : con.consultar("SELECT * FROM tarifas")) {
        TarifaBase t{f.entero("id"),
                     f.texto_o_nulo("tipo"),
                     f.entero_o_nulo("habitacion_id"),
                     f.entero("personas_base"),
                     f.entero("noche_centavos"),
                     f.entero("persona_extra_centavos"),
                     f.entero_o_nulo("fin_semana_centavos"),
                     {}};
        if (t.habitacion_id)
            d.por_habitacion.emplace(*t.habitacion_id, t);
        else if (t.tipo)
            d.por_tipo.emplace(*t.tipo, t);
    }
    for (const Fila& f : con.consultar("SELECT * FROM temporadas"))
        d.temporadas.push_back(Temporada{f.entero("id"),
                                         f.texto("nombre"),
                                         f.texto("fecha_desde"),
                                         f.texto("fecha_hasta"),
                                         f.entero("prioridad"),
                                         f.entero_o_nulo("porcentaje"),
                                         f.entero("minimo_noches"),
                                         f.texto("creado_en"),
                                         {}});
    // Pointers into temporadas are taken only after it is fully filled, so they stay valid.
    std::unordered_map<std::int64_t, Temporada*> por_id;
    for (Temporada& t : d.temporadas)
        por_id.emplace(t.id, &t);
    // Season rates whose season id is not among the seasons are dropped.
    for (const Fila& f : con.consultar("SELECT temporada_id, tipo, noche_centavos "
                                       "FROM tarifas_temporada ORDER BY temporada_id, tipo"))
        if (auto it = por_id.find(f.entero("temporada_id")); it != por_id.end())
            it->second->tarifas.push_back({f.texto("tipo"), f.entero("noche_centavos")});
    for (const Temporada& t : d.temporadas) {
        TemporadaLista l{&t,
                         sys_days(fecha_desde_db(t.fecha_desde)),
                         sys_days(fecha_desde_db(t.fecha_hasta)),
                         {}};
        for (const TarifaTemporada& x : t.tarifas)
            l.por_tipo.emplace(x.tipo, x.noche_centavos);
        d.en_orden.push_back(std::move(l));
    }
    // Higher priority first, then the shorter range, then the latest created.
    std::sort(d.en_orden.begin(), d.en_orden.end(), [](const auto& a, const auto& b) {
        // Example: two seasons of equal priority spanning 10 and 3 days (hasta minus desde) sort
        // the 3-day one first, so the narrower one wins a night they share.
        if (a.temporada->prioridad != b.temporada->prioridad)
            return a.temporada->prioridad > b.temporada->prioridad;
        if (a.hasta - a.desde != b.hasta - b.desde)
            return a.hasta - a.desde < b.hasta - b.desde;
        return a.temporada->id > b.temporada->id;
    });
    // Moving the vector keeps its buffer, so the pointers in en_orden still refer to the returned
    // temporadas.
    return d;
}

[[noreturn]] void importe_fuera_de_rango() {
    throw ErrorValidacion(MENSAJE_IMPORTE_INVALIDO);
}

// A product that does not fit in 64 bits becomes the invalid-amount validation error instead of
// wrapping.
std::int64_t multiplicar(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        importe_fuera_de_rango();
    return r;
}

// `valor` raised by `porcentaje` percent, to the nearest cent (a half goes up).
std::int64_t con_porcentaje(std::int64_t valor, std::int64_t porcentaje) {
    // Done in 128 bits so the product cannot overflow. Example: 12345 at 10 percent gives 1357950;
    // adding 50 and dividing by 100 gives 13580, since 13579.5 rounds up. Negative values round
    // the half away from zero, and a negative percentage lowers the amount: 10000 at -20 gives
    // 8000.
    const __int128 escalado = static_cast<__int128>(valor) * (100 + porcentaje);
    const __int128 r = escalado >= 0 ? (escalado + 50) / 100 : -((-escalado + 50) / 100);
    // Only the final result is range-checked; a value out of range throws the invalid-amount
    // error.
    if (r > INT64_MAX || r < INT64_MIN)
        importe_fuera_de_rango();
    return static_cast<std::int64_t>(r);
}

struct Estadia {
    std::string entrada, salida;
    sys_days desde, hasta;
    std::int64_t personas = 1;
};

Estadia estadia_valida(const std::string& entrada, const std::string& salida,
                       std::int64_t personas) {
    // Dates are validated before any database access, and a stay needs at least one person.
    const sys_days desde = dia_tarifa(entrada), hasta = dia_tarifa(salida);
    validar_rango(Fecha(desde), Fecha(hasta));
    if (personas < 1)
        throw ErrorValidacion("La cantidad de personas debe ser mayor a cero.");
    return {entrada, salida, desde, hasta, personas};
}

Cotizacion cotizar_con(const DatosTarifas& d, std::int64_t habitacion_id,
                       const std::optional<std::string>& tipo, const Estadia& e) {
    Cotizacion c;
    c.habitacion_id = habitacion_id;
    c.fecha_entrada = e.entrada;
    c.fecha_salida = e.salida;
    c.cantidad_personas = e.personas;
    // The room's own base rate is preferred; the type's rate is used only when the room has none
    // and does have a type. With neither, every night is "Sin tarifa".
    const TarifaBase* base = nullptr;
    if (auto it = d.por_habitacion.find(habitacion_id); it != d.por_habitacion.end())
        base = &it->second;
    else if (tipo)
        if (auto it = d.por_tipo.find(*tipo); it != d.por_tipo.end())
            base = &it->second;
    // Nights run from entrada up to, but not including, salida: Thursday to Sunday is three
    // nights, namely Thursday, Friday and Saturday.
    const std::int64_t cantidad_noches = (e.hasta - e.desde).count();
    c.noches.reserve(static_cast<std::size_t>(cantidad_noches));
    std::vector<const Temporada*> usadas;
    for (sys_days dia = e.desde; dia < e.hasta; dia += std::chrono::days{1}) {
        NocheCotizada n;
        n.fecha = a_db(Fecha(dia));
        // Without a base rate the night adds nothing to the total, keeps con_tarifa false and is
        // listed in noches_sin_tarifa.
        if (!base) {
            n.origen = "Sin tarifa";
            c.noches_sin_tarifa.push_back(n.fecha);
            c.noches.push_back(std::move(n));
            continue;
        }
        const std::chrono::weekday dia_semana(dia);
        // Friday and Saturday nights use the weekend rate, but only when one is set; in the
        // three-night example above, two nights take it.
        const bool fin_de_semana =
            base->fin_semana_centavos &&
            (dia_semana == std::chrono::Friday || dia_semana == std::chrono::Saturday);
        std::int64_t noche = fin_de_semana ? *base->fin_semana_centavos : base->noche_centavos;
        std::int64_t por_persona = base->persona_extra_centavos;
        n.origen = fin_de_semana ? "Fin de semana" : "Tarifa base";
        // Seasons are tried in en_orden order and at most one applies to a night. A percentage
        // season scales the night rate, weekend or not, and the extra-person rate. A fixed season
        // replaces only the night rate and is skipped when it has no rate for this room's type, so
        // the next season gets a try.
        for (const TemporadaLista& t : d.en_orden) {
            if (dia < t.desde || dia > t.hasta)
                continue;
            if (t.temporada->porcentaje) {
                noche = con_porcentaje(noche, *t.temporada->porcentaje);
                por_persona = con_porcentaje(por_persona, *t.temporada->porcentaje);
            } else {
                const auto propia = tipo ? t.por_tipo.find(*tipo) : t.por_tipo.end();
                if (propia == t.por_tipo.end())
                    continue; // this season has no rate for the room's type
                noche = propia->second;
            }
            // When no season applies, the origin stays "Tarifa base" or "Fin de semana" and
            // temporada_id is not set here.
            n.origen = t.temporada->nombre;
            n.temporada_id = t.temporada->id;
            // Each season is recorded once, in order of first use, for the minimum-nights notices.
            if (std::find(usadas.begin(), usadas.end(), t.temporada) == usadas.end())
                usadas.push_back(t.temporada);
            break;
        }
        n.con_tarifa = true;
        n.tarifa_centavos = noche;
        // Example: four people on a base of two gives two extras; at 1500 cents each that adds
        // 3000 to the night.
        n.personas_extra = std::max<std::int64_t>(0, e.personas - base->personas_base);
        n.extra_centavos = multiplicar(n.personas_extra, por_persona);
        // sumar_centavos adds each night into both its own total and the stay's.
        n.total_centavos = sumar_centavos(n.tarifa_centavos, n.extra_centavos);
        c.total_centavos = sumar_centavos(c.total_centavos, n.total_centavos);
        c.noches.push_back(std::move(n));
    }
    // A stay is complete only when every night had a base rate.
    c.completa = c.noches_sin_tarifa.empty();
    // A minimum stay only warns and never refuses: a season with minimo_noches 3 used on a
    // two-night stay adds one notice.
    for (const Temporada* t : usadas)
        if (t->minimo_noches > cantidad_noches)
            c.avisos.push_back("«" + t->nombre + "» pide un mínimo de " +
                               std::to_string(t->minimo_noches) + " noches.");
    return c;
}

// Singular only for exactly 1, so 0 gives "0 noches".
std::string noches(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " noche" : " noches");
}

} // namespace

Cotizacion cotizar(std::int64_t habitacion_id, const std::string& fecha_entrada,
                   const std::string& fecha_salida, std::int64_t cantidad_personas) {
    const Estadia e = estadia_valida(fecha_entrada, fecha_salida, cantidad_personas);
    // The room and every rate row are read inside the same read block.
    return bloque_lectura([&](ClosingConnection& con) {
        const auto h =
            con.consultar_uno("SELECT tipo FROM habitaciones WHERE id = ?", {habitacion_id});
        // An unknown room id is refused; a room with no type can still be quoted from a
        // room-specific rate.
        if (!h)
            throw ErrorValidacion("La habitación no existe.");
        return cotizar_con(leer_datos(con), habitacion_id, h->texto_o_nulo("tipo"), e);
    });
}

std::vector<Cotizacion> cotizar_habitaciones(const std::vector<std::int64_t>& habitaciones,
                                             const std::string& fecha_entrada,
                                             const std::string& fecha_salida,
                                             std::int64_t cantidad_personas) {
    const Estadia e = estadia_valida(fecha_entrada, fecha_salida, cantidad_personas);
    return bloque_lectura([&](ClosingConnection& con) {
        // All rooms and the whole rate table are read once for the batch. Ids not found among the
        // rooms are skipped without error, so the result can be shorter than the input; results
        // keep the input order.
        std::unordered_map<std::int64_t, std::optional<std::string>> tipos;
        for (const Fila& f : con.consultar("SELECT id, tipo FROM habitaciones"))
            tipos.emplace(f.entero("id"), f.texto_o_nulo("tipo"));
        const DatosTarifas d = leer_datos(con);
        std::vector<Cotizacion> r;
        r.reserve(habitaciones.size());
        for (std::int64_t id : habitaciones)
            if (auto it = tipos.find(id); it != tipos.end())
                r.push_back(cotizar_con(d, id, it->second, e));
        return r;
    });
}

std::string resumen_cotizacion(const Cotizacion& c) {
    struct Grupo {
        std::string origen;
        std::int64_t precio = 0;
        std::int64_t cantidad = 0;
    };
    std::vector<Grupo> grupos;
    std::int64_t sin_tarifa = 0;
    // Nights are grouped by origin and nightly total, in order of first appearance, so one season
    // at two prices gives two groups; "Tarifa base" gets an empty origin and so no label.
    for (const NocheCotizada& n : c.noches) {
        if (!n.con_tarifa) {
            ++sin_tarifa;
            continue;
        }
        const std::string origen = n.origen == "Tarifa base" ? "" : n.origen;
        auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) {
            return x.origen == origen && x.precio == n.total_centavos;
        });
        if (g == grupos.end())
            grupos.push_back({origen, n.total_centavos, 1});
        else
            ++g->cantidad;
    }
    std::string r;
    for (const Grupo& g : grupos) {
        // Example: two base nights at 10000 cents and one weekend night at 12000 give "2 noches ×
        // " + pesos(10000) + " + 1 noche × " + pesos(12000) + " Fin de semana".
        r += (r.empty() ? "" : " + ") + noches(g.cantidad) + " × " + pesos(g.precio);
        if (!g.origen.empty())
            r += " " + g.origen;
    }
    // Nights without a rate come last, counted together.
    if (sin_tarifa > 0)
        r += (r.empty() ? "" : " + ") + noches(sin_tarifa) + " sin tarifa";
    return r;
}

std::string mensaje_incompleta(const Cotizacion& c) {
    // A complete quote yields an empty message.
    if (c.noches_sin_tarifa.empty())
        return {};
    // Dates are listed in stay order, converted back with desde_db and joined with commas.
    std::string r = c.noches_sin_tarifa.size() == 1 ? "Sin tarifa para la noche del "
                                                    : "Sin tarifa para las noches del ";
    for (std::size_t i = 0; i < c.noches_sin_tarifa.size(); ++i)
        r += (i == 0 ? "" : ", ") + desde_db(c.noches_sin_tarifa[i]);
    return r + ".";
}

// An incomplete quote yields nothing, so no total is agreed while any night lacks a rate;
// otherwise the total travels with its summary text.
std::optional<CotizacionAcordada> cotizacion_acordada(const Cotizacion& c) {
    if (!c.completa)
        return std::nullopt;
    return CotizacionAcordada{c.total_centavos, resumen_cotizacion(c)};
}

} // namespace quendal

/*
 * Builds the occupancy survey of one month. encuesta_mes checks the permission, year and month;
 * then a Mes reads, in one read block, each room's time on the list, out-of-service periods, hotel
 * closures, and stays in RESERVADA, CHECK-IN or FINALIZADA with their persons. contar_noches turns
 * these into per-day counts of available and occupied rooms, bed-places, overnight persons,
 * arrivals and departures. resultado records breaches of the survey's rules with the stays
 * involved, then sums the totals. Index 0 of every per-day vector is the previous month's last
 * day, so the first night can be checked against it, but it enters no total.
 */
#include "estadisticas/encuesta.h"

#include "database/database.h"
#include "estadisticas/estadisticas.h"
#include "hotel_service/calendario.h"
#include "registro/paises.h"
#include "registro/registro.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

namespace quendal {

namespace {

// Running totals go through this; on overflow the survey is refused instead of wrapping.
std::int64_t sumar(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw ErrorValidacion(
            "Las cifras de la encuesta superan el máximo que el programa puede sumar.");
    return r;
}

std::string primer_dia(int anio, int mes) {
    char t[32];
    // anio is kept between 1900 and 9998, so even December's anio + 1 has four digits.
    std::snprintf(t, sizeof t, "%04d-%02d-01", anio, mes);
    return t;
}

// Hundredths of a percent: 45 occupied of 60 available gives 450000 / 60 = 7500, that is 75.00%. A
// zero total gives 0.
std::int64_t porcentaje(std::int64_t parte, std::int64_t todo) {
    return todo > 0 ? dividir_redondeando(parte * 10000, todo) : 0;
}

// Nights per traveller in hundredths: 7 nights over 3 travellers gives 700 / 3, about 233, that is
// 2.33 nights. With no travellers there is no value.
std::optional<std::int64_t> media(std::int64_t noches, std::int64_t viajeros) {
    if (viajeros <= 0)
        return std::nullopt;
    return dividir_redondeando(noches * 100, viajeros);
}

// When each room was on the list (every room that ever was), with its
// bed-places; a room deleted since has none known.
constexpr const char* SQL_EN_LISTA =
    "SELECT a.habitacion_id, a.fecha_alta, a.fecha_baja, h.numero, h.capacidad"
    " FROM altas_habitacion a LEFT JOIN habitaciones h ON h.id = a.habitacion_id"
    " WHERE a.fecha_alta < ?2 AND (a.fecha_baja IS NULL OR a.fecha_baja > ?1)";

// Out-of-service periods touching the days: the active ones, and those
// ended by enabling the room (out of service up to the day before).
constexpr const char* SQL_BLOQUEOS =
    "SELECT habitacion_id, fecha_desde, fecha_hasta, activo, cerrado_en FROM fuera_servicio"
    " WHERE (activo = 1 OR cerrado_en IS NOT NULL) AND fecha_desde < ?2"
    " AND (fecha_hasta IS NULL OR fecha_hasta = '' OR fecha_hasta >= ?1)";

// A closure's last day is included, hence >= ?1 on it, while ?2 is the first day after the month.
constexpr const char* SQL_CIERRES =
    "SELECT fecha_desde, fecha_hasta FROM cierres_hotel WHERE fecha_desde < ?2"
    " AND fecha_hasta >= ?1";

// The stays that may hold a night of the days: on the check-out index (the
// state is kept off the index with "+": its own index would read them all).
constexpr const char* FILTRO_ESTADIAS =
    " WHERE COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) >= ?1 AND r.fecha_entrada < ?2"
    " AND +r.estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA')";

// ?1 is base_, so stays holding the previous month's last night are read too, since index 0 holds
// that night.
const std::string SQL_ESTADIAS =
    std::string("SELECT r.id, r.habitacion_id, r.fecha_entrada, r.fecha_salida, r.estado,"
                " r.checkin_real, r.checkout_real, r.total_centavos FROM reservas r") +
    FILTRO_ESTADIAS;

// Their persons: the holder first, then the companions as recorded.
const std::string SQL_PERSONAS =
    std::string("SELECT rh.reserva_id, g.nombre, g.apellido, g.pais_residencia,"
                " g.provincia_residencia FROM reserva_huespedes rh"
                " JOIN huespedes g ON g.id = rh.huesped_id"
                " WHERE rh.reserva_id IN (SELECT r.id FROM reservas r") +
    FILTRO_ESTADIAS + ") ORDER BY rh.reserva_id, rh.es_titular DESC, rh.id";

struct Persona {
    std::string nombre;
    std::string residencia; // the row it counts in
    // True only for residence in Argentina, with or without a valid province.
    bool residente = false;
    std::string falta; // what the register lacks, or empty
};

Persona persona_de(const Fila& f) {
    Persona p;
    p.nombre = recortar(f.texto_o_nulo("nombre").value_or("") + " " +
                        f.texto_o_nulo("apellido").value_or(""));
    // Codes are compared after trimming and ASCII upper-casing, so a lowercase code matches too.
    // The province must equal an entry of PROVINCIAS exactly after trimming.
    std::string pais = recortar(f.texto_o_nulo("pais_residencia").value_or(""));
    for (char& c : pais)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string provincia = recortar(f.texto_o_nulo("provincia_residencia").value_or(""));
    if (pais.empty()) {
        p.residencia = SIN_RESIDENCIA;
        p.falta = "no tiene país de residencia";
    } else if (pais == PAIS_ARGENTINA) {
        p.residente = true;
        if (std::find(PROVINCIAS.begin(), PROVINCIAS.end(), provincia) != PROVINCIAS.end()) {
            p.residencia = provincia;
        } else {
            p.residencia = ARGENTINA_SIN_PROVINCIA;
            p.falta = provincia.empty()
                          ? "reside en Argentina y no tiene provincia"
                          : "tiene una provincia que no es de la lista (" + provincia + ")";
        }
    } else {
        try {
            // A code the list does not know stays as its own row label.
            p.residencia = nombre_pais(pais).value_or(pais);
        } catch (const ErrorValidacion&) {
            p.residencia = pais; // the list could not be read: the code still says it
        }
    }
    return p;
}

struct Estadia {
    std::int64_t id = 0;
    // Indices count from base_: negative for a stay that began before, and beyond the last index
    // for one that ends after. Every use clips them.
    long llega = 0; // day index of its first night
    long sale = 0;  // of its first free day
    std::vector<TramoEstadia> tramos;
    std::vector<Persona> personas;
};

// The nights of the month and the one before (index 0), read in one block.
class Mes {
public:
    // For a 30-day month, base_ is the previous month's last day, n_ = 31, index 0 is that day and
    // 1 to 30 are the month. The initializers read desde_, hasta_ and base_, so those members must
    // stay declared before n_ and the day vectors.
    Mes(int anio, int mes)
        : desde_(primer_dia(anio, mes)),
          hasta_(mes == 12 ? primer_dia(anio + 1, 1) : primer_dia(anio, mes + 1)),
          base_(sumar_dias(desde_, -1)), n_(static_cast<std::size_t>(dias_entre(base_, hasta_))),
          disponibles_(n_), plazas_(n_), ocupadas_(n_), pernoctaciones_(n_), llegadas_(n_),
          salidas_(n_) {
        e_.anio = anio;
        e_.mes = mes;
        e_.desde = desde_;
        e_.hasta = hasta_;
    }

    // Rooms, blocks and closures come before the stays, and persons after them: contar_noches
    // needs both, and persons are attached through indice_.
    void leer(const ClosingConnection& con) {
        leer_nombre(con);
        leer_habitaciones(con);
        leer_estadias(con);
        contar_noches();
    }

    // e_ is moved out, so this is called once, after leer; the checks run before the totals.
    EncuestaMes resultado() {
        comprobar();
        totales();
        return std::move(e_);
    }

private:
    struct Habitacion {
        std::string numero;
        std::int64_t capacidad = 0;
        std::vector<char> en_lista, bloqueada;
        std::vector<std::vector<std::int64_t>> estadias; // per night, the stays in it
    };

    bool disponible(const Habitacion& h, std::size_t d) const {
        return h.en_lista[d] && !h.bloqueada[d] && !cerrado_[d];
    }
    long posicion(const std::string& fecha) const { return dias_entre(base_, fecha); }
    long fin() const { return static_cast<long>(n_); }
    std::string fecha(std::size_t d) const { return sumar_dias(base_, static_cast<int>(d)); }
    // Marks the half-open range [a, b) clipped to the stored days: a = -3, b = 5 marks indices 0
    // to 4. b <= a marks nothing.
    void marcar(std::vector<char>& dias, long a, long b) const {
        for (long d = std::max(0L, a); d < std::min(b, fin()); ++d)
            dias[static_cast<std::size_t>(d)] = 1;
    }
    // A room first met through a stay segment, with no list row in these days, keeps en_lista all
    // zero, so it is never available. Its number shows as its id.
    Habitacion& habitacion(std::int64_t id) {
        auto [it, nueva] = habitaciones_.try_emplace(id);
        if (nueva) {
            it->second.numero = std::to_string(id);
            it->second.en_lista.assign(n_, 0);
            it->second.bloqueada.assign(n_, 0);
            it->second.estadias.assign(n_, {});
        }
        return it->second;
    }

    void leer_nombre(const ClosingConnection& con) {
        const auto f = con.consultar_uno(
            "SELECT valor FROM configuracion_operativa WHERE clave = ?", {CLAVE_NOMBRE_HOTEL});
        const std::string n = f ? recortar(f->texto_o_nulo("valor").value_or("")) : "";
        e_.hotel = n.empty() ? "Hotel" : n;
    }

    void leer_habitaciones(const ClosingConnection& con) {
        for (const auto& f : con.consultar(SQL_EN_LISTA, {base_, hasta_})) {
            Habitacion& h = habitacion(f.entero("habitacion_id"));
            if (const auto numero = f.texto_o_nulo("numero"))
                h.numero = *numero;
            // A room deleted since has NULL capacity and counts 0 bed-places. A room listed in
            // several periods ORs each into the same flags.
            h.capacidad = f.entero_o_nulo("capacidad").value_or(0);
            const auto baja = f.texto_o_nulo("fecha_baja");
            marcar(h.en_lista, posicion(f.texto("fecha_alta")), baja ? posicion(*baja) : fin());
        }
        for (const auto& f : con.consultar(SQL_BLOQUEOS, {base_, hasta_})) {
            const auto hasta = f.texto_o_nulo("fecha_hasta");
            // fecha_hasta is an included day, hence + 1. NULL or '' means still out of service, up
            // to the last stored day.
            long b = (!hasta || hasta->empty()) ? fin() : posicion(*hasta) + 1;
            // For a period ended by enabling the room, the date part of cerrado_en is the first
            // available day. A period from index 3 enabled on index 10 marks 3 to 9, or fewer days
            // if fecha_hasta ends it sooner.
            if (f.entero("activo") == 0) // ended on the day the room was enabled
                b = std::min(b, posicion(f.texto("cerrado_en").substr(0, 10)));
            marcar(habitacion(f.entero("habitacion_id")).bloqueada,
                   posicion(f.texto("fecha_desde")), b);
        }
        // Filled here rather than in the constructor, so leer_habitaciones must run before
        // anything calls disponible.
        cerrado_.assign(n_, 0);
        for (const auto& f : con.consultar(SQL_CIERRES, {base_, hasta_}))
            marcar(cerrado_, posicion(f.texto("fecha_desde")),
                   posicion(f.texto("fecha_hasta")) + 1);
    }

    void leer_estadias(const ClosingConnection& con) {
        // Room changes of the stays in these days, by stay id, which tramos_estadia uses to split
        // a stay over the rooms it was spent in.
        const auto cambios = cambios_del_periodo(con, base_, hasta_);
        for (const auto& f : con.consultar(SQL_ESTADIAS, {base_, hasta_})) {
            const std::string estado = f.texto("estado");
            const std::string entrada = f.texto("fecha_entrada");
            const std::string salida = f.texto("fecha_salida");
            if (salida <= entrada)
                continue; // no night was ever booked
            const std::string hasta =
                salida_efectiva(estado, entrada, salida, f.texto_o_nulo("checkout_real"));
            if (hasta <= entrada || hasta < base_)
                continue; // left the day it came, or before the days
            Estadia e;
            e.id = f.entero("id");
            e.llega = posicion(entrada);
            e.sale = posicion(hasta);
            const auto it = cambios.find(e.id);
            e.tramos = tramos_estadia(
                f.entero("habitacion_id"), estado, entrada, hasta, f.texto_o_nulo("checkin_real"),
                it == cambios.end() ? std::vector<CambioEstadia>{} : it->second);
            // Its total spread over its nights: the share of the month's nights.
            const std::int64_t noches = e.sale - e.llega;
            // The divisor is never zero, since hasta > entrada. The total is spread over the
            // nights held, not those booked: 1000 cents over 3 nights gives 333 each, and the one
            // cent left goes to night 0, so 334, 333, 333.
            const std::int64_t total = f.entero_o_nulo("total_centavos").value_or(0);
            // Only indices 1 to fin() - 1 are added, so nights outside the month add nothing. i
            // counts from the stay's own arrival, so the extra cents stay on its first nights
            // wherever those fall.
            const long d0 = std::max(e.llega, 1L), d1 = std::min(e.sale, fin());
            for (long d = d0; d < d1; ++d) {
                const std::int64_t i = d - e.llega;
                e_.ingresos_habitaciones =
                    sumar(e_.ingresos_habitaciones, total / noches + (i < total % noches ? 1 : 0));
            }
            // Lets persons and checks find a stay by its id.
            indice_.emplace(e.id, estadias_.size());
            estadias_.push_back(std::move(e));
        }
        // Person rows of stays skipped above find no index and are dropped; the query's order puts
        // the holder first.
        for (const auto& f : con.consultar(SQL_PERSONAS, {base_, hasta_})) {
            const auto it = indice_.find(f.entero("reserva_id"));
            if (it != indice_.end())
                estadias_[it->second].personas.push_back(persona_de(f));
        }
    }

    // Arrivals and departures count persons on the arrival day and on the first free day. Each
    // segment adds its persons to every night it covers, so overlapping segments count a night
    // twice and a gap leaves it uncounted. A room is occupied on a night when any stay is in it,
    // whether or not it was available; comprobar reports the difference.
    void contar_noches() {
        for (const Estadia& e : estadias_) {
            const auto personas = static_cast<std::int64_t>(e.personas.size());
            if (e.llega >= 0 && e.llega < fin())
                llegadas_[static_cast<std::size_t>(e.llega)] += personas;
            if (e.sale >= 0 && e.sale < fin())
                salidas_[static_cast<std::size_t>(e.sale)] += personas;
            for (const TramoEstadia& t : e.tramos) {
                Habitacion& h = habitacion(t.habitacion_id);
                for (long d = std::max(0L, posicion(t.desde));
                     d < std::min(posicion(t.hasta), fin()); ++d) {
                    const auto i = static_cast<std::size_t>(d);
                    h.estadias[i].push_back(e.id);
                    pernoctaciones_[i] += personas;
                }
            }
        }
        for (auto& [id, h] : habitaciones_) {
            (void)id;
            for (std::size_t d = 0; d < n_; ++d) {
                if (disponible(h, d)) {
                    ++disponibles_[d];
                    plazas_[d] = sumar(plazas_[d], h.capacidad);
                }
                if (!h.estadias[d].empty())
                    ++ocupadas_[d];
            }
        }
    }

    void infraccion(const char* regla, std::size_t d, std::string detalle,
                    std::vector<std::int64_t> reservas) {
        // Stay ids are sorted and made unique. A day outside the stored days is recorded with an
        // empty date.
        std::sort(reservas.begin(), reservas.end());
        reservas.erase(std::unique(reservas.begin(), reservas.end()), reservas.end());
        e_.infracciones.push_back(
            {regla, d < n_ ? fecha(d) : std::string(), std::move(detalle), std::move(reservas)});
    }

    // The stays whose persons arrive, leave or change rooms on day `d`.
    std::vector<std::int64_t> movimientos(std::size_t d) const {
        std::vector<std::int64_t> r;
        const long dia = static_cast<long>(d);
        // Scans every stay on each call; it runs only for a night that breaks the chain rule.
        for (const Estadia& e : estadias_) {
            bool mueve = e.llega == dia || e.sale == dia;
            for (const TramoEstadia& t : e.tramos)
                mueve = mueve || posicion(t.desde) == dia || posicion(t.hasta) == dia;
            if (mueve)
                r.push_back(e.id);
        }
        return r;
    }

    void comprobar() {
        // Per night, from the first of the month.
        for (std::size_t d = 1; d < n_; ++d) {
            const std::string dia = desde_db(fecha(d));
            // Tonight's persons must equal last night's plus today's arrivals minus today's
            // departures: 10 sleeping, 3 arriving and 2 leaving give 11. Index 0 has no night
            // before it, hence the loop starts at 1.
            const std::int64_t esperado = pernoctaciones_[d - 1] + llegadas_[d] - salidas_[d];
            if (pernoctaciones_[d] != esperado)
                infraccion(REGLA_CADENA, d,
                           "El " + dia + " durmieron " + std::to_string(pernoctaciones_[d]) +
                               " personas; la noche anterior " +
                               std::to_string(pernoctaciones_[d - 1]) + ", con " +
                               std::to_string(llegadas_[d]) + " llegadas y " +
                               std::to_string(salidas_[d]) + " salidas, daban " +
                               std::to_string(esperado) + ".",
                           movimientos(d));
            std::vector<std::int64_t> en_no_disponibles, dobles, vacias;
            for (const auto& [id, h] : habitaciones_) {
                (void)id;
                const auto& aqui = h.estadias[d];
                if (aqui.empty())
                    continue;
                if (!disponible(h, d))
                    en_no_disponibles.insert(en_no_disponibles.end(), aqui.begin(), aqui.end());
                std::int64_t personas = 0;
                for (const std::int64_t r : aqui)
                    personas += static_cast<std::int64_t>(estadias_[indice_.at(r)].personas.size());
                if (personas == 0)
                    vacias.insert(vacias.end(), aqui.begin(), aqui.end());
            }
            if (ocupadas_[d] > disponibles_[d])
                infraccion(REGLA_DISPONIBLES, d,
                           "El " + dia + " hubo " + std::to_string(ocupadas_[d]) +
                               " habitaciones ocupadas y sólo " + std::to_string(disponibles_[d]) +
                               " disponibles.",
                           en_no_disponibles);
            // Occupied rooms and persons must be both zero or both nonzero. An occupied room whose
            // stays have no persons is reported even when other rooms make the totals agree.
            if ((ocupadas_[d] == 0) != (pernoctaciones_[d] == 0) || !vacias.empty())
                infraccion(REGLA_SIN_PERSONAS, d,
                           "El " + dia + " hubo " + std::to_string(ocupadas_[d]) +
                               " habitaciones ocupadas y " + std::to_string(pernoctaciones_[d]) +
                               " pernoctaciones: una estadía no tiene personas registradas.",
                           vacias);
        }
        habitaciones_no_disponibles();
        estadias_superpuestas();
        residencias();
    }

    // A stay in a room that was not available: one breach per stay and room,
    // with its first and last night there.
    void habitaciones_no_disponibles() {
        // (stay, room) -> first and last night
        std::map<std::pair<std::int64_t, std::int64_t>, std::pair<std::size_t, std::size_t>> tramos;
        // try_emplace keeps the first night and the assignment moves the last, since d rises;
        // nights between them may have been available.
        for (const auto& [id, h] : habitaciones_)
            for (std::size_t d = 1; d < n_; ++d)
                if (!disponible(h, d))
                    for (const std::int64_t r : h.estadias[d])
                        tramos.try_emplace({r, id}, d, d).first->second.second = d;
        for (const auto& [clave, noches] : tramos) {
            const Habitacion& h = habitaciones_.at(clave.second);
            const std::size_t d = noches.first;
            // The reason is that of the first night only, tried in this order: closure, out of
            // service, not on the list.
            const char* porque = cerrado_[d]      ? "el hotel estaba cerrado"
                                 : h.bloqueada[d] ? "estaba fuera de servicio"
                                                  : "no estaba en la lista de habitaciones";
            infraccion(REGLA_DISPONIBLES, d,
                       "La habitación " + h.numero + " tuvo huéspedes del " +
                           desde_db(fecha(noches.first)) + " al " + desde_db(fecha(noches.second)) +
                           " y " + porque + ".",
                       {clave.first});
        }
    }

    void estadias_superpuestas() {
        std::map<std::pair<std::string, std::vector<std::int64_t>>,
                 std::pair<std::size_t, std::size_t>>
            juntas;
        for (const auto& [id, h] : habitaciones_) {
            (void)id;
            for (std::size_t d = 1; d < n_; ++d)
                if (h.estadias[d].size() > 1) {
                    // The key is the room number with the exact list of stays that night. The same
                    // set on nights apart merges into one range from first to last, and a
                    // different set starts another breach.
                    auto [it, nuevo] = juntas.try_emplace({h.numero, h.estadias[d]}, d, d);
                    (void)nuevo;
                    it->second.second = d;
                }
        }
        for (const auto& [clave, noches] : juntas)
            infraccion(REGLA_DOS_ESTADIAS, noches.first,
                       "La habitación " + clave.first + " tuvo " +
                           std::to_string(clave.second.size()) + " estadías a la vez del " +
                           desde_db(fecha(noches.first)) + " al " + desde_db(fecha(noches.second)) +
                           ".",
                       clave.second);
    }

    // Travellers and overnight stays by residence; every person with a night
    // in the month whose residence is missing is a breach.
    void residencias() {
        struct Cuenta {
            bool residente = false;
            std::int64_t viajeros = 0, pernoctaciones = 0;
        };
        std::map<std::string, Cuenta> por_residencia;
        for (const Estadia& e : estadias_) {
            // Counts nights on indices 1 to fin() - 1. A stay arriving at index -2 and leaving at
            // 3 has 2 nights here, and is no traveller since it arrived before the month.
            const std::int64_t noches =
                std::max(0L, std::min(e.sale, fin()) - std::max(e.llega, 1L));
            const bool viaja = e.llega >= 1 && e.llega < fin();
            // A stay without nights in the month is skipped whole, so its persons neither count
            // nor raise residence breaches.
            if (noches == 0)
                continue;
            for (const Persona& p : e.personas) {
                Cuenta& c = por_residencia[p.residencia];
                c.residente = p.residente;
                c.viajeros += viaja ? 1 : 0;
                c.pernoctaciones += noches;
                // The breach is dated on the arrival, or on the first of the month for a stay that
                // came before.
                if (!p.falta.empty())
                    infraccion(REGLA_RESIDENCIA, static_cast<std::size_t>(std::max(e.llega, 1L)),
                               p.nombre + " (reserva " + std::to_string(e.id) + ") " + p.falta +
                                   ".",
                               {e.id});
            }
        }
        const auto fila = [](const std::string& nombre, const Cuenta& c) {
            return FilaResidencia{nombre, c.residente, c.viajeros, c.pernoctaciones,
                                  media(c.pernoctaciones, c.viajeros)};
        };
        // Fixed row order: provinces as in PROVINCIAS, then Argentina without province, other
        // countries by folded name, and the row without residence last.
        for (const std::string_view provincia : PROVINCIAS) {
            const auto it = por_residencia.find(std::string(provincia));
            if (it != por_residencia.end()) {
                e_.residencias.push_back(fila(it->first, it->second));
                por_residencia.erase(it);
            }
        }
        if (const auto it = por_residencia.find(ARGENTINA_SIN_PROVINCIA);
            it != por_residencia.end()) {
            e_.residencias.push_back(fila(it->first, it->second));
            por_residencia.erase(it);
        }
        std::optional<FilaResidencia> sin;
        std::vector<FilaResidencia> paises;
        for (const auto& [nombre, c] : por_residencia) {
            if (nombre == SIN_RESIDENCIA)
                sin = fila(nombre, c);
            else
                paises.push_back(fila(nombre, c));
        }
        std::sort(paises.begin(), paises.end(), [](const auto& a, const auto& b) {
            return plegar(a.residencia) < plegar(b.residencia);
        });
        e_.residencias.insert(e_.residencias.end(), paises.begin(), paises.end());
        if (sin)
            e_.residencias.push_back(*sin);
    }

    void totales() {
        e_.residentes = {"Residentes en Argentina", true, 0, 0, {}};
        e_.no_residentes = {"No residentes", false, 0, 0, {}};
        e_.total = {"Total", false, 0, 0, {}};
        for (const FilaResidencia& f : e_.residencias) {
            // A row without residence counts in the total but in neither group, so the total can
            // exceed residents plus non-residents.
            FilaResidencia* grupo = f.residente                      ? &e_.residentes
                                    : f.residencia != SIN_RESIDENCIA ? &e_.no_residentes
                                                                     : nullptr;
            for (FilaResidencia* t : {grupo, &e_.total})
                if (t) {
                    t->viajeros += f.viajeros;
                    t->pernoctaciones += f.pernoctaciones;
                }
        }
        for (FilaResidencia* t : {&e_.residentes, &e_.no_residentes, &e_.total})
            t->estadia_media_centesimos = media(t->pernoctaciones, t->viajeros);

        for (const auto& [id, h] : habitaciones_) {
            (void)id;
            // A room counts toward rooms and bed-places if it was on the list on any day of the
            // month; index 0 is skipped.
            if (std::find(h.en_lista.begin() + 1, h.en_lista.end(), 1) != h.en_lista.end()) {
                ++e_.habitaciones;
                e_.plazas = sumar(e_.plazas, h.capacidad);
            }
        }
        // Index 0 enters no total and no daily row. A day with at least one available room is a
        // day open.
        for (std::size_t d = 1; d < n_; ++d) {
            e_.dias.push_back({fecha(d), disponibles_[d], ocupadas_[d], plazas_[d],
                               pernoctaciones_[d], llegadas_[d], salidas_[d]});
            e_.dias_abierto += disponibles_[d] > 0 ? 1 : 0;
            e_.habitaciones_disponibles += disponibles_[d];
            e_.habitaciones_ocupadas += ocupadas_[d];
            e_.plazas_disponibles = sumar(e_.plazas_disponibles, plazas_[d]);
            e_.pernoctaciones += pernoctaciones_[d];
        }
        e_.viajeros = e_.total.viajeros;
        e_.ocupacion_habitaciones_bp =
            porcentaje(e_.habitaciones_ocupadas, e_.habitaciones_disponibles);
        e_.ocupacion_plazas_bp = porcentaje(e_.pernoctaciones, e_.plazas_disponibles);
        e_.estadia_media_centesimos = media(e_.pernoctaciones, e_.viajeros);
        // Room revenue per occupied room-night, left unset when no room was occupied.
        if (e_.habitaciones_ocupadas > 0)
            e_.tarifa_media =
                dividir_redondeando(e_.ingresos_habitaciones, e_.habitaciones_ocupadas);
    }

    std::string desde_, hasta_, base_;
    std::size_t n_;
    EncuestaMes e_;
    std::map<std::int64_t, Habitacion> habitaciones_;
    std::vector<char> cerrado_;
    std::vector<Estadia> estadias_;
    std::unordered_map<std::int64_t, std::size_t> indice_; // position of each stay
    std::vector<std::int64_t> disponibles_, plazas_, ocupadas_, pernoctaciones_, llegadas_,
        salidas_;
};

} // namespace

EncuestaMes encuesta_mes(const std::optional<Usuario>& actor, int anio, int mes) {
    exigir_permiso(actor, "caja_historico");
    if (anio < 1900 || anio > 9998)
        throw ErrorValidacion("Año inválido.");
    if (mes < 1 || mes > 12)
        throw ErrorValidacion("Mes inválido.");
    Mes m(anio, mes);
    // Only the reading happens inside the block; the checks and totals run afterwards on what Mes
    // already holds.
    bloque_lectura([&](ClosingConnection& con) { m.leer(con); });
    return m.resultado();
}

} // namespace quendal

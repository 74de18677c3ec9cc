#pragma once
// Rates and seasons: the rate table the owner keeps (permission
// `tarifas_config`) and the quote of a stay worked out from it.
//
// A quote only proposes: a reservation's total is still the one agreed and
// typed at the desk. The quote shown when booking is stored beside it
// (hotel_service/reserva.h CotizacionAcordada), and changing the rate table
// never changes a stored reservation.
//
// Nightly rates belong to a room type, as the rooms' `tipo` is typed, or to
// one room (its own rate overrides its type's). A rate is the price of a
// night for `personas_base` persons; each person above them adds
// `persona_extra_centavos`; Friday and Saturday nights cost
// `fin_semana_centavos` when it is set. A season covers the nights from
// `fecha_desde` to `fecha_hasta` (both included) and either sets its own
// nightly rate per type (rooms of other types keep their rate) or raises
// every rate, extra persons included, by `porcentaje` (negative: a
// discount). Seasons reach a room through its type, also a room with its own
// rate. Where seasons overlap the higher `prioridad` wins (then the shorter
// range, then the latest created); seasons of equal priority never overlap.
// A room with no rate of its own nor of its type has no rate on any night.
#include "hotel_service/reserva.h"
#include "seguridad/usuario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// A row of `tarifas`: a type's rate (tipo set) or a room's own (habitacion_id set).
struct TarifaBase {
    std::int64_t id = 0;
    std::optional<std::string> tipo;
    std::optional<std::int64_t> habitacion_id;
    std::int64_t personas_base = 2;
    std::int64_t noche_centavos = 0;
    std::int64_t persona_extra_centavos = 0;
    std::optional<std::int64_t> fin_semana_centavos; // Friday and Saturday nights
    std::string habitacion; // the room's number when read; ignored when saved

    bool operator==(const TarifaBase&) const = default;
};

// A season's own nightly rate for one room type (`tarifas_temporada`).
struct TarifaTemporada {
    std::string tipo;
    std::int64_t noche_centavos = 0;

    bool operator==(const TarifaTemporada&) const = default;
};

// A row of `temporadas` with its per-type rates.
struct Temporada {
    std::int64_t id = 0;
    std::string nombre;
    std::string fecha_desde; // first night, stored date
    std::string fecha_hasta; // last night, stored date, included
    std::int64_t prioridad = 0;
    std::optional<std::int64_t> porcentaje; // whole percent over the base; else `tarifas`
    std::int64_t minimo_noches = 0;         // 0: none; only a warning in the quote
    std::string creado_en;
    std::vector<TarifaTemporada> tarifas;

    bool operator==(const Temporada&) const = default;
};

// The whole rate table, for the owner's page and its export.
struct TablaTarifas {
    std::vector<TarifaBase> tarifas;       // types first (by type), then rooms (by id)
    std::vector<Temporada> temporadas;     // by first night, then priority
    std::vector<std::string> tipos_en_uso; // types of the active rooms, sorted
};

// --- The rate table (permission `tarifas_config`) --------------------------
// Each change is one block and leaves a row "TARIFAS" in `auditoria_accesos`.

TablaTarifas leer_tarifas(const std::optional<Usuario>& actor);
// Sets the rate of `t.tipo` (trimmed) or of room `t.habitacion_id`, exactly
// one of them, creating or replacing it; returns its id. `t.id` is ignored.
std::int64_t guardar_tarifa(const TarifaBase& t, const std::optional<Usuario>& actor);
void eliminar_tarifa(std::int64_t tarifa_id, const std::optional<Usuario>& actor);
// Creates the season when `t.id` is 0, else replaces that one (its creation
// moment stays); returns its id. Refuses an overlap with a season of the
// same priority, naming it.
std::int64_t guardar_temporada(const Temporada& t, const std::optional<Usuario>& actor);
void eliminar_temporada(std::int64_t temporada_id, const std::optional<Usuario>& actor);

// --- Quotes (no permission: the desk quotes) -------------------------------

// One night of a quote. Without a rate, `con_tarifa` is false and the
// amounts are 0.
struct NocheCotizada {
    std::string fecha;  // stored date of the night
    std::string origen; // season name, "Tarifa base" or "Fin de semana"
    std::optional<std::int64_t> temporada_id;
    bool con_tarifa = false;
    std::int64_t tarifa_centavos = 0; // the night for the base persons
    std::int64_t personas_extra = 0;
    std::int64_t extra_centavos = 0; // all extra persons of the night
    std::int64_t total_centavos = 0; // tarifa + extra

    bool operator==(const NocheCotizada&) const = default;
};

struct Cotizacion {
    std::int64_t habitacion_id = 0;
    std::string fecha_entrada, fecha_salida;
    std::int64_t cantidad_personas = 1;
    std::vector<NocheCotizada> noches;          // arrival night first
    std::int64_t total_centavos = 0;            // sum of the nights with a rate
    bool completa = false;                      // every night has a rate
    std::vector<std::string> noches_sin_tarifa; // stored dates
    std::vector<std::string> avisos;            // minimum nights of a season, as sentences
};

// The quote of a stay in a room: nights from arrival (included) to departure
// (excluded). ErrorValidacion for a missing room, dates that are not stored
// dates or out of order, persons below 1, and (amount message) a sum outside
// 64 bits.
Cotizacion cotizar(std::int64_t habitacion_id, const std::string& fecha_entrada,
                   const std::string& fecha_salida, std::int64_t cantidad_personas);
// The quotes of many rooms for the same stay, reading the table once (the
// availability page). Rooms that do not exist are left out.
std::vector<Cotizacion> cotizar_habitaciones(const std::vector<std::int64_t>& habitaciones,
                                             const std::string& fecha_entrada,
                                             const std::string& fecha_salida,
                                             std::int64_t cantidad_personas);

// Compact breakdown: nights of equal origin and price grouped in order of
// first appearance, base nights unlabelled: "2 noches × $ 65.000,00
// Temporada alta + 1 noche × $ 48.000,00"; nights without a rate end it as
// "1 noche sin tarifa".
std::string resumen_cotizacion(const Cotizacion& c);
// For an incomplete quote: "Sin tarifa para la noche del 03/01/2025." /
// "Sin tarifa para las noches del 03/01/2025, 04/01/2025."; empty when complete.
std::string mensaje_incompleta(const Cotizacion& c);
// What a reservation keeps of a complete quote (total and compact
// breakdown); nothing for an incomplete one.
std::optional<CotizacionAcordada> cotizacion_acordada(const Cotizacion& c);
// What reservation `reserva_id` keeps, or nothing (booked without a quote).
std::optional<CotizacionAcordada> cotizacion_de_reserva(std::int64_t reserva_id);

} // namespace quendal

#pragma once
// The monthly occupancy survey ("Encuesta de ocupación"): rooms and
// bed-places available and occupied, days open, travellers and overnight
// stays by residence (Argentina by province, abroad by country), with the
// checks the figures must pass before the month is sent. Read in one block;
// nothing is stored.
//
// A room counts on the nights it was on the list (as the figures count it);
// it is available on those nights unless an out-of-service period covers it
// or the hotel was closed (cierres_hotel.h). Its bed-places are its
// capacity. A stay in RESERVADA, CHECK-IN or FINALIZADA occupies, night by
// night, the room it slept in (room changes; an early check-out frees the
// rest); its persons are its holder and every companion recorded. A stay
// that left on its arrival day spent no night and has no traveller.
#include "seguridad/usuario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One night of the month (the night that begins on `fecha`).
struct DiaEncuesta {
    std::string fecha;
    std::int64_t habitaciones_disponibles = 0;
    std::int64_t habitaciones_ocupadas = 0; // rooms with a guest
    std::int64_t plazas_disponibles = 0;
    std::int64_t pernoctaciones = 0; // persons who slept
    std::int64_t llegadas = 0;       // persons whose stay's first night this is
    std::int64_t salidas = 0;        // persons whose stay's first free day this is

    bool operator==(const DiaEncuesta&) const = default;
};

// Travellers and overnight stays of one residence.
struct FilaResidencia {
    std::string residencia; // province, country, or SIN_RESIDENCIA
    bool residente = false; // resident of Argentina
    std::int64_t viajeros = 0;
    std::int64_t pernoctaciones = 0;
    // Overnight stays over travellers, in hundredths (nothing without travellers).
    std::optional<std::int64_t> estadia_media_centesimos;

    bool operator==(const FilaResidencia&) const = default;
};

inline constexpr const char* SIN_RESIDENCIA = "Sin residencia registrada";
inline constexpr const char* ARGENTINA_SIN_PROVINCIA = "Argentina, sin provincia";

// A breach of the survey's rules, with the stays involved.
struct InfraccionEncuesta {
    std::string regla; // one of the REGLA_ texts
    std::string fecha; // the first night involved, or empty
    std::string detalle;
    std::vector<std::int64_t> reservas;

    bool operator==(const InfraccionEncuesta&) const = default;
};

inline constexpr const char* REGLA_CADENA = "Pernoctaciones del día";
inline constexpr const char* REGLA_DISPONIBLES = "Habitaciones ocupadas y disponibles";
inline constexpr const char* REGLA_SIN_PERSONAS = "Habitación ocupada sin personas";
inline constexpr const char* REGLA_DOS_ESTADIAS = "Dos estadías en una habitación";
inline constexpr const char* REGLA_RESIDENCIA = "Residencia del viajero";

struct EncuestaMes {
    int anio = 0;
    int mes = 0;
    std::string desde;                         // first day
    std::string hasta;                         // first day of the next month
    std::string hotel;                         // the hotel's name
    std::int64_t habitaciones = 0;             // rooms on the list on some night of the month
    std::int64_t plazas = 0;                   // their bed-places
    std::int64_t dias_abierto = 0;             // days with at least one room available
    std::int64_t habitaciones_disponibles = 0; // room-nights
    std::int64_t habitaciones_ocupadas = 0;
    std::int64_t plazas_disponibles = 0; // bed-place-nights
    std::int64_t viajeros = 0;
    std::int64_t pernoctaciones = 0;
    std::int64_t ocupacion_habitaciones_bp = 0; // hundredths of a percent
    std::int64_t ocupacion_plazas_bp = 0;
    std::optional<std::int64_t> estadia_media_centesimos;
    std::int64_t ingresos_habitaciones = 0;   // the stays' totals spread over their nights
    std::optional<std::int64_t> tarifa_media; // per occupied room-night (ADR)
    // Argentina by province (in the provinces' order), then abroad by
    // country (by name), then the persons without a residence.
    std::vector<FilaResidencia> residencias;
    FilaResidencia residentes;
    FilaResidencia no_residentes;
    FilaResidencia total;
    std::vector<DiaEncuesta> dias; // one per day of the month
    std::vector<InfraccionEncuesta> infracciones;

    bool operator==(const EncuestaMes&) const = default;
};

// The survey of `mes` (1 to 12) of `anio`. Needs the permission
// `caja_historico` (ErrorPermiso); ErrorValidacion for a month or year out
// of range, or a sum beyond 64 bits.
EncuestaMes encuesta_mes(const std::optional<Usuario>& actor, int anio, int mes);

} // namespace quendal

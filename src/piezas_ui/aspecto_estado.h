#pragma once
// Colour and label of each room state of the day, shared by the room map and
// the occupancy calendar.
#include "hotel_service/estado_habitacion.h"

#include <QString>

#include <string>
#include <string_view>

namespace quendal {

struct AspectoEstado {
    std::string_view codigo;
    const char* color;
    const char* nombre;
};

inline constexpr AspectoEstado ASPECTOS_ESTADO[] = {
    {estado_dia::DISPONIBLE, "#1f9d55", "Disponible"},
    {estado_dia::OCUPADA, "#b8322a", "Ocupada"},
    {estado_dia::RESERVADA_HOY, "#c56a12", "Reserva para hoy"},
    {estado_dia::RESERVA_CERCANA, "#b7791f", "Reserva próxima"},
    {estado_dia::RESERVADA_FUTURA, "#315a8a", "Reserva futura"},
    {estado_dia::PENDIENTE_REVISION, "#6b7280", "Pendiente de revisión"},
};

// The state's colour; "#3a7ebf" for a code outside the table.
inline QString color_estado(std::string_view codigo) {
    for (const auto& a : ASPECTOS_ESTADO)
        if (a.codigo == codigo)
            return QString::fromUtf8(a.color);
    return QStringLiteral("#3a7ebf");
}

// The state's label; the code itself for a code outside the table.
inline QString nombre_estado(std::string_view codigo) {
    for (const auto& a : ASPECTOS_ESTADO)
        if (a.codigo == codigo)
            return QString::fromUtf8(a.nombre);
    return QString::fromUtf8(codigo.data(), static_cast<qsizetype>(codigo.size()));
}

} // namespace quendal

#pragma once
// The check-in's dialog of missing register data: each person of the stay
// who lacks a field the owner requires, with what is missing and the fields
// to fill it in; once every required field is in, the check-in goes on.
#include "registro/registro.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quendal {

class ServiciosVentana;

// The modal dialog "Datos del registro" over the main window for `faltan`
// (faltantes_registro of `reserva_id`). Its button checks and saves every
// person's data, then, when nothing required is missing any more, closes and
// runs `seguir`; otherwise the refusal names each person and field and the
// dialog stays open with what was typed (what was complete is kept).
void dialogo_registro_checkin(ServiciosVentana& v, std::int64_t reserva_id,
                              const std::vector<FaltantesPersona>& faltan,
                              std::function<void()> seguir);

} // namespace quendal

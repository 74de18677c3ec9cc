#pragma once
// The stay pages of the panel and the amount changes it posts, all with the
// origin "MOVIL" so that each leaves its audit row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

inline constexpr const char* ORIGEN_MOVIL = "MOVIL";

// The day's checklist counts (read-only), then the live stays (at most 200),
// each with a link to its page.
std::string pagina_reservas();
// The section of the first page with each checklist item's count and state.
std::string seccion_cierre_dia();

// One live stay with its balance, total form, charge form and charges; nothing
// when `id` is not among the listed live stays.
std::optional<std::string> pagina_reserva(std::int64_t id, std::string_view csrf);

void total_reserva(std::int64_t id, const std::string& total);
void agregar_cargo_reserva(std::int64_t id, const std::string& descripcion,
                           const std::string& importe);
// Removes charge `cargo` only if it is an active charge of stay `id`.
void quitar_cargo_reserva(std::int64_t id, std::int64_t cargo);

} // namespace quendal

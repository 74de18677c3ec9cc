#pragma once
// Dates and moments: stored as "%Y-%m-%d" / "%Y-%m-%d %H:%M:%S" (local time),
// shown as "%d/%m/%Y".
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

using Fecha = std::chrono::year_month_day;

inline constexpr const char* DB_DATE_FMT = "%Y-%m-%d";
inline constexpr const char* DATE_FMT = "%d/%m/%Y";

// Reads a shown date ("d/m/yyyy", blanks around ignored). Invalid text raises
// ErrorValidacion.
Fecha parse_fecha(std::string_view texto);

// Stored form of a date ("yyyy-mm-dd").
std::string a_db(const Fecha& fecha);

// Reads a stored date, or the date of a stored moment (its first ten
// characters). Invalid text raises ErrorValidacion.
Fecha fecha_desde_db(std::string_view texto);

// Shown form of the date of a stored date or moment; empty for nothing or "".
std::string desde_db(std::string_view texto);
std::string desde_db(const std::optional<std::string>& texto);
inline std::string desde_db(const char* texto) {
    return desde_db(std::string_view(texto));
}
inline std::string desde_db(const std::string& texto) {
    return desde_db(std::string_view(texto));
}

// Shown form of a stored moment: its date as shown, then its time as stored
// ("2024-06-20 12:05:30" and "2024-06-20T12:05:30" give "20/06/2024 12:05:30");
// a stored date gives its date alone; empty for "".
std::string momento_desde_db(std::string_view texto);

// Shown form of a date ("dd/mm/yyyy").
std::string a_mostrar(const Fecha& fecha);

// The current moment / today in stored form, from the local clock.
std::string ahora_db();
std::string hoy_db();
Fecha hoy();

// Stored date `dias` days after the stored date `fecha_db`.
std::string sumar_dias(std::string_view fecha_db, int dias);

// Whole days from `desde` to `hasta` (both stored dates); negative when earlier.
int dias_entre(std::string_view desde, std::string_view hasta);

// Refuses a departure on or before the arrival.
void validar_rango(const Fecha& entrada, const Fecha& salida);

// The local clock. Tests replace it to move to another day or hour without
// sleeping; the default reads the system clock.
using Reloj = std::function<std::chrono::system_clock::time_point()>;
void fijar_reloj(Reloj reloj);
void restablecer_reloj();
std::chrono::system_clock::time_point ahora_reloj();

} // namespace quendal

/*
 * Converts calendar dates between the shown form DD/MM/AAAA and the stored form YYYY-MM-DD, and
 * does date arithmetic through sys_days. Every parse rejects impossible days and year 0 with the
 * same ErrorValidacion. The current time always comes from ahora_reloj(), which calls a clock set
 * with fijar_reloj() when there is one and the system clock otherwise; the shared pointer behind
 * it is guarded by a mutex, so the clock can be replaced while other threads read the time.
 */
#include "utils/fechas.h"

#include "plataforma/plataforma.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>

namespace quendal {

using namespace std::chrono;

namespace {

// Year 0 is no calendar year: the database's date functions and the shown
// form need 0001 or later.
constexpr int ANIO_MINIMO = 1;

// Guards `reloj_actual` only; the clock itself is called after the lock is released.
std::mutex mutex_reloj;
std::shared_ptr<const Reloj> reloj_actual;

// Reads 1..max digits at `pos`; returns false when there is none.
bool leer_numero(std::string_view t, std::size_t& pos, int min_digitos, int max_digitos,
                 int& valor) {
    std::size_t inicio = pos;
    // Reading stops after `max_digits`, so a three-digit day reads two digits and then fails at
    // the '/' check.
    while (pos < t.size() && pos - inicio < static_cast<std::size_t>(max_digitos) &&
           t[pos] >= '0' && t[pos] <= '9')
        ++pos;
    const auto n = static_cast<int>(pos - inicio);
    if (n < min_digitos)
        return false;
    // At most four digits are read, so the value always fits in an int.
    std::from_chars(t.data() + inicio, t.data() + pos, valor);
    return true;
}

[[noreturn]] void fecha_invalida(std::string_view texto) {
    throw ErrorValidacion("Fecha inválida: \"" + std::string(texto) +
                          "\". Use el formato DD/MM/AAAA.");
}

std::string formatear(const std::tm& t, bool con_hora) {
    char buffer[64];
    if (con_hora)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday);
    return buffer;
}

std::tm tm_ahora() {
    return plataforma::hora_local(system_clock::to_time_t(ahora_reloj()));
}

} // namespace

Fecha parse_fecha(std::string_view entrada) {
    const std::string texto = recortar(entrada);
    std::size_t pos = 0;
    int d = 0, m = 0, a = 0;
    // The text is trimmed first; day and month take 1 or 2 digits, the year exactly 4, and nothing
    // may follow the year.
    if (!leer_numero(texto, pos, 1, 2, d) || pos >= texto.size() || texto[pos++] != '/' ||
        !leer_numero(texto, pos, 1, 2, m) || pos >= texto.size() || texto[pos++] != '/' ||
        !leer_numero(texto, pos, 4, 4, a) || pos != texto.size())
        fecha_invalida(entrada);
    const Fecha f{year{a}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // ok() rejects days that the month does not have, such as 31 in a 30-day month.
    if (!f.ok() || a < ANIO_MINIMO)
        fecha_invalida(entrada);
    return f;
}

std::string a_db(const Fecha& f) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(f.year()),
                  static_cast<unsigned>(f.month()), static_cast<unsigned>(f.day()));
    return buffer;
}

std::string a_mostrar(const Fecha& f) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", static_cast<unsigned>(f.day()),
                  static_cast<unsigned>(f.month()), static_cast<int>(f.year()));
    return buffer;
}

Fecha fecha_desde_db(std::string_view texto) {
    // Anything after the first 10 characters, such as a time, is ignored here.
    const std::string_view t = texto.substr(0, 10);
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        fecha_invalida(texto);
    // Every digit position is checked before from_chars, so the parsed values are always complete.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9')
            fecha_invalida(texto);
    int a = 0, m = 0, d = 0;
    std::from_chars(t.data(), t.data() + 4, a);
    std::from_chars(t.data() + 5, t.data() + 7, m);
    std::from_chars(t.data() + 8, t.data() + 10, d);
    const Fecha f{year{a}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!f.ok() || a < ANIO_MINIMO)
        fecha_invalida(texto);
    return f;
}

std::string desde_db(std::string_view texto) {
    if (texto.empty())
        return {};
    return a_mostrar(fecha_desde_db(texto));
}

std::string desde_db(const std::optional<std::string>& texto) {
    return texto ? desde_db(std::string_view(*texto)) : std::string();
}

std::string momento_desde_db(std::string_view texto) {
    std::string r = desde_db(texto);
    if (texto.size() > 10) {
        // The user tables put a T between date and time.
        r += ' ';
        // A 'T' or space separator at position 10 is skipped; the time part is appended as stored.
        r += texto.substr(texto[10] == 'T' || texto[10] == ' ' ? 11 : 10);
    }
    return r;
}

std::string ahora_db() {
    return formatear(tm_ahora(), true);
}

std::string hoy_db() {
    return formatear(tm_ahora(), false);
}

Fecha hoy() {
    // Goes through the stored form so it uses the same local date as hoy_db().
    return fecha_desde_db(hoy_db());
}

std::string sumar_dias(std::string_view fecha_db, int dias) {
    // sys_days arithmetic carries across months and years, and a negative `dias` goes back.
    return a_db(Fecha{sys_days{fecha_desde_db(fecha_db)} + days{dias}});
}

int dias_entre(std::string_view desde, std::string_view hasta) {
    // Positive when `hasta` is later than `desde`, 0 on the same day.
    return static_cast<int>(
        (sys_days{fecha_desde_db(hasta)} - sys_days{fecha_desde_db(desde)}).count());
}

void validar_rango(const Fecha& entrada, const Fecha& salida) {
    // A departure on the day of arrival is also refused.
    if (sys_days{salida} <= sys_days{entrada})
        throw ErrorValidacion("La fecha de salida debe ser posterior a la fecha de entrada.");
}

void fijar_reloj(Reloj reloj) {
    std::lock_guard lock(mutex_reloj);
    // A reader already holding the old clock keeps it alive through its own shared_ptr.
    reloj_actual = std::make_shared<const Reloj>(std::move(reloj));
}

void restablecer_reloj() {
    std::lock_guard lock(mutex_reloj);
    reloj_actual.reset();
}

system_clock::time_point ahora_reloj() {
    std::shared_ptr<const Reloj> reloj;
    {
        std::lock_guard lock(mutex_reloj);
        // The pointer is copied under the lock and called outside it, so a slow clock does not
        // block fijar_reloj().
        reloj = reloj_actual;
    }
    return reloj ? (*reloj)() : system_clock::now();
}

} // namespace quendal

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

constexpr const char* IMPORTE_FUERA_DE_RANGO =
    "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).";

std::int64_t sumar(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw ErrorValidacion(IMPORTE_FUERA_DE_RANGO);
    return r;
}

std::string primer_dia(int anio, int mes) {
    char t[11];
    std::snprintf(t, sizeof t, "%04d-%02d-01", anio, mes);
    return t;
}

void validar_anio(int anio) {
    if (anio < 1900 || anio > 9998)
        throw ErrorValidacion("Año inválido.");
}

// Stays of active rooms that may touch the days: every stay whose check-out
// moment or departure is on or after the first day (the check-out index),
// arriving before the last.
constexpr const char* SQL_ESTADIAS =
    "SELECT r.habitacion_id, r.fecha_entrada, r.fecha_salida, r.estado, r.checkout_real,"
    " r.total_centavos FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id"
    " WHERE COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) >= ?1"
    " AND r.fecha_entrada < ?2 AND h.activa = 1";

constexpr const char* SQL_BLOQUEOS =
    "SELECT f.habitacion_id, f.fecha_desde, f.fecha_hasta FROM fuera_servicio f"
    " JOIN habitaciones h ON h.id = f.habitacion_id"
    " WHERE f.activo = 1 AND h.activa = 1 AND f.fecha_desde < ?2"
    " AND (f.fecha_hasta IS NULL OR f.fecha_hasta = '' OR f.fecha_hasta >= ?1)";

constexpr const char* SQL_INGRESOS =
    "SELECT c.fecha, m.metodo, SUM(m.importe_centavos) AS total FROM movimientos_caja m"
    " JOIN cajas c ON c.id = m.caja_id WHERE c.fecha >= ?1 AND c.fecha < ?2"
    " AND m.tipo = 'INGRESO' GROUP BY c.fecha, m.metodo";

// Day-by-day counts of a run of days, from which any stretch is summed up.
class Diario {
public:
    Diario(std::string desde, std::string hasta)
        : desde_(std::move(desde)), hasta_(std::move(hasta)),
          n_(static_cast<std::size_t>(dias_entre(desde_, hasta_))), disponibles_(n_), vendidas_(n_),
          ingresos_(n_), llegadas_(n_), noches_llegadas_(n_), salidas_(n_), cancelaciones_(n_),
          no_shows_(n_), metodos_(n_) {}

    void leer(const ClosingConnection& con) {
        std::map<std::int64_t, std::size_t> indice;
        for (const auto& f : con.consultar("SELECT id FROM habitaciones WHERE activa = 1"))
            indice.emplace(f.entero("id"), indice.size());
        habitaciones_ = static_cast<std::int64_t>(indice.size());
        std::vector<std::vector<char>> bloqueada(indice.size(), std::vector<char>(n_, 0));
        std::vector<std::vector<char>> vendida(indice.size(), std::vector<char>(n_, 0));

        for (const auto& f : con.consultar(SQL_BLOQUEOS, {desde_, hasta_})) {
            auto& dias = bloqueada[indice.at(f.entero("habitacion_id"))];
            const auto hasta = f.texto_o_nulo("fecha_hasta");
            const long a = std::max(0L, posicion(f.texto("fecha_desde")));
            const long b = (!hasta || hasta->empty())
                               ? static_cast<long>(n_)
                               : std::min<long>(static_cast<long>(n_), posicion(*hasta) + 1);
            for (long d = a; d < b; ++d)
                dias[static_cast<std::size_t>(d)] = 1;
        }

        for (const auto& f : con.consultar(SQL_ESTADIAS, {desde_, hasta_})) {
            const std::string estado = f.texto("estado");
            const std::string entrada = f.texto("fecha_entrada");
            const long llega = posicion(entrada);
            const bool llega_aqui = llega >= 0 && llega < static_cast<long>(n_);
            if (estado == "CANCELADA" || estado == "NO-SHOW") {
                if (llega_aqui)
                    ++(estado == "CANCELADA" ? cancelaciones_
                                             : no_shows_)[static_cast<std::size_t>(llega)];
                continue;
            }
            const std::string fin = salida_efectiva(estado, entrada, f.texto("fecha_salida"),
                                                    f.texto_o_nulo("checkout_real"));
            const long noches = dias_entre(entrada, fin);
            if (noches <= 0)
                continue;
            if (llega_aqui) {
                ++llegadas_[static_cast<std::size_t>(llega)];
                noches_llegadas_[static_cast<std::size_t>(llega)] += noches;
            }
            const long sale = llega + noches;
            if (sale >= 0 && sale < static_cast<long>(n_))
                ++salidas_[static_cast<std::size_t>(sale)];
            const std::int64_t total = f.entero_o_nulo("total_centavos").value_or(0);
            const std::int64_t base = total / noches;
            const std::int64_t resto = total % noches;
            auto& dias = vendida[indice.at(f.entero("habitacion_id"))];
            for (long i = std::max(0L, -llega); i < noches && llega + i < static_cast<long>(n_);
                 ++i) {
                const auto d = static_cast<std::size_t>(llega + i);
                dias[d] = 1;
                ingresos_[d] = sumar(ingresos_[d], base + (i < resto ? 1 : 0));
            }
        }
        for (std::size_t h = 0; h < indice.size(); ++h)
            for (std::size_t d = 0; d < n_; ++d) {
                vendidas_[d] += vendida[h][d];
                disponibles_[d] += (!bloqueada[h][d] || vendida[h][d]) ? 1 : 0;
            }

        for (const auto& f : con.consultar(SQL_INGRESOS, {desde_, hasta_})) {
            auto& dia = metodos_[static_cast<std::size_t>(posicion(f.texto("fecha")))];
            const std::string metodo = f.texto("metodo");
            dia[metodo] = sumar(dia[metodo], f.entero("total"));
        }
    }

    // The figures of the days from `desde` to `hasta` (inside the run).
    CifrasPeriodo cifras(const std::string& desde, const std::string& hasta, bool por_dia) const {
        CifrasPeriodo c;
        c.desde = desde;
        c.hasta = hasta;
        c.habitaciones = habitaciones_;
        std::int64_t noches_llegadas = 0;
        std::map<std::string, std::int64_t> metodos;
        for (auto d = static_cast<std::size_t>(posicion(desde));
             d < static_cast<std::size_t>(posicion(hasta)); ++d) {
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
        c.ocupacion_bp = porcentaje(c.noches_vendidas, c.noches_disponibles);
        if (c.noches_vendidas > 0)
            c.adr = dividir_redondeando(c.ingresos_estadia, c.noches_vendidas);
        if (c.noches_disponibles > 0)
            c.revpar = dividir_redondeando(c.ingresos_estadia, c.noches_disponibles);
        if (c.llegadas > 0)
            c.estadia_media_centesimos = dividir_redondeando(noches_llegadas * 100, c.llegadas);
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
    long posicion(const std::string& fecha) const { return dias_entre(desde_, fecha); }
    static std::int64_t porcentaje(std::int64_t parte, std::int64_t todo) {
        return todo > 0 ? dividir_redondeando(parte * 10000, todo) : 0;
    }

    std::string desde_, hasta_;
    std::size_t n_;
    std::int64_t habitaciones_ = 0;
    std::vector<std::int64_t> disponibles_, vendidas_, ingresos_, llegadas_, noches_llegadas_,
        salidas_, cancelaciones_, no_shows_;
    std::vector<std::map<std::string, std::int64_t>> metodos_;
};

Diario leer_diario(const std::string& desde, const std::string& hasta) {
    Diario d(desde, hasta);
    bloque_lectura([&](ClosingConnection& con) { d.leer(con); });
    return d;
}

} // namespace

std::vector<std::int64_t> repartir_en_noches(std::int64_t total, std::int64_t noches) {
    std::vector<std::int64_t> r;
    for (std::int64_t i = 0; i < noches; ++i)
        r.push_back(total / noches + (i < total % noches ? 1 : 0));
    return r;
}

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
    const std::string hasta = mes == 12 ? primer_dia(anio + 1, 1) : primer_dia(anio, mes + 1);
    return leer_diario(desde, hasta).cifras(desde, hasta, true);
}

CifrasAnio EstadisticasService::cifras_anio(int anio) const {
    validar_anio(anio);
    const std::string desde = primer_dia(anio, 1);
    const std::string hasta = primer_dia(anio + 1, 1);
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

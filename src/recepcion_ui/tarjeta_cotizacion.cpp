/*
 * Computes the quote text that the availability cards show for each free room. The constructor
 * first quotes all the rooms in one call. If that throws, it drops the partial results and quotes
 * each room alone, recording each failed room in `fallidas_` and the last failure's message in
 * `error_`. `linea` and `detalle` then only read the stored quotes. When no stored quote has a
 * single priced night, `con_tarifas_` stays false and both return empty text.
 */
#include "recepcion_ui/tarjeta_cotizacion.h"

#include "finanzas/importes.h"
#include "recepcion_ui/propuesta_tarifa.h"
#include "ventanas_seguras/mensaje_error.h"

#include <exception>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The number of nights in the stay that have no rate.
std::size_t sin_tarifa(const Cotizacion& c) {
    return c.noches_sin_tarifa.size();
}

QString noches(std::size_t n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" noche") : QStringLiteral(" noches"));
}

} // namespace

CotizacionesTarjetas::CotizacionesTarjetas(const std::vector<Habitacion>& libres,
                                           const std::string& entrada, const std::string& salida,
                                           std::int64_t personas) {
    std::vector<std::int64_t> ids;
    ids.reserve(libres.size());
    for (const Habitacion& h : libres)
        ids.push_back(h.id);
    // `con_tarifas_` turns true as soon as one quote has fewer unpriced nights than nights. For
    // example, 3 nights with 3 unpriced leave it false, while 3 nights with 1 unpriced set it.
    const auto guardar = [this](Cotizacion&& c) {
        con_tarifas_ = con_tarifas_ || sin_tarifa(c) < c.noches.size();
        const std::int64_t id = c.habitacion_id;
        cotizaciones_.insert_or_assign(id, std::move(c));
    };
    try {
        for (Cotizacion& c : cotizar_habitaciones(ids, entrada, salida, personas))
            guardar(std::move(c));
        return;
    } catch (const std::exception&) {
        cotizaciones_.clear();
        con_tarifas_ = false;
    }
    // One room's quote failed (a sum beyond 64 bits): the others still show theirs.
    for (std::int64_t id : ids) {
        try {
            guardar(cotizar(id, entrada, salida, personas));
        } catch (const std::exception& e) {
            fallidas_.insert(id);
            // A failed room sets `con_tarifas_`, so its "Tarifa no calculable" line and the other
            // rooms' lines still show. `error_` keeps only the message of the last failure.
            con_tarifas_ = true;
            error_ = QStringLiteral("No se pudieron calcular las tarifas de algunas "
                                    "habitaciones: ") +
                     mensaje_error(e);
        }
    }
}

QString CotizacionesTarjetas::linea(std::int64_t habitacion_id) const {
    // Failed rooms are checked before `con_tarifas_`, so their message shows even when no room has
    // rates.
    if (fallidas_.contains(habitacion_id))
        return QStringLiteral("\nTarifa no calculable");
    const auto it = cotizaciones_.find(habitacion_id);
    if (!con_tarifas_ || it == cotizaciones_.end())
        return {};
    const Cotizacion& c = it->second;
    QString r;
    // There are three cases: a complete quote shows its total and nights, a quote with every night
    // unpriced shows "Sin tarifa cargada", and anything else counts the unpriced nights.
    if (c.completa)
        r = QStringLiteral("\n%1 por %2").arg(q(pesos(c.total_centavos)), noches(c.noches.size()));
    else if (sin_tarifa(c) == c.noches.size())
        r = QStringLiteral("\nSin tarifa cargada");
    else
        r = QStringLiteral("\nIncompleta: %1 sin tarifa").arg(noches(sin_tarifa(c)));
    for (const std::string& aviso : c.avisos)
        r += QStringLiteral("\n⚠ ") + q(aviso);
    return r;
}

QString CotizacionesTarjetas::detalle(std::int64_t habitacion_id) const {
    const auto it = cotizaciones_.find(habitacion_id);
    if (!con_tarifas_ || it == cotizaciones_.end())
        return {};
    const Cotizacion& c = it->second;
    QString r = q(resumen_cotizacion(c));
    // The incompleteness message is added only for quotes that are not complete, ahead of the
    // per-night breakdown.
    if (!c.completa)
        r += '\n' + q(mensaje_incompleta(c));
    return r + QStringLiteral("\n\n") + noches_de_cotizacion(c);
}

} // namespace quendal

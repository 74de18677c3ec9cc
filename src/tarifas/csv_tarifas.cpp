/*
 * Turns the rate table and a single quote into rows of text cells for CSV export, each section
 * starting with its own header row. Amounts go through importe_csv and user-entered text through
 * texto_seguro_csv. In the rate table an empty row separates base rates from seasons.
 */
#include "tarifas/csv_tarifas.h"

#include "utils/fechas.h"

namespace quendal {

namespace {

std::string numero(std::int64_t n) {
    return std::to_string(n);
}

// A missing weekend rate gives an empty cell rather than zero.
std::string importe_o_vacio(const std::optional<std::int64_t>& c) {
    return c ? importe_csv(*c) : std::string();
}

} // namespace

FilasCsv csv_tarifas(const TablaTarifas& tabla) {
    FilasCsv filas;
    filas.push_back(
        {"Tarifa de", "Personas base", "Noche ($)", "Persona extra ($)", "Fin de semana ($)"});
    for (const TarifaBase& t : tabla.tarifas)
        filas.push_back(
            {texto_seguro_csv(t.tipo ? "Tipo " + *t.tipo : "Habitación " + t.habitacion),
             numero(t.personas_base), importe_csv(t.noche_centavos),
             importe_csv(t.persona_extra_centavos), importe_o_vacio(t.fin_semana_centavos)});
    filas.push_back({});
    filas.push_back({"Temporada", "Desde", "Hasta", "Prioridad", "Porcentaje sobre la base (%)",
                     "Tipo", "Noche ($)", "Mínimo de noches"});
    for (const Temporada& t : tabla.temporadas) {
        const std::vector<std::string> comun = {
            texto_seguro_csv(t.nombre), desde_db(t.fecha_desde), desde_db(t.fecha_hasta),
            numero(t.prioridad), t.porcentaje ? numero(*t.porcentaje) : std::string()};
        // A minimum of zero is written as an empty cell.
        const std::string minimo = t.minimo_noches > 0 ? numero(t.minimo_noches) : std::string();
        // A season with no per-type rates still gets one row, with empty type and rate cells;
        // otherwise it gets one row per type, each repeating the shared cells.
        if (t.tarifas.empty()) {
            auto fila = comun;
            fila.insert(fila.end(), {std::string(), std::string(), minimo});
            filas.push_back(std::move(fila));
        }
        for (const TarifaTemporada& x : t.tarifas) {
            auto fila = comun;
            fila.insert(fila.end(),
                        {texto_seguro_csv(x.tipo), importe_csv(x.noche_centavos), minimo});
            filas.push_back(std::move(fila));
        }
    }
    return filas;
}

FilasCsv csv_cotizacion(const Cotizacion& c) {
    FilasCsv filas;
    filas.push_back({"Noche", "Tarifa aplicada", "Tarifa ($)", "Personas extra",
                     "Personas extra ($)", "Total de la noche ($)"});
    for (const NocheCotizada& n : c.noches) {
        // A night without a rate keeps its date, shows "Sin tarifa" and leaves the other cells
        // empty.
        if (!n.con_tarifa) {
            filas.push_back({desde_db(n.fecha), "Sin tarifa", "", "", "", ""});
            continue;
        }
        filas.push_back({desde_db(n.fecha), texto_seguro_csv(n.origen),
                         importe_csv(n.tarifa_centavos), numero(n.personas_extra),
                         importe_csv(n.extra_centavos), importe_csv(n.total_centavos)});
    }
    // The last row marks the total as incomplete when some night had no rate, since that total
    // leaves those nights out.
    filas.push_back({c.completa ? "Total" : "Total (incompleto)", "", "", "", "",
                     importe_csv(c.total_centavos)});
    return filas;
}

} // namespace quendal

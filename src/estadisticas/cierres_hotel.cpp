/*
 * Stores the ranges the whole hotel is closed in cierres_hotel and guards changes to them. Only
 * administrators may add or remove a range. Dates must read back exactly through the date helpers,
 * ranges may not overlap, and no change may touch a day before the first of the current month. The
 * other functions query the table that init_cierres_hotel_db creates.
 */
#include "estadisticas/cierres_hotel.h"

#include "database/database.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

namespace {

constexpr const char* ESQUEMA_CIERRES = R"SQL(
CREATE TABLE IF NOT EXISTS cierres_hotel (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fecha_desde TEXT NOT NULL,
    fecha_hasta TEXT NOT NULL,
    motivo TEXT NOT NULL DEFAULT '',
    creado_en TEXT NOT NULL,
    CHECK (fecha_desde <= fecha_hasta)
);
)SQL";

std::string fecha_valida(const std::string& fecha) {
    try {
        // Only a ten-character date that formats back to the same text passes, so one without
        // leading zeros is refused. A parsing ErrorValidacion is replaced by the closure message.
        if (fecha.size() == 10 && a_db(fecha_desde_db(fecha)) == fecha)
            return fecha;
    } catch (const ErrorValidacion&) {
    }
    throw ErrorValidacion("Las fechas del cierre no son válidas.");
}

// The first day of the month in course: days before it belong to finished months.
std::string primer_dia_del_mes_en_curso() {
    // Keeps the "YYYY-MM-" of today and puts day 01 after it; ISO dates compare as plain strings.
    return hoy_db().substr(0, 8) + "01";
}

constexpr const char* MES_TERMINADO =
    "Un cierre no puede tocar un mes terminado: sus cifras ya no cambian.";

} // namespace

void init_cierres_hotel_db() {
    // A copy is taken only for a file that already holds hotel data and lacks the table, so a new
    // file is not copied.
    const bool falta = bloque_lectura([](ClosingConnection& con) {
        return con.tabla_existe("huespedes") && !con.tabla_existe("cierres_hotel");
    });
    if (falta)
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) { con.ejecutar_script(ESQUEMA_CIERRES); });
}

std::vector<CierreHotel> listar_cierres_hotel() {
    return bloque_lectura([](ClosingConnection& con) {
        std::vector<CierreHotel> r;
        for (const auto& f : con.consultar("SELECT id, fecha_desde, fecha_hasta, motivo, creado_en"
                                           " FROM cierres_hotel ORDER BY fecha_desde, id"))
            r.push_back({f.entero("id"), f.texto("fecha_desde"), f.texto("fecha_hasta"),
                         f.texto("motivo"), f.texto("creado_en")});
        return r;
    });
}

std::int64_t agregar_cierre_hotel(const std::optional<Usuario>& actor, const std::string& desde,
                                  const std::string& hasta, const std::string& motivo) {
    exigir_admin(actor);
    fecha_valida(desde);
    fecha_valida(hasta);
    if (hasta < desde)
        throw ErrorValidacion("El cierre debe terminar en su primer día o después.");
    if (desde < primer_dia_del_mes_en_curso())
        throw ErrorValidacion(MES_TERMINADO);
    return bloque([&](ClosingConnection& con) {
        // Both ends are included, so a range that starts on the day another ends overlaps it: an
        // existing 10–15 refuses a new 15–20.
        if (con.consultar_uno("SELECT id FROM cierres_hotel WHERE fecha_desde <= ?2"
                              " AND fecha_hasta >= ?1",
                              {desde, hasta}))
            throw ErrorValidacion("El cierre se superpone con otro cierre del hotel.");
        return con.insertar("INSERT INTO cierres_hotel (fecha_desde, fecha_hasta, motivo,"
                            " creado_en) VALUES (?, ?, ?, ?)",
                            {desde, hasta, recortar(motivo), ahora_db()});
    });
}

void eliminar_cierre_hotel(const std::optional<Usuario>& actor, std::int64_t id) {
    exigir_admin(actor);
    bloque([&](ClosingConnection& con) {
        const auto f =
            con.consultar_uno("SELECT fecha_desde FROM cierres_hotel WHERE id = ?", {id});
        if (!f)
            throw ErrorValidacion("El cierre ya no existe.");
        // Only the first day is checked; since the last day is not earlier, a range starting in
        // the current month or later lies wholly outside finished months.
        if (f->texto("fecha_desde") < primer_dia_del_mes_en_curso())
            throw ErrorValidacion(MES_TERMINADO);
        con.ejecutar("DELETE FROM cierres_hotel WHERE id = ?", {id});
    });
}

} // namespace quendal

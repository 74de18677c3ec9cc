/*
 * Builds the rate-table fixture and its helpers. SetUp creates an owner and an employee, rooms 101
 * to 104, three rates and three seasons through the same save calls the tests exercise. The
 * helpers insert users, rooms and reservations or count rows, and PrintTo lets GoogleTest show a
 * NocheCotizada in failure output. The save order fixes the ids the tests rely on: seasons 1, 2
 * and 3 are Temporada alta, Fin de semana largo and Carnaval.
 */
#include "tarifas_prueba.h"

#include "database/database.h"
#include "utils/fechas.h"

namespace quendal {

// GoogleTest finds this overload by argument-dependent lookup, so it must sit in NocheCotizada's
// namespace.
void PrintTo(const NocheCotizada& n, std::ostream* os) {
    *os << "NocheCotizada{" << n.fecha << ", " << n.origen << ", con_tarifa=" << n.con_tarifa
        << ", " << n.tarifa_centavos << " + " << n.personas_extra << "×=" << n.extra_centavos
        << " = " << n.total_centavos << "}";
}

} // namespace quendal

namespace quendal::pruebas {

void TarifasPrueba::SetUp() {
    BaseTemporal::SetUp();
    dueno_ = cuenta("dueno", ROL_ADMIN);
    ana_ = cuenta("ana", ROL_EMPLEADO);
    h101_ = habitacion("101", "Doble");
    h102_ = habitacion("102", "Doble");
    h103_ = habitacion("103", "Triple");
    h104_ = habitacion("104", "Suite");
    // Doble: $ 48.000 for two, $ 10.000 per extra person, $ 55.000 on Friday
    // and Saturday nights. Room 102: $ 40.000, $ 5.000 per extra person.
    guardar_tarifa({0, "Doble", std::nullopt, 2, 4800000, 1000000, 5500000, {}}, dueno_);
    // Room 102's own rate, with no type; for that room it outranks the Doble rate.
    guardar_tarifa({0, std::nullopt, h102_, 2, 4000000, 500000, std::nullopt, {}}, dueno_);
    guardar_tarifa({0, "Suite", std::nullopt, 2, 9000000, 0, std::nullopt, {}}, dueno_);
    // Temporada alta prices only Doble; Fin de semana largo overlaps it at priority 1 with 20 %;
    // Carnaval spans 29 February 2024.
    guardar_temporada({0,
                       "Temporada alta",
                       "2025-01-01",
                       "2025-01-31",
                       0,
                       std::nullopt,
                       0,
                       {},
                       {{"Doble", 6500000}}},
                      dueno_);
    guardar_temporada({0, "Fin de semana largo", "2025-01-10", "2025-01-12", 1, 20, 0, {}, {}},
                      dueno_);
    guardar_temporada(
        {0, "Carnaval", "2024-02-28", "2024-03-01", 0, std::nullopt, 0, {}, {{"Doble", 7000000}}},
        dueno_);
}

Usuario TarifasPrueba::cuenta(const std::string& usuario, const std::string& rol) {
    const std::int64_t id = bloque([&](ClosingConnection& c) {
        // Writes the login row directly with one-byte placeholder salt and hash; the tests use
        // only the returned Usuario built from the inserted id.
        return c.insertar("INSERT INTO usuarios_login (usuario, nombre, rol, salt, hash_clave, "
                          "activo, creado_en) VALUES (?, ?, ?, X'00', X'00', 1, ?)",
                          {usuario, usuario, rol, ahora_usuarios()});
    });
    return Usuario{id, usuario, usuario, rol};
}

std::int64_t TarifasPrueba::habitacion(const std::string& numero, const std::string& tipo) {
    hotel_.guardar_habitacion(numero, "1", tipo, std::int64_t{4});
    // Reads the id back by room number; the unchecked dereference assumes the room was just saved
    // under that number.
    return bloque_lectura([&](ClosingConnection& c) {
        return c.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
            ->entero("id");
    });
}

std::int64_t TarifasPrueba::reservar(std::int64_t habitacion_id, const std::string& entrada,
                                     const std::string& salida, std::int64_t personas,
                                     std::int64_t total,
                                     const std::optional<CotizacionAcordada>& cotizacion) {
    // Every reservation uses the same guest data; total is the agreed amount, stored beside the
    // optional quote.
    return hotel_.crear_reserva(habitacion_id, DatosHuesped{"Ana", "García"}, entrada, salida,
                                personas, "", {}, total, 0, "Efectivo", cotizacion);
}

std::int64_t TarifasPrueba::contar(const std::string& sql) {
    // The query must name its single result column n.
    return bloque_lectura([&](ClosingConnection& c) { return c.consultar_uno(sql)->entero("n"); });
}

} // namespace quendal::pruebas

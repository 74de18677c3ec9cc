#pragma once
// The benchmark hotel (generador_hotel.h) with a rate table: the types
// "Doble" and "Triple", the rooms ending in 01 with their own rate, and four
// seasons a year (own rates, percentages, one of higher priority).
#include "database/database.h"
#include "generador_hotel.h"
#include "hotel_service/hotel_service.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quendal::bench {

// Prepares the database (kept between runs) and returns the active rooms' ids.
inline std::vector<std::int64_t> preparar_tarifas_bench() {
    preparar_base(std::filesystem::temp_directory_path() / "quendal_tarifas_bench");
    bloque([](ClosingConnection& con) {
        if (con.consultar_uno("SELECT COUNT(*) AS n FROM tarifas")->entero("n") > 0)
            return;
        con.ejecutar(
            "INSERT INTO tarifas (tipo, personas_base, noche_centavos, "
            "persona_extra_centavos, fin_semana_centavos) VALUES "
            "('Doble', 2, 4800000, 1000000, 5500000), ('Triple', 3, 6000000, 900000, NULL)");
        con.ejecutar("INSERT INTO tarifas (habitacion_id, personas_base, noche_centavos, "
                     "persona_extra_centavos) SELECT id, 2, 5200000, 1200000 FROM habitaciones "
                     "WHERE numero LIKE '%01'");
        for (int anio = 2017; anio <= 2027; ++anio) {
            const std::string a = std::to_string(anio);
            const std::int64_t alta = con.insertar(
                "INSERT INTO temporadas (nombre, fecha_desde, fecha_hasta, prioridad, creado_en) "
                "VALUES ('Temporada alta', ?, ?, 0, '2016-01-01 00:00:00')",
                {a + "-01-01", a + "-02-28"});
            con.ejecutar("INSERT INTO tarifas_temporada (temporada_id, tipo, noche_centavos) "
                         "VALUES (?, 'Doble', 6500000), (?, 'Triple', 8000000)",
                         {alta, alta});
            con.insertar("INSERT INTO temporadas (nombre, fecha_desde, fecha_hasta, prioridad, "
                         "porcentaje, creado_en) VALUES ('Vacaciones de invierno', ?, ?, 0, 15, "
                         "'2016-01-01 00:00:00'), ('Fin de semana largo', ?, ?, 1, 25, "
                         "'2016-01-01 00:00:00'), ('Fiestas', ?, ?, 0, 30, '2016-01-01 00:00:00')",
                         {a + "-07-10", a + "-07-31", a + "-07-18", a + "-07-21", a + "-12-20",
                          a + "-12-31"});
        }
    });
    std::vector<std::int64_t> ids;
    for (const auto& h : HotelService{}.listar_habitaciones())
        ids.push_back(h.id);
    return ids;
}

} // namespace quendal::bench

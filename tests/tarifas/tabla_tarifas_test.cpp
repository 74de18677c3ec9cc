// The rate table: permission, rules, audit, and the older file upgraded.
#include "arranque/arranque.h"
#include "copias/copias.h"
#include "database/database.h"
#include "finanzas/esquema_finanzas.h"
#include "operaciones/esquema_operaciones.h"
#include "rutas/rutas.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios_db.h"
#include "tarifas/csv_tarifas.h"
#include "tarifas/esquema_tarifas.h"
#include "tarifas_prueba.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace quendal {
namespace {

using pruebas::mensaje_de;

// Runs on the same fixture as the quote tests.
class TablaTarifasPrueba : public pruebas::TarifasPrueba {};

TEST_F(TablaTarifasPrueba, el_dueno_lee_la_tabla_completa) {
    // Type rates come before room rates (Doble, Suite, then room 102's), regardless of save order.
    // Seasons come by start date: Carnaval 2024-02-28, Temporada alta 2025-01-01, Fin de semana
    // largo 2025-01-10.
    const TablaTarifas t = leer_tarifas(dueno_);
    ASSERT_EQ(t.tarifas.size(), 3u);
    EXPECT_EQ(t.tarifas[0].tipo, "Doble");
    EXPECT_EQ(t.tarifas[0].fin_semana_centavos, 5500000);
    EXPECT_EQ(t.tarifas[1].tipo, "Suite");
    EXPECT_EQ(t.tarifas[2].habitacion_id, h102_);
    EXPECT_EQ(t.tarifas[2].habitacion, "102");
    ASSERT_EQ(t.temporadas.size(), 3u);
    EXPECT_EQ(t.temporadas[0].nombre, "Carnaval");
    EXPECT_EQ(t.temporadas[1].nombre, "Temporada alta");
    // Temporada alta lists its per-type rates, while the percentage season carries 20 instead.
    EXPECT_EQ(t.temporadas[1].tarifas, (std::vector<TarifaTemporada>{{"Doble", 6500000}}));
    EXPECT_EQ(t.temporadas[2].porcentaje, 20);
    // The creation stamp is filled in when a season is saved.
    EXPECT_FALSE(t.temporadas[2].creado_en.empty());
    // Sorted and without repeats. Triple appears although no rate names it; only room 103 has that
    // type.
    EXPECT_EQ(t.tipos_en_uso, (std::vector<std::string>{"Doble", "Suite", "Triple"}));
}

TEST_F(TablaTarifasPrueba, sin_el_permiso_tarifas_config_nada_se_lee_ni_se_cambia) {
    const std::string esperado =
        "Tu usuario no tiene permiso para: Configurar tarifas y temporadas";
    // Each operation runs as ana_, an employee without the permission, and the last with no user
    // at all; all must fail with the same message.
    const std::function<void()> operaciones[] = {
        [&] { leer_tarifas(ana_); },
        [&] {
            guardar_tarifa({0, "Triple", std::nullopt, 3, 1, 0, std::nullopt, {}}, ana_);
        },
        [&] { eliminar_tarifa(1, ana_); },
        [&] {
            guardar_temporada({0, "X", "2026-01-01", "2026-01-02", 5, 10, 0, {}, {}}, ana_);
        },
        [&] { eliminar_temporada(1, ana_); },
        [&] { leer_tarifas(std::nullopt); },
    };
    for (const auto& op : operaciones)
        EXPECT_EQ(mensaje_de<ErrorPermiso>(op), esperado);
    // Still the fixture's counts: the refused saves and deletes wrote nothing.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM tarifas"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM temporadas"), 3);
    // The owner grants it: now the employee may.
    guardar_permisos(ana_.id, dueno_, std::set<std::string>{"tarifas_config"});
    EXPECT_NO_THROW(leer_tarifas(ana_));
    // The key is not granted by default, while the admin owner holds it without a grant.
    EXPECT_FALSE(permisos_predeterminados().contains("tarifas_config"));
    EXPECT_TRUE(tiene_permiso(dueno_, "tarifas_config"));
}

TEST_F(TablaTarifasPrueba, temporadas_superpuestas_de_igual_prioridad_se_rechazan) {
    // Starts 2025-01-31, the last day of Temporada alta, at the same priority 0. Ranges include
    // both end days, so one shared day is already a collision.
    const std::string mensaje = mensaje_de<ErrorValidacion>([&] {
        guardar_temporada(
            {0, "Vacaciones de invierno", "2025-01-31", "2025-02-10", 0, 15, 0, {}, {}}, dueno_);
    });
    // The message names the other season, its dates in DD/MM/YYYY and the shared priority.
    EXPECT_EQ(mensaje, "La temporada se superpone con «Temporada alta» (del 01/01/2025 al "
                       "31/01/2025), que tiene la misma prioridad. Cambie las fechas o la "
                       "prioridad de una de las dos.");
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM temporadas"), 3);
    // The day after the season ends, or another priority, is accepted.
    EXPECT_NO_THROW(guardar_temporada(
        {0, "Vacaciones de invierno", "2025-02-01", "2025-02-10", 0, 15, 0, {}, {}}, dueno_));
    // Priority 2 differs from Temporada alta's 0, so this overlap is allowed.
    EXPECT_NO_THROW(guardar_temporada(
        {0, "Semana de la playa", "2025-01-20", "2025-01-26", 2, 30, 0, {}, {}}, dueno_));
    // A season changed over its own old range does not collide with itself,
    // but it does with another of its priority.
    const auto alta = leer_tarifas(dueno_).temporadas[1];
    // Index 1 is still Temporada alta: the two new seasons start 2025-01-20 and 2025-02-01, after
    // it.
    ASSERT_EQ(alta.nombre, "Temporada alta");
    // The copy keeps its id, so saving updates it and its old range is left out of its own overlap
    // check.
    Temporada mas_larga = alta;
    mas_larga.fecha_hasta = "2025-01-31";
    mas_larga.fecha_desde = "2024-12-20";
    // 2024-12-20 to 2025-01-31 overlaps no other priority-0 season; Carnaval ended 2024-03-01.
    EXPECT_NO_THROW(guardar_temporada(mas_larga, dueno_));
    // Ending 2025-02-01 now shares a day with Vacaciones de invierno, also priority 0.
    mas_larga.fecha_hasta = "2025-02-01";
    EXPECT_NE(mensaje_de<ErrorValidacion>([&] {
                  guardar_temporada(mas_larga, dueno_);
              }).find("«Vacaciones de invierno»"),
              std::string::npos);
}

TEST_F(TablaTarifasPrueba, reglas_de_la_tabla) {
    using F = std::function<void()>;
    // A rate needs exactly one of type or room, and a blank type is refused after trimming. The
    // base must cover at least one person, and no amount may be negative. A season may end on its
    // start day but not before it, and it takes either per-type rates or a percentage, never both
    // or neither. The percentage must exceed -100. Type names are compared after trimming, so "
    // Doble " repeats Doble.
    const std::pair<F, std::string> casos[] = {
        {[&] {
             guardar_tarifa({0, std::nullopt, std::nullopt, 2, 1, 0, std::nullopt, {}}, dueno_);
         },
         "Indique el tipo de habitación o la habitación de la tarifa."},
        {[&] {
             guardar_tarifa({0, "Doble", h101_, 2, 1, 0, std::nullopt, {}}, dueno_);
         },
         "Una tarifa es de un tipo de habitación o de una habitación, no de ambos."},
        {[&] {
             guardar_tarifa({0, "  ", std::nullopt, 2, 1, 0, std::nullopt, {}}, dueno_);
         },
         "El tipo de habitación de la tarifa no puede quedar vacío."},
        {[&] {
             guardar_tarifa({0, "Doble", std::nullopt, 0, 1, 0, std::nullopt, {}}, dueno_);
         },
         "La tarifa base debe ser para una persona o más."},
        {[&] {
             guardar_tarifa({0, "Doble", std::nullopt, 2, 1, 0, -1, {}}, dueno_);
         },
         "Los importes de la tarifa no pueden ser negativos."},
        {[&] {
             guardar_tarifa({0, std::nullopt, 9999, 2, 1, 0, std::nullopt, {}}, dueno_);
         },
         "La habitación no existe."},
        {[&] {
             guardar_temporada({0, " ", "2026-01-01", "2026-01-02", 5, 10, 0, {}, {}}, dueno_);
         },
         "Indique el nombre de la temporada."},
        {[&] {
             guardar_temporada({0, "X", "2026-01-03", "2026-01-02", 5, 10, 0, {}, {}}, dueno_);
         },
         "La temporada debe terminar el mismo día en que empieza o después."},
        {[&] {
             guardar_temporada({0, "X", "2026-1-3", "2026-01-05", 5, 10, 0, {}, {}}, dueno_);
         },
         "Fecha inválida: 2026-1-3."},
        {[&] {
             guardar_temporada({0, "X", "2026-01-01", "2026-01-02", 5, std::nullopt, 0, {}, {}},
                               dueno_);
         },
         "Indique las tarifas de la temporada por tipo o un porcentaje sobre la base."},
        {[&] {
             guardar_temporada({0, "X", "2026-01-01", "2026-01-02", 5, 10, 0, {}, {{"Doble", 1}}},
                               dueno_);
         },
         "Una temporada tiene tarifas propias por tipo o un porcentaje sobre la base, no ambas "
         "cosas."},
        {[&] {
             guardar_temporada({0, "X", "2026-01-01", "2026-01-02", 5, -100, 0, {}, {}}, dueno_);
         },
         "El porcentaje de la temporada debe ser mayor que -100."},
        {[&] {
             guardar_temporada({0,
                                "X",
                                "2026-01-01",
                                "2026-01-02",
                                5,
                                std::nullopt,
                                0,
                                {},
                                {{"Doble", 1}, {" Doble ", 2}}},
                               dueno_);
         },
         "El tipo Doble figura dos veces en la temporada."},
        {[&] {
             guardar_temporada({77, "X", "2026-01-01", "2026-01-02", 5, 10, 0, {}, {}}, dueno_);
         },
         "La temporada no existe."},
        {[&] { eliminar_tarifa(9999, dueno_); }, "La tarifa no existe."},
        {[&] { eliminar_temporada(9999, dueno_); }, "La temporada no existe."},
    };
    for (const auto& [f, mensaje] : casos)
        EXPECT_EQ(mensaje_de<ErrorValidacion>(f), mensaje);
    // No failing case left a row behind: still three rates and three seasons.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM tarifas"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM temporadas"), 3);
}

TEST_F(TablaTarifasPrueba, guardar_la_tarifa_de_un_tipo_la_reemplaza_y_cada_cambio_se_audita) {
    const auto antes =
        contar("SELECT COUNT(*) AS n FROM auditoria_accesos WHERE accion = 'TARIFAS'");
    // One TARIFAS audit row per save made by the fixture.
    EXPECT_EQ(antes, 6) << "three rates and three seasons of the fixture";
    // " Doble " is trimmed and matches the existing Doble rate, so it is replaced rather than
    // joined by a second row.
    const auto id =
        guardar_tarifa({0, " Doble ", std::nullopt, 2, 5000000, 0, std::nullopt, {}}, dueno_);
    EXPECT_EQ(id, leer_tarifas(dueno_).tarifas[0].id);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM tarifas WHERE tipo = 'Doble'"), 1);
    // The replacement stores only what was given: the old weekend rate is gone.
    EXPECT_EQ(leer_tarifas(dueno_).tarifas[0].fin_semana_centavos, std::nullopt);
    // Season 1 is Temporada alta; deleting it also removes its per-type rates.
    eliminar_temporada(1, dueno_);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM tarifas_temporada WHERE temporada_id = 1"), 0);
    const auto filas = bloque_lectura([](ClosingConnection& c) {
        // Newest first: the season delete, then the rate save.
        return c.consultar("SELECT usuario_id, detalle FROM auditoria_accesos "
                           "WHERE accion = 'TARIFAS' ORDER BY id DESC LIMIT 2");
    });
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].entero("usuario_id"), dueno_.id);
    EXPECT_EQ(filas[0].texto("detalle"), "Eliminada la temporada Temporada alta");
    // The detail records raw centavos, not formatted amounts.
    EXPECT_EQ(filas[1].texto("detalle"),
              "Tarifa del tipo Doble: noche 5000000 centavos para 2 persona(s), persona extra 0 "
              "centavos");
}

TEST_F(TablaTarifasPrueba, la_tarifa_propia_se_va_con_la_habitacion_nunca_usada) {
    // Room 102 has no reservations, so it can be deleted, and its own rate goes with it, leaving
    // no room rate at all.
    hotel_.eliminar_habitacion(h102_);
    EXPECT_FALSE(hotel_.obtener_habitacion(h102_));
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM tarifas WHERE habitacion_id IS NOT NULL"), 0);
}

// --- CSV -----------------------------------------------------------------------------

TEST_F(TablaTarifasPrueba, csv_de_la_tabla_con_importes_como_numeros_y_textos_seguros) {
    // A name beginning with "=" plus a -10 % season with a minimum of 2 nights.
    guardar_temporada({0, "=HIPERVINCULO(\"x\")", "2026-03-01", "2026-03-02", 0, -10, 2, {}, {}},
                      dueno_);
    // Writes the rates and the seasons as two sections divided by an empty row.
    const FilasCsv filas = csv_tarifas(leer_tarifas(dueno_));
    // Amounts are centavos over 100 with a decimal comma and no thousands mark, so 4.800.000
    // becomes "48000,00". A missing weekend rate, a blank percentage and a zero minimum print
    // empty. The room rate is labelled by room number, and dates read DD/MM/YYYY. The "=" name
    // gets a leading apostrophe so a spreadsheet reads it as text.
    const FilasCsv esperadas = {
        {"Tarifa de", "Personas base", "Noche ($)", "Persona extra ($)", "Fin de semana ($)"},
        {"Tipo Doble", "2", "48000,00", "10000,00", "55000,00"},
        {"Tipo Suite", "2", "90000,00", "0,00", ""},
        {"Habitación 102", "2", "40000,00", "5000,00", ""},
        {},
        {"Temporada", "Desde", "Hasta", "Prioridad", "Porcentaje sobre la base (%)", "Tipo",
         "Noche ($)", "Mínimo de noches"},
        {"Carnaval", "28/02/2024", "01/03/2024", "0", "", "Doble", "70000,00", ""},
        {"Temporada alta", "01/01/2025", "31/01/2025", "0", "", "Doble", "65000,00", ""},
        {"Fin de semana largo", "10/01/2025", "12/01/2025", "1", "20", "", "", ""},
        {"'=HIPERVINCULO(\"x\")", "01/03/2026", "02/03/2026", "0", "-10", "", "", "2"},
    };
    EXPECT_EQ(filas, esperadas);
}

TEST_F(TablaTarifasPrueba, csv_del_detalle_de_una_cotizacion) {
    // 2025-01-31 is a Friday in Temporada alta (6.500.000) and 2025-02-01 a Saturday past it
    // (5.500.000). Three guests add one extra at 1.000.000 each night: 7.500.000 + 6.500.000 =
    // 14.000.000.
    const FilasCsv filas = csv_cotizacion(cotizar(h101_, "2025-01-31", "2025-02-02", 3));
    const FilasCsv esperadas = {
        {"Noche", "Tarifa aplicada", "Tarifa ($)", "Personas extra", "Personas extra ($)",
         "Total de la noche ($)"},
        {"31/01/2025", "Temporada alta", "65000,00", "1", "10000,00", "75000,00"},
        {"01/02/2025", "Fin de semana", "55000,00", "1", "10000,00", "65000,00"},
        {"Total", "", "", "", "", "140000,00"},
    };
    EXPECT_EQ(filas, esperadas);
    // A night without a rate shows only its date and "Sin tarifa", and the total row is marked
    // incomplete.
    const FilasCsv sin_tarifa = csv_cotizacion(cotizar(h103_, "2025-02-05", "2025-02-06", 2));
    EXPECT_EQ(sin_tarifa[1],
              (std::vector<std::string>{"05/02/2025", "Sin tarifa", "", "", "", ""}));
    EXPECT_EQ(sin_tarifa[2][0], "Total (incompleto)");
}

// --- The older file ------------------------------------------------------------------

TEST(EsquemaTarifas, una_base_anterior_se_actualiza_despues_de_una_copia_sin_perder_filas) {
    pruebas::CarpetaTemporal carpeta;
    preparar_programa(carpeta.ruta());
    // Copies are named by the second: the old file's and the upgrade's apart.
    const auto a_las = [](int hora) {
        const auto t =
            std::chrono::sys_days{std::chrono::year{2024} / 1 / 1} + std::chrono::hours{hora};
        fijar_reloj([t] { return std::chrono::system_clock::time_point(t); });
    };
    a_las(9);
    // A file of the release before rates: every earlier step, and a stay.
    init_db();
    init_finance_db();
    init_operaciones_db();
    init_usuarios_db();
    bloque([](ClosingConnection& c) {
        c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('101', '1')");
        c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez')");
        c.insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, fecha_entrada,"
                   " fecha_salida, total_centavos) VALUES (1, 1, '2024-01-01 10:00:00', "
                   "'2024-02-01', '2024-02-03', 5000000)");
    });
    // Copies already present, so the check below counts only those the upgrade takes.
    const auto copias_antes = listar_copias().size();
    a_las(10);
    // Applies every pending schema change, each preceded by a copy of the file.
    preparar_tablas();
    const auto copias = listar_copias();
    // A copy before the rates, one before the end of day, one before the
    // hotel's closed ranges and one before the kept list of stays that owe
    // something (newest first).
    ASSERT_EQ(copias.size(), copias_antes + 4) << "a copy before each change";
    {
        // copias[3] must be the copy taken before the rates: it has no tarifas table and reservas
        // lacks the quoted-total column.
        ClosingConnection copia(copias[3].ruta);
        EXPECT_FALSE(copia.tabla_existe("tarifas"));
        EXPECT_FALSE(copia.columna_existe("reservas", "total_cotizado_centavos"));
    }
    auto con = connect();
    for (const char* tabla : {"tarifas", "temporadas", "tarifas_temporada"})
        EXPECT_TRUE(con->tabla_existe(tabla)) << tabla;
    EXPECT_TRUE(con->columna_existe("reservas", "total_cotizado_centavos"));
    EXPECT_TRUE(con->columna_existe("reservas", "detalle_cotizacion"));
    // The stay survives with its total, and its quoted total is null because no quote existed for
    // it.
    const auto r = con->consultar_uno("SELECT * FROM reservas");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->entero("total_centavos"), 5000000);
    EXPECT_TRUE(r->es_nulo("total_cotizado_centavos")) << "no quote was shown for it";
    // Closes this connection before cotizacion_de_reserva reads the same file.
    con.reset();
    EXPECT_EQ(cotizacion_de_reserva(1), std::nullopt);
    // A second start changes nothing and copies nothing.
    a_las(11);
    // An hour later there is nothing left to change, so no copy is taken.
    preparar_tablas();
    EXPECT_EQ(listar_copias().size(), copias.size());
    // Puts the real clock back for the tests that follow.
    restablecer_reloj();
}

TEST(EsquemaTarifas, las_tablas_quedan_legibles_con_cualquier_herramienta_sqlite) {
    pruebas::CarpetaTemporal carpeta;
    preparar_programa(carpeta.ruta());
    preparar_tablas();
    // Another tool's connection: plain SQL, with no function of the program.
    sqlite3* db = nullptr;
    // Opens the file through the plain sqlite3 API, as another tool would.
    ASSERT_EQ(sqlite3_open(ruta_utf8(DB_PATH()).c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // Enables foreign keys, as the strictest tool would. Any schema piece needing a function of
    // the program would make these statements fail. The rate row sets only type and night, so
    // other columns take their defaults. The final DELETE drops a season that still has a per-type
    // rate and must succeed.
    const int rc = sqlite3_exec(
        db,
        "PRAGMA foreign_keys = ON;"
        "INSERT INTO habitaciones (numero, piso, tipo) VALUES ('1', '1', 'Doble');"
        "INSERT INTO tarifas (tipo, noche_centavos) VALUES ('Doble', 100);"
        "INSERT INTO temporadas (nombre, fecha_desde, fecha_hasta, porcentaje, creado_en) "
        "VALUES ('A', '2025-01-01', '2025-01-02', 10, '2025-01-01 00:00:00');"
        "INSERT INTO tarifas_temporada (temporada_id, tipo, noche_centavos) VALUES (1, 'Doble', 5);"
        "DELETE FROM temporadas;",
        nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts a null pointer, so this holds whether or not an error was reported.
    sqlite3_free(error);
    sqlite3_close(db);
    // Room 1 is the room inserted above. 2025-02-05 lies outside the deleted season, and with the
    // defaults two guests pay only the night's 100.
    EXPECT_EQ(cotizar(1, "2025-02-05", "2025-02-06", 2).total_centavos, 100);
}

} // namespace
} // namespace quendal

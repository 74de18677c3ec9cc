/*
 * Tests the room history kept in altas_habitacion, with the program clock fixed at noon on 20 June
 * 2024. The first two tests strip the history's triggers, table or column to rebuild an older
 * database, then run init_db and check the stretches it derives from existing rows. The third
 * writes through HotelService, so dates come from the fixed clock. The last writes through a bare
 * sqlite3 connection, so the triggers alone must record the history and SQLite's own date is used.
 */
#include "database/historia_habitaciones.h"

#include "arranque/arranque.h"
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace quendal;

namespace {

// A room's stretch on the list: room number, first day, first day off it.
using Alta = std::tuple<std::string, std::string, std::optional<std::string>>;

// Fixture giving each test a fixed program clock plus helpers to read the history and to write
// past the program's registered functions.
class HistoriaHabitaciones : public pruebas::BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        using namespace std::chrono;
        // Noon on 20 June 2024, so any date the program writes in these tests is "2024-06-20"
        // unless a test moves the clock.
        const auto mediodia =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{6}, day{20}}} + hours{12});
        fijar_reloj([mediodia] { return mediodia; });
    }

    // SQL run the way the sqlite3 shell would: a bare connection, without
    // the functions the program registers.
    static void otra_herramienta(const std::string& sql) {
        // Opened read-write without SQLITE_OPEN_CREATE, so the database file must already exist.
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(ruta_utf8(DB_PATH()).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The error text is copied before sqlite3_free releases it.
        const std::string texto = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        // Checked only after the connection is closed, because a failing ASSERT_EQ returns from
        // the function at once.
        ASSERT_EQ(rc, SQLITE_OK) << texto << "\n" << sql;
    }
    // SQLite's local date, not the fixed program clock; rows written by triggers from a bare
    // connection carry this date.
    static std::string hoy_de_sqlite() {
        return bloque_lectura([](ClosingConnection& c) {
            return c.consultar_uno("SELECT date('now', 'localtime') AS d")->texto("d");
        });
    }
    // The LEFT JOIN keeps stretches whose room row was deleted, shown as "(borrada)"; ordering by
    // room id and then row id lists each room's stretches in the order they were written.
    static std::vector<Alta> altas() {
        return bloque_lectura([](ClosingConnection& c) {
            std::vector<Alta> r;
            for (const auto& f : c.consultar(
                     "SELECT COALESCE(h.numero, '(borrada)') AS numero, a.fecha_alta, a.fecha_baja"
                     " FROM altas_habitacion a LEFT JOIN habitaciones h ON h.id = a.habitacion_id"
                     " ORDER BY a.habitacion_id, a.id"))
                r.emplace_back(f.texto("numero"), f.texto("fecha_alta"),
                               f.texto_o_nulo("fecha_baja"));
            return r;
        });
    }
    // Returns the id of the new row, which the tests use as a foreign key in later inserts.
    static std::int64_t insertar(const std::string& sql, const std::vector<Valor>& valores) {
        return bloque([&](ClosingConnection& c) { return c.insertar(sql, valores); });
    }
};

// Start and end dates come from the oldest traces in the database. 2023-03-05 is the earliest
// booking time, and it becomes the first day of every room, including 103 and 104, which have no
// stays of their own. A deactivated room ends on its latest trace. For 102 that is the cancelled
// booking made 2023-06-10, later than its 2023-05-04 checkout and its 2023-05-12 out-of-service
// end. For 103 it is the 2023-07-02 move. Room 104, with no trace, ends on its first day.
TEST_F(HistoriaHabitaciones,
       una_base_anterior_gana_la_historia_llenada_con_lo_que_sus_filas_dicen) {
    // The file as it was before the history: no table, no column, no triggers.
    bloque([](ClosingConnection& c) {
        c.ejecutar_script(
            "DROP TRIGGER altas_habitacion_nueva; DROP TRIGGER altas_habitacion_desactivada;"
            "DROP TRIGGER altas_habitacion_reactivada; DROP TRIGGER altas_habitacion_borrada;"
            "DROP TRIGGER fuera_servicio_cerrado; DROP TABLE altas_habitacion;"
            "ALTER TABLE fuera_servicio DROP COLUMN cerrado_en;");
    });
    // Inserted while the triggers are gone, so no history row is written here.
    const auto habitacion = [](const char* numero, int activa) {
        return insertar("INSERT INTO habitaciones (numero, piso, activa) VALUES (?, '1', ?)",
                        {std::string(numero), activa});
    };
    const auto h101 = habitacion("101", 1);
    const auto h102 = habitacion("102", 0);
    const auto h103 = habitacion("103", 0);
    habitacion("104", 0); // deactivated without a trace of use
    const auto titular =
        insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Paz')", {});
    const auto estadia = [&](std::int64_t hab, const char* reservada, const char* entrada,
                             const char* salida, const char* estado,
                             std::optional<std::string> checkout) {
        return insertar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva,"
                        " fecha_entrada, fecha_salida, estado, checkout_real, total_centavos)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, 1000)",
                        {hab, titular, std::string(reservada), std::string(entrada),
                         std::string(salida), std::string(estado),
                         checkout ? Valor(*checkout) : Valor()});
    };
    // 101 in use since March 2023; it is still on the list.
    estadia(h101, "2023-03-05 10:00:00", "2023-03-10", "2023-03-12", "FINALIZADA",
            "2023-03-12 10:00:00");
    // 102: a stay that left early, then a booking made in June and cancelled.
    estadia(h102, "2023-04-20 10:00:00", "2023-05-01", "2023-05-05", "FINALIZADA",
            "2023-05-04 09:00:00");
    // A cancelled booking still counts as a trace: its booking time sets 102's last day.
    estadia(h102, "2023-06-10 10:00:00", "2023-09-01", "2023-09-03", "CANCELADA", std::nullopt);
    // 103: its guest was moved to 101 on 2 July.
    const auto movida = estadia(h101, "2023-06-25 10:00:00", "2023-07-01", "2023-07-04",
                                "FINALIZADA", "2023-07-04 10:00:00");
    insertar("INSERT INTO cambios_habitacion (reserva_id, habitacion_anterior_id,"
             " habitacion_nueva_id, fecha_hora, motivo) VALUES (?, ?, ?, '2023-07-02 11:00:00',"
             " 'Ruido')",
             {movida, h103, h101});
    // Periods: one enabled with the revision record closed at that moment, one
    // enabled without a trace, one still active.
    insertar("INSERT INTO revision_habitaciones (habitacion_id, motivo, activo, creado_en,"
             " cerrado_en) VALUES (?, 'Limpieza', 0, '2023-08-01 09:00:00', '2023-08-15 12:00:00')",
             {h101});
    // Open-ended and inactive. The revision record for 101 closed at 2023-08-15 12:00:00 is
    // expected to become its closing time.
    const auto con_rastro =
        insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, motivo, activo,"
                 " creado_en) VALUES (?, '2023-08-01', 'Pintura', 0, '2023-08-01 10:00:00')",
                 {h101});
    // No revision record matches, so cerrado_en stays null.
    const auto sin_rastro =
        insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta, motivo,"
                 " activo, creado_en) VALUES (?, '2023-05-10', '2023-05-12', 'Plomería', 0,"
                 " '2023-05-10 10:00:00')",
                 {h102});
    // Still active, so it must not be given a closing time.
    const auto activo =
        insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, motivo, activo,"
                 " creado_en) VALUES (?, '2024-06-01', 'Obra', 1, '2024-06-01 10:00:00')",
                 {h101});
    // No backup copy exists before the migration runs.
    ASSERT_TRUE(copias().empty());

    init_db();

    // Exactly one copy is made by the migration that changes the structure.
    EXPECT_EQ(copias().size(), 1u) << "la base se copia antes de cambiar su estructura";
    // Every room since the first day in use; a deactivated one until its last.
    EXPECT_EQ(altas(), (std::vector<Alta>{{"101", "2023-03-05", std::nullopt},
                                          {"102", "2023-03-05", "2023-06-10"},
                                          {"103", "2023-03-05", "2023-07-02"},
                                          {"104", "2023-03-05", "2023-03-05"}}));
    const auto cierre = [](std::int64_t id) {
        return bloque_lectura([&](ClosingConnection& c) {
            return c.consultar_uno("SELECT cerrado_en FROM fuera_servicio WHERE id = ?", {id})
                ->texto_o_nulo("cerrado_en");
        });
    };
    EXPECT_EQ(cierre(con_rastro), "2023-08-15 12:00:00");
    EXPECT_EQ(cierre(sin_rastro), std::nullopt);
    EXPECT_EQ(cierre(activo), std::nullopt);

    // The next start finds everything in place: no copy, no second row.
    init_db();
    EXPECT_EQ(copias().size(), 1u);
    EXPECT_EQ(altas().size(), 4u);
}

// Only the table and its insert trigger are dropped. The room has no bookings, so the migration
// has no older trace and starts it on the clock's date, 2024-06-20.
TEST_F(HistoriaHabitaciones, una_base_anterior_sin_movimientos_da_de_alta_sus_habitaciones_hoy) {
    bloque([](ClosingConnection& c) {
        c.ejecutar_script("DROP TRIGGER altas_habitacion_nueva; DROP TABLE altas_habitacion;");
        c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('101', '1')");
    });
    init_db();
    EXPECT_EQ(altas(), (std::vector<Alta>{{"101", "2024-06-20", std::nullopt}}));
}

// Both rooms start on 2024-06-20 from the fixed clock. Moving the clock to 3 July 09:00 makes the
// deletion and the end of the out-of-service period carry that date and time.
TEST_F(HistoriaHabitaciones, el_programa_anota_las_altas_y_bajas_con_su_propio_reloj) {
    const HotelService hotel;
    hotel.guardar_habitacion("101", "1", std::string("Doble"), 2);
    hotel.guardar_habitacion("102", "1", std::string("Doble"), 2);
    // Looks the id up by room number; throws if the room is not listed.
    const auto id = [&](const char* numero) {
        for (const auto& h : hotel.listar_habitaciones())
            if (h.numero == numero)
                return h.id;
        throw std::logic_error("sin habitación");
    };
    const auto h101 = id("101");
    const auto h102 = id("102");
    hotel.poner_fuera_servicio(h101, "2024-06-25", "", "Pintura");
    using namespace std::chrono;
    const auto despues =
        system_clock::time_point(sys_days{Fecha{year{2024}, month{7}, day{3}}} + hours{9});
    fijar_reloj([despues] { return despues; });
    // The room row is removed, but its stretch remains and is closed on 2024-07-03.
    hotel.eliminar_habitacion(h102); // no history: deleted
    // Ends the open out-of-service period for 101, filling cerrado_en from the program clock.
    hotel.habilitar_revision(h101);

    EXPECT_EQ(altas(), (std::vector<Alta>{{"101", "2024-06-20", std::nullopt},
                                          {"(borrada)", "2024-06-20", "2024-07-03"}}));
    EXPECT_EQ(bloque_lectura([](ClosingConnection& c) {
                  // Reads the only fuera_servicio row in this test.
                  return c.consultar_uno("SELECT activo, cerrado_en FROM fuera_servicio")
                      ->texto("cerrado_en");
              }),
              "2024-07-03 09:00:00");
}

// Each statement fires one trigger. Inserting 201 opens a stretch, deactivating closes it, and
// reactivating opens a second one. Inserting and deleting 301 leaves a closed stretch for a
// removed room. Clearing activo fills cerrado_en.
TEST_F(HistoriaHabitaciones, otra_herramienta_deja_la_misma_historia_sin_funciones_del_programa) {
    const HotelService hotel;
    hotel.guardar_habitacion("101", "1", std::string("Doble"), 2);
    // 101 is the only room at this point.
    const std::int64_t h101 = hotel.listar_habitaciones().at(0).id;
    hotel.poner_fuera_servicio(h101, "2024-06-25", "", "Pintura");

    otra_herramienta("INSERT INTO habitaciones (numero, piso) VALUES ('201', '2');"
                     "UPDATE habitaciones SET activa = 0 WHERE numero = '201';"
                     "UPDATE habitaciones SET activa = 1 WHERE numero = '201';"
                     "INSERT INTO habitaciones (numero, piso) VALUES ('301', '3');"
                     "DELETE FROM habitaciones WHERE numero = '301';"
                     "UPDATE fuera_servicio SET activo = 0;");

    const std::string hoy = hoy_de_sqlite();
    EXPECT_EQ(altas(), (std::vector<Alta>{{"101", "2024-06-20", std::nullopt},
                                          {"201", hoy, hoy},
                                          {"201", hoy, std::nullopt},
                                          {"(borrada)", hoy, hoy}}));
    const auto cerrado = bloque_lectura([](ClosingConnection& c) {
        return c.consultar_uno("SELECT cerrado_en FROM fuera_servicio")->texto_o_nulo("cerrado_en");
    });
    ASSERT_TRUE(cerrado);
    // Only the date part is compared; the time comes from SQLite's clock.
    EXPECT_EQ(cerrado->substr(0, 10), hoy);

    // Those are all the history's triggers, and each of them ran above.
    const auto disparadores = bloque_lectura([](ClosingConnection& c) {
        std::vector<std::string> r;
        // Triggers with these two prefixes belong to other features and are excluded. The exact
        // match below fails if a trigger is added to or removed from these tables.
        for (const auto& f : c.consultar("SELECT name FROM sqlite_master WHERE type = 'trigger'"
                                         " AND tbl_name IN ('habitaciones', 'fuera_servicio')"
                                         " AND name NOT LIKE 'reservas_%'"
                                         " AND name NOT LIKE 'habitaciones_busqueda_%'"
                                         " ORDER BY name"))
            r.push_back(f.texto("name"));
        return r;
    });
    EXPECT_EQ(disparadores,
              (std::vector<std::string>{"altas_habitacion_borrada", "altas_habitacion_desactivada",
                                        "altas_habitacion_nueva", "altas_habitacion_reactivada",
                                        "fuera_servicio_cerrado"}));
}

} // namespace

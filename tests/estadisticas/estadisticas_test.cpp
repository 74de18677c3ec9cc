/*
 * Tests the statistics service by building dated records in a temporary database and checking the
 * monthly and yearly figures it returns: nights available and sold, stay income, occupancy in
 * basis points, ADR, RevPAR, arrivals, departures, cancellations, no-shows, average stay and cash
 * income by method. Every fixture derives from BaseTemporal and fixes the clock with fijar_dia, so
 * "today" decides when rooms, stays and periods are recorded; TearDown restores the real clock.
 * Cifras checks a March worked out by hand, MesCerrado checks that later actions leave a past
 * February unchanged, and CambioDeHabitacion checks that each night counts in the room slept in.
 * Two free tests pin down the rounding helpers.
 */
#include "estadisticas/estadisticas.h"

#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "operaciones/operaciones.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>

namespace quendal {

// Lets gtest print an OcupacionDia in failure messages; it sits in namespace quendal so
// argument-dependent lookup finds it next to the type.
void PrintTo(const OcupacionDia& d, std::ostream* os) {
    *os << "{" << d.fecha << ": " << d.noches_vendidas << " de " << d.noches_disponibles << ", "
        << d.ocupacion_bp << " bp}";
}

// Prints only the period, the counts and the income; fields such as adr, revpar and
// ingresos_por_metodo are left out of the failure text.
void PrintTo(const CifrasPeriodo& c, std::ostream* os) {
    *os << "{" << c.desde << " a " << c.hasta << ": " << c.habitaciones << " habitaciones, "
        << c.noches_vendidas << " de " << c.noches_disponibles << " noches, ingresos "
        << c.ingresos_estadia << ", llegadas " << c.llegadas << ", salidas " << c.salidas << "}";
}

} // namespace quendal

namespace quendal::pruebas {
namespace {

// Moves the clock to noon of a stored date.
void fijar_dia(const std::string& fecha) {
    using namespace std::chrono;
    // sys_days gives midnight of the stored date and twelve hours are added, so the instant falls
    // inside that day.
    const auto instante = system_clock::time_point(sys_days(fecha_desde_db(fecha)) + hours{12});
    // The instant is captured by value, so the lambda stays valid after this function returns and
    // every clock reading returns it until restablecer_reloj.
    fijar_reloj([instante] { return instante; });
}

// A hotel of three rooms with a month worked out by hand: March 2026.
class Cifras : public BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // Today is 15 April 2026; room 104 in marzo() is removed on this day, which bounds its
        // available nights in the yearly test.
        fijar_dia("2026-04-15");
        a_ = habitacion("101");
        b_ = habitacion("102");
        c_ = habitacion("103");
    }
    // The clock is restored before the base teardown so no later test inherits the fixed instant.
    void TearDown() override {
        restablecer_reloj();
        BaseTemporal::TearDown();
    }

    // A room on the list since `desde` (the clock comes back to today).
    std::int64_t habitacion(const std::string& numero, const std::string& desde = "2025-01-01") {
        // The current day is saved because fijar_dia(desde) moves the clock to date the room's
        // creation; it is put back so later records are not dated to `desde`.
        const std::string hoy = hoy_db();
        fijar_dia(desde);
        hotel_.guardar_habitacion(numero, "1", std::string("Doble"), 2);
        fijar_dia(hoy);
        // The id is read back by room number rather than taken from guardar_habitacion.
        return bloque_lectura([&](ClosingConnection& con) {
            return con.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
                ->entero("id");
        });
    }
    std::int64_t estadia(std::int64_t hab, const std::string& entrada, const std::string& salida,
                         std::int64_t total) {
        // Creates a booking for one guest with no extras; `total` is the stay price that the
        // statistics spread over its nights.
        return hotel_.crear_reserva(hab, {"Ana", "García"}, entrada, salida, 1, "", {}, total);
    }
    // A finished stay; `salida_real` is the check-out moment.
    std::int64_t finalizada(std::int64_t hab, const std::string& entrada, const std::string& salida,
                            std::int64_t total, const std::string& salida_real) {
        const auto id = estadia(hab, entrada, salida, total);
        // Marks the stay finished by plain SQL, with check-in at 14:00 of the arrival day and the
        // given check-out moment, so no check-in or check-out through the service and no clock
        // move is needed.
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkin_real = ?,"
                         " checkout_real = ? WHERE id = ?",
                         {entrada + " 14:00:00", salida_real, id});
        });
        return id;
    }
    void fuera_de_servicio(std::int64_t hab, const std::string& desde, const std::string& hasta) {
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                         " motivo, activo) VALUES (?, ?, ?, 'Pintura', 1)",
                         {hab, desde, hasta});
        });
    }
    void ingreso(const std::string& fecha, const std::string& tipo, const std::string& metodo,
                 std::int64_t importe) {
        bloque([&](ClosingConnection& con) {
            // The day's cash register is reused if it exists, otherwise one is created closed with
            // a zero opening fund; so the three movements of 5 March share one register.
            auto caja = con.consultar_uno("SELECT id FROM cajas WHERE fecha = ?", {fecha});
            const std::int64_t id =
                caja ? caja->entero("id")
                     : con.insertar("INSERT INTO cajas (fecha, apertura_en, "
                                    "fondo_inicial_centavos, estado) VALUES (?, ?, 0, 'CERRADA')",
                                    {fecha, fecha + " 08:00:00"});
            con.insertar("INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria,"
                         " descripcion, metodo, importe_centavos) VALUES (?, ?, ?, 'Varios',"
                         " 'Prueba', ?, ?)",
                         {id, fecha + " 12:00:00", tipo, metodo, importe});
        });
    }

    // March: 4 rooms × 31 nights, a week out of service, a stay crossing
    // each end of the month, an early check-out, a cancellation and a no-show.
    void marzo() {
        // The period's end date is inclusive: 9 to 15 March is 7 nights, and the day table shows
        // 103 unavailable on both the 9th and the 15th.
        fuera_de_servicio(c_, "2026-03-09", "2026-03-15");                         // 7 nights
        finalizada(a_, "2026-03-01", "2026-03-05", 40000, "2026-03-05 10:00:00");  // 4 nights
        // 100001 over 4 nights splits as 25001 + 25000 + 25000 + 25000, so March gets 75001 and
        // April 25000.
        finalizada(a_, "2026-03-29", "2026-04-02", 100001, "2026-04-02 10:00:00"); // 3 + 1
        // 50000 over 5 nights is 10000 a night: February gets 30000 and March 20000.
        finalizada(b_, "2026-02-26", "2026-03-03", 50000, "2026-03-03 09:30:00");  // 3 + 2
        // The cancellation and the no-show only add to their counters; their 30000 and 20000
        // appear in no income or night sum.
        hotel_.cancelar_reserva(estadia(b_, "2026-03-10", "2026-03-13", 30000));
        hotel_.marcar_no_show(estadia(b_, "2026-03-20", "2026-03-22", 20000));
        // Checking out on the 18th sells only the nights of the 16th and 17th, yet the whole 45000
        // counts as March income.
        finalizada(c_, "2026-03-16", "2026-03-20", 45000, "2026-03-18 11:00:00"); // left early
        // A room taken off the list since (today) counts for the nights it was on it.
        const auto baja = habitacion("104");
        finalizada(baja, "2026-03-05", "2026-03-07", 99999, "2026-03-07 10:00:00");
        hotel_.eliminar_habitacion(baja);
        // Cash in March: Efectivo 40000 + 1500 = 41500 and Transferencia 25000; the EGRESO of 5000
        // stays out of both, and the 1 April card payment goes to April.
        ingreso("2026-03-05", "INGRESO", "Efectivo", 40000);
        ingreso("2026-03-05", "INGRESO", "Transferencia", 25000);
        ingreso("2026-03-05", "EGRESO", "Efectivo", 5000);
        ingreso("2026-03-31", "INGRESO", "Efectivo", 1500);
        ingreso("2026-04-01", "INGRESO", "Tarjeta", 10000);
    }

    HotelService hotel_;
    EstadisticasService estadisticas_;
    std::int64_t a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(Cifras, un_mes_da_las_cifras_calculadas_a_mano) {
    marzo();
    // The period runs from the 1st up to, but not including, `hasta`.
    const CifrasPeriodo m = estadisticas_.cifras_mes(2026, 3);
    EXPECT_EQ(m.desde, "2026-03-01");
    EXPECT_EQ(m.hasta, "2026-04-01");
    EXPECT_EQ(m.habitaciones, 4);
    EXPECT_EQ(m.noches_disponibles, 117);  // 124 - 7
    EXPECT_EQ(m.noches_vendidas, 13);      // 4 + 3 + 2 + 2 + 2
    EXPECT_EQ(m.ingresos_estadia, 280000); // 40000 + 75001 + 20000 + 45000 + 99999
    // Occupancy is in basis points: 13 × 10000 / 117 = 1111.1, rounded to 1111.
    EXPECT_EQ(m.ocupacion_bp, 1111);       // 13 / 117 = 11,111...%
    EXPECT_EQ(m.adr, 21538);               // 280000 / 13 = 21538,46
    EXPECT_EQ(m.revpar, 2393);             // 280000 / 117 = 2393,16
    EXPECT_EQ(m.llegadas, 4);              // 1/3, 5/3, 16/3, 29/3
    EXPECT_EQ(m.salidas, 4);               // 3/3, 5/3, 7/3, 18/3
    EXPECT_EQ(m.cancelaciones, 1);
    EXPECT_EQ(m.no_shows, 1);
    // The average uses the nights actually stayed by the month's arrivals, including the 29 March
    // stay's night in April, in hundredths: 12 / 4 = 3.00 gives 300.
    EXPECT_EQ(m.estadia_media_centesimos, 300); // (4 + 2 + 2 + 4) / 4
    // All four methods appear in a fixed order even when their amount is zero.
    EXPECT_EQ(m.ingresos_por_metodo,
              (std::vector<IngresoMetodo>{
                  {"Efectivo", 41500}, {"Transferencia", 25000}, {"Tarjeta", 0}, {"Otro", 0}}));
    // 41500 + 25000; the cash expense is not subtracted from income.
    EXPECT_EQ(m.ingresos_caja, 66500);

    ASSERT_EQ(m.dias.size(), 31u);
    // Sampled days with their expected available rooms, sold nights and occupancy, e.g. one of
    // four sold is 2500 bp.
    const struct {
        std::size_t dia; // 0 for the 1st
        std::int64_t disponibles, vendidas, bp;
    } dias[] = {
        {0, 4, 2, 5000},  // 1/3: 101 and 102
        {2, 4, 1, 2500},  // 3/3: 102 has left
        {5, 4, 1, 2500},  // 6/3: 104's last night
        {8, 3, 0, 0},     // 9/3: 103 out of service
        {14, 3, 0, 0},    // 15/3: its last day
        {15, 4, 1, 2500}, // 16/3: 103 back and sold
        {18, 4, 0, 0},    // 19/3: 103 left early
        {30, 4, 1, 2500}, // 31/3
    };
    // The expected date of each sampled day is derived from the 1st by adding its index.
    for (const auto& d : dias)
        EXPECT_EQ(m.dias[d.dia], (OcupacionDia{sumar_dias("2026-03-01", static_cast<int>(d.dia)),
                                               d.disponibles, d.vendidas, d.bp}))
            << d.dia;
}

TEST_F(Cifras, el_anio_suma_sus_meses_y_reparte_cada_estadia_entre_ellos) {
    marzo();
    // Months are indexed from 0, so meses[1] is February and meses[6] is July.
    const CifrasAnio a = estadisticas_.cifras_anio(2026);
    ASSERT_EQ(a.meses.size(), 12u);
    EXPECT_EQ(a.meses[1].ingresos_estadia, 30000); // February: 3 of 5 nights of 50000
    EXPECT_EQ(a.meses[1].noches_vendidas, 3);
    CifrasPeriodo de_marzo = estadisticas_.cifras_mes(2026, 3);
    // The year's months carry no daily chart, so the daily array is emptied before comparing the
    // whole of March.
    de_marzo.dias.clear(); // the year has no day-by-day chart
    EXPECT_EQ(a.meses[2], de_marzo);
    EXPECT_EQ(a.meses[3].ingresos_estadia, 25000); // April: the last night of 100001
    EXPECT_EQ(a.meses[3].salidas, 1);
    EXPECT_EQ(a.meses[3].ingresos_por_metodo[2], (IngresoMetodo{"Tarjeta", 10000}));
    // 280000 + 30000 (February) + 25000 (April); nights 13 + 3 + 1 = 17.
    EXPECT_EQ(a.total.ingresos_estadia, 335000);
    EXPECT_EQ(a.total.noches_vendidas, 17);
    // 104 was on the list until today, 15 April: 31 + 28 + 31 + 14 nights.
    EXPECT_EQ(a.total.noches_disponibles, 365 * 3 - 7 + 104);
    EXPECT_EQ(a.total.habitaciones, 4);
    // July has 3 rooms because 104 left the list on 15 April.
    EXPECT_EQ(a.meses[6].habitaciones, 3);
    // The four March arrivals plus the 26 February one.
    EXPECT_EQ(a.total.llegadas, 5);
    // March's 66500 plus April's 10000 card payment.
    EXPECT_EQ(a.total.ingresos_caja, 76500);
    EXPECT_TRUE(a.total.dias.empty());
    // Months without stays: no rate, no average stay.
    EXPECT_EQ(a.meses[6].noches_vendidas, 0);
    // With no nights sold there is no ADR, while RevPAR is 0 because nights were available.
    EXPECT_EQ(a.meses[6].adr, std::nullopt);
    EXPECT_EQ(a.meses[6].revpar, 0);
    EXPECT_EQ(a.meses[6].estadia_media_centesimos, std::nullopt);
}

TEST_F(Cifras, una_noche_vendida_en_un_dia_fuera_de_servicio_cuenta_como_disponible) {
    // The period's last day is the arrival day of a stay (as booking allows).
    finalizada(a_, "2026-05-03", "2026-05-05", 20000, "2026-05-05 10:00:00");
    // The period 1 to 3 May overlaps the arrival night of the stay on the same room.
    fuera_de_servicio(a_, "2026-05-01", "2026-05-03");
    const CifrasPeriodo m = estadisticas_.cifras_mes(2026, 5);
    // Only the 1st and 2nd are removed from availability; the 3rd was sold, so it stays available.
    EXPECT_EQ(m.noches_disponibles, 3 * 31 - 2);
    EXPECT_EQ(m.noches_vendidas, 2);
    // One of three rooms sold: 10000 / 3 = 3333.3, rounded to 3333 bp.
    EXPECT_EQ(m.dias[2], (OcupacionDia{"2026-05-03", 3, 1, 3333}));
}

TEST_F(Cifras, periodos_fuera_de_rango_son_rechazados) {
    // Months 0 and 13 and the year 1899 are rejected with ErrorValidacion.
    for (int mes : {0, 13})
        EXPECT_THROW(estadisticas_.cifras_mes(2026, mes), ErrorValidacion) << mes;
    EXPECT_THROW(estadisticas_.cifras_anio(1899), ErrorValidacion);
    // February 2025 has no stays: 3 rooms × 28 nights available, 0 bp and no ADR.
    const CifrasPeriodo vacio = estadisticas_.cifras_mes(2025, 2);
    EXPECT_EQ(vacio.noches_disponibles, 3 * 28);
    EXPECT_EQ(vacio.ocupacion_bp, 0);
    EXPECT_EQ(vacio.adr, std::nullopt);
}

TEST_F(Cifras, una_estadia_que_se_fue_el_dia_que_llego_no_vende_noche_y_cuenta_su_dinero) {
    finalizada(a_, "2026-05-10", "2026-05-12", 20000, "2026-05-12 10:00:00");
    // Leaving on the arrival day sells no night, but the 30000 still counts, so ADR is 50000 / 2 =
    // 25000.
    finalizada(b_, "2026-05-10", "2026-05-12", 30000, "2026-05-10 18:00:00"); // left that day
    const CifrasPeriodo m = estadisticas_.cifras_mes(2026, 5);
    EXPECT_EQ(m.noches_vendidas, 2);
    EXPECT_EQ(m.dias[9], (OcupacionDia{"2026-05-10", 3, 1, 3333}));
    EXPECT_EQ(m.ingresos_estadia, 50000);
    EXPECT_EQ(m.adr, 25000);
    EXPECT_EQ(m.llegadas, 2);
    EXPECT_EQ(m.salidas, 2);
    EXPECT_EQ(m.estadia_media_centesimos, 100); // (2 + 0) / 2
}

TEST_F(Cifras, sumas_que_superan_los_64_bits_se_rechazan_con_una_frase_clara) {
    constexpr std::int64_t MAXIMO = std::numeric_limits<std::int64_t>::max();
    // June: two one-night stays on the same night; July: two incomes of one day.
    finalizada(a_, "2026-06-10", "2026-06-11", MAXIMO - 5, "2026-06-11 10:00:00");
    finalizada(b_, "2026-06-10", "2026-06-11", 10, "2026-06-11 10:00:00");
    ingreso("2026-07-03", "INGRESO", "Efectivo", MAXIMO / 2 + 1);
    ingreso("2026-07-03", "INGRESO", "Efectivo", MAXIMO / 2 + 1);
    const std::string esperado =
        "Las cifras del período superan el máximo que el programa puede sumar.";
    for (int mes : {6, 7}) {
        try {
            estadisticas_.cifras_mes(2026, mes);
            // Reaching this line means the month was computed without the expected error.
            ADD_FAILURE() << mes << ": sin error";
        } catch (const ErrorValidacion& e) {
            EXPECT_EQ(e.what(), esperado) << mes;
        } catch (const std::exception& e) {
            ADD_FAILURE() << mes << ": " << e.what();
        }
    }
    // The year includes June and July, so it fails too.
    EXPECT_THROW(estadisticas_.cifras_anio(2026), ErrorValidacion);
    EXPECT_EQ(estadisticas_.cifras_mes(2026, 8).ingresos_caja, 0); // other months still add up
}

// Two rooms on the list since 10 January 2024; February (29 nights) is over
// when something is done in April.
class MesCerrado : public BaseTemporal {
public:
    // Each room creation leaves the clock on 10 January 2024; each test sets its own day
    // afterwards.
    void SetUp() override {
        BaseTemporal::SetUp();
        h101_ = habitacion("101", "2024-01-10");
        h102_ = habitacion("102", "2024-01-10");
    }
    void TearDown() override {
        restablecer_reloj();
        BaseTemporal::TearDown();
    }

    std::int64_t habitacion(const std::string& numero, const std::string& dia) {
        fijar_dia(dia);
        hotel_.guardar_habitacion(numero, "1", std::string("Doble"), 2);
        // The new room's id is found by number in the room list.
        for (const auto& h : hotel_.listar_habitaciones())
            if (h.numero == numero)
                return h.id;
        ADD_FAILURE() << "sin habitación " << numero;
        return 0;
    }
    // A stay booked and finished on its days.
    void estadia(std::int64_t hab, const std::string& entrada, const std::string& salida,
                 std::int64_t total) {
        // The booking is made on the arrival day and goes through check-in (no payment, Efectivo)
        // and check-out on the departure day, unlike the direct SQL of Cifras::finalizada.
        fijar_dia(entrada);
        const auto id =
            hotel_.crear_reserva(hab, {"Ana", "García"}, entrada, salida, 1, "", {}, total);
        hotel_.checkin(id, 0, "Efectivo", true);
        fijar_dia(salida);
        hotel_.checkout(id);
    }
    // An out-of-service period without end, as older versions recorded them.
    void fuera_de_servicio(std::int64_t hab, const std::string& desde) {
        // No fecha_hasta is given, so the period has no end; creado_en is set to 09:00 of its
        // first day.
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, motivo, activo,"
                         " creado_en) VALUES (?, ?, 'Humedad', 1, ?)",
                         {hab, desde, desde + " 09:00:00"});
        });
    }
    // SQL run as the sqlite3 shell would: a bare connection, without the
    // functions the program registers.
    static void otra_herramienta(const std::string& sql) {
        // Opens the database file through the plain SQLite API, read-write and without creating
        // it.
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(ruta_utf8(DB_PATH()).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        // The handle is closed before the assertion, since a failing ASSERT returns from the
        // function at once.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << sql;
    }

    HotelService hotel_;
    EstadisticasService estadisticas_;
    std::int64_t h101_ = 0, h102_ = 0;
};

// One parameterised case: a name, the records made beforehand, an action done later, and
// February's expected available nights, sold nights and stay income.
struct AccionPosterior {
    const char* nombre;
    void (*preparar)(MesCerrado&);
    void (*accion)(MesCerrado&);                  // done on 10 April
    std::int64_t disponibles, vendidas, ingresos; // February's, before and after
};

void PrintTo(const AccionPosterior& a, std::ostream* os) {
    *os << a.nombre;
}

class LoHechoDespues : public MesCerrado, public ::testing::WithParamInterface<AccionPosterior> {};

// February is computed on 5 March, after it ended; the action then runs on 10 April and the whole
// of February must compare equal to the earlier result.
TEST_P(LoHechoDespues, no_cambia_las_cifras_de_febrero) {
    const AccionPosterior& caso = GetParam();
    caso.preparar(*this);
    fijar_dia("2024-03-05");
    const CifrasPeriodo antes = estadisticas_.cifras_mes(2024, 2);
    EXPECT_EQ(antes.noches_disponibles, caso.disponibles);
    EXPECT_EQ(antes.noches_vendidas, caso.vendidas);
    EXPECT_EQ(antes.ingresos_estadia, caso.ingresos);
    fijar_dia("2024-04-10");
    caso.accion(*this);
    EXPECT_EQ(estadisticas_.cifras_mes(2024, 2), antes);
}

void febrero_en_102(MesCerrado& m) {
    // Five nights, 10 to 15 February, for 50000.
    m.estadia(m.h102_, "2024-02-10", "2024-02-15", 50000);
}
void febrero_fuera_de_servicio(MesCerrado& m) {
    // An open period from 20 January keeps 102 out of service for all of February.
    m.fuera_de_servicio(m.h102_, "2024-01-20");
}

// Expected values: two rooms × 29 = 58 nights; with 102 out of service only 101's 29; with 103
// added, 87.
INSTANTIATE_TEST_SUITE_P(
    Casos, LoHechoDespues,
    ::testing::Values(
        AccionPosterior{"quitar_102_de_la_lista", febrero_en_102,
                        [](MesCerrado& m) { m.hotel_.eliminar_habitacion(m.h102_); }, 58, 5, 50000},
        AccionPosterior{"quitar_102_con_otra_herramienta", febrero_en_102,
                        [](MesCerrado&) {
                            MesCerrado::otra_herramienta(
                                "UPDATE habitaciones SET activa = 0 WHERE numero = '102'");
                        },
                        58, 5, 50000},
        AccionPosterior{"habilitar_102_fuera_de_servicio", febrero_fuera_de_servicio,
                        [](MesCerrado& m) { m.hotel_.habilitar_revision(m.h102_); }, 29, 0, 0},
        AccionPosterior{"cerrar_el_periodo_con_otra_herramienta", febrero_fuera_de_servicio,
                        [](MesCerrado&) {
                            MesCerrado::otra_herramienta("UPDATE fuera_servicio SET activo = 0");
                        },
                        29, 0, 0},
        AccionPosterior{"borrar_103_sin_historia",
                        [](MesCerrado& m) { m.habitacion("103", "2024-01-10"); },
                        [](MesCerrado& m) {
                            const auto antes = m.hotel_.listar_habitaciones().size();
                            // Takes the last listed room as 103; the assertion checks that one
                            // room was really removed.
                            m.hotel_.eliminar_habitacion(m.hotel_.listar_habitaciones().back().id);
                            ASSERT_EQ(m.hotel_.listar_habitaciones().size(), antes - 1);
                        },
                        87, 0, 0},
        AccionPosterior{"reactivar_102_con_otra_herramienta",
                        [](MesCerrado& m) {
                            // Off the list since 20 January, after a stay.
                            m.estadia(m.h102_, "2024-01-12", "2024-01-14", 20000);
                            // 102 leaves the list on 20 January, so February holds only 101's 29
                            // nights.
                            fijar_dia("2024-01-20");
                            m.hotel_.eliminar_habitacion(m.h102_);
                        },
                        [](MesCerrado&) {
                            MesCerrado::otra_herramienta(
                                "UPDATE habitaciones SET activa = 1 WHERE numero = '102'");
                        },
                        29, 0, 0}),
    [](const ::testing::TestParamInfo<AccionPosterior>& i) { return i.param.nombre; });

TEST_F(MesCerrado, habilitar_termina_el_periodo_el_dia_en_que_se_habilita) {
    fuera_de_servicio(h102_, "2024-01-20");
    fijar_dia("2024-04-10");
    // Enabling on 10 April ends the open period that day.
    hotel_.habilitar_revision(h102_);
    // April: 101 all month, 102 from the 10th; May: both.
    EXPECT_EQ(estadisticas_.cifras_mes(2024, 4).noches_disponibles, 30 + 21);
    EXPECT_EQ(estadisticas_.cifras_mes(2024, 5).noches_disponibles, 62);
    // A period enabled before it began keeps no day.
    fuera_de_servicio(h101_, "2024-06-01");
    // The period from 1 June is enabled on 10 April, before it starts, so June keeps both rooms: 2
    // × 30 = 60.
    hotel_.habilitar_habitacion(h101_);
    EXPECT_EQ(estadisticas_.cifras_mes(2024, 6).noches_disponibles, 60);
}

// Rooms 201 to 203 since February 2024; stays of March moved between them.
class CambioDeHabitacion : public MesCerrado {
public:
    void SetUp() override {
        // Calls BaseTemporal::SetUp directly, skipping MesCerrado::SetUp, so rooms 101 and 102 are
        // never created; TearDown is still MesCerrado's.
        BaseTemporal::SetUp();
        for (const char* numero : {"201", "202", "203"})
            h_.push_back(habitacion(numero, "2024-02-01"));
    }
    // Booked on the 1st of March and checked in on its arrival day, at 14:00.
    std::int64_t llega(const char* nombre, std::int64_t hab, const std::string& entrada,
                       const std::string& salida, std::int64_t total) {
        // Booked on 1 March, then the clock moves to the arrival day for check-in.
        fijar_dia("2024-03-01");
        const auto id =
            hotel_.crear_reserva(hab, {nombre, "Paz"}, entrada, salida, 1, "", {}, total);
        fijar_dia(entrada);
        hotel_.checkin(id, 0, "Efectivo", true);
        return id;
    }
    void sale(std::int64_t reserva, const std::string& dia) {
        fijar_dia(dia);
        hotel_.checkout(reserva);
    }
    void mueve(std::int64_t reserva, std::int64_t hab, const std::string& dia) {
        fijar_dia(dia);
        // The room change is dated by the clock, which splits the stay's nights between the old
        // and the new room.
        Operaciones().cambiar_habitacion(reserva, hab, "Aire acondicionado roto");
    }

    std::vector<std::int64_t> h_;
};

TEST_F(CambioDeHabitacion, cada_noche_cuenta_en_la_habitacion_en_que_se_durmio) {
    // Elsa: 201 from the 1st to the 6th, in 202 from the 4th; Gael: 202 from the 1st to the 4th.
    const auto elsa = llega("Elsa", h_[0], "2024-03-01", "2024-03-06", 50000);
    const auto gael = llega("Gael", h_[1], "2024-03-01", "2024-03-04", 30000);
    sale(gael, "2024-03-04");
    mueve(elsa, h_[1], "2024-03-04");
    sale(elsa, "2024-03-06");
    const CifrasPeriodo m = estadisticas_.cifras_mes(2024, 3);
    // Elsa sleeps the 1st to 3rd in 201 and the 4th and 5th in 202, after Gael's nights of the 1st
    // to 3rd there.
    EXPECT_EQ(m.noches_vendidas, 8); // 201: 3, 202: 3 + 2
    EXPECT_EQ(m.ingresos_estadia, 80000);
    EXPECT_EQ(m.adr, 10000);
    // Two of three rooms: 20000 / 3 = 6666.7, rounded up to 6667 bp.
    EXPECT_EQ(m.dias[0], (OcupacionDia{"2024-03-01", 3, 2, 6667}));
    EXPECT_EQ(m.dias[4], (OcupacionDia{"2024-03-05", 3, 1, 3333}));
}

TEST_F(CambioDeHabitacion, una_estadia_con_dos_cambios_reparte_sus_noches_en_tres_habitaciones) {
    // Elsa: 201 on the 1st and 2nd, 202 on the 3rd and 4th, 203 on the 5th and 6th,
    // where Gael slept from the 1st to the 4th.
    const auto elsa = llega("Elsa", h_[0], "2024-03-01", "2024-03-07", 60000);
    const auto gael = llega("Gael", h_[2], "2024-03-01", "2024-03-05", 40000);
    mueve(elsa, h_[1], "2024-03-03");
    sale(gael, "2024-03-05");
    mueve(elsa, h_[2], "2024-03-05");
    sale(elsa, "2024-03-07");
    const CifrasPeriodo m = estadisticas_.cifras_mes(2024, 3);
    // Elsa's 6 nights plus Gael's 4; 100000 / 10 gives an ADR of 10000.
    EXPECT_EQ(m.noches_vendidas, 10);
    EXPECT_EQ(m.ingresos_estadia, 100000);
    EXPECT_EQ(m.adr, 10000);
    for (std::size_t d = 0; d < 6; ++d)
        EXPECT_EQ(m.dias[d].noches_vendidas, d < 4 ? 2 : 1) << d;
}

// Each total is split into whole parts per night; the remainder of the division goes one unit at a
// time to the first nights, e.g. 2 over 3 gives 1, 1, 0.
TEST(RepartoEnNoches, los_centavos_sobrantes_van_a_las_primeras_noches) {
    const struct {
        std::int64_t total, noches;
        std::vector<std::int64_t> partes;
    } casos[] = {
        {100001, 4, {25001, 25000, 25000, 25000}},
        {2, 3, {1, 1, 0}},
        {0, 2, {0, 0}},
        {45000, 2, {22500, 22500}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(repartir_en_noches(c.total, c.noches), c.partes) << c.total << "/" << c.noches;
}

// Rounds to the nearest integer with halves upwards: 5 / 2 = 2.5 gives 3, 7 / 14 = 0.5 gives 1,
// and 110000 / 86 = 1279.07 gives 1279.
TEST(DivisionRedondeada, las_mitades_suben) {
    const struct {
        std::int64_t a, b, r;
    } casos[] = {{5, 2, 3}, {4, 3, 1}, {5, 3, 2}, {0, 7, 0}, {110000, 86, 1279}, {7, 14, 1}};
    for (const auto& c : casos)
        EXPECT_EQ(dividir_redondeando(c.a, c.b), c.r) << c.a << "/" << c.b;
}

} // namespace
} // namespace quendal::pruebas

#include "estadisticas/estadisticas.h"

#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quendal::pruebas {
namespace {

// A hotel of three rooms with a month worked out by hand: March 2026.
class Cifras : public BaseTemporal {
protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        using namespace std::chrono;
        const auto instante =
            system_clock::time_point(sys_days{Fecha{year{2026}, month{4}, day{15}}} + hours{12});
        fijar_reloj([instante] { return instante; });
        a_ = habitacion("101");
        b_ = habitacion("102");
        c_ = habitacion("103");
    }
    void TearDown() override {
        restablecer_reloj();
        BaseTemporal::TearDown();
    }

    std::int64_t habitacion(const std::string& numero) {
        hotel_.guardar_habitacion(numero, "1", std::string("Doble"), 2);
        return bloque_lectura([&](ClosingConnection& con) {
            return con.consultar_uno("SELECT id FROM habitaciones WHERE numero = ?", {numero})
                ->entero("id");
        });
    }
    std::int64_t estadia(std::int64_t hab, const std::string& entrada, const std::string& salida,
                         std::int64_t total) {
        return hotel_.crear_reserva(hab, {"Ana", "García"}, entrada, salida, 1, "", {}, total);
    }
    // A finished stay; `salida_real` is the check-out moment.
    std::int64_t finalizada(std::int64_t hab, const std::string& entrada, const std::string& salida,
                            std::int64_t total, const std::string& salida_real) {
        const auto id = estadia(hab, entrada, salida, total);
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

    // March: 3 rooms × 31 nights, a week out of service, a stay crossing
    // each end of the month, an early check-out, a cancellation and a no-show.
    void marzo() {
        fuera_de_servicio(c_, "2026-03-09", "2026-03-15");                         // 7 nights
        finalizada(a_, "2026-03-01", "2026-03-05", 40000, "2026-03-05 10:00:00");  // 4 nights
        finalizada(a_, "2026-03-29", "2026-04-02", 100001, "2026-04-02 10:00:00"); // 3 + 1
        finalizada(b_, "2026-02-26", "2026-03-03", 50000, "2026-03-03 09:30:00");  // 3 + 2
        hotel_.cancelar_reserva(estadia(b_, "2026-03-10", "2026-03-13", 30000));
        hotel_.marcar_no_show(estadia(b_, "2026-03-20", "2026-03-22", 20000));
        finalizada(c_, "2026-03-16", "2026-03-20", 45000, "2026-03-18 11:00:00"); // left early
        // A room deactivated since counts nowhere.
        const auto baja = habitacion("104");
        finalizada(baja, "2026-03-05", "2026-03-07", 99999, "2026-03-07 10:00:00");
        hotel_.eliminar_habitacion(baja);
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
    const CifrasPeriodo m = estadisticas_.cifras_mes(2026, 3);
    EXPECT_EQ(m.desde, "2026-03-01");
    EXPECT_EQ(m.hasta, "2026-04-01");
    EXPECT_EQ(m.habitaciones, 3);
    EXPECT_EQ(m.noches_disponibles, 86);   // 93 - 7
    EXPECT_EQ(m.noches_vendidas, 11);      // 4 + 3 + 2 + 2
    EXPECT_EQ(m.ingresos_estadia, 180001); // 40000 + 75001 + 20000 + 45000
    EXPECT_EQ(m.ocupacion_bp, 1279);       // 11 / 86 = 12,790...%
    EXPECT_EQ(m.adr, 16364);               // 180001 / 11 = 16363,7
    EXPECT_EQ(m.revpar, 2093);             // 180001 / 86 = 2093,03
    EXPECT_EQ(m.llegadas, 3);              // 1/3, 16/3, 29/3
    EXPECT_EQ(m.salidas, 3);               // 3/3, 5/3, 18/3
    EXPECT_EQ(m.cancelaciones, 1);
    EXPECT_EQ(m.no_shows, 1);
    EXPECT_EQ(m.estadia_media_centesimos, 333); // (4 + 2 + 4) / 3
    EXPECT_EQ(m.ingresos_por_metodo,
              (std::vector<IngresoMetodo>{
                  {"Efectivo", 41500}, {"Transferencia", 25000}, {"Tarjeta", 0}, {"Otro", 0}}));
    EXPECT_EQ(m.ingresos_caja, 66500);

    ASSERT_EQ(m.dias.size(), 31u);
    const struct {
        std::size_t dia; // 0 for the 1st
        std::int64_t disponibles, vendidas, bp;
    } dias[] = {
        {0, 3, 2, 6667},  // 1/3: 101 and 102
        {2, 3, 1, 3333},  // 3/3: 102 has left
        {8, 2, 0, 0},     // 9/3: 103 out of service
        {14, 2, 0, 0},    // 15/3: its last day
        {15, 3, 1, 3333}, // 16/3: 103 back and sold
        {18, 3, 0, 0},    // 19/3: 103 left early
        {30, 3, 1, 3333}, // 31/3
    };
    for (const auto& d : dias)
        EXPECT_EQ(m.dias[d.dia], (OcupacionDia{sumar_dias("2026-03-01", static_cast<int>(d.dia)),
                                               d.disponibles, d.vendidas, d.bp}))
            << d.dia;
}

TEST_F(Cifras, el_anio_suma_sus_meses_y_reparte_cada_estadia_entre_ellos) {
    marzo();
    const CifrasAnio a = estadisticas_.cifras_anio(2026);
    ASSERT_EQ(a.meses.size(), 12u);
    EXPECT_EQ(a.meses[1].ingresos_estadia, 30000); // February: 3 of 5 nights of 50000
    EXPECT_EQ(a.meses[1].noches_vendidas, 3);
    CifrasPeriodo de_marzo = estadisticas_.cifras_mes(2026, 3);
    de_marzo.dias.clear(); // the year has no day-by-day chart
    EXPECT_EQ(a.meses[2], de_marzo);
    EXPECT_EQ(a.meses[3].ingresos_estadia, 25000); // April: the last night of 100001
    EXPECT_EQ(a.meses[3].salidas, 1);
    EXPECT_EQ(a.meses[3].ingresos_por_metodo[2], (IngresoMetodo{"Tarjeta", 10000}));
    EXPECT_EQ(a.total.ingresos_estadia, 235001);
    EXPECT_EQ(a.total.noches_vendidas, 15);
    EXPECT_EQ(a.total.noches_disponibles, 365 * 3 - 7);
    EXPECT_EQ(a.total.llegadas, 4);
    EXPECT_EQ(a.total.ingresos_caja, 76500);
    EXPECT_TRUE(a.total.dias.empty());
    // Months without stays: no rate, no average stay.
    EXPECT_EQ(a.meses[6].noches_vendidas, 0);
    EXPECT_EQ(a.meses[6].adr, std::nullopt);
    EXPECT_EQ(a.meses[6].revpar, 0);
    EXPECT_EQ(a.meses[6].estadia_media_centesimos, std::nullopt);
}

TEST_F(Cifras, una_noche_vendida_en_un_dia_fuera_de_servicio_cuenta_como_disponible) {
    // The period's last day is the arrival day of a stay (as booking allows).
    finalizada(a_, "2026-05-03", "2026-05-05", 20000, "2026-05-05 10:00:00");
    fuera_de_servicio(a_, "2026-05-01", "2026-05-03");
    const CifrasPeriodo m = estadisticas_.cifras_mes(2026, 5);
    EXPECT_EQ(m.noches_disponibles, 3 * 31 - 2);
    EXPECT_EQ(m.noches_vendidas, 2);
    EXPECT_EQ(m.dias[2], (OcupacionDia{"2026-05-03", 3, 1, 3333}));
}

TEST_F(Cifras, periodos_fuera_de_rango_son_rechazados) {
    for (int mes : {0, 13})
        EXPECT_THROW(estadisticas_.cifras_mes(2026, mes), ErrorValidacion) << mes;
    EXPECT_THROW(estadisticas_.cifras_anio(1899), ErrorValidacion);
    const CifrasPeriodo vacio = estadisticas_.cifras_mes(2025, 2);
    EXPECT_EQ(vacio.noches_disponibles, 3 * 28);
    EXPECT_EQ(vacio.ocupacion_bp, 0);
    EXPECT_EQ(vacio.adr, std::nullopt);
}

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

TEST(DivisionRedondeada, las_mitades_suben) {
    const struct {
        std::int64_t a, b, r;
    } casos[] = {{5, 2, 3}, {4, 3, 1}, {5, 3, 2}, {0, 7, 0}, {110000, 86, 1279}, {7, 14, 1}};
    for (const auto& c : casos)
        EXPECT_EQ(dividir_redondeando(c.a, c.b), c.r) << c.a << "/" << c.b;
}

} // namespace
} // namespace quendal::pruebas

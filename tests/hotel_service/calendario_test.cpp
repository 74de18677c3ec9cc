#include "hotel_prueba.h"

#include "database/database.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <tuple>

namespace quendal {

void PrintTo(const BarraCalendario& b, std::ostream* os) {
    *os << "{reserva " << b.id << ", " << b.fecha_entrada << " a " << b.fecha_salida << ", "
        << b.estado << ", " << b.nombre << " " << b.apellido << "}";
}

} // namespace quendal

namespace quendal::pruebas {
namespace {

// What a bar shows on the calendar: which stay, from and to which day, in which state.
using Tramo = std::tuple<std::int64_t, std::string, std::string, std::string>;

class Calendario : public HotelPrueba {
protected:
    void periodo(std::int64_t habitacion_id, const std::string& desde,
                 const std::optional<std::string>& hasta, int activo = 1) {
        bloque([&](ClosingConnection& con) {
            con.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta,"
                         " motivo, activo) VALUES (?, ?, ?, 'Pintura', ?)",
                         {habitacion_id, desde, hasta ? Valor(*hasta) : Valor(), activo});
        });
    }
    void salida_real(std::int64_t reserva_id, const std::string& momento) {
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkout_real = ?"
                         " WHERE id = ?",
                         {momento, reserva_id});
        });
    }
    static std::vector<Tramo> tramos(const FilaCalendario& f) {
        std::vector<Tramo> r;
        for (const auto& b : f.reservas)
            r.emplace_back(b.id, b.fecha_entrada, b.fecha_salida, b.estado);
        return r;
    }
};

TEST_F(Calendario, las_barras_del_periodo_respetan_sus_bordes_y_los_estados) {
    const auto h = habitacion("101");
    // Fourteen days from today: 10/03 included to 24/03 excluded.
    const auto antes = reservar(h, dia(-6), dia(0)); // leaves on the first day
    forzar_estado(antes, "FINALIZADA");
    const auto cruza = reservar(h, dia(-3), dia(2)); // in the room since before the period
    forzar_estado(cruza, "CHECK-IN");
    const auto pegada1 = reservar(h, dia(2), dia(5), 0, {"Bea", "Luna"});
    const auto pegada2 = reservar(h, dia(5), dia(7), 0, {"Ciro", "Sosa"});
    const auto cancelada = reservar(h, dia(7), dia(9));
    hotel.cancelar_reserva(cancelada);
    const auto ausente = reservar(h, dia(9), dia(10));
    hotel.marcar_no_show(ausente);
    const auto al_final = reservar(h, dia(13), dia(20)); // crosses the period's end
    reservar(habitacion("102"), dia(14), dia(16));       // arrives the day after the period

    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    EXPECT_EQ(c.desde, "2026-03-10");
    EXPECT_EQ(c.hasta, "2026-03-24");
    ASSERT_EQ(c.filas.size(), 2u);
    EXPECT_TRUE(c.filas[1].reservas.empty());
    EXPECT_EQ(tramos(c.filas[0]), (std::vector<Tramo>{
                                      {cruza, dia(-3), dia(2), "CHECK-IN"},
                                      {pegada1, dia(2), dia(5), "RESERVADA"},
                                      {pegada2, dia(5), dia(7), "RESERVADA"},
                                      {al_final, dia(13), dia(20), "RESERVADA"},
                                  }));
    EXPECT_EQ(c.filas[0].reservas[1].apellido, "Luna");
}

TEST_F(Calendario, una_estadia_terminada_antes_de_lo_previsto_libera_los_dias_que_dejo) {
    const struct {
        const char* numero;
        std::string entrada, salida, check_out;
        std::optional<std::string> fin; // nothing: not drawn
    } casos[] = {
        {"101", dia(-2), dia(4), dia(1) + " 10:00:00", dia(1)}, // left three days early
        {"102", dia(-1), dia(3), dia(3) + " 10:15:00", dia(3)}, // left on its day
        {"103", dia(-1), dia(2), dia(5) + " 09:00:00", dia(2)}, // late check-out keeps the plan
        {"104", dia(2), dia(5), dia(2) + " 18:00:00", dia(3)},  // left the day it came
        {"105", dia(-5), dia(3), dia(-1) + " 11:00:00", std::nullopt}, // gone before the period
    };
    std::vector<std::int64_t> ids;
    for (const auto& caso : casos) {
        ids.push_back(reservar(habitacion(caso.numero), caso.entrada, caso.salida));
        salida_real(ids.back(), caso.check_out);
    }
    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    ASSERT_EQ(c.filas.size(), std::size(casos));
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        std::vector<Tramo> esperado;
        if (casos[i].fin)
            esperado.emplace_back(ids[i], casos[i].entrada, *casos[i].fin, "FINALIZADA");
        EXPECT_EQ(tramos(c.filas[i]), esperado) << casos[i].numero;
    }
}

TEST_F(Calendario, filas_en_el_orden_del_mapa_con_bloqueos_revision_y_saldo) {
    const auto pb = habitacion("PB1", "PB");
    const auto diez = habitacion("1001", "10");
    const auto dos = habitacion("201", "2");
    const auto uno = habitacion("101", "1");
    const auto baja = habitacion("102", "1");
    hotel.cancelar_reserva(reservar(baja, dia(1), dia(2)));
    hotel.eliminar_habitacion(baja); // deactivated: it had a reservation

    periodo(uno, dia(3), dia(5));         // a week of painting inside the period
    periodo(uno, dia(-9), dia(-1));       // over before the period
    periodo(uno, dia(6), dia(8), 0);      // closed by enabling the room
    periodo(diez, dia(10), std::nullopt); // no end
    periodo(pb, dia(14), dia(20));        // begins after the period
    hotel.poner_pendiente_revision(dos, "Pérdida de agua");

    abrir_caja();
    const auto pagada = hotel.crear_reserva(dos, {"Ana", "García"}, dia(1), dia(4), 3, "", {},
                                            100000, 30000, "Efectivo");

    const auto c = hotel.calendario_ocupacion(dia(0), 14);
    std::vector<std::string> orden;
    for (const auto& f : c.filas)
        orden.push_back(f.habitacion.numero);
    EXPECT_EQ(orden, (std::vector<std::string>{"101", "201", "1001", "PB1"}));

    EXPECT_EQ(c.filas[0].fuera_servicio,
              (std::vector<BloqueoCalendario>{{1, dia(3), dia(5), "Pintura"}}));
    EXPECT_FALSE(c.filas[0].motivo_revision);
    EXPECT_EQ(c.filas[1].motivo_revision, "Pérdida de agua");
    ASSERT_EQ(c.filas[1].reservas.size(), 1u);
    const BarraCalendario& b = c.filas[1].reservas[0];
    EXPECT_EQ(b.id, pagada);
    EXPECT_EQ(b.cantidad_personas, 3);
    EXPECT_EQ(b.total_centavos, 100000);
    EXPECT_EQ(b.pagado, 30000);
    EXPECT_EQ(b.saldo, 70000);
    ASSERT_EQ(c.filas[2].fuera_servicio.size(), 1u);
    EXPECT_EQ(c.filas[2].fuera_servicio[0].fecha_hasta, std::nullopt);
    EXPECT_TRUE(c.filas[3].fuera_servicio.empty());
}

TEST_F(Calendario, un_periodo_fuera_de_rango_es_rechazado) {
    habitacion("101");
    for (int dias : {0, -1, 367})
        EXPECT_EQ(mensaje_de([&] { hotel.calendario_ocupacion(dia(0), dias); }),
                  "El calendario muestra entre 1 y 366 días.")
            << dias;
    EXPECT_EQ(hotel.calendario_ocupacion(dia(0), 366).hasta, sumar_dias(dia(0), 366));
}

} // namespace
} // namespace quendal::pruebas

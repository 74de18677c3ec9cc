// The stays that owe something, read one stay's payments at a time, and the
// closings page's summaries read in one pass, against the same figures
// computed the long way from every stay, movement and box.
#include "base_finanzas.h"
#include "copias/copias.h"
#include "finanzas/saldos_pendientes.h"
#include "utils/fechas.h"

#include <gmock/gmock.h>

using namespace quendal;

namespace {

// The stays with a balance as read by walking every stay and its payments.
std::string saldos_recorriendo_todo() {
    // Computes the expected list without the kept list. The LEFT JOIN gives stays with no payments
    // a net of 0 through COALESCE. Only RESERVADA, CHECK-IN and FINALIZADA stays with a positive
    // total and a positive balance are kept, ordered by arrival then id and capped at 500. Each
    // line has the same fields in the same order as saldos(), so the two strings compare directly.
    return bloque_lectura([](ClosingConnection& c) {
        // The CASE has no ELSE, so any other payment type yields NULL, which SUM skips. Example: a
        // 3000 payment and a 1000 refund give a net of 2000.
        const std::string neto = "COALESCE(SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos "
                                 "WHEN 'DEVOLUCION' THEN -p.importe_centavos END), 0)";
        std::string r;
        for (const auto& f : c.consultar(
                 "SELECT r.id, h.numero AS habitacion, g.nombre, g.apellido, r.fecha_entrada, "
                 "r.total_centavos, " +
                 neto + " AS neto, r.total_centavos - " + neto +
                 " AS saldo FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id "
                 "JOIN huespedes g ON g.id = r.titular_id "
                 "LEFT JOIN pagos_reserva p ON p.reserva_id = r.id "
                 "WHERE r.estado IN ('RESERVADA', 'CHECK-IN', 'FINALIZADA') "
                 "AND r.total_centavos > 0 "
                 "GROUP BY r.id HAVING saldo > 0 ORDER BY r.fecha_entrada, r.id LIMIT 500"))
            r += std::to_string(f.entero("id")) + " " + f.texto("habitacion") + " " +
                 f.texto("nombre") + " " + f.texto("apellido") + " " + f.texto("fecha_entrada") +
                 " " + std::to_string(f.entero("total_centavos")) + " " +
                 std::to_string(f.entero("neto")) + " " + std::to_string(f.entero("saldo")) + "\n";
        return r;
    });
}

// Formats the service's list in the same line layout as the query above.
std::string saldos(const FinanzasService& fin) {
    std::string r;
    for (const auto& s : fin.reservas_con_saldo())
        r += std::to_string(s.id) + " " + s.habitacion + " " + s.nombre + " " + s.apellido + " " +
             s.fecha_entrada + " " + std::to_string(s.total_centavos) + " " +
             std::to_string(s.neto) + " " + std::to_string(s.saldo) + "\n";
    return r;
}

class Saldos : public pruebas::BaseFinanzas {
protected:
    // Stays of every kind, paid, refunded, re-totalled and with payments
    // removed or moved by hand; returns two of them for the cases below.
    std::pair<std::int64_t, std::int64_t> hotel_variado() {
        fin.abrir_caja(std::int64_t{0});
        const char* estados[] = {"RESERVADA", "CHECK-IN", "FINALIZADA", "CANCELADA", "NO-SHOW"};
        std::vector<std::int64_t> ids;
        // States cycle with i % 5. The total is 0 when i % 7 == 0 and otherwise 10000 + 1000 * (i
        // % 4). Arrivals repeat every 11 days. The first payment is total / (1 + i % 3): half when
        // i % 3 == 1, a third when it is 2. When i % 6 == 1 the second payment settles the rest: i
        // = 1 has a total of 11000 and pays 5500 + 5500, so it owes 0. i = 2 has a total of 12000,
        // pays 4000 and owes 8000.
        for (int i = 0; i < 30; ++i) {
            const std::string estado = estados[i % 5];
            const std::int64_t total = (i % 7 == 0) ? 0 : 10000 + 1000 * (i % 4);
            // Several stays share an arrival: the id breaks the tie.
            const std::string entrada = sumar_dias("2026-03-01", (i * 7) % 11);
            const std::int64_t r = reserva("RESERVADA", total, entrada, "N" + std::to_string(i),
                                           "Apellido " + std::to_string(i));
            if (total > 0 && i % 3 != 0)
                fin.registrar_pago_reserva(r, total / (1 + i % 3), "Efectivo", "Seña");
            if (total > 0 && i % 6 == 1)
                fin.registrar_pago_reserva(r, total - total / 2, "Transferencia", "Saldo");
            // The state is set only after the payments, so every payment is recorded while the
            // stay is still RESERVADA.
            cambiar_estado(r, estado);
            ids.push_back(r);
        }
        // A refund on cancelling, a total raised after full payment and one lowered.
        const std::int64_t cancelada = reserva("RESERVADA", 8000, "2026-03-02", "Can", "Celada");
        fin.registrar_pago_reserva(cancelada, std::int64_t{3000}, "Efectivo", "Seña");
        fin.cancelar_con_devolucion(cancelada, std::int64_t{1000});
        // Fully paid at 5000, then the total is raised to 70 pesos (7000), so 2000 is owed.
        const std::int64_t subida = reserva("RESERVADA", 5000, "2026-03-03", "Su", "Bida");
        fin.registrar_pago_reserva(subida, std::int64_t{5000}, "Efectivo", "Total");
        fin.actualizar_total(subida, "70");
        // 4000 paid, then the total is lowered to 40 pesos, so the balance is 0.
        const std::int64_t bajada = reserva("CHECK-IN", 9000, "2026-03-04", "Ba", "Jada");
        fin.registrar_pago_reserva(bajada, std::int64_t{4000}, "Efectivo", "Seña");
        fin.actualizar_total(bajada, "40");
        // ids[4] is the stay for i = 4, a NO-SHOW, and ids[7] is the stay for i = 7, a FINALIZADA
        // with a total of 0.
        return {ids[4], ids[7]};
    }
};

TEST_F(Saldos, la_lista_es_la_de_recorrer_cada_estadia_tras_pagos_devoluciones_y_cambios) {
    const auto [a, b] = hotel_variado();
    const std::string esperada = saldos_recorriendo_todo();
    // Requires more than 8 owing stays, so an equality between two nearly empty lists cannot pass
    // by accident.
    ASSERT_GT(std::count(esperada.begin(), esperada.end(), '\n'), 8);
    EXPECT_EQ(saldos(fin), esperada);

    // Payments removed, changed or moved to another stay by hand (as a
    // repair would) are followed too.
    bloque([&](ClosingConnection& c) {
        // Drops the oldest payment and raises the newest PAGO by one cent.
        c.ejecutar("DELETE FROM pagos_reserva WHERE id = (SELECT MIN(id) FROM pagos_reserva)");
        c.ejecutar("UPDATE pagos_reserva SET importe_centavos = importe_centavos + 1 "
                   "WHERE id = (SELECT MAX(id) FROM pagos_reserva WHERE tipo = 'PAGO')");
        c.ejecutar("UPDATE pagos_reserva SET reserva_id = ? WHERE reserva_id = ?", {a, b});
    });
    EXPECT_EQ(saldos(fin), saldos_recorriendo_todo());

    // Stays changed by hand: a total raised, a state changed both ways, an
    // arrival moved, a stay with no payments deleted.
    const std::int64_t sin_pagos = reserva("RESERVADA", 2500, "2026-03-05", "Sin", "Pagos");
    ASSERT_THAT(saldos(fin), testing::HasSubstr("Sin Pagos"));
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE reservas SET total_centavos = total_centavos + 777 WHERE id = ?", {a});
        c.ejecutar("UPDATE reservas SET estado = 'CANCELADA' WHERE id = ?", {b});
        // NO-SHOW stays become FINALIZADA and join the list. Moving the latest CHECK-IN arrival
        // earlier changes the order of the list.
        c.ejecutar("UPDATE reservas SET estado = 'FINALIZADA' WHERE estado = 'NO-SHOW'");
        c.ejecutar("UPDATE reservas SET fecha_entrada = '2026-02-27' WHERE id = "
                   "(SELECT MAX(id) FROM reservas WHERE estado = 'CHECK-IN')");
        c.ejecutar("DELETE FROM reservas WHERE id = ?", {sin_pagos});
    });
    EXPECT_EQ(saldos(fin), saldos_recorriendo_todo());
    EXPECT_THAT(saldos(fin), testing::Not(testing::HasSubstr("Sin Pagos")));
}

// A file from before the kept list: the start-up takes a copy, then fills the
// list from the stays and payments already recorded.
TEST_F(Saldos, una_base_anterior_llena_la_lista_al_actualizarse_despues_de_una_copia) {
    hotel_variado();
    const std::string esperada = saldos_recorriendo_todo();
    // Dropping the six triggers and the table leaves the file as it was before the kept list
    // existed.
    bloque([](ClosingConnection& c) {
        for (const char* t : {"reserva_alta", "reserva_cambio", "reserva_baja", "pago_alta",
                              "pago_cambio", "pago_baja"})
            c.ejecutar(std::string("DROP TRIGGER saldos_pendientes_") + t);
        c.ejecutar("DROP TABLE saldos_pendientes");
    });
    const auto copias_antes = listar_copias().size();
    // Rebuilds the list from the recorded stays and payments; exactly one backup is added.
    init_saldos_pendientes_db();
    EXPECT_EQ(listar_copias().size(), copias_antes + 1);
    EXPECT_EQ(saldos(fin), esperada);
    init_saldos_pendientes_db(); // again: nothing changes, no copy
    EXPECT_EQ(listar_copias().size(), copias_antes + 1);
    EXPECT_EQ(saldos(fin), esperada);
}

TEST_F(Saldos, la_lista_se_corta_en_500_por_llegada) {
    fin.abrir_caja(std::int64_t{0});
    bloque([](ClosingConnection& c) {
        c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('900', '9')");
        c.ejecutar("INSERT INTO huespedes (nombre, apellido) VALUES ('Muchas', 'Llegadas')");
        // 520 FINALIZADA stays of 100 cents, none paid, so each owes 100. They are inserted in
        // descending arrival order, so the earliest arrival has the highest id. A front arrival
        // equal to the base day proves the cut follows arrival, not insertion.
        for (int i = 0; i < 520; ++i)
            c.ejecutar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                       "fecha_entrada, fecha_salida, estado, total_centavos) VALUES "
                       "(1, 1, '2026-01-01 09:00:00', ?, ?, 'FINALIZADA', 100)",
                       {sumar_dias("2026-01-01", 519 - i), sumar_dias("2026-01-01", 520 - i)});
    });
    const auto lista = fin.reservas_con_saldo();
    ASSERT_EQ(lista.size(), 500u);
    EXPECT_EQ(lista.front().fecha_entrada, "2026-01-01");
    EXPECT_EQ(saldos(fin), saldos_recorriendo_todo());
}

class Resumenes : public pruebas::BaseFinanzas {};

// Boxes over more than five years: some empty, some with movements of every
// method, some counted.
TEST_F(Resumenes, las_cajas_del_listado_dan_lo_mismo_que_su_resumen_una_por_una) {
    const char* metodos[] = {"Efectivo", "Transferencia", "Tarjeta", "Otro"};
    bloque([&](ClosingConnection& c) {
        std::string dia = "2020-01-05";
        // 430 boxes, 5 days apart. Every fourth (i % 4 == 3) stays open, with no closing time and
        // no count. The fund is 1000 * (i % 3) and the count 500 * (i % 7). Box i gets i % 5
        // movements, alternating income and expense, with the method cycling through the four and
        // an amount of 100 + 37m + i.
        for (int i = 0; i < 430; ++i, dia = sumar_dias(dia, 5)) {
            const bool cerrada = i % 4 != 3;
            const std::int64_t caja =
                c.insertar("INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos, estado, "
                           "cierre_en, efectivo_contado_centavos) VALUES (?, ?, ?, ?, ?, ?)",
                           {dia, dia + " 08:00:00", std::int64_t{1000 * (i % 3)},
                            std::string(cerrada ? "CERRADA" : "ABIERTA"),
                            cerrada ? Valor(dia + " 22:00:00") : Valor(nullptr),
                            cerrada ? Valor(std::int64_t{500 * (i % 7)}) : Valor(nullptr)});
            for (int m = 0; m < i % 5; ++m)
                c.insertar("INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, "
                           "descripcion, metodo, importe_centavos) VALUES (?, ?, ?, 'Varios', "
                           "'x', ?, ?)",
                           {caja, dia + " 12:00:00", std::string(m % 2 ? "EGRESO" : "INGRESO"),
                            std::string(metodos[(i + m) % 4]), std::int64_t{100 + 37 * m + i}});
        }
    });
    // The listing holds 400 of the 430 boxes, and the one-pass summaries must match it index by
    // index.
    const auto cajas = fin.listado_cajas();
    const auto resumenes = fin.resumenes_listado_cajas();
    ASSERT_EQ(cajas.size(), 400u);
    ASSERT_EQ(resumenes.size(), cajas.size());
    for (std::size_t i = 0; i < cajas.size(); ++i) {
        // Each one-pass summary must equal resumen_caja for the same box, field by field,
        // including the grouped totals and their order.
        const ResumenCaja una = fin.resumen_caja(cajas[i].id);
        const ResumenCaja& r = resumenes[i];
        EXPECT_EQ(r.caja.id, cajas[i].id);
        EXPECT_EQ(r.caja.fecha, cajas[i].fecha);
        EXPECT_EQ(r.ingresos, una.ingresos) << cajas[i].fecha;
        EXPECT_EQ(r.egresos, una.egresos);
        EXPECT_EQ(r.efectivo_esperado, una.efectivo_esperado);
        EXPECT_EQ(r.transferencias_netas, una.transferencias_netas);
        EXPECT_EQ(r.diferencia, una.diferencia);
        ASSERT_EQ(r.agrupados.size(), una.agrupados.size());
        for (std::size_t g = 0; g < una.agrupados.size(); ++g) {
            EXPECT_EQ(r.agrupados[g].tipo, una.agrupados[g].tipo);
            EXPECT_EQ(r.agrupados[g].metodo, una.agrupados[g].metodo);
            EXPECT_EQ(r.agrupados[g].total, una.agrupados[g].total);
        }
    }

    // The monthly summary: the 60 latest months, as grouping every movement.
    std::vector<std::string> esperado = bloque_lectura([](ClosingConnection& c) {
        std::vector<std::string> r;
        for (const auto& f : c.consultar(
                 "SELECT substr(c.fecha, 1, 7) AS mes, "
                 "COALESCE(SUM(CASE WHEN m.tipo = 'INGRESO' THEN m.importe_centavos END), 0) "
                 "AS ingresos, "
                 "COALESCE(SUM(CASE WHEN m.tipo = 'EGRESO' THEN m.importe_centavos END), 0) "
                 "AS egresos FROM cajas c LEFT JOIN movimientos_caja m ON m.caja_id = c.id "
                 "GROUP BY mes ORDER BY mes DESC LIMIT 60"))
            r.push_back(f.texto("mes") + " " + std::to_string(f.entero("ingresos")) + " " +
                        std::to_string(f.entero("egresos")));
        return r;
    });
    std::vector<std::string> meses;
    for (const auto& m : fin.resumen_mensual())
        meses.push_back(m.mes + " " + std::to_string(m.ingresos) + " " + std::to_string(m.egresos));
    ASSERT_EQ(esperado.size(), 60u);
    EXPECT_EQ(meses, esperado);
}

} // namespace

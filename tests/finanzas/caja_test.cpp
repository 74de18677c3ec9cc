/*
 * Tests the finance service's daily cash box: opening, recording movements, the summary and
 * closing. Writes need today's box open. Once it is closed, or while only an earlier day's box is
 * open, movements, payments, purchases and a close naming no box are refused with SIN_CAJA. Each
 * refusal is compared by exact message and checked with volcado to prove nothing was written.
 * Parameterised tables cover the summary arithmetic, the order of a movement's checks and the
 * reasons to refuse a close; other tests cover shifts, two simultaneous closes and the helpers
 * that write inside a caller's block.
 */
#include "base_finanzas.h"
#include "utils/fechas.h"

#include <gmock/gmock.h>

#include <thread>

using namespace quendal;
using pruebas::rechazo;
using pruebas::SIN_CAJA;

namespace {

class Caja_ : public pruebas::BaseFinanzas {};

// A movement of a scenario, also used as an expected grouped total by type and method.
struct Mov {
    const char* tipo;
    const char* metodo;
    std::int64_t importe;
};

// Expected figures: neto is income minus expenses, and efectivo_esperado is the fund plus cash
// income minus cash expenses. The transfer fields count only Transferencia, and diferencia is the
// counted cash minus the expected cash.
struct EscenarioResumen {
    const char* nombre;
    std::int64_t fondo;
    std::vector<Mov> movimientos;
    std::int64_t contado;
    std::int64_t ingresos, egresos, neto, efectivo_esperado;
    std::int64_t transferencias_ingresos, transferencias_egresos, transferencias_netas;
    std::int64_t diferencia;
    std::vector<Mov> agrupados;
};

// Lets gtest name the scenario in its output instead of dumping its bytes.
void PrintTo(const EscenarioResumen& e, std::ostream* os) {
    *os << e.nombre;
}

class ResumenCaja_ : public pruebas::BaseFinanzas,
                     public ::testing::WithParamInterface<EscenarioResumen> {};

// Called on the open and the closed summary alike, since closing must not change the figures.
void esperar_cifras(const ResumenCaja& r, const EscenarioResumen& e) {
    EXPECT_EQ(r.ingresos, e.ingresos);
    EXPECT_EQ(r.egresos, e.egresos);
    EXPECT_EQ(r.neto, e.neto);
    EXPECT_EQ(r.efectivo_esperado, e.efectivo_esperado);
    EXPECT_EQ(r.transferencias_ingresos, e.transferencias_ingresos);
    EXPECT_EQ(r.transferencias_egresos, e.transferencias_egresos);
    EXPECT_EQ(r.transferencias_netas, e.transferencias_netas);
    ASSERT_EQ(r.agrupados.size(), e.agrupados.size());
    for (std::size_t i = 0; i < e.agrupados.size(); ++i) {
        EXPECT_EQ(r.agrupados[i].tipo, e.agrupados[i].tipo) << i;
        EXPECT_EQ(r.agrupados[i].metodo, e.agrupados[i].metodo) << i;
        EXPECT_EQ(r.agrupados[i].total, e.agrupados[i].importe) << i;
    }
}

TEST_P(ResumenCaja_, las_cifras_salen_de_los_movimientos_y_la_diferencia_solo_al_cerrar) {
    const auto& e = GetParam();
    fin.abrir_caja(e.fondo);
    for (const auto& m : e.movimientos)
        fin.registrar_movimiento(m.tipo, "Varios", "Movimiento de prueba", m.importe, m.metodo);
    const std::int64_t id = fin.caja_hoy()->id;

    const ResumenCaja abierta = fin.resumen_caja(id);
    esperar_cifras(abierta, e);
    EXPECT_EQ(abierta.caja.estado, "ABIERTA");
    EXPECT_EQ(abierta.caja.fondo_inicial_centavos, e.fondo);
    // A difference exists only after closing records a count.
    EXPECT_FALSE(abierta.diferencia.has_value());

    // Closing without naming a box closes today's and returns its id.
    EXPECT_EQ(fin.cerrar_caja(e.contado), id);
    const ResumenCaja cerrada = fin.resumen_caja(id);
    esperar_cifras(cerrada, e);
    EXPECT_EQ(cerrada.caja.estado, "CERRADA");
    ASSERT_TRUE(cerrada.diferencia.has_value());
    EXPECT_EQ(*cerrada.diferencia, e.diferencia);
}

// First case: 10000 + 5000 − 2000 = 13000 expected, 12500 counted, difference −500. Mixed case:
// income 4000+700+1000+250 = 5950, expenses 4500, cash 1000+250−3000 = −1750, and counting 0 gives
// +1750. The two cash incomes merge into one group of 1250, groups list income before expenses in
// METODOS order, and a method with no movement gets no group.
INSTANTIATE_TEST_SUITE_P(
    Tabla, ResumenCaja_,
    ::testing::Values(
        EscenarioResumen{"fondo_100_ingreso_50_egreso_20_contado_125",
                         10000,
                         {{"INGRESO", "Efectivo", 5000}, {"EGRESO", "Efectivo", 2000}},
                         12500,
                         5000,
                         2000,
                         3000,
                         13000,
                         0,
                         0,
                         0,
                         -500,
                         {{"INGRESO", "Efectivo", 5000}, {"EGRESO", "Efectivo", 2000}}},
        EscenarioResumen{"egreso_con_tarjeta_no_toca_el_efectivo",
                         10000,
                         {{"EGRESO", "Tarjeta", 3000}},
                         10000,
                         0,
                         3000,
                         -3000,
                         10000,
                         0,
                         0,
                         0,
                         0,
                         {{"EGRESO", "Tarjeta", 3000}}},
        EscenarioResumen{"metodos_mezclados_y_efectivo_esperado_negativo",
                         0,
                         {{"EGRESO", "Efectivo", 3000},
                          {"INGRESO", "Transferencia", 4000},
                          {"INGRESO", "Otro", 700},
                          {"INGRESO", "Efectivo", 1000},
                          {"EGRESO", "Transferencia", 1500},
                          {"INGRESO", "Efectivo", 250}},
                         0,
                         5950,
                         4500,
                         1450,
                         -1750,
                         4000,
                         1500,
                         2500,
                         1750,
                         {{"INGRESO", "Efectivo", 1250},
                          {"INGRESO", "Transferencia", 4000},
                          {"INGRESO", "Otro", 700},
                          {"EGRESO", "Efectivo", 3000},
                          {"EGRESO", "Transferencia", 1500}}},
        EscenarioResumen{
            "caja_sin_movimientos", 5000, {}, 4000, 0, 0, 0, 5000, 0, 0, 0, -1000, {}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Caja_, resumen_de_una_caja_inexistente_es_rechazado) {
    EXPECT_EQ(rechazo([&] { fin.resumen_caja(999); }), "Caja inexistente.");
}

TEST_F(Caja_, abrir_con_fondo_vacio_abre_con_cero_y_registra_fecha_y_hora) {
    // An empty fund text counts as zero; the box's date and opening time come from the fixed
    // clock.
    fin.abrir_caja("");
    const auto caja = fin.caja_hoy();
    ASSERT_TRUE(caja.has_value());
    EXPECT_EQ(caja->fecha, "2026-03-10");
    EXPECT_EQ(caja->apertura_en, "2026-03-10 10:00:00");
    EXPECT_EQ(caja->fondo_inicial_centavos, 0);
    EXPECT_EQ(caja->estado, "ABIERTA");
    EXPECT_FALSE(caja->cierre_en.has_value());
    EXPECT_FALSE(caja->efectivo_contado_centavos.has_value());
    EXPECT_EQ(caja->nota, "");
}

TEST_F(Caja_, abrir_dos_veces_el_mismo_dia_es_rechazado_abierta_o_cerrada) {
    for (const bool cerrar_antes : {false, true}) {
        SCOPED_TRACE(cerrar_antes ? "cerrada" : "abierta");
        // Each round uses its own day so the second round does not meet the first round's box.
        ir_a(cerrar_antes ? "2026-03-11 08:00:00" : "2026-03-10 08:00:00");
        // The fund can be given as text with a thousands dot.
        fin.abrir_caja("1.000");
        if (cerrar_antes)
            fin.cerrar_caja(std::int64_t{100000});
        const std::string antes = volcado();
        // The message is the same whether today's box is open or already closed: a day has one
        // box.
        EXPECT_EQ(rechazo([&] { fin.abrir_caja(std::int64_t{500}); }),
                  "La caja de hoy ya fue creada. No se puede volver a abrir una caja cerrada.");
        EXPECT_EQ(volcado(), antes);
    }
}

TEST_F(Caja_, abrir_con_fondo_invalido_es_rechazado_sin_crear_la_caja) {
    // Three decimals are refused, and the failed opening leaves no box.
    EXPECT_EQ(rechazo([&] { fin.abrir_caja("12,345"); }),
              "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).");
    EXPECT_FALSE(fin.caja_hoy().has_value());
}

TEST_F(Caja_, abrir_hoy_no_mira_las_cajas_anteriores_abiertas) {
    // An earlier day's box left open does not stop today's from opening.
    fin.abrir_caja(std::int64_t{0});
    ir_a("2026-03-11 09:00:00");
    fin.abrir_caja(std::int64_t{0});
    EXPECT_EQ(fin.caja_hoy()->fecha, "2026-03-11");
    EXPECT_EQ(contar("cajas"), 2);
}

struct CasoMovimiento {
    const char* nombre;
    const char* tipo;
    const char* categoria;
    const char* descripcion;
    const char* importe;
    const char* metodo;
    const char* mensaje;
};

void PrintTo(const CasoMovimiento& c, std::ostream* os) {
    *os << c.nombre;
}

class MovimientoRechazado : public pruebas::BaseFinanzas,
                            public ::testing::WithParamInterface<CasoMovimiento> {};

TEST_P(MovimientoRechazado, con_el_mensaje_exacto_y_sin_dejar_nada) {
    const auto& c = GetParam();
    fin.abrir_caja(std::int64_t{0});
    const std::string antes = volcado();
    EXPECT_EQ(rechazo([&] {
                  fin.registrar_movimiento(c.tipo, c.categoria, c.descripcion, c.importe, c.metodo);
              }),
              c.mensaje);
    // An unchanged dump shows the refusal wrote nothing, not even part of the movement.
    EXPECT_EQ(volcado(), antes);
}

constexpr const char* INVALIDO =
    "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).";

// The cases give the order of checks: the amount's format, then the type, then category and
// description, then the method, which is case-sensitive, and last the amount above zero. An empty
// amount passes the format check and fails as zero.
INSTANTIATE_TEST_SUITE_P(
    Tabla, MovimientoRechazado,
    ::testing::Values(CasoMovimiento{"metodo_fuera_de_la_lista", "INGRESO", "Varios", "Algo", "10",
                                     "Cheque", "Método de pago inválido."},
                      CasoMovimiento{"metodo_en_minusculas", "INGRESO", "Varios", "Algo", "10",
                                     "efectivo", "Método de pago inválido."},
                      CasoMovimiento{"importe_cero", "EGRESO", "Varios", "Algo", "0", "Efectivo",
                                     "El importe debe ser mayor a cero."},
                      CasoMovimiento{"importe_vacio", "EGRESO", "Varios", "Algo", "", "Efectivo",
                                     "El importe debe ser mayor a cero."},
                      CasoMovimiento{"importe_mal_escrito", "EGRESO", "Varios", "Algo", "1.2345",
                                     "Efectivo", INVALIDO},
                      CasoMovimiento{"tipo_desconocido", "AJUSTE", "Varios", "Algo", "10",
                                     "Efectivo", "Tipo de movimiento inválido."},
                      CasoMovimiento{"categoria_en_blanco", "INGRESO", "   ", "Algo", "10",
                                     "Efectivo", "Complete categoría y descripción."},
                      CasoMovimiento{"descripcion_en_blanco", "INGRESO", "Varios", " \t", "10",
                                     "Efectivo", "Complete categoría y descripción."},
                      // The order of the checks decides which message a doubly wrong entry gets.
                      CasoMovimiento{"importe_mal_escrito_antes_que_tipo", "AJUSTE", "", "", "abc",
                                     "Cheque", INVALIDO},
                      CasoMovimiento{"tipo_antes_que_categoria", "AJUSTE", "", "", "10", "Cheque",
                                     "Tipo de movimiento inválido."},
                      CasoMovimiento{"categoria_antes_que_metodo", "EGRESO", "", "Algo", "0",
                                     "Cheque", "Complete categoría y descripción."},
                      CasoMovimiento{"metodo_antes_que_importe", "EGRESO", "Varios", "Algo", "0",
                                     "Cheque", "Método de pago inválido."}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Caja_, movimiento_guarda_la_categoria_tal_cual_y_la_descripcion_recortada) {
    fin.abrir_caja(std::int64_t{0});
    ir_a("2026-03-10 11:30:05");
    // The amount uses a thousands dot and a decimal comma: 1.234,50 becomes 123450 cents, and the
    // timestamp comes from the clock at registration.
    fin.registrar_movimiento("EGRESO", "  Limpieza ", "  Lavandina  ", "1.234,50", "Tarjeta");
    const auto movs = fin.movimientos(fin.caja_hoy()->id);
    ASSERT_EQ(movs.size(), 1u);
    const Movimiento& m = movs[0];
    EXPECT_EQ(m.caja_id, fin.caja_hoy()->id);
    EXPECT_EQ(m.fecha_hora, "2026-03-10 11:30:05");
    EXPECT_EQ(m.tipo, "EGRESO");
    // The category is stored exactly as typed, while the description is trimmed.
    EXPECT_EQ(m.categoria, "  Limpieza ");
    EXPECT_EQ(m.descripcion, "Lavandina");
    EXPECT_EQ(m.metodo, "Tarjeta");
    EXPECT_EQ(m.importe_centavos, 123450);
    EXPECT_FALSE(m.reserva_id.has_value());
    EXPECT_FALSE(m.compra_id.has_value());
    EXPECT_FALSE(m.turno_id.has_value());
}

TEST_F(Caja_, movimientos_salen_por_fecha_y_hora_y_luego_por_id) {
    fin.abrir_caja(std::int64_t{0});
    // Moving the clock back makes the later registrations earlier, so the list follows the
    // timestamp, and equal timestamps fall back to the id.
    ir_a("2026-03-10 12:00:00");
    fin.registrar_movimiento("INGRESO", "Varios", "tercero", std::int64_t{3}, "Efectivo");
    ir_a("2026-03-10 09:00:00");
    fin.registrar_movimiento("INGRESO", "Varios", "primero", std::int64_t{1}, "Efectivo");
    fin.registrar_movimiento("INGRESO", "Varios", "segundo", std::int64_t{2}, "Efectivo");
    std::vector<std::string> orden;
    for (const auto& m : fin.movimientos(fin.caja_hoy()->id))
        orden.push_back(m.descripcion);
    EXPECT_EQ(orden, (std::vector<std::string>{"primero", "segundo", "tercero"}));
}

TEST_F(Caja_, el_movimiento_se_liga_al_turno_abierto_o_a_ninguno) {
    crear_turnos();
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t caja = fin.caja_hoy()->id;
    fin.registrar_movimiento("INGRESO", "Varios", "sin turno", std::int64_t{1}, "Efectivo");
    // At most one shift is open at a time; closed ones around it must be ignored.
    turno(caja, "CERRADO");
    const std::int64_t abierto = turno(caja, "ABIERTO");
    turno(caja, "CERRADO");
    // Registered while a shift is open, the movement takes that shift's id; the first one,
    // registered before any shift, has none.
    fin.registrar_movimiento("INGRESO", "Varios", "con turno", std::int64_t{2}, "Efectivo");
    const auto movs = fin.movimientos(caja);
    ASSERT_EQ(movs.size(), 2u);
    EXPECT_FALSE(movs[0].turno_id.has_value());
    EXPECT_EQ(movs[1].turno_id, abierto);
}

TEST_F(Caja_, con_la_caja_de_ayer_abierta_y_la_de_hoy_sin_abrir_nada_se_registra) {
    fin.abrir_caja(std::int64_t{10000});
    const std::int64_t ayer = fin.caja_hoy()->id;
    const std::int64_t r = reserva();
    ir_a("2026-03-11 08:00:00");
    // The day changed, so today has no box even though yesterday's is still open.
    EXPECT_FALSE(fin.caja_hoy().has_value());
    const std::string antes = volcado();
    EXPECT_EQ(rechazo([&] {
                  fin.registrar_movimiento("INGRESO", "Varios", "x", std::int64_t{1}, "Efectivo");
              }),
              SIN_CAJA);
    EXPECT_EQ(rechazo([&] { fin.registrar_pago_reserva(r, std::int64_t{100}, "Efectivo"); }),
              SIN_CAJA);
    EXPECT_EQ(rechazo([&] { fin.registrar_compra(std::nullopt, "Yerba", "10", "", "10"); }),
              SIN_CAJA);
    // Closing without naming a box is refused as well.
    EXPECT_EQ(rechazo([&] { fin.cerrar_caja(std::int64_t{0}); }), SIN_CAJA);
    EXPECT_EQ(volcado(), antes);

    const auto anteriores = fin.cajas_abiertas_anteriores();
    ASSERT_EQ(anteriores.size(), 1u);
    EXPECT_EQ(anteriores[0].id, ayer);

    ir_a("2026-03-11 08:15:00");
    // Naming yesterday's box closes it: the count 100 becomes 10000 cents, the note is trimmed,
    // the close time is today's clock and the box keeps its own date.
    EXPECT_EQ(fin.cerrar_caja("100", "  tarde  ", ayer), ayer);
    const auto cerrada = fin.caja_por_id(ayer);
    EXPECT_EQ(cerrada->fecha, "2026-03-10");
    EXPECT_EQ(cerrada->estado, "CERRADA");
    EXPECT_EQ(cerrada->cierre_en, "2026-03-11 08:15:00");
    EXPECT_EQ(cerrada->efectivo_contado_centavos, 10000);
    EXPECT_EQ(cerrada->nota, "tarde");
    EXPECT_TRUE(fin.cajas_abiertas_anteriores().empty());
}

TEST_F(Caja_, cajas_abiertas_anteriores_van_de_la_mas_vieja_a_la_mas_nueva) {
    for (const char* dia : {"2026-03-08 09:00:00", "2026-03-06 09:00:00", "2026-03-07 09:00:00",
                            "2026-03-09 09:00:00", "2026-03-10 09:00:00"}) {
        ir_a(dia);
        fin.abrir_caja(std::int64_t{0});
    }
    // Boxes were opened in the order 8, 6, 7, 9, 10, so ids follow that order and the 9th's box
    // has the id just below today's.
    const std::int64_t del_9 = fin.caja_hoy()->id - 1;
    fin.cerrar_caja(std::int64_t{0}, "", del_9);
    std::vector<std::string> fechas;
    for (const auto& c : fin.cajas_abiertas_anteriores())
        fechas.push_back(c.fecha);
    // Earlier open boxes come oldest first by date, not by id, leaving out today's box and the
    // closed one.
    EXPECT_EQ(fechas, (std::vector<std::string>{"2026-03-06", "2026-03-07", "2026-03-08"}));

    std::vector<std::string> listado;
    for (const auto& c : fin.listado_cajas())
        listado.push_back(c.fecha);
    // The full list runs newest first and includes open, closed and today's boxes.
    EXPECT_EQ(listado, (std::vector<std::string>{"2026-03-10", "2026-03-09", "2026-03-08",
                                                 "2026-03-07", "2026-03-06"}));
}

TEST_F(Caja_, cerrar_sin_conteo_guarda_cero_y_despues_no_se_registra_nada_mas) {
    fin.abrir_caja(std::int64_t{2000});
    ir_a("2026-03-10 20:00:00");
    const std::int64_t id = fin.cerrar_caja("", "  Sin novedades  ");
    const auto caja = fin.caja_por_id(id);
    // An empty count is stored as zero, so the difference is 0 minus the 2000 fund.
    EXPECT_EQ(caja->efectivo_contado_centavos, 0);
    EXPECT_EQ(caja->cierre_en, "2026-03-10 20:00:00");
    EXPECT_EQ(caja->nota, "Sin novedades");
    EXPECT_EQ(fin.resumen_caja(id).diferencia, -2000);
    // Today's box is closed, so later writes and a second close are refused as if no box were
    // open.
    EXPECT_EQ(rechazo([&] {
                  fin.registrar_movimiento("INGRESO", "Varios", "x", std::int64_t{1}, "Efectivo");
              }),
              SIN_CAJA);
    EXPECT_EQ(rechazo([&] { fin.cerrar_caja(std::int64_t{0}); }), SIN_CAJA);
}

TEST_F(Caja_, caja_por_id_inexistente_no_da_nada) {
    EXPECT_FALSE(fin.caja_por_id(42).has_value());
}

struct CasoCierre {
    const char* nombre;
    const char* mensaje;
};

void PrintTo(const CasoCierre& c, std::ostream* os) {
    *os << c.nombre;
}

class CierreRechazado : public pruebas::BaseFinanzas,
                        public ::testing::WithParamInterface<CasoCierre> {};

// Each case prepares one reason to refuse and names the box to close.
TEST_P(CierreRechazado, con_el_mensaje_exacto_y_sin_tocar_la_caja) {
    // The case name picks the setup; otherwise the box to close is today's plain open box.
    const std::string caso = GetParam().nombre;
    fin.abrir_caja(std::int64_t{0});
    std::int64_t id = fin.caja_hoy()->id;
    if (caso == "inexistente")
        id = 999;
    if (caso == "ya_cerrada")
        fin.cerrar_caja(std::int64_t{700}, "primera", id);
    if (caso == "fecha_futura")
        id = bloque([](ClosingConnection& c) {
            return c.insertar("INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos) "
                              "VALUES ('2026-03-11', '2026-03-10 09:00:00', 0)");
        });
    // An open shift on yesterday's box blocks closing today's; the clock then returns to the
    // fixture's moment.
    if (caso == "turno_abierto_de_otra_caja") {
        crear_turnos();
        ir_a("2026-03-09 09:00:00");
        fin.abrir_caja(std::int64_t{0});
        turno(fin.caja_hoy()->id, "ABIERTO");
        ir_a("2026-03-10 10:00:00");
    }
    const std::string antes = volcado();
    EXPECT_EQ(rechazo([&] { fin.cerrar_caja(std::int64_t{100}, "", id); }), GetParam().mensaje);
    EXPECT_EQ(volcado(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, CierreRechazado,
    ::testing::Values(
        CasoCierre{"inexistente", "La caja seleccionada no existe."},
        CasoCierre{"ya_cerrada", "Esta caja ya fue cerrada. No se puede volver a cerrarla."},
        CasoCierre{"fecha_futura", "No se permite cerrar una caja con fecha futura."},
        CasoCierre{"turno_abierto_de_otra_caja", "Primero cierre el turno actual y registre sus "
                                                 "novedades antes de cerrar la caja."}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Caja_, cerrar_sin_caja_elegida_con_turno_abierto_es_rechazado_antes_que_la_caja) {
    crear_turnos();
    fin.abrir_caja(std::int64_t{0});
    turno(fin.caja_hoy()->id, "ABIERTO");
    ir_a("2026-03-11 09:00:00"); // today's box does not exist either
    // The open shift is checked before the missing box, so its message wins over SIN_CAJA.
    EXPECT_EQ(rechazo([&] { fin.cerrar_caja(std::int64_t{0}); }),
              "Primero cierre el turno actual y registre sus novedades antes de cerrar la caja.");
}

TEST_F(Caja_, el_cierre_condicional_no_pisa_una_caja_ya_cerrada) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t id = fin.cerrar_caja(std::int64_t{700}, "primera");
    const std::string antes = volcado();
    // The last step of a close that read the box while it was still open.
    EXPECT_EQ(
        rechazo([&] {
            bloque([&](ClosingConnection& c) { fin._marcar_cerrada_tx(c, id, 99900, "segunda"); });
        }),
        "La caja cambió de estado antes de completar el cierre.");
    EXPECT_EQ(volcado(), antes);
    // The first close's count is kept, so the conditional update found no open box and changed
    // nothing.
    EXPECT_EQ(fin.caja_por_id(id)->efectivo_contado_centavos, 700);
}

TEST_F(Caja_, dos_cierres_a_la_vez_de_la_misma_caja_dejan_uno_solo) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t id = fin.caja_hoy()->id;
    std::string resultado[2];
    std::thread hilos[2];
    // Each thread closes the same box with its own count and note; i is captured by value so each
    // thread keeps its own number.
    for (int i = 0; i < 2; ++i)
        hilos[i] = std::thread([&, i] {
            resultado[i] = rechazo(
                [&] { fin.cerrar_caja(std::int64_t{100 + i}, "cierre " + std::to_string(i), id); });
        });
    for (auto& h : hilos)
        h.join();
    // Either thread may win: one is accepted and the other finds the box already closed.
    const int ganador = resultado[0] == "(aceptado)" ? 0 : 1;
    EXPECT_EQ(resultado[ganador], "(aceptado)");
    EXPECT_EQ(resultado[1 - ganador], "Esta caja ya fue cerrada. No se puede volver a cerrarla.");
    const auto caja = fin.caja_por_id(id);
    // The stored count and note come only from the winning thread.
    EXPECT_EQ(caja->efectivo_contado_centavos, 100 + ganador);
    EXPECT_EQ(caja->nota, "cierre " + std::to_string(ganador));
}

TEST_F(Caja_, una_negativa_dentro_del_bloque_del_llamador_deshace_lo_que_el_escribio) {
    fin.abrir_caja(std::int64_t{0});
    const std::string antes = volcado();
    // _movimiento_tx writes inside the caller's block, so when the second movement's method is
    // refused, the guest insert and the first valid movement are undone too.
    EXPECT_EQ(rechazo([&] {
                  bloque([&](ClosingConnection& c) {
                      c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES ('Eva', 'Paz')");
                      fin._movimiento_tx(c, "INGRESO", "Varios", "primero", "Efectivo", 500);
                      fin._movimiento_tx(c, "INGRESO", "Varios", "segundo", "Cheque", 500);
                  });
              }),
              "Método de pago inválido.");
    EXPECT_EQ(volcado(), antes);
}

TEST_F(Caja_, movimiento_tx_devuelve_el_id_y_guarda_los_vinculos) {
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t r = reserva();
    const std::int64_t id = bloque([&](ClosingConnection& c) {
        // The optional last argument links the movement to a reservation, and the amount is
        // already in cents.
        return fin._movimiento_tx(c, "INGRESO", "Alojamiento", "Seña", "Transferencia", 4321, r);
    });
    const auto movs = fin.movimientos(fin.caja_hoy()->id);
    ASSERT_EQ(movs.size(), 1u);
    EXPECT_EQ(movs[0].id, id);
    EXPECT_EQ(movs[0].reserva_id, r);
    EXPECT_EQ(movs[0].importe_centavos, 4321);
    EXPECT_EQ(movs[0].metodo, "Transferencia");
}

TEST(Metodos, son_los_cuatro_en_su_orden) {
    // The exact content and order of the list; any other spelling, such as lowercase, is refused
    // as the movement table shows.
    EXPECT_THAT(FinanzasService::METODOS,
                ::testing::ElementsAre("Efectivo", "Transferencia", "Tarjeta", "Otro"));
}

TEST_F(Caja_, ahora_y_hoy_del_servicio_siguen_al_reloj) {
    ir_a("2026-12-31 23:59:58");
    // Just before midnight on the last day of the year, both values follow the fixed clock, so the
    // day is still 2026-12-31.
    EXPECT_EQ(FinanzasService::_ahora(), "2026-12-31 23:59:58");
    EXPECT_EQ(FinanzasService::_hoy(), "2026-12-31");
}

} // namespace

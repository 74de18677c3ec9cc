/*
 * Tests purchase registration and payment, the supplier records and the monthly summary, all
 * through the `fin` service of the BaseFinanzas fixture. Most tests take a volcado() snapshot
 * before a call and compare it afterwards, so a rejected call must leave nothing written. The
 * table-driven suites store each case as a struct of raw inputs plus the exact message rechazo()
 * should yield, with ACEPTADO marking a call that succeeds. Some rows differ from others in a
 * single input so that they pin the order in which the service checks its arguments.
 */
#include "base_finanzas.h"

#include <gmock/gmock.h>

using namespace quendal;
using pruebas::rechazo;
using pruebas::SIN_CAJA;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Each parameterised test compares rechazo()'s result to this text and only inspects stored rows
// when the two match.
constexpr const char* ACEPTADO = "(aceptado)";
constexpr const char* INVALIDO =
    "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).";
constexpr const char* SUPERA_SALDO = "El pago supera el saldo de la compra o no es positivo.";
constexpr const char* INCOMPLETA = "Complete la descripción y el importe total de la compra.";

// Adds lookups over the service's listings, so a test can find one purchase or supplier by its key
// without relying on its position in a list.
class Compras : public pruebas::BaseFinanzas {
protected:
    // Scans fin.compras(pendientes) linearly. With pendientes true a fully paid purchase drops
    // out, and the first test relies on that to detect settlement.
    std::optional<Compra> buscar(std::int64_t id, bool pendientes = false) {
        for (const auto& c : fin.compras(pendientes))
            if (c.id == id)
                return c;
        return std::nullopt;
    }
    // Takes the first exact name match among the search results. With no match it records a
    // non-fatal failure and returns 0, so the test keeps running.
    std::int64_t id_proveedor(const std::string& nombre) {
        for (const auto& p : fin.proveedores(nombre))
            if (p.nombre == nombre)
                return p.id;
        ADD_FAILURE() << "sin proveedor " << nombre;
        return 0;
    }
};

// A purchase of "100" is stored as 10000 cents with nothing paid and no cash movement. Paying "40"
// leaves 6000, and a second payment of exactly 6000 cents, given as an integer rather than as
// text, settles it.
TEST_F(Compras, compra_pagada_en_dos_partes_deja_de_estar_pendiente) {
    // The box opens with a zero amount because each payment below posts a movement into today's
    // box.
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t id = fin.registrar_compra(std::nullopt, "Colchones", "100");
    EXPECT_EQ(contar("movimientos_caja"), 0);
    auto pendiente = buscar(id, true);
    ASSERT_TRUE(pendiente.has_value());
    EXPECT_EQ(pendiente->proveedor, "Sin proveedor");
    EXPECT_FALSE(pendiente->proveedor_id.has_value());
    EXPECT_EQ(pendiente->pagado_centavos, 0);
    EXPECT_EQ(pendiente->saldo_centavos, 10000);

    fin.pagar_compra(id, "40", "Efectivo");
    EXPECT_EQ(buscar(id, true)->saldo_centavos, 6000);
    fin.pagar_compra(id, std::int64_t{6000}, "Transferencia");
    EXPECT_FALSE(buscar(id, true).has_value());
    const auto pagada = buscar(id);
    ASSERT_TRUE(pagada.has_value());
    EXPECT_EQ(pagada->pagado_centavos, 10000);
    EXPECT_EQ(pagada->saldo_centavos, 0);

    const std::string antes = volcado();
    // Once the balance is zero even one cent is refused, and the snapshot shows that nothing
    // changed.
    EXPECT_EQ(rechazo([&] { fin.pagar_compra(id, "0,01", "Efectivo"); }), SUPERA_SALDO);
    EXPECT_EQ(volcado(), antes);

    // Both payments are EGRESO movements tied to the purchase and to no booking, listed in payment
    // order, so movs[1] is the transfer.
    const auto movs = fin.movimientos(fin.caja_hoy()->id);
    ASSERT_EQ(movs.size(), 2u);
    for (const auto& m : movs) {
        EXPECT_EQ(m.tipo, "EGRESO");
        EXPECT_EQ(m.categoria, "Pago a proveedor");
        EXPECT_EQ(m.descripcion, "Pago de compra");
        EXPECT_EQ(m.compra_id, id);
        EXPECT_FALSE(m.reserva_id.has_value());
    }
    EXPECT_EQ(movs[1].metodo, "Transferencia");
    EXPECT_EQ(contar("pagos_compra"), 2);
}

// Holds the registrar_compra inputs, whether today's box stays open, the expected message and the
// cents paid when the call is accepted.
struct CasoCompra {
    const char* nombre;
    const char* descripcion;
    const char* total;
    const char* pago;
    const char* metodo;
    bool caja_abierta;
    const char* mensaje;
    std::int64_t pagado;
};

// Lets gtest print a case by its name instead of as raw struct bytes.
void PrintTo(const CasoCompra& c, std::ostream* os) {
    *os << c.nombre;
}

class RegistrarCompra : public Compras, public ::testing::WithParamInterface<CasoCompra> {};

// The supplier and the box are set up before the snapshot. The clock is then moved so that the
// stored date can be compared exactly. The observations are always passed padded with spaces, to
// check that they are trimmed.
TEST_P(RegistrarCompra, registra_o_rechaza_sin_dejar_nada) {
    const auto& c = GetParam();
    fin.agregar_proveedor("Mayorista Norte");
    const std::int64_t prov = id_proveedor("Mayorista Norte");
    fin.abrir_caja(std::int64_t{0});
    // Cases without a box open it and close it again, so today's box exists but is not open.
    if (!c.caja_abierta)
        fin.cerrar_caja(std::int64_t{0});
    ir_a("2026-03-10 16:45:00");
    const std::string antes = volcado();

    std::int64_t id = 0;
    EXPECT_EQ(rechazo([&] {
                  id = fin.registrar_compra(prov, c.descripcion, c.total, "  en 2 cuotas ", c.pago,
                                            c.metodo);
              }),
              c.mensaje);
    if (std::string(c.mensaje) != ACEPTADO) {
        EXPECT_EQ(volcado(), antes);
        return;
    }
    const auto compra = buscar(id);
    ASSERT_TRUE(compra.has_value());
    EXPECT_EQ(compra->proveedor_id, prov);
    EXPECT_EQ(compra->proveedor, "Mayorista Norte");
    EXPECT_EQ(compra->fecha, "2026-03-10 16:45:00");
    EXPECT_EQ(compra->descripcion, "Sábanas");
    EXPECT_EQ(compra->observaciones, "en 2 cuotas");
    EXPECT_EQ(compra->total_centavos, 10000);
    EXPECT_EQ(compra->pagado_centavos, c.pagado);
    EXPECT_EQ(compra->saldo_centavos, 10000 - c.pagado);
    // A positive payment writes exactly one cash movement. An empty payment or "0" writes none.
    EXPECT_EQ(contar("movimientos_caja"), c.pagado > 0 ? 1 : 0);
}

// " Sábanas " shows that the description is trimmed, and "25,50" gives 2550 cents. A "0" payment
// is accepted with the box closed, so a zero payment needs no box. "100,01" is one cent over the
// total. The last two rows pin the check order: an empty description beats an excessive payment, a
// bad method and a closed box, and a payment above the total is reported before the closed box.
INSTANTIATE_TEST_SUITE_P(
    Tabla, RegistrarCompra,
    ::testing::Values(
        CasoCompra{"sin_pago_inicial", " Sábanas ", "100", "", "Efectivo", true, ACEPTADO, 0},
        CasoCompra{"sin_pago_inicial_ni_caja", "Sábanas", "100", "0", "Efectivo", false, ACEPTADO,
                   0},
        CasoCompra{"pago_inicial_parcial", "Sábanas", "100", "25,50", "Tarjeta", true, ACEPTADO,
                   2550},
        CasoCompra{"pago_inicial_igual_al_total", "Sábanas", "100", "100", "Efectivo", true,
                   ACEPTADO, 10000},
        CasoCompra{"pago_inicial_un_centavo_mas", "Sábanas", "100", "100,01", "Efectivo", true,
                   "El pago supera el total de la compra.", 0},
        CasoCompra{"pago_inicial_sin_caja", "Sábanas", "100", "10", "Efectivo", false, SIN_CAJA, 0},
        CasoCompra{"pago_inicial_con_metodo_invalido", "Sábanas", "100", "10", "Cheque", true,
                   "Método de pago inválido.", 0},
        CasoCompra{"descripcion_en_blanco", "   ", "100", "", "Efectivo", true, INCOMPLETA, 0},
        CasoCompra{"total_cero", "Sábanas", "0", "", "Efectivo", true, INCOMPLETA, 0},
        CasoCompra{"total_vacio", "Sábanas", "", "", "Efectivo", true, INCOMPLETA, 0},
        CasoCompra{"total_mal_escrito", "Sábanas", "100,001", "", "Efectivo", true, INVALIDO, 0},
        CasoCompra{"pago_mal_escrito", "Sábanas", "100", "-5", "Efectivo", true, INVALIDO, 0},
        CasoCompra{"descripcion_antes_que_el_pago", "", "100", "200", "Cheque", false, INCOMPLETA,
                   0},
        CasoCompra{"total_antes_que_la_caja", "Sábanas", "100", "200", "Efectivo", false,
                   "El pago supera el total de la compra.", 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

// An unknown supplier id makes the call throw ErrorIntegridad instead of giving a user message,
// and no purchase row remains.
TEST_F(Compras, compra_con_proveedor_inexistente_la_rechaza_la_base) {
    EXPECT_THROW(fin.registrar_compra(77, "Toallas", "10"), ErrorIntegridad);
    EXPECT_EQ(contar("compras"), 0);
}

// importe accepts either text or an integer cent count, and the rows use both.
struct CasoPagoCompra {
    const char* nombre;
    bool existe;
    Importe importe;
    const char* metodo;
    bool caja_abierta;
    const char* mensaje;
};

void PrintTo(const CasoPagoCompra& c, std::ostream* os) {
    *os << c.nombre;
}

class PagarCompra : public Compras, public ::testing::WithParamInterface<CasoPagoCompra> {};

// Every case starts from a purchase of 100 with 30 paid at registration, which leaves a 7000-cent
// balance. Moving to another day leaves no box for today. Rows with existe false pay id 999, which
// no purchase here has.
TEST_P(PagarCompra, rechaza_con_el_mensaje_exacto_sin_dejar_nada) {
    const auto& c = GetParam();
    fin.abrir_caja(std::int64_t{0});
    const std::int64_t id = fin.registrar_compra(std::nullopt, "Gas", "100", "", "30");
    if (!c.caja_abierta)
        ir_a("2026-03-11 09:00:00");
    const std::string antes = volcado();
    EXPECT_EQ(rechazo([&] { fin.pagar_compra(c.existe ? id : 999, c.importe, c.metodo); }),
              c.mensaje);
    EXPECT_EQ(volcado(), antes);
}

// "70,01" is one cent above the 7000 balance. "1.23,5" fails parsing even though the id is
// missing, so parsing runs before the lookup. Existence is checked before amount, method and box,
// and "80" against 7000 with a bad method and no box shows that the balance is checked before
// method and box.
INSTANTIATE_TEST_SUITE_P(
    Tabla, PagarCompra,
    ::testing::Values(
        CasoPagoCompra{"compra_inexistente", false, "10", "Efectivo", true, "Compra inexistente."},
        CasoPagoCompra{"importe_cero", true, "0", "Efectivo", true, SUPERA_SALDO},
        CasoPagoCompra{"importe_vacio", true, "", "Efectivo", true, SUPERA_SALDO},
        CasoPagoCompra{"centavos_negativos", true, std::int64_t{-500}, "Efectivo", true,
                       SUPERA_SALDO},
        CasoPagoCompra{"mas_que_el_saldo", true, "70,01", "Efectivo", true, SUPERA_SALDO},
        CasoPagoCompra{"metodo_invalido", true, "10", "Cheque", true, "Método de pago inválido."},
        CasoPagoCompra{"sin_caja_de_hoy", true, "10", "Efectivo", false, SIN_CAJA},
        CasoPagoCompra{"importe_mal_escrito", false, "1.23,5", "Efectivo", true, INVALIDO},
        CasoPagoCompra{"existencia_antes_que_el_importe", false, "0", "Cheque", false,
                       "Compra inexistente."},
        CasoPagoCompra{"saldo_antes_que_la_caja", true, "80", "Cheque", false, SUPERA_SALDO}),
    [](const auto& info) { return std::string(info.param.nombre); });

// B and C share one moment and C is listed first, so among equal times the later-registered
// purchase comes first. Purchases without a supplier show "Sin proveedor".
TEST_F(Compras, listado_de_compras_va_de_la_mas_reciente_a_la_mas_vieja) {
    fin.agregar_proveedor("Gasista");
    const std::int64_t prov = id_proveedor("Gasista");
    ir_a("2026-03-10 09:00:00");
    const auto a = fin.registrar_compra(std::nullopt, "A", "1");
    ir_a("2026-03-10 11:00:00");
    const auto b = fin.registrar_compra(prov, "B", "1");
    const auto c = fin.registrar_compra(std::nullopt, "C", "1");
    std::vector<std::int64_t> ids;
    std::vector<std::string> proveedores;
    for (const auto& compra : fin.compras()) {
        ids.push_back(compra.id);
        proveedores.push_back(compra.proveedor);
    }
    EXPECT_THAT(ids, ElementsAre(c, b, a));
    EXPECT_THAT(proveedores, ElementsAre("Sin proveedor", "Gasista", "Sin proveedor"));
}

// A blank name is refused and writes no row. The other fields are stored trimmed, an omitted field
// becomes an empty string and new suppliers are stored active.
TEST_F(Compras, proveedor_se_guarda_recortado_y_sin_nombre_es_rechazado) {
    EXPECT_EQ(rechazo([&] { fin.agregar_proveedor("  ", "Rubro"); }),
              "Indique nombre del proveedor.");
    EXPECT_EQ(contar("proveedores"), 0);
    fin.agregar_proveedor("  Lácteos Sur ", " Alimentos ", " 351 ", " a@b ", " Martes ");
    fin.agregar_proveedor("Lácteos Sur"); // repeated names are accepted
    const auto lista = fin.proveedores();
    ASSERT_EQ(lista.size(), 2u);
    const Proveedor& p = lista[0];
    EXPECT_EQ(p.nombre, "Lácteos Sur");
    EXPECT_EQ(p.rubro, "Alimentos");
    EXPECT_EQ(p.telefono, "351");
    EXPECT_EQ(p.email, "a@b");
    EXPECT_EQ(p.observaciones, "Martes");
    EXPECT_EQ(p.activo, 1);
    EXPECT_EQ(lista[1].rubro, "");
}

struct CasoBusqueda {
    const char* termino;
    std::vector<std::string> nombres;
};

void PrintTo(const CasoBusqueda& c, std::ostream* os) {
    *os << '"' << c.termino << '"';
}

class BuscarProveedores : public Compras, public ::testing::WithParamInterface<CasoBusqueda> {};

// One matching supplier is marked inactive by direct SQL, so the search must leave it out
// whichever field matches.
TEST_P(BuscarProveedores, encuentra_por_cualquier_campo_solo_entre_los_activos) {
    fin.agregar_proveedor("Panadería Sol", "Alimentos", "351-111", "ventas@sol.com");
    fin.agregar_proveedor("aceites del sur", "Limpieza", "", "", "Entrega martes");
    fin.agregar_proveedor("Zeta Lavandería", "lavado", "351-999", "zeta@mail.com");
    fin.agregar_proveedor("Solcito", "Alimentos", "351-000");
    bloque([](ClosingConnection& c) {
        c.ejecutar("UPDATE proveedores SET activo = 0 WHERE nombre = 'Solcito'");
    });
    std::vector<std::string> nombres;
    for (const auto& p : fin.proveedores(GetParam().termino))
        nombres.push_back(p.nombre);
    EXPECT_THAT(nombres, ElementsAreArray(GetParam().nombres));
}

// The empty term lists every active supplier, sorted regardless of case. Matching ignores case,
// including the accented "ERÍA", and trims the term; Solcito matches "SOL" and "351" but is
// inactive. "3_1-9" and "%sur" show that '_' and '%' act as wildcards. Names use the index because
// terms are not valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Tabla, BuscarProveedores,
    ::testing::Values(
        CasoBusqueda{"", {"aceites del sur", "Panadería Sol", "Zeta Lavandería"}},
        CasoBusqueda{"SOL", {"Panadería Sol"}}, CasoBusqueda{"  MARTES ", {"aceites del sur"}},
        CasoBusqueda{"limp", {"aceites del sur"}},
        CasoBusqueda{"351", {"Panadería Sol", "Zeta Lavandería"}},
        CasoBusqueda{"lav", {"Zeta Lavandería"}}, CasoBusqueda{"MAIL.COM", {"Zeta Lavandería"}},
        CasoBusqueda{"3_1-9", {"Zeta Lavandería"}}, CasoBusqueda{"%sur", {"aceites del sur"}},
        CasoBusqueda{"ERÍA", {"Panadería Sol", "Zeta Lavandería"}}, CasoBusqueda{"xyz", {}}),
    [](const auto& info) { return "caso_" + std::to_string(info.index); });

// Each day opens a box with a 99900-cent fund that must not count as income. The month with two
// days sums 5000 + 1000 = 6000 income and 2000 expense. A month whose box had no movements still
// gets a zero row, a month with no box gets none, and rows run from the newest month.
TEST_F(Compras, resumen_mensual_suma_por_mes_sin_el_fondo_e_incluye_meses_sin_movimientos) {
    struct Dia {
        const char* momento;
        std::vector<std::pair<const char*, std::int64_t>> movimientos;
    };
    const std::vector<Dia> dias = {
        {"2026-01-15 09:00:00", {{"INGRESO", 5000}, {"EGRESO", 2000}}},
        {"2026-01-20 09:00:00", {{"INGRESO", 1000}}},
        {"2026-02-10 09:00:00", {}},
        {"2026-04-01 09:00:00", {{"INGRESO", 300}}},
    };
    for (const auto& d : dias) {
        ir_a(d.momento);
        fin.abrir_caja(std::int64_t{99900});
        for (const auto& [tipo, importe] : d.movimientos)
            fin.registrar_movimiento(tipo, "Varios", "x", importe, "Tarjeta");
    }
    std::vector<std::string> filas;
    for (const auto& r : fin.resumen_mensual())
        filas.push_back(r.mes + " " + std::to_string(r.ingresos) + " " + std::to_string(r.egresos));
    EXPECT_THAT(filas, ElementsAre("2026-04 300 0", "2026-02 0 0", "2026-01 6000 2000"));
}

TEST_F(Compras, resumen_mensual_sin_cajas_esta_vacio) {
    EXPECT_TRUE(fin.resumen_mensual().empty());
}

} // namespace

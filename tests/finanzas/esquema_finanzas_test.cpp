/*
 * Checks the step that adds the finance schema to a database the hotel step has already built. On
 * its first run it takes exactly one backup named from the clock, adds a zero-defaulted total to
 * the existing stays, and creates the box, movement, payment, supplier and purchase tables and
 * their indexes. A second run must leave both the backups and the whole schema unchanged. A
 * parameterised suite then runs one raw SQL statement per schema rule and expects each to fail
 * with ErrorIntegridad, leaving the database dump exactly as it was.
 */
#include "arranque/arranque.h"
#include "base_finanzas.h"
#include "finanzas/esquema_finanzas.h"
#include "rutas/rutas.h"
#include "utils/fechas.h"

#include <gmock/gmock.h>

using namespace quendal;
using ::testing::ElementsAre;

namespace {

// Joins every sqlite_master entry (type, name and creation SQL), sorted by name, into one string.
// Any new table, index or trigger, or any altered column, changes the text, so comparing two calls
// checks that nothing in the schema moved.
std::string esquema() {
    return bloque_lectura([](ClosingConnection& c) {
        std::string s;
        for (const auto& f : c.consultar("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
            s += f.texto("type") + " " + f.texto("name") + ": " + f.texto("sql") + "\n";
        return s;
    });
}

// A database as the hotel step alone leaves it, with one stay already in it.
class EsquemaNuevo : public pruebas::BaseFinanzas {
protected:
    // Does not call BaseFinanzas::SetUp; it builds the database itself. The clock is reset and
    // fixed so the backup name is predictable, and only init_db runs, so the finance step has not
    // touched the file yet.
    void SetUp() override {
        restablecer_reloj();
        ir_a("2026-03-10 10:00:00");
        preparar_programa(carpeta_.ruta());
        init_db();
        bloque([](ClosingConnection& c) {
            // The stay refers to room 1 and guest 1, the ids the two rows just inserted are
            // expected to get in the fresh tables.
            c.ejecutar("INSERT INTO habitaciones (numero, piso) VALUES ('101', '1')");
            c.ejecutar("INSERT INTO huespedes (nombre, apellido) VALUES ('Ana', 'Gómez')");
            c.ejecutar("INSERT INTO reservas (habitacion_id, titular_id, fecha_reserva, "
                       "fecha_entrada, fecha_salida) VALUES (1, 1, '2026-03-01 09:00:00', "
                       "'2026-03-12', '2026-03-14')");
        });
    }
};

TEST_F(EsquemaNuevo, dos_veces_toma_una_sola_copia_anterior_al_cambio_y_no_cambia_nada) {
    // No backup may exist before the finance step has run once.
    ASSERT_TRUE(copias().empty());
    init_finance_db();
    const auto primeras = copias();
    ASSERT_EQ(primeras.size(), 1u);
    // The name comes from the clock set in SetUp, at second precision.
    EXPECT_EQ(primeras[0].filename(), "hotel_2026-03-10_10-00-00.db");
    {
        // Opened in its own block so this connection to the backup ends before the live database
        // is read again.
        ClosingConnection copia(primeras[0]);
        // The backup predates the change: it has no new column and no box table, but it still
        // holds the stay.
        EXPECT_FALSE(copia.columna_existe("reservas", "total_centavos"));
        EXPECT_FALSE(copia.tabla_existe("cajas"));
        EXPECT_EQ(copia.consultar_uno("SELECT COUNT(*) AS n FROM reservas")->entero("n"), 1);
    }
    // The stay that already existed gets 0 from the new column's default.
    EXPECT_EQ(
        bloque_lectura([](ClosingConnection& c) {
            return c.consultar_uno("SELECT total_centavos FROM reservas")->entero("total_centavos");
        }),
        0);

    const std::string antes = esquema();
    // Moving the clock an hour means a second backup could not reuse the first name, so it would
    // show up in copias() and fail the comparison.
    ir_a("2026-03-10 11:00:00"); // a second copy would get another name
    init_finance_db();
    EXPECT_EQ(copias(), primeras);
    EXPECT_EQ(esquema(), antes);
}

TEST_F(EsquemaNuevo, crea_todas_las_tablas_e_indices_de_finanzas) {
    init_finance_db();
    auto c = connect();
    for (const char* tabla :
         {"cajas", "movimientos_caja", "pagos_reserva", "proveedores", "compras", "pagos_compra"})
        EXPECT_TRUE(c->tabla_existe(tabla)) << tabla;
    // The movements table has no shift column at this stage.
    EXPECT_FALSE(c->columna_existe("movimientos_caja", "turno_id"));
    auto indice = [&](const char* nombre) {
        std::vector<std::string> r;
        for (const auto& f :
             c->consultar("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {nombre}))
            r.push_back(f.texto("name"));
        return r;
    };
    EXPECT_THAT(indice("idx_mov_fecha"), ElementsAre("caja_id", "fecha_hora"));
    EXPECT_THAT(indice("idx_pagos_reserva"), ElementsAre("reserva_id"));
    EXPECT_THAT(indice("idx_pagos_compra"), ElementsAre("compra_id"));
}

// When the stay column already exists no backup is taken, yet the rest of the finance schema is
// still created.
TEST_F(EsquemaNuevo, con_la_columna_ya_agregada_no_toma_copia) {
    bloque([](ClosingConnection& c) {
        c.ejecutar("ALTER TABLE reservas ADD COLUMN total_centavos INTEGER NOT NULL DEFAULT 0");
    });
    init_finance_db();
    EXPECT_TRUE(copias().empty());
    EXPECT_TRUE(connect()->tabla_existe("cajas"));
}

// One schema rule to break: the name becomes the test's name, and the statement is expected to
// violate exactly that rule.
struct CasoRegla {
    const char* nombre;
    const char* sql;
};

// Makes gtest print the case's name instead of the raw bytes of the struct.
void PrintTo(const CasoRegla& c, std::ostream* os) {
    *os << c.nombre;
}

class ReglaDelEsquema : public pruebas::BaseFinanzas,
                        public ::testing::WithParamInterface<CasoRegla> {
protected:
    // The cases below use id 1 for the box, the movement, the stay payment and the purchase, so
    // these rows must be the first of each kind.
    void SetUp() override {
        BaseFinanzas::SetUp();
        // One valid row of each table, for the cases to collide with.
        fin.abrir_caja(std::int64_t{0});
        const std::int64_t r = reserva("RESERVADA", 10000);
        fin.registrar_pago_reserva(r, std::int64_t{100}, "Efectivo");
        fin.registrar_compra(std::nullopt, "Gas", "10", "", "1");
    }
};

// Comparing the dump from before and after proves the rejected statement left no partial change
// behind.
TEST_P(ReglaDelEsquema, la_base_rechaza_el_valor_fuera_de_regla) {
    const std::string antes = volcado();
    EXPECT_THROW(bloque([](ClosingConnection& c) { c.ejecutar(GetParam().sql); }), ErrorIntegridad);
    EXPECT_EQ(volcado(), antes);
}

// Each case breaks one rule and changes only what it needs to. The negative fund uses a different
// day, so the one-box-per-day rule is not what fails. The unknown payment type uses movement 2, so
// the shared-movement rule is not what fails. The last lambda names each instance after its
// nombre.
INSTANTIATE_TEST_SUITE_P(
    Tabla, ReglaDelEsquema,
    ::testing::Values(
        CasoRegla{"segunda_caja_del_mismo_dia",
                  "INSERT INTO cajas (fecha, apertura_en, fondo_inicial_centavos) "
                  "VALUES ('2026-03-10', 'x', 0)"},
        CasoRegla{"fondo_negativo", "INSERT INTO cajas (fecha, apertura_en, "
                                    "fondo_inicial_centavos) VALUES ('2026-03-11', 'x', -1)"},
        CasoRegla{"estado_de_caja_desconocido", "UPDATE cajas SET estado = 'ARQUEADA'"},
        CasoRegla{
            "metodo_fuera_de_la_lista",
            "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
            "metodo, importe_centavos) VALUES (1, 'x', 'INGRESO', 'c', 'd', 'Cheque', 1)"},
        CasoRegla{
            "tipo_de_movimiento_desconocido",
            "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
            "metodo, importe_centavos) VALUES (1, 'x', 'AJUSTE', 'c', 'd', 'Efectivo', 1)"},
        CasoRegla{
            "movimiento_de_cero",
            "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
            "metodo, importe_centavos) VALUES (1, 'x', 'INGRESO', 'c', 'd', 'Efectivo', 0)"},
        CasoRegla{
            "movimiento_de_caja_inexistente",
            "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, descripcion, "
            "metodo, importe_centavos) VALUES (99, 'x', 'INGRESO', 'c', 'd', 'Efectivo', 1)"},
        CasoRegla{"dos_pagos_con_el_mismo_movimiento",
                  "INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto, "
                  "importe_centavos) VALUES (1, 1, 'PAGO', 'x', 1)"},
        CasoRegla{"tipo_de_pago_desconocido",
                  "INSERT INTO pagos_reserva (reserva_id, movimiento_id, tipo, concepto, "
                  "importe_centavos) VALUES (1, 2, 'SEÑA', 'x', 1)"},
        CasoRegla{"compra_de_total_cero", "INSERT INTO compras (fecha, descripcion, "
                                          "total_centavos) VALUES ('x', 'y', 0)"},
        CasoRegla{"pago_de_compra_de_cero", "INSERT INTO pagos_compra (compra_id, movimiento_id, "
                                            "importe_centavos) VALUES (1, 1, 0)"},
        CasoRegla{"total_de_reserva_nulo", "UPDATE reservas SET total_centavos = NULL"}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace

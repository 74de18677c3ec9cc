/*
 * Tests for invoice requests made through `ops`. `solicitar_factura` validates the recipient data
 * and the stay, then stores a request in the PENDIENTE state. The request keeps the stay's total
 * at that moment, the trimmed texts and the stay's dates. `registrar_factura_externa` accepts a
 * receipt id only while the request is pending. `solicitudes_factura` lists at most 300 requests,
 * newest first. The `BaseOperaciones` fixture supplies the rooms, stays, totals, row counts and
 * raw SQL blocks.
 */
#include "base_operaciones.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

using SolicitudesFactura = BaseOperaciones;

// The request is made before the charge and the room change. Its amount stays at the stay's 10000
// cents even though the "50" charge adds 5000 cents and brings `total(res)` to 15000.
TEST_F(SolicitudesFactura, la_solicitud_guarda_el_total_de_su_momento_y_los_textos_recortados) {
    const auto a = habitacion("101");
    const auto b = habitacion("202");
    const auto res = reserva(a, "2026-03-10", "2026-03-12", "CHECK-IN", 1, 10000);
    const auto id = ops.solicitar_factura(res, " Acme SA ", " 30-12345678-9 ", " Calle 1 ",
                                          " a@acme.com ", "Factura C", " urgente ");
    ops.agregar_cargo(res, "Minibar", "50");
    ops.cambiar_habitacion(res, b, "Cambio");
    const auto lista = ops.solicitudes_factura();
    ASSERT_EQ(lista.size(), 1u);
    const auto& s = lista[0];
    EXPECT_EQ(s.id, id);
    EXPECT_EQ(s.reserva_id, res);
    EXPECT_EQ(s.receptor, "Acme SA");
    EXPECT_EQ(s.documento, "30-12345678-9");
    EXPECT_EQ(s.domicilio, "Calle 1");
    EXPECT_EQ(s.email, "a@acme.com");
    EXPECT_EQ(s.tipo_solicitado, "Factura C");
    EXPECT_EQ(s.observaciones, "urgente");
    EXPECT_EQ(s.importe_centavos, 10000);
    EXPECT_EQ(total(res), 15000);
    EXPECT_EQ(s.fecha, "2026-03-10 10:00:00");
    EXPECT_EQ(s.estado, "PENDIENTE");
    EXPECT_EQ(s.comprobante_externo, "");
    EXPECT_EQ(s.habitacion, "202"); // the stay's current room
    // The service period is the stay's; what only the accountant's form sets stays empty.
    EXPECT_EQ(s.periodo_desde, "2026-03-10");
    EXPECT_EQ(s.periodo_hasta, "2026-03-12");
    EXPECT_EQ(s.letra, "");
    EXPECT_EQ(s.condicion_iva_receptor, std::nullopt);
}

// The data check runs before the stay lookup, so the nonexistent stay 9999 still gets DATOS when
// the recipient or document is blank. A receptor of only spaces counts as blank once it is
// trimmed.
TEST_F(SolicitudesFactura, solicitar_rechaza_datos_vacios_y_reservas_canceladas) {
    const auto hab = habitacion("101");
    const char* const DATOS = "Indique destinatario y CUIT/DNI de facturación.";
    const char* const RESERVA = "Reserva inexistente o cancelada.";
    const auto viva = reserva(hab, "2026-03-10", "2026-03-12");
    const auto cancelada = reserva(hab, "2026-03-20", "2026-03-22", "CANCELADA");
    struct Caso {
        std::int64_t reserva;
        const char* receptor;
        const char* documento;
        const char* error;
    } casos[] = {
        {viva, "  ", "20-1", DATOS},    {viva, "Ana", "", DATOS},
        {9999, "", "20-1", DATOS},      {cancelada, "Ana", "20-1", RESERVA},
        {9999, "Ana", "20-1", RESERVA},
    };
    // Each case must throw `ErrorValidacion` with exactly its message. Silent success, or any
    // other exception type, fails the test.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.error);
        try {
            ops.solicitar_factura(c.reserva, c.receptor, c.documento);
            ADD_FAILURE() << "se esperaba el rechazo";
        } catch (const ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // None of the refused calls may leave a row behind.
    EXPECT_EQ(contar("solicitudes_factura"), 0);
    // Finished stays and no-shows may be invoiced.
    for (const char* estado : {"FINALIZADA", "NO-SHOW"})
        EXPECT_GT(
            ops.solicitar_factura(reserva(hab, "2026-03-01", "2026-03-02", estado), "Ana", "20-1"),
            0);
}

TEST_F(SolicitudesFactura, el_comprobante_se_registra_una_sola_vez) {
    const auto res = reserva(habitacion("101"), "2026-03-10", "2026-03-12", "RESERVADA", 1, 900);
    const auto id = ops.solicitar_factura(res, "Ana", "20-1");
    // Turns each call's outcome into a string, either the refusal message or "(aceptado)", so
    // every case is checked the same way.
    auto error = [&](std::int64_t solicitud, const char* comprobante) -> std::string {
        try {
            ops.registrar_factura_externa(solicitud, comprobante);
        } catch (const ErrorValidacion& e) {
            return e.what();
        }
        return "(aceptado)";
    };
    // A blank receipt id is refused before the request is looked up.
    EXPECT_EQ(error(id, "   "), "Indique el identificador del comprobante emitido desde ARCA.");
    // An unknown request gets the same message as one that is no longer pending.
    EXPECT_EQ(error(9999, "C-1"), "Sólo se pueden registrar solicitudes pendientes.");
    // Surrounding blanks are trimmed before the id is stored, as the later check on
    // `comprobante_externo` shows.
    EXPECT_EQ(error(id, "  0001-00000042  "), "(aceptado)");
    // A second registration is refused and the first receipt id stays in place.
    EXPECT_EQ(error(id, "0001-00000043"), "Sólo se pueden registrar solicitudes pendientes.");
    const auto s = ops.solicitudes_factura().at(0);
    EXPECT_EQ(s.estado, "EMITIDA_EXTERNAMENTE");
    EXPECT_EQ(s.comprobante_externo, "0001-00000042");
}

// The copies below share the first request's `fecha`, so their relative order in the list follows
// insertion.
TEST_F(SolicitudesFactura, la_lista_trae_las_trescientas_mas_nuevas_primero) {
    const auto res = reserva(habitacion("101"), "2026-03-10", "2026-03-12");
    const auto primera = ops.solicitar_factura(res, "Cliente 0", "20-1");
    // 300 copies of the first request in one transaction, then one more.
    bloque([&](ClosingConnection& c) {
        // The recursive CTE yields i = 1..300 and copies the first request once per i with
        // receptor 'Cliente i'. Together with the first and last requests that makes 302 rows. The
        // newest 300 run from Cliente 301 down to Cliente 2, so Cliente 0 and Cliente 1 fall off
        // the list.
        c.ejecutar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO solicitudes_factura (reserva_id, receptor, documento, "
                   "importe_centavos, fecha) SELECT reserva_id, 'Cliente ' || i, documento, "
                   "importe_centavos, fecha FROM solicitudes_factura, n WHERE id = ?",
                   {primera});
    });
    const auto ultima = ops.solicitar_factura(res, "Cliente 301", "20-1");
    const auto lista = ops.solicitudes_factura();
    ASSERT_EQ(lista.size(), 300u);
    EXPECT_EQ(lista.front().id, ultima);
    EXPECT_EQ(lista.front().receptor, "Cliente 301");
    EXPECT_EQ(lista.back().receptor, "Cliente 2");
}

} // namespace

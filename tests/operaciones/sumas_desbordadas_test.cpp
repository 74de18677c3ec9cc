// Sums of cents whose result does not fit in 64 bits are refused with the
// amount message, in SQL as in C++, and leave nothing half-written.
#include "base_operaciones.h"
#include "campos_numericos/importe_texto.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

// The largest signed 64-bit value, 9223372036854775807. Adding any positive number of cents to it
// overflows.
constexpr std::int64_t MAXIMO = std::numeric_limits<std::int64_t>::max();

class SumasDesbordadas : public BaseOperaciones {
protected:
    // Returns the validation message, or "(aceptado)" when nothing throws. Any other exception
    // gets an "(otro error) " prefix so it can never match the expected message.
    std::string rechazo(const std::function<void()>& operacion) {
        try {
            operacion();
        } catch (const ErrorValidacion& e) {
            return e.what();
        } catch (const std::exception& e) {
            return std::string("(otro error) ") + e.what();
        }
        return "(aceptado)";
    }
    // Records a movement in today's box with a fixed category and description. A box must already
    // be open.
    void movimiento(const char* tipo, std::int64_t importe, const char* metodo) {
        fin.registrar_movimiento(tipo, "Otros", "Prueba", importe, metodo);
    }
    // Dereferences `caja_hoy()` without a check, so today's box has to exist; the loop opens one
    // before each case.
    std::int64_t caja_id() { return fin.caja_hoy()->id; }
};

// Each case's `preparar` stores amounts that are each valid alone but together exceed the 64-bit
// range. Its `operar` must then be refused with `MENSAJE_IMPORTE_INVALIDO`.
TEST_F(SumasDesbordadas, cada_suma_fuera_de_64_bits_da_el_mensaje_de_importe) {
    struct Caso {
        const char* nombre;
        std::function<void()> preparar; // runs on a fresh stay `res` and an open box
        std::function<void()> operar;
    };
    std::int64_t res = 0;
    std::int64_t turno = 0;
    const Caso casos[] = {
        {"cargo sobre el total de la estadía", [] {},
         [&] { ops.agregar_cargo(res, "Frigobar", "92233720368547758,07", "PANEL"); }},
        {"cargo entero sobre el total", [] {},
         [&] { ops.agregar_cargo(res, "Frigobar", MAXIMO, "ESCRITORIO"); }},
        {"dos cobros del check-in: 1 + máximo", [] {},
         [&] { hotel.checkin(res, 1, "Efectivo", false, MAXIMO, "Tarjeta"); }},
        {"dos cobros del check-in: máximo + máximo", [] {},
         [&] { hotel.checkin(res, MAXIMO, "Efectivo", true, MAXIMO, "Tarjeta"); }},
        {"totales de la caja por método (SQL)",
         [&] {
             movimiento("INGRESO", MAXIMO, "Efectivo");
             movimiento("INGRESO", 1, "Efectivo");
         },
         [&] { fin.resumen_caja(caja_id()); }},
        {"ingresos de la caja entre métodos",
         [&] {
             movimiento("INGRESO", MAXIMO, "Efectivo");
             movimiento("INGRESO", 1, "Transferencia");
         },
         [&] { fin.resumen_caja(caja_id()); }},
        {"diferencia del efectivo contado",
         [&] {
             // The box has an opening balance of 0 and loses MAXIMO in cash, then is closed with
             // MAXIMO counted. Counted minus expected is therefore MAXIMO + MAXIMO, which
             // overflows.
             movimiento("EGRESO", MAXIMO, "Efectivo");
             fin.cerrar_caja(MAXIMO);
         },
         [&] { fin.resumen_caja(caja_id()); }},
        {"resumen mensual",
         [&] {
             // Egresses of MAXIMO and 2 under different methods overflow only when added into the
             // monthly total.
             movimiento("EGRESO", MAXIMO, "Tarjeta");
             movimiento("EGRESO", 2, "Otro");
         },
         [&] { fin.resumen_mensual(); }},
        {"resumen del turno",
         [&] {
             // The shift must be open before the movements so that they fall inside it.
             turno = ops.abrir_turno("Recepción");
             movimiento("INGRESO", MAXIMO, "Efectivo");
             movimiento("INGRESO", 5, "Tarjeta");
         },
         [&] { ops.resumen_turno(turno); }},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // One month each: the monthly summary sees only this case's movements.
        fijar_dia("2026-0" + std::to_string(++n) + "-10");
        // A room of its own per case, H1 to H9, so that no two stays collide.
        res = reserva(habitacion("H" + std::to_string(n)), hoy_db(), sumar_dias(hoy_db(), 2),
                      "RESERVADA", 1, 51500);
        // The box is opened with 0 before `preparar`, because `movimiento` needs an open box.
        fin.abrir_caja(std::int64_t{0});
        c.preparar();
        // Snapshots of the stay's state, payments and charges, to prove afterwards that the
        // refused operation changed none of them.
        const std::string estado_antes = bloque_lectura([&](ClosingConnection& con) {
            return con.consultar_uno("SELECT estado FROM reservas WHERE id = ?", {res})
                ->texto("estado");
        });
        const std::int64_t pagos = contar("pagos_reserva");
        const std::int64_t cargos = contar("cargos_extra");
        EXPECT_EQ(rechazo(c.operar), MENSAJE_IMPORTE_INVALIDO);
        // Nothing of a refused operation stays behind.
        EXPECT_EQ(total(res), 51500);
        EXPECT_EQ(contar("pagos_reserva"), pagos);
        EXPECT_EQ(contar("cargos_extra"), cargos);
        EXPECT_EQ(bloque_lectura([&](ClosingConnection& con) {
                      return con.consultar_uno("SELECT estado FROM reservas WHERE id = ?", {res})
                          ->texto("estado");
                  }),
                  estado_antes);
        // Closes the shift and the box if they are still open, so no open shift or box carries
        // into the next case.
        if (turno) {
            ops.cerrar_turno();
            turno = 0;
        }
        if (fin.caja_hoy()->estado == "ABIERTA")
            fin.cerrar_caja(std::int64_t{0});
    }
}

// Reaching exactly MAXIMO is allowed; one more cent is refused.
TEST_F(SumasDesbordadas, solo_enteros_llegan_a_las_columnas_de_dinero) {
    const std::int64_t res = reserva(habitacion("101"), HOY, "2026-03-12", "CHECK-IN", 1, 51500);
    // 51500 + (MAXIMO − 51500) = MAXIMO.
    ops.agregar_cargo(res, "Cena", MAXIMO - 51500, "PANEL"); // exactly the maximum
    EXPECT_EQ(total(res), MAXIMO);
    EXPECT_EQ(rechazo([&] { ops.agregar_cargo(res, "Agua", 1, "PANEL"); }),
              MENSAJE_IMPORTE_INVALIDO);
    // `typeof` reporting "integer" shows the total was stored as an integer and not as a
    // floating-point value.
    const auto tipos = bloque_lectura([&](ClosingConnection& con) {
        return con
            .consultar_uno("SELECT typeof(total_centavos) AS t FROM reservas WHERE id = ?", {res})
            ->texto("t");
    });
    EXPECT_EQ(tipos, "integer");
    EXPECT_EQ(total(res), MAXIMO);
    // No payments were made, so the balance is the whole total.
    EXPECT_EQ(fin.balance_reserva(res).saldo, MAXIMO);
}

} // namespace

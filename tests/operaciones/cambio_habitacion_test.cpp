/*
 * Tests the move of a stay to another room in Operaciones: which rooms destinos_cambio offers and
 * why it refuses the rest, the order in which cambiar_habitacion checks its refusals, and the
 * record each accepted move leaves. Cases build rooms and stays through the BaseOperaciones
 * helpers, with the clock fixed at 2026-03-10 10:00. The offered list and the move itself are
 * checked side by side so that they agree. A refusal must throw ErrorValidacion with the exact
 * message and leave both the stay's room and the cambios_habitacion table untouched.
 */
#include "base_operaciones.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

class CambioHabitacion : public BaseOperaciones {
protected:
    // Counts the rows of the move history that belong to one stay.
    std::int64_t cambios_de(std::int64_t reserva_id) {
        return contar("cambios_habitacion", "reserva_id = " + std::to_string(reserva_id));
    }
    // What the list of destinations says of one room.
    std::optional<DestinoCambio> destino_de(std::int64_t reserva_id, std::int64_t habitacion_id) {
        // Linear search over the offered list; nullopt means the room is not offered at all, as
        // happens with an inactive room.
        for (const auto& d : ops.destinos_cambio(reserva_id))
            if (d.habitacion_id == habitacion_id)
                return d;
        return std::nullopt;
    }
};

// What the room entered holds, and whether the move of the stay is refused.
struct CasoPeriodo {
    const char* nombre;
    const char* estado;  // state of the stay being moved
    const char* entrada; // its dates; today is 2026-03-10
    const char* salida;
    // Receives the fixture and the id of the new room, and puts into that room what the case needs
    // before the move is tried.
    std::function<void(BaseOperaciones&, std::int64_t nueva)> preparar;
    const char* error; // nullptr: the move is accepted
};

// Compared with EXPECT_STREQ against the thrown message and matched as text by motivo_breve, so
// both places must keep the same wording.
const char* const SUPERPUESTA = "La habitación nueva tiene una reserva superpuesta.";
const char* const FUERA = "La habitación nueva está fuera de servicio durante esas fechas.";
const char* const REVISION = "La habitación nueva está pendiente de revisión.";

// The few words the list of destinations gives for each refusal.
std::string motivo_breve(const char* error) {
    // Any message other than SUPERPUESTA or FUERA falls through to the revision reason, so a new
    // kind of refusal needs its own branch here.
    if (error == nullptr)
        return "";
    if (std::string(error) == SUPERPUESTA)
        return "ocupada";
    if (std::string(error) == FUERA)
        return "fuera de servicio";
    return "pendiente de revisión";
}

// Captures by value; the arguments are string literals with static storage, so the copied pointers
// stay valid for the table's whole life.
auto otra_reserva(const char* entrada, const char* salida, const char* estado = "RESERVADA") {
    return
        [=](BaseOperaciones& b, std::int64_t nueva) { b.reserva(nueva, entrada, salida, estado); };
}

auto fuera_de_servicio(const char* desde, const char* hasta, bool activo = true) {
    return [=](BaseOperaciones& b, std::int64_t nueva) {
        b.fuera_de_servicio(nueva, desde, hasta, activo);
    };
}

// Periods written by older installations may hold empty text as their end.
auto fuera_de_servicio_con_fin_vacio(const char* desde) {
    return [=](BaseOperaciones&, std::int64_t nueva) {
        // Writes the row directly with an empty end date, since that value is what the case tests,
        // instead of going through fuera_de_servicio.
        bloque([&](ClosingConnection& c) {
            c.insertar("INSERT INTO fuera_servicio (habitacion_id, fecha_desde, fecha_hasta, "
                       "motivo) VALUES (?, ?, '', 'Obra')",
                       {nueva, desde});
        });
    };
}

auto en_revision(bool activo = true) {
    return [=](BaseOperaciones& b, std::int64_t nueva) { b.en_revision(nueva, activo); };
}

// The stay is tested only on the days that remain from today (2026-03-10) up to its departure,
// with the departure day itself left out, and a stay already past its departure is tested for
// today alone. Example: a stay from 03-08 to 03-12 checks 03-10 and 03-11, so a neighbour leaving
// 03-10 is accepted and one leaving 03-11 is refused. Out-of-service periods count both their
// ends, and a revision blocks only a stay in the house or one that arrives today.
const CasoPeriodo CASOS_PERIODO[] = {
    // A stay on its departure day is tested for today only.
    {"en casa el dia de salida, otra reserva llega hoy", "CHECK-IN", "2026-03-08", "2026-03-10",
     otra_reserva("2026-03-10", "2026-03-12"), SUPERPUESTA},
    {"en casa el dia de salida, otra reserva llega manana", "CHECK-IN", "2026-03-08", "2026-03-10",
     otra_reserva("2026-03-11", "2026-03-13"), nullptr},
    {"en casa el dia de salida, otra estadia se va hoy", "CHECK-IN", "2026-03-07", "2026-03-10",
     otra_reserva("2026-03-05", "2026-03-10", "CHECK-IN"), nullptr},
    {"en casa con salida vencida se prueba solo hoy", "CHECK-IN", "2026-03-05", "2026-03-08",
     otra_reserva("2026-03-10", "2026-03-11"), SUPERPUESTA},
    // Back-to-back neighbours.
    {"vecina que llega el dia de salida", "RESERVADA", "2026-03-15", "2026-03-18",
     otra_reserva("2026-03-18", "2026-03-20"), nullptr},
    {"vecina que se va el dia de llegada", "RESERVADA", "2026-03-15", "2026-03-18",
     otra_reserva("2026-03-12", "2026-03-15"), nullptr},
    {"vecina que se va el primer dia restante", "CHECK-IN", "2026-03-08", "2026-03-12",
     otra_reserva("2026-03-06", "2026-03-10", "CHECK-IN"), nullptr},
    {"vecina que se va un dia despues del primer dia restante", "CHECK-IN", "2026-03-08",
     "2026-03-12", otra_reserva("2026-03-09", "2026-03-11", "CHECK-IN"), SUPERPUESTA},
    {"los dias ya pasados de la estadia no cuentan", "CHECK-IN", "2026-03-05", "2026-03-12",
     otra_reserva("2026-03-06", "2026-03-09"), nullptr},
    {"reserva que se superpone en el medio", "RESERVADA", "2026-03-15", "2026-03-18",
     otra_reserva("2026-03-17", "2026-03-19"), SUPERPUESTA},
    {"una cancelada no bloquea", "RESERVADA", "2026-03-15", "2026-03-18",
     otra_reserva("2026-03-15", "2026-03-18", "CANCELADA"), nullptr},
    {"una ausente no bloquea", "RESERVADA", "2026-03-15", "2026-03-18",
     otra_reserva("2026-03-15", "2026-03-18", "NO-SHOW"), nullptr},
    // Out-of-service periods: both ends count.
    {"fuera de servicio que termina el primer dia restante", "CHECK-IN", "2026-03-08", "2026-03-12",
     fuera_de_servicio("2026-03-01", "2026-03-10"), FUERA},
    {"fuera de servicio que termina el dia anterior", "CHECK-IN", "2026-03-08", "2026-03-12",
     fuera_de_servicio("2026-03-01", "2026-03-09"), nullptr},
    {"fuera de servicio que empieza el dia de salida", "RESERVADA", "2026-03-15", "2026-03-18",
     fuera_de_servicio("2026-03-18", ""), nullptr},
    {"fuera de servicio sin fin que empieza antes de la salida", "RESERVADA", "2026-03-15",
     "2026-03-18", fuera_de_servicio("2026-03-17", ""), FUERA},
    {"fuera de servicio con fin vacio", "RESERVADA", "2026-03-15", "2026-03-18",
     fuera_de_servicio_con_fin_vacio("2026-03-01"), FUERA},
    {"fuera de servicio ya habilitado", "RESERVADA", "2026-03-15", "2026-03-18",
     fuera_de_servicio("2026-03-01", "", false), nullptr},
    // Revision.
    {"revision con la estadia en casa", "CHECK-IN", "2026-03-08", "2026-03-12", en_revision(),
     REVISION},
    {"revision con una llegada de hoy", "RESERVADA", "2026-03-10", "2026-03-12", en_revision(),
     REVISION},
    {"revision con una llegada de manana", "RESERVADA", "2026-03-11", "2026-03-12", en_revision(),
     nullptr},
    {"revision ya cerrada", "CHECK-IN", "2026-03-08", "2026-03-12", en_revision(false), nullptr},
};

// The database keeps every row between iterations, so each case gets fresh rooms "A<n>" and "B<n>"
// and cannot see what earlier cases built.
TEST_F(CambioHabitacion, el_periodo_restante_decide_si_la_habitacion_nueva_sirve) {
    int n = 0;
    for (const auto& caso : CASOS_PERIODO) {
        SCOPED_TRACE(caso.nombre);
        ++n;
        const auto actual = habitacion("A" + std::to_string(n));
        const auto nueva = habitacion("B" + std::to_string(n));
        // Created before `preparar` runs, so the other stays in the new room are added after the
        // moved stay.
        const auto res = reserva(actual, caso.entrada, caso.salida, caso.estado);
        caso.preparar(*this, nueva);
        // The list the dialog offers says the same as the change.
        const auto destino = destino_de(res, nueva);
        ASSERT_TRUE(destino);
        // Accepted exactly when the case expects no error, and the short reason must match it.
        EXPECT_EQ(destino->aceptada, caso.error == nullptr);
        EXPECT_EQ(destino->motivo, motivo_breve(caso.error));
        if (caso.error) {
            try {
                ops.cambiar_habitacion(res, nueva, "Aire roto");
                ADD_FAILURE() << "se esperaba el rechazo";
            } catch (const ErrorValidacion& e) {
                EXPECT_STREQ(e.what(), caso.error);
            }
            // A refused move must leave the stay in its old room and add nothing to the history.
            EXPECT_EQ(habitacion_de(res), actual);
            EXPECT_EQ(cambios_de(res), 0);
        } else {
            // An accepted move returns the room the stay left.
            EXPECT_EQ(ops.cambiar_habitacion(res, nueva, "Aire roto"), actual);
            EXPECT_EQ(habitacion_de(res), nueva);
            EXPECT_EQ(cambios_de(res), 1);
        }
    }
}

// The rows are ordered so that each one fails at an earlier check than the next. `libre` is put
// under revision, yet the blank motive on it is reported first, so the motive is checked first and
// whitespace alone counts as no motive. The cancelled stay with room 9999 shows that the stay is
// checked before the room, and `actual` shows that "different room" comes after existence and
// capacity. The revision refusal is last.
TEST_F(CambioHabitacion, los_rechazos_previos_siguen_su_orden_y_no_cambian_nada) {
    const auto actual = habitacion("101", 2);
    const auto chica = habitacion("102", 1);
    const auto inactiva = habitacion("103", 4, false);
    const auto libre = habitacion("104", 4);
    const auto viva = reserva(actual, "2026-03-10", "2026-03-12", "RESERVADA", 2);
    const auto finalizada = reserva(actual, "2026-03-01", "2026-03-03", "FINALIZADA");
    const auto cancelada = reserva(actual, "2026-03-20", "2026-03-23", "CANCELADA");
    en_revision(libre); // the first refusal wins over later ones
    struct Caso {
        std::int64_t reserva, nueva;
        const char* motivo;
        const char* error;
    } casos[] = {
        {viva, libre, "   ", "Debe indicar el motivo del cambio."},
        {9999, libre, "x", "La reserva no se encuentra activa."},
        {finalizada, libre, "x", "La reserva no se encuentra activa."},
        {cancelada, 9999, "x", "La reserva no se encuentra activa."},
        {viva, chica, "x", "La nueva habitación no existe o tiene capacidad insuficiente."},
        {viva, inactiva, "x", "La nueva habitación no existe o tiene capacidad insuficiente."},
        {viva, 9999, "x", "La nueva habitación no existe o tiene capacidad insuficiente."},
        {viva, actual, "x", "Seleccione una habitación diferente."},
        {viva, libre, "x", "La habitación nueva está pendiente de revisión."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.error);
        try {
            ops.cambiar_habitacion(c.reserva, c.nueva, c.motivo);
            ADD_FAILURE() << "se esperaba el rechazo";
        } catch (const ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // None of the refused attempts moved the stay or left a history row.
    EXPECT_EQ(habitacion_de(viva), actual);
    EXPECT_EQ(contar("cambios_habitacion"), 0);
}

// The inactive room is missing from the list, and rooms follow their floor as a number (1, 2, 10)
// and not as text, which would put "10" before "2". Floors are changed with direct UPDATEs so that
// 201 ends on floor 10 and 202 on floor 2. 104 is refused because its stay from 03-12 to 03-14
// overlaps the remaining 03-10 to 03-12. 202 is accepted because its guest leaves today and the
// departure day is not counted.
TEST_F(CambioHabitacion, los_destinos_dicen_cuales_acepta_el_cambio_y_por_que_no_los_otros) {
    const auto actual = habitacion("101", 2);
    const auto chica = habitacion("102", 1);
    habitacion("103", 4, false); // inactive: not offered at all
    const auto ocupada = habitacion("104", 4);
    const auto libre = habitacion("201", 2);
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE habitaciones SET piso = '10' WHERE id = ?", {libre});
    });
    const auto en_casa = habitacion("202", 3);
    bloque([&](ClosingConnection& c) {
        c.ejecutar("UPDATE habitaciones SET piso = '2' WHERE id = ?", {en_casa});
    });
    // Two persons, so room 102, with capacity 1, is refused with "capacidad 1".
    const auto res = reserva(actual, "2026-03-10", "2026-03-13", "CHECK-IN", 2);
    reserva(ocupada, "2026-03-12", "2026-03-14");
    reserva(en_casa, "2026-03-08", "2026-03-10", "CHECK-IN"); // leaves today
    const auto destinos = ops.destinos_cambio(res);
    // Every other active room, in the room list's order (floor 1, 2, then 10).
    const std::vector<DestinoCambio> esperados = {
        {chica, "102", "1", 1, false, "capacidad 1"},
        {ocupada, "104", "1", 4, false, "ocupada"},
        {en_casa, "202", "2", 3, true, ""},
        {libre, "201", "10", 2, true, ""},
    };
    EXPECT_EQ(destinos, esperados);
    // The change accepts what the list accepts and refuses the rest.
    EXPECT_THROW(ops.cambiar_habitacion(res, chica, "x"), ErrorValidacion);
    EXPECT_THROW(ops.cambiar_habitacion(res, ocupada, "x"), ErrorValidacion);
    // An accepted move returns the room it left.
    EXPECT_EQ(ops.cambiar_habitacion(res, en_casa, "x"), actual);
    // A stay that is not live has no destinations.
    const auto finalizada = reserva(actual, "2026-03-01", "2026-03-03", "FINALIZADA");
    // A finished stay and an unknown id both get the same refusal.
    for (const auto id : {finalizada, std::int64_t{9999}}) {
        try {
            ops.destinos_cambio(id);
            ADD_FAILURE() << "se esperaba el rechazo";
        } catch (const ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), "La reserva no se encuentra activa.");
        }
    }
}

TEST_F(CambioHabitacion, cada_cambio_queda_registrado_en_orden_sin_tocar_fechas_ni_total) {
    const auto a = habitacion("101");
    const auto b = habitacion("202");
    const auto c = habitacion("303");
    const auto res = reserva(a, "2026-03-09", "2026-03-12", "CHECK-IN", 1, 50000);
    // The motive is stored trimmed: "  Ruido en la calle  " is recorded as "Ruido en la calle".
    EXPECT_EQ(ops.cambiar_habitacion(res, b, "  Ruido en la calle  "), a);
    // 90 seconds later, so the second record is stamped 10:01:30 and the history comes out in time
    // order.
    avanzar(90);
    // Returns 202, the room the stay held after the first move, not the original room.
    EXPECT_EQ(ops.cambiar_habitacion(res, c, "Pérdida de agua"), b);
    const auto historial = ops.historial_cambios(res);
    ASSERT_EQ(historial.size(), 2u);
    EXPECT_EQ(historial[0].habitacion_anterior_id, a);
    EXPECT_EQ(historial[0].habitacion_nueva_id, b);
    EXPECT_EQ(historial[0].anterior, "101");
    EXPECT_EQ(historial[0].nueva, "202");
    EXPECT_EQ(historial[0].motivo, "Ruido en la calle");
    EXPECT_EQ(historial[0].fecha_hora, "2026-03-10 10:00:00");
    EXPECT_EQ(historial[1].anterior, "202");
    EXPECT_EQ(historial[1].nueva, "303");
    EXPECT_EQ(historial[1].fecha_hora, "2026-03-10 10:01:30");
    // An id with no moves gives an empty history, not an error.
    EXPECT_TRUE(ops.historial_cambios(res + 1).empty());
    auto con = connect();
    // The raw row is read to show that dates, state and total are the same as they were before the
    // two moves.
    const auto fila = con->consultar_uno("SELECT * FROM reservas WHERE id = ?", {res});
    EXPECT_EQ(fila->texto("fecha_entrada"), "2026-03-09");
    EXPECT_EQ(fila->texto("fecha_salida"), "2026-03-12");
    EXPECT_EQ(fila->texto("estado"), "CHECK-IN");
    EXPECT_EQ(fila->entero("total_centavos"), 50000);
    // The room left is not put under revision by the change itself.
    EXPECT_EQ(contar("revision_habitaciones"), 0);
}

} // namespace

/*
 * Tests the two ways a room is kept from use: a pending-review record in revision_habitaciones and
 * out-of-service periods in fuera_servicio. The Revision fixture creates room 101 before each test
 * and counts active rows directly in a table. Tests cover when each may be opened, how
 * habilitar_revision and habilitar_habitacion close them, which one the current detail reports
 * with its origen, and how the pending list merges both, newest first.
 */
#include "hotel_prueba.h"

#include "database/database.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {
namespace {

class Revision : public HotelPrueba {
protected:
    // Id of the room made in SetUp; zero before it runs.
    std::int64_t h = 0;
    // The base SetUp must run first so the fresh database and clock exist before the room is
    // created.
    void SetUp() override {
        HotelPrueba::SetUp();
        h = habitacion("101");
    }
    // Counts rows with activo = 1; tabla is pasted into the SQL text, so callers pass fixed table
    // names.
    std::int64_t activos(const std::string& tabla) const {
        return bloque_lectura([&](ClosingConnection& con) {
            return con.consultar_uno("SELECT COUNT(*) AS n FROM " + tabla + " WHERE activo = 1")
                ->entero("n");
        });
    }
};

// A room with a checked-in stay cannot go to review; after checkout it can, and the detail carries
// the given reason and note, the clock's time as creado_en and origen "revision".
TEST_F(Revision, una_habitacion_ocupada_no_pasa_a_revision_hasta_la_salida) {
    const auto id = alojar(h, dia(2));
    EXPECT_EQ(mensaje_de([&] { hotel.poner_pendiente_revision(h); }),
              "La habitación está ocupada. Debe realizar el check-out antes de ponerla pendiente "
              "de revisión.");
    EXPECT_FALSE(hotel.esta_pendiente_revision(h));
    hotel.checkout(id);
    hotel.poner_pendiente_revision(h, "Limpieza posterior al check-out",
                                   "Pendiente de limpieza y revisión luego de la salida del "
                                   "huésped.");
    const auto d = hotel.detalle_revision_actual(h);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->habitacion_id, h);
    EXPECT_EQ(d->motivo, "Limpieza posterior al check-out");
    EXPECT_EQ(d->observaciones, "Pendiente de limpieza y revisión luego de la salida del huésped.");
    EXPECT_EQ(d->creado_en, "2026-03-10 10:00:00");
    EXPECT_EQ(d->origen, "revision");
}

// An omitted reason gets "Pendiente de limpieza y revisión", while a reason blank after trimming
// gets "Pendiente de revisión"; notes are trimmed too.
TEST_F(Revision, los_motivos_por_omision_y_en_blanco_son_distintos) {
    const auto otra = habitacion("102");
    hotel.poner_pendiente_revision(h);
    hotel.poner_pendiente_revision(otra, "   ", "  nota ");
    EXPECT_EQ(hotel.detalle_revision_actual(h)->motivo, "Pendiente de limpieza y revisión");
    EXPECT_EQ(hotel.detalle_revision_actual(otra)->motivo, "Pendiente de revisión");
    EXPECT_EQ(hotel.detalle_revision_actual(otra)->observaciones, "nota");
}

// Opening review on a room already pending adds no row and raises no error, and the first reason
// stays.
TEST_F(Revision, abrir_dos_veces_deja_un_registro_con_el_primer_motivo) {
    hotel.poner_pendiente_revision(h, "Primero");
    hotel.poner_pendiente_revision(h, "Segundo");
    EXPECT_EQ(activos("revision_habitaciones"), 1);
    EXPECT_EQ(hotel.detalle_revision_actual(h)->motivo, "Primero");
}

// habilitar_revision closes the open review, stamping cerrado_en with the current clock time, and
// also closes the room's active out-of-service periods, even one starting on day 30; another
// room's period stays. A second call with nothing open does nothing, and a new review then adds a
// second row.
TEST_F(Revision, habilitar_cierra_la_revision_y_todo_periodo_activo_aun_futuro) {
    const auto otra = habitacion("102");
    hotel.poner_pendiente_revision(h, "Limpieza");
    hotel.poner_fuera_servicio(h, dia(30), dia(35), "Pintura");
    hotel.poner_fuera_servicio(otra, dia(1), "", "Obra");
    // A later time on the same day, so cerrado_en differs from the creation time.
    fijar_hoy(dia(0), "18:45:00");
    hotel.habilitar_revision(h);
    EXPECT_FALSE(hotel.esta_pendiente_revision(h));
    EXPECT_FALSE(hotel.esta_fuera_servicio(h, dia(30), dia(35)));
    EXPECT_FALSE(hotel.detalle_revision_actual(h));
    EXPECT_TRUE(hotel.esta_fuera_servicio(otra, dia(1)));
    const auto cerrado = bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno("SELECT cerrado_en FROM revision_habitaciones")
            ->texto("cerrado_en");
    });
    EXPECT_EQ(cerrado, "2026-03-10 18:45:00");
    hotel.habilitar_revision(h); // nothing left: no error
    hotel.poner_pendiente_revision(h, "Otra vez");
    EXPECT_EQ(contar("revision_habitaciones"), 2);
    EXPECT_EQ(hotel.detalle_revision_actual(h)->motivo, "Otra vez");
}

// habilitar_habitacion closes only out-of-service periods and leaves the pending review open.
TEST_F(Revision, habilitar_habitacion_cierra_solo_los_periodos) {
    hotel.poner_pendiente_revision(h);
    hotel.poner_fuera_servicio(h, dia(0), dia(1), "Obra");
    hotel.habilitar_habitacion(h);
    EXPECT_EQ(activos("fuera_servicio"), 0);
    EXPECT_TRUE(hotel.esta_pendiente_revision(h));
}

// Only a period covering today counts, so past and future periods give no detail. One covering
// today is reported by both detail calls with the same id, with origen "legacy" in the review
// detail, and an open-ended period has no fecha_hasta.
TEST_F(Revision, el_detalle_cae_en_el_periodo_que_cubre_hoy) {
    hotel.poner_fuera_servicio(h, dia(-5), dia(-1), "Pasado");
    hotel.poner_fuera_servicio(h, dia(3), "", "Futuro");
    EXPECT_FALSE(hotel.detalle_revision_actual(h));
    EXPECT_FALSE(hotel.detalle_fuera_servicio_actual(h));
    hotel.poner_fuera_servicio(h, dia(0), dia(2), " Caño roto ", " baño ");
    const auto d = hotel.detalle_revision_actual(h);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->motivo, "Caño roto");
    EXPECT_EQ(d->observaciones, "baño");
    EXPECT_EQ(d->origen, "legacy");
    const auto p = hotel.detalle_fuera_servicio_actual(h);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id, d->id);
    EXPECT_EQ(p->fecha_desde, dia(0));
    EXPECT_EQ(p->fecha_hasta, dia(2));
    EXPECT_EQ(p->numero, "101");
    EXPECT_EQ(p->piso, "1");
    EXPECT_EQ(p->activo, 1);
    // On day 4 the open-ended period from day 3 covers today.
    fijar_hoy(dia(4));
    EXPECT_EQ(hotel.detalle_fuera_servicio_actual(h)->motivo, "Futuro");
    EXPECT_EQ(hotel.detalle_fuera_servicio_actual(h)->fecha_hasta, std::nullopt);
    // With a real review open, the review detail reports it with origen "revision" rather than the
    // period.
    hotel.poner_pendiente_revision(h, "Limpieza");
    EXPECT_EQ(hotel.detalle_revision_actual(h)->origen, "revision");
}

// Order shown: a reason is required; an occupied room is refused even for dates after its stay;
// any overlap with an active period is refused, including a request inside or around an open-ended
// one; then a period overlapping a reservation is refused. A period ending on a reservation's
// arrival day or starting on its departure day is accepted, as is one ending the day before
// another period starts.
TEST_F(Revision, poner_fuera_de_servicio_verifica_en_orden) {
    const auto ocupada = habitacion("102");
    const auto reservada = habitacion("103");
    alojar(ocupada, dia(3));
    reservar(reservada, dia(10), dia(12));
    hotel.poner_fuera_servicio(h, dia(5), "", "Obra");
    const std::string tocado =
        "La habitación ya se encuentra marcada fuera de servicio dentro de ese período.";
    const std::string con_reserva = "La habitación tiene una reserva dentro de ese período. "
                                    "Reubique o cancele la reserva antes de bloquearla.";
    const struct {
        std::int64_t habitacion;
        std::string desde, hasta, motivo, mensaje;
    } casos[] = {
        {ocupada, dia(0), dia(1), "  ", "Debe indicar el motivo."},
        {ocupada, dia(20), dia(21), "Obra",
         "La habitación está ocupada. No puede ponerse fuera de servicio hasta realizar el "
         "check-out."},
        {h, dia(1), dia(5), "Obra", tocado},
        {h, dia(100), dia(100), "Obra", tocado},
        {h, dia(1), "", "Obra", tocado},
        {reservada, dia(11), dia(11), "Obra", con_reserva},
        {reservada, dia(0), "", "Obra", con_reserva},
        {reservada, dia(5), dia(10), "Obra", "(sin error)"},
        {reservada, dia(12), dia(14), "Obra", "(sin error)"},
        {h, dia(1), dia(4), "Obra", "(sin error)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje_de([&] {
                      hotel.poner_fuera_servicio(c.habitacion, c.desde, c.hasta, c.motivo);
                  }),
                  c.mensaje)
            << c.desde << " a " << c.hasta;
    // The period made before the cases plus the three accepted ones make four rows.
    EXPECT_EQ(contar("fuera_servicio"), 4);
}

// A period ending on the arrival day is accepted when created, yet on that day check-in is refused
// and the room shows PENDIENTE_REVISION.
TEST_F(Revision, un_periodo_hasta_el_dia_de_llegada_se_acepta_y_bloquea_ese_ingreso) {
    const auto id = reservar(h, "2026-03-12", "2026-03-14");
    hotel.poner_fuera_servicio(h, "2026-03-10", "2026-03-12", "Pintura");
    fijar_hoy("2026-03-12");
    EXPECT_EQ(mensaje_de([&] { hotel.checkin(id); }),
              "La habitación no se encuentra habilitada para el ingreso.");
    EXPECT_EQ(hotel.estado_habitacion_hoy(h).codigo, "PENDIENTE_REVISION");
}

// One-hour clock steps give each record its own creado_en to sort on. The pending list holds the
// open review and the active future period, newest first; both periods of room 202 are closed by
// habilitar_habitacion and do not appear, and listar_fuera_servicio keeps only the active period.
TEST_F(Revision, la_lista_de_pendientes_junta_revisiones_y_periodos_del_mas_nuevo_al_mas_viejo) {
    const auto otra = habitacion("202", "2");
    fijar_hoy(dia(0), "08:00:00");
    hotel.poner_pendiente_revision(h, "Limpieza");
    fijar_hoy(dia(0), "09:00:00");
    hotel.poner_fuera_servicio(h, dia(40), dia(41), "Pintura");
    fijar_hoy(dia(0), "10:00:00");
    hotel.poner_fuera_servicio(otra, dia(-10), dia(-8), "Vencido");
    fijar_hoy(dia(0), "11:00:00");
    hotel.poner_fuera_servicio(otra, dia(50), "", "Cerrado");
    hotel.habilitar_habitacion(otra);
    const auto lista = hotel.listar_pendientes_revision();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].origen, "legacy");
    EXPECT_EQ(lista[0].motivo, "Pintura");
    EXPECT_EQ(lista[0].numero, "101");
    EXPECT_EQ(lista[0].creado_en, "2026-03-10 09:00:00");
    EXPECT_EQ(lista[1].origen, "revision");
    EXPECT_EQ(lista[1].motivo, "Limpieza");
    EXPECT_EQ(lista[1].piso, "1");
    const auto periodos = hotel.listar_fuera_servicio();
    ASSERT_EQ(periodos.size(), 1u);
    EXPECT_EQ(periodos[0].motivo, "Pintura");
}

// Periods come by start date, latest first, whatever the order in which they were created.
TEST_F(Revision, los_periodos_activos_van_del_comienzo_mas_tardio_al_mas_temprano) {
    hotel.poner_fuera_servicio(h, dia(10), dia(11), "B");
    hotel.poner_fuera_servicio(h, dia(30), "", "C");
    hotel.poner_fuera_servicio(h, dia(1), dia(2), "A");
    std::vector<std::string> motivos;
    for (const auto& p : hotel.listar_fuera_servicio())
        motivos.push_back(p.motivo);
    EXPECT_EQ(motivos, (std::vector<std::string>{"C", "B", "A"}));
}

} // namespace
} // namespace quendal::pruebas

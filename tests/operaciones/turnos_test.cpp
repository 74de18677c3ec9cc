/*
 * Exercises the shift lifecycle in Operaciones: opening against today's box, the single-open-shift
 * rule, closing, and notes. It also covers who may operate or view a shift, and how summaries and
 * movement lists are limited to movements tagged with the shift. Most tests drive ops and fin from
 * the BaseOperaciones fixture and compare exceptions as prefixed strings through rechazo. Several
 * tests use tables of cases to run one check under different users. Many steps depend on the
 * fixture's clock moving only when avanzar or fijar_dia is called.
 */
#include "base_operaciones.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

using namespace quendal;
using namespace quendal::pruebas;

namespace {

const char* const SIN_CAJA = "Primero debe abrir la caja del día para registrar cobros o pagos.";
const char* const AJENO =
    "El empleado sólo puede operar su turno abierto. Los turnos se abren en TURNOS Y NOVEDADES.";

// The message of the refusal or error `f` raises, prefixed by its kind.
std::string rechazo(const std::function<void()>& f) {
    // The catch clauses are tried in order, so the two specific kinds get their own prefix before
    // the general std::exception clause sees them.
    try {
        f();
    } catch (const ErrorValidacion& e) {
        return std::string("validacion: ") + e.what();
    } catch (const ErrorPermiso& e) {
        return std::string("permiso: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
    return "(aceptado)";
}

// validacion and permiso build expected strings in the same "kind: message" form that rechazo
// returns.
std::string validacion(const char* m) {
    return std::string("validacion: ") + m;
}
std::string permiso(const char* m) {
    return std::string("permiso: ") + m;
}

// Keeps the list order, so comparing against V{...} also checks how shifts are sorted.
std::vector<std::int64_t> ids(const std::vector<Turno>& turnos) {
    std::vector<std::int64_t> r;
    for (const auto& t : turnos)
        r.push_back(t.id);
    return r;
}

using V = std::vector<std::int64_t>;

class Turnos : public BaseOperaciones {
protected:
    // Opens today's box only when caja_hoy finds none, then opens the shift for the optional user
    // id.
    std::int64_t abrir_caja_y_turno(const std::string& responsable,
                                    std::optional<std::int64_t> usuario_id = std::nullopt) {
        if (!fin.caja_hoy())
            fin.abrir_caja(std::int64_t{0});
        return ops.abrir_turno(responsable, usuario_id);
    }
};

TEST_F(Turnos, abrir_exige_responsable_y_la_caja_de_hoy_abierta) {
    // The blank name is refused before the box is even checked: no box exists at this point.
    EXPECT_EQ(rechazo([&] { ops.abrir_turno("   "); }),
              validacion("Indique el responsable del turno."));
    EXPECT_EQ(rechazo([&] { ops.abrir_turno("Ana"); }), validacion(SIN_CAJA));
    // Yesterday's box left open does not serve today.
    fijar_dia("2026-03-09");
    fin.abrir_caja(std::int64_t{0});
    fijar_dia(HOY);
    EXPECT_EQ(rechazo([&] { ops.abrir_turno("Ana"); }), validacion(SIN_CAJA));
    // Today's box already closed does not either.
    fin.abrir_caja(std::int64_t{0});
    fin.cerrar_caja(std::int64_t{0});
    EXPECT_EQ(rechazo([&] { ops.abrir_turno("Ana"); }), validacion(SIN_CAJA));
    // None of the refusals left a turno row behind.
    EXPECT_EQ(contar("turnos"), 0);
}

TEST_F(Turnos, abrir_guarda_el_turno_en_la_caja_de_hoy_y_no_admite_un_segundo) {
    fin.abrir_caja(std::int64_t{0});
    const auto caja = fin.caja_hoy()->id;
    // Leading and trailing spaces are trimmed from the name, and user 7 is stored as usuario_id.
    const auto id = ops.abrir_turno("  Ana Pérez  ", 7);
    const auto t = ops.turno_activo();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, id);
    EXPECT_EQ(t->caja_id, caja);
    EXPECT_EQ(t->fecha_caja, HOY);
    EXPECT_EQ(t->responsable, "Ana Pérez");
    EXPECT_EQ(t->inicio, "2026-03-10 10:00:00");
    EXPECT_FALSE(t->fin);
    EXPECT_EQ(t->novedades, "");
    EXPECT_EQ(t->estado, "ABIERTO");
    EXPECT_FALSE(t->pdf_path);
    EXPECT_FALSE(t->email_enviado);
    EXPECT_EQ(t->usuario_id, 7);
    EXPECT_EQ(ops.turno(id)->responsable, "Ana Pérez");

    // A second opening is refused whoever asks, here a different user id.
    EXPECT_EQ(rechazo([&] { ops.abrir_turno("Luis", 8); }),
              validacion("Ya existe un turno abierto. Ciérrelo antes de comenzar otro."));
    EXPECT_EQ(contar("turnos"), 1);

    // One hour later, so the stored end is 10:00:00 + 3600 s = 11:00:00.
    avanzar(3600);
    // The closing text is trimmed at both ends, but its inner newline is kept.
    EXPECT_EQ(ops.cerrar_turno("  Todo en orden\nSin faltantes  "), id);
    const auto cerrado = ops.turno(id);
    EXPECT_EQ(cerrado->estado, "CERRADO");
    EXPECT_EQ(cerrado->fin, "2026-03-10 11:00:00");
    EXPECT_EQ(cerrado->novedades, "Todo en orden\nSin faltantes");
    EXPECT_FALSE(ops.turno_activo());
    EXPECT_EQ(rechazo([&] { ops.cerrar_turno(); }), validacion("No hay un turno abierto."));

    // Once the first shift is closed another may open; without a user id, usuario_id stays empty.
    const auto segundo = ops.abrir_turno("Luis");
    EXPECT_FALSE(ops.turno(segundo)->usuario_id);
    EXPECT_EQ(ops.turno_activo()->id, segundo);
    EXPECT_FALSE(ops.turno(9999));
}

TEST_F(Turnos, dos_aperturas_a_la_vez_dejan_un_solo_turno_abierto) {
    fin.abrir_caja(std::int64_t{0});
    std::string resultados[2];
    std::thread a([&] { resultados[0] = rechazo([&] { ops.abrir_turno("Ana"); }); });
    std::thread b([&] { resultados[1] = rechazo([&] { ops.abrir_turno("Luis"); }); });
    a.join();
    b.join();
    // After sorting, "(aceptado)" comes first because '(' sorts before 'v' in ASCII, so the
    // winner's order of arrival does not matter.
    std::sort(std::begin(resultados), std::end(resultados));
    EXPECT_EQ(resultados[0], "(aceptado)");
    EXPECT_EQ(resultados[1],
              validacion("Ya existe un turno abierto. Ciérrelo antes de comenzar otro."));
    EXPECT_EQ(contar("turnos", "estado = 'ABIERTO'"), 1);
}

TEST_F(Turnos, solo_quien_abrio_el_turno_o_un_administrador_lo_opera) {
    const auto ana = empleado("ana");
    const auto luis = empleado("luis");
    const auto admin = administrador();
    const std::optional<Usuario> nadie;

    // Before any shift is open, adding a note fails validation even for a user who would be
    // allowed.
    EXPECT_EQ(rechazo([&] { ops.agregar_novedad("Caja", "x", std::nullopt, ana); }),
              validacion("Primero debe abrir un turno."));
    EXPECT_EQ(rechazo([&] { ops.cerrar_turno("", admin); }),
              validacion("No hay un turno abierto."));
    EXPECT_FALSE(ops.turno_activo_propio(admin));

    const auto turno = abrir_caja_y_turno("Ana", ana.id);
    // Table of who tries to add a note and whether turno_activo_propio returns the open shift to
    // them. With no user the note is accepted, but there is no "own" shift.
    struct Caso {
        const char* quien;
        std::optional<Usuario> usuario;
        std::string novedad; // result of adding a note
        bool propio;         // turno_activo_propio gives the shift
    } casos[] = {
        {"la empleada que lo abrio", ana, "(aceptado)", true},
        {"otro empleado", luis, permiso(AJENO), false},
        {"el administrador", admin, "(aceptado)", true},
        {"sin usuario", nadie, "(aceptado)", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quien);
        EXPECT_EQ(rechazo([&] { ops.agregar_novedad("Caja", "Detalle", std::nullopt, c.usuario); }),
                  c.novedad);
        const auto propio = ops.turno_activo_propio(c.usuario);
        EXPECT_EQ(propio.has_value(), c.propio);
        if (propio) {
            EXPECT_EQ(propio->id, turno);
        }
    }
    EXPECT_EQ(rechazo([&] { ops.agregar_novedad(" ", "Detalle", std::nullopt, ana); }),
              validacion("Complete la categoría y el detalle de la novedad."));
    // Three notes were accepted: from Ana, the administrator and the no-user case; Luis's and the
    // blank-category attempts were not stored.
    EXPECT_EQ(ops.novedades(turno).size(), 3u);

    // Another employee cannot close it; an administrator can close anyone's.
    EXPECT_EQ(rechazo([&] { ops.cerrar_turno("fin", luis); }), permiso(AJENO));
    EXPECT_EQ(ops.turno(turno)->estado, "ABIERTO");
    EXPECT_EQ(ops.cerrar_turno("cerrado por el dueño", admin), turno);
    EXPECT_EQ(ops.turno(turno)->estado, "CERRADO");

    // The employee closes their own shift.
    const auto propio = ops.abrir_turno("Luis", luis.id);
    EXPECT_EQ(rechazo([&] { ops.cerrar_turno("", ana); }), permiso(AJENO));
    EXPECT_EQ(ops.cerrar_turno("", luis), propio);
}

TEST_F(Turnos, el_empleado_ve_solo_su_turno_abierto_y_nada_despues_de_cerrarlo) {
    const auto ana = empleado("ana");
    const auto luis = empleado("luis");
    const auto admin = administrador();
    const auto primero = abrir_caja_y_turno("Dueño", admin.id);
    ops.cerrar_turno("", admin);

    EXPECT_TRUE(ops.turnos_visibles(ana).empty());
    const auto de_ana = ops.abrir_turno("Ana", ana.id);
    EXPECT_EQ(ids(ops.turnos_visibles(ana)), (V{de_ana}));
    EXPECT_EQ(ops.turnos_visibles(ana)[0].fecha_caja, HOY);
    EXPECT_TRUE(ops.turnos_visibles(luis).empty());
    // The administrator sees every shift, newest first: Ana's open shift ahead of the earlier
    // closed one.
    EXPECT_EQ(ids(ops.turnos_visibles(admin)), (V{de_ana, primero}));
    ops.cerrar_turno("", ana);
    // Closing her own shift leaves the employee with an empty list.
    EXPECT_TRUE(ops.turnos_visibles(ana).empty());

    // With the history permission an employee sees every shift.
    guardar_permisos(luis.id, admin, std::set<std::string>{"turnos", "turnos_historico"});
    EXPECT_EQ(ids(ops.turnos_visibles(luis)), (V{de_ana, primero}));
    // The second argument limits the count; with 1 only the newest shift, Ana's, remains.
    EXPECT_EQ(ids(ops.turnos_visibles(luis, 1)), (V{de_ana}));
    EXPECT_EQ(ids(ops.turnos(1)), (V{de_ana}));
    // Without a user the listing is a permission error, not an empty list.
    EXPECT_EQ(rechazo([&] { ops.turnos_visibles(std::nullopt); }), permiso("Inicie sesión."));
}

TEST_F(Turnos, consultar_un_turno_exige_el_permiso_historico_o_el_propio_turno_abierto) {
    const auto ana = empleado("ana");
    const auto luis = empleado("luis");
    const auto admin = administrador();
    const auto de_luis = abrir_caja_y_turno("Luis", luis.id);
    ops.cerrar_turno("", luis);
    const auto de_ana = ops.abrir_turno("Ana", ana.id);
    const char* const OTROS = "No puede consultar cierres de otros turnos.";
    struct Caso {
        const char* quien;
        std::int64_t turno;
        std::optional<Usuario> usuario;
        std::string resultado;
    } casos[] = {
        {"inexistente para el administrador", 9999, admin, validacion("Turno inexistente.")},
        {"inexistente para una empleada", 9999, ana, validacion("Turno inexistente.")},
        {"inexistente sin usuario", 9999, std::nullopt, validacion("Turno inexistente.")},
        {"sin usuario", de_ana, std::nullopt, permiso(OTROS)},
        {"su propio turno abierto", de_ana, ana, "(aceptado)"},
        {"el turno abierto de otra", de_ana, luis, permiso(OTROS)},
        {"su propio turno cerrado", de_luis, luis, permiso(OTROS)},
        {"el administrador, uno cerrado", de_luis, admin, "(aceptado)"},
        {"el administrador, uno abierto", de_ana, admin, "(aceptado)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quien);
        // The inner EXPECT_EQ only runs when validar_consulta_turno does not throw; on a refusal
        // the outer comparison checks the message instead.
        EXPECT_EQ(
            rechazo([&] { EXPECT_EQ(ops.validar_consulta_turno(c.turno, c.usuario).id, c.turno); }),
            c.resultado);
    }
    // Granting only turnos_historico lets Luis see his closed shift and Ana's open one.
    guardar_permisos(luis.id, admin, std::set<std::string>{"turnos_historico"});
    EXPECT_EQ(ops.validar_consulta_turno(de_luis, luis).responsable, "Luis");
    EXPECT_EQ(ops.validar_consulta_turno(de_ana, luis).responsable, "Ana");
}

TEST_F(Turnos, las_novedades_se_listan_en_orden_con_el_numero_de_habitacion) {
    const auto hab = habitacion("204");
    const auto turno = abrir_caja_y_turno("Ana");
    // Category and detail are trimmed at both ends, the inner newline stays, and the room id is
    // resolved to its number "204".
    const auto a = ops.agregar_novedad("  Mantenimiento ", "  Canilla que gotea\nrevisar  ", hab);
    avanzar(30);
    // No room given, so the listing shows an empty habitacion_id and an empty room string.
    const auto b = ops.agregar_novedad("Recepción", "Llamó el proveedor");
    const auto lista = ops.novedades(turno);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].id, a);
    EXPECT_EQ(lista[0].turno_id, turno);
    EXPECT_EQ(lista[0].categoria, "Mantenimiento");
    EXPECT_EQ(lista[0].detalle, "Canilla que gotea\nrevisar");
    EXPECT_EQ(lista[0].habitacion_id, hab);
    EXPECT_EQ(lista[0].habitacion, "204");
    EXPECT_EQ(lista[0].creado_en, "2026-03-10 10:00:00");
    EXPECT_EQ(lista[1].id, b);
    EXPECT_FALSE(lista[1].habitacion_id);
    EXPECT_EQ(lista[1].habitacion, "");
    EXPECT_EQ(lista[1].creado_en, "2026-03-10 10:00:30");
    // An id with no shift yields an empty list, not an error.
    EXPECT_TRUE(ops.novedades(turno + 1).empty());
}

TEST_F(Turnos, el_resumen_y_los_movimientos_cubren_solo_lo_ligado_al_turno) {
    fin.abrir_caja(std::int64_t{100000});
    const auto res = reserva(habitacion("101"), HOY, "2026-03-12", "RESERVADA", 1, 50000);
    // Before any shift: the movement belongs to the box alone.
    fin.registrar_movimiento("INGRESO", "Varios", "Antes del turno", "10", "Efectivo");
    const auto turno = ops.abrir_turno("Ana");
    EXPECT_EQ(ops.resumen_turno(turno).ingresos, 0);
    EXPECT_TRUE(ops.movimientos_turno(turno).empty());

    avanzar(60);
    fin.registrar_movimiento("INGRESO", "Varios", "Propina", "100", "Efectivo");
    avanzar(60);
    fin.registrar_movimiento("EGRESO", "Limpieza", "Lavandina", "20", "Efectivo");
    avanzar(60);
    // The reservation payment is tagged to the open shift and listed as "Pago adicional" at 5000
    // centavos.
    fin.registrar_pago_reserva(res, "50", "Transferencia");
    // Clock moves: Propina 10:01:00, Lavandina 10:02:00, payment 10:03:00, then back 90 s puts
    // Diferencia at 10:01:30, between Propina and Lavandina.
    avanzar(-90); // a later movement with an earlier moment sorts first by moment
    fin.registrar_movimiento("INGRESO", "Varios", "Diferencia", "0,30", "Efectivo");
    avanzar(1000);
    ops.cerrar_turno();
    // Recorded after the closing, so it is untagged and absent from both results.
    fin.registrar_movimiento("EGRESO", "Varios", "Después del turno", "5", "Tarjeta");

    const auto r = ops.resumen_turno(turno);
    // "100" → 10000, "50" → 5000 and "0,30" → 30 centavos make up the income; "20" gives the 2000
    // of expenses.
    EXPECT_EQ(r.ingresos, 10000 + 5000 + 30);
    EXPECT_EQ(r.egresos, 2000);
    // The breakdown is ordered by type and then method: EGRESO/Efectivo, then INGRESO/Efectivo
    // (10000 + 30 = 10030), then INGRESO/Transferencia.
    ASSERT_EQ(r.desglose.size(), 3u);
    EXPECT_EQ(r.desglose[0].tipo, "EGRESO");
    EXPECT_EQ(r.desglose[0].metodo, "Efectivo");
    EXPECT_EQ(r.desglose[0].total, 2000);
    EXPECT_EQ(r.desglose[1].tipo, "INGRESO");
    EXPECT_EQ(r.desglose[1].metodo, "Efectivo");
    EXPECT_EQ(r.desglose[1].total, 10030);
    EXPECT_EQ(r.desglose[2].metodo, "Transferencia");
    EXPECT_EQ(r.desglose[2].total, 5000);

    std::vector<std::string> descripciones;
    for (const auto& m : ops.movimientos_turno(turno)) {
        descripciones.push_back(m.descripcion);
        EXPECT_EQ(m.turno_id, turno);
    }
    EXPECT_EQ(descripciones,
              (std::vector<std::string>{"Propina", "Diferencia", "Lavandina", "Pago adicional"}));

    // A shift without movements.
    const auto vacio = ops.abrir_turno("Luis");
    const auto rv = ops.resumen_turno(vacio);
    EXPECT_EQ(rv.ingresos, 0);
    EXPECT_EQ(rv.egresos, 0);
    EXPECT_TRUE(rv.desglose.empty());
    EXPECT_TRUE(ops.movimientos_turno(vacio).empty());
}

} // namespace

/*
 * Checks the shift report PDF produced by pdf_turno against rows inserted straight into the
 * database or created through the operations and finance services. The fixture builds a closed or
 * open shift with tagged and untagged movements and notes, then reads the PDF back as text lines.
 * Each test calls pdf_turno and checks four things: the printed lines, the stored pdf_path, the
 * file on disk and the error raised. Several tests clear pdf_path between calls to show when the
 * path is written again. The reuse, rewrite, refusal and failed-save rules are each covered by one
 * test.
 */
#include "operaciones/turno_pdf.h"

#include "base_operaciones.h"
#include "finanzas/finanzas_service.h"
#include "rutas/rutas.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quendal::pruebas {
namespace {

namespace fs = std::filesystem;

// One message covers both refusals: the open-shift case and the nonexistent-id case in the refusal
// test expect the same text.
constexpr const char* SOLO_CERRADO = "Sólo puede generarse el PDF de un turno cerrado.";

// Reads the whole file in binary so that byte-for-byte comparisons detect any rewrite of an
// existing report.
std::string contenido(const fs::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Message of the ErrorValidacion that `f` raises; a marker when it raises none.
template <class F> std::string rechazo_de(F&& f) {
    // Only ErrorValidacion is caught; any other exception, such as the filesystem_error in the
    // failed-save test, escapes to the caller.
    try {
        f();
    } catch (const ErrorValidacion& e) {
        return e.what();
    }
    return "(aceptado)";
}

class TurnoPdf : public BaseOperaciones {
protected:
    // A shift of today's box with two tagged movements, one untagged, two
    // notes (one about room 12) and general notes.
    std::int64_t turno_con_datos(const std::string& estado = "CERRADO") {
        // Runs every insert inside one bloque call and returns the shift id the lambda yields, so
        // callers get the new turno row's key.
        return bloque([&](ClosingConnection& c) {
            const auto caja = c.insertar("INSERT INTO cajas (fecha, apertura_en, "
                                         "fondo_inicial_centavos) VALUES (?, ?, 0)",
                                         {std::string(HOY), std::string("2026-03-10 08:00:00")});
            // Only a CERRADO shift gets an end time; any other state stores NULL in fin, as an
            // open shift has. The general notes hold a newline and a character the report prints
            // as "?".
            const auto turno = c.insertar(
                "INSERT INTO turnos (caja_id, responsable, inicio, fin, novedades, estado) "
                "VALUES (?, 'Lucía Gómez', '2026-03-10 08:05:00', ?, ?, ?)",
                {caja,
                 estado == "CERRADO" ? std::optional<std::string>("2026-03-10 16:00:00")
                                     : std::nullopt,
                 std::string("Todo en orden.\nAire de la 12 → revisar"), estado});
            const char* mov = "INSERT INTO movimientos_caja (caja_id, fecha_hora, tipo, categoria, "
                              "descripcion, metodo, importe_centavos, turno_id) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
            // Amounts are in centavos: 500000 prints as "$ 5.000,00" and 700000 as "$ 7.000,00",
            // so the net is 500000 - 700000 = -200000, shown as "-$ 2.000,00".
            c.insertar(mov, {caja, "2026-03-10 09:00:00", "INGRESO", "Alojamiento",
                             "Seña al reservar", "Efectivo", 500000, turno});
            c.insertar(mov, {caja, "2026-03-10 11:30:00", "EGRESO", "Limpieza", "Lavandería",
                             "Efectivo", 700000, turno});
            // NULL turno_id plus an hour before the shift: this movement belongs to the box only,
            // and the expected report must not show it or its Tarjeta total.
            c.insertar(mov, {caja, "2026-03-10 07:00:00", "INGRESO", "Varios", "Sin turno",
                             "Tarjeta", 100, nullptr});
            // Room '12' is attached to the first note only, so the report shows "Hab. 12" there
            // and "Hab. -" for the note without a room.
            const auto hab =
                c.insertar("INSERT INTO habitaciones (numero, piso) VALUES ('12', '1')");
            const char* nov = "INSERT INTO novedades_turno (turno_id, creado_en, habitacion_id, "
                              "categoria, detalle) VALUES (?, ?, ?, ?, ?)";
            c.insertar(nov, {turno, "2026-03-10 10:00:00", hab, "Mantenimiento",
                             "Pierde agua\nllamar plomero"});
            c.insertar(nov,
                       {turno, "2026-03-10 12:00:00", nullptr, "Recepción", "Pidió factura ✓"});
            return turno;
        });
    }

    // Dereferences ops.turno without a check, so it is only meant for ids that exist.
    std::optional<std::string> pdf_path(std::int64_t turno_id) {
        return ops.turno(turno_id)->pdf_path;
    }

    // Clears the stored path so a test can see whether the next pdf_turno call records it again.
    void borrar_pdf_path(std::int64_t turno_id) {
        bloque([&](ClosingConnection& c) {
            c.ejecutar("UPDATE turnos SET pdf_path = NULL WHERE id = ?", {turno_id});
        });
    }
};

TEST_F(TurnoPdf, el_informe_de_un_turno_cerrado_muestra_sus_datos_y_guarda_su_ruta) {
    const auto id = turno_con_datos();
    const fs::path ruta = pdf_turno(id);
    // The file name joins the shift id with the box date, and it sits under a "turnos" folder
    // inside CIERRES_DIR().
    EXPECT_EQ(ruta, CIERRES_DIR() / "turnos" / ("turno_" + std::to_string(id) + "_2026-03-10.pdf"));
    EXPECT_EQ(pdf_path(id), ruta.string());
    // Breakdown rows come EGRESO before INGRESO. Detail rows follow movement time, each with an
    // indented "category: description" line. Each line of a multi-line note detail is printed
    // separately with a four-space indent.
    EXPECT_EQ(leer_pdf(ruta).textos(),
              (std::vector<std::string>{
                  "ORVESSA - INFORME DE TURNO",
                  "Turno N° " + std::to_string(id) + " | Caja inicial: 2026-03-10",
                  "Responsable: Lucía Gómez",
                  "Inicio: 2026-03-10 08:05:00 | Fin: 2026-03-10 16:00:00",
                  "Ingresos: $ 5.000,00",
                  "Egresos: $ 7.000,00",
                  "Neto: -$ 2.000,00",
                  "MOVIMIENTOS POR MEDIO DE PAGO",
                  "EGRESO - Efectivo: $ 7.000,00",
                  "INGRESO - Efectivo: $ 5.000,00",
                  "DETALLE DE MOVIMIENTOS",
                  "2026-03-10 09:00:00 INGRESO Efectivo $ 5.000,00",
                  "    Alojamiento: Seña al reservar",
                  "2026-03-10 11:30:00 EGRESO Efectivo $ 7.000,00",
                  "    Limpieza: Lavandería",
                  "NOVEDADES",
                  "Todo en orden.",
                  "Aire de la 12 ? revisar",
                  "2026-03-10 10:00:00  Mantenimiento / Hab. 12",
                  "    Pierde agua",
                  "    llamar plomero",
                  "2026-03-10 12:00:00  Recepción / Hab. -",
                  "    Pidió factura ?",
                  "Documento operativo interno. No es una factura fiscal.",
              }));
}

TEST_F(TurnoPdf, un_turno_llevado_por_el_servicio_muestra_solo_sus_movimientos_y_notas) {
    FinanzasService fin;
    fin.abrir_caja("0");
    // Registered before the shift opens, so it must stay out of the shift's totals and detail.
    fin.registrar_movimiento("INGRESO", "Varios", "Antes del turno", "10", "Efectivo");
    // The clock moves in 60-second steps: the shift starts at 10:01:00 and the closing lands at
    // 10:03:00.
    avanzar(60);
    const auto id = ops.abrir_turno("  Pedro Ruiz ");
    // An open shift is refused with the same message as an unknown id.
    EXPECT_EQ(rechazo_de([&] { pdf_turno(id); }), SOLO_CERRADO);
    avanzar(60);
    fin.registrar_movimiento("INGRESO", "Varios", "Durante el turno", "25", "Tarjeta");
    ops.agregar_novedad("Caja", "Sin cambio chico");
    avanzar(60);
    // The closing text becomes the general notes line ("Fin del día") that precedes the individual
    // notes.
    ops.cerrar_turno("Fin del día");

    const auto textos = leer_pdf(pdf_turno(id)).textos();
    const std::vector<std::string> esperadas{
        "Responsable: Pedro Ruiz",
        "Inicio: 2026-03-10 10:01:00 | Fin: 2026-03-10 10:03:00",
        "Ingresos: $ 25,00",
        "Egresos: $ 0,00",
        "Neto: $ 25,00",
        "MOVIMIENTOS POR MEDIO DE PAGO",
        "INGRESO - Tarjeta: $ 25,00",
        "DETALLE DE MOVIMIENTOS",
        "2026-03-10 10:02:00 INGRESO Tarjeta $ 25,00",
        "    Varios: Durante el turno",
        "NOVEDADES",
        "Fin del día",
        "2026-03-10 10:02:00  Caja / Hab. -",
        "    Sin cambio chico",
        "Documento operativo interno. No es una factura fiscal.",
    };
    // Two extra leading lines, the title and the line carrying the shift number, are skipped
    // because that number depends on the generated id.
    ASSERT_EQ(textos.size(), esperadas.size() + 2);
    EXPECT_EQ(std::vector<std::string>(textos.begin() + 2, textos.end()), esperadas);
}

TEST_F(TurnoPdf, un_informe_existente_se_devuelve_sin_tocar_el_archivo_ni_la_ruta_guardada) {
    const auto id = turno_con_datos();
    const fs::path ruta = pdf_turno(id);
    const auto antes = fs::last_write_time(ruta) - std::chrono::hours(1);
    fs::last_write_time(ruta, antes);
    const std::string escrito = contenido(ruta);
    borrar_pdf_path(id);

    EXPECT_EQ(pdf_turno(id), ruta);
    EXPECT_EQ(fs::last_write_time(ruta), antes);
    EXPECT_EQ(contenido(ruta), escrito);
    EXPECT_EQ(pdf_path(id), std::nullopt);
}

TEST_F(TurnoPdf, un_archivo_vacio_o_borrado_se_vuelve_a_escribir) {
    const auto id = turno_con_datos();
    const fs::path ruta = pdf_turno(id);
    // The first pass truncates the file to zero bytes and the second deletes it; both must lead to
    // a fresh report and a stored path.
    for (const bool vacio : {true, false}) {
        SCOPED_TRACE(vacio);
        borrar_pdf_path(id);
        if (vacio)
            std::ofstream(ruta, std::ios::trunc);
        else
            fs::remove(ruta);
        EXPECT_EQ(pdf_turno(id), ruta);
        EXPECT_EQ(leer_pdf(ruta).lineas.at(0).texto, "ORVESSA - INFORME DE TURNO");
        EXPECT_EQ(pdf_path(id), ruta.string());
    }
}

TEST_F(TurnoPdf, un_turno_abierto_o_inexistente_se_rechaza_sin_escribir_nada) {
    const auto abierto = turno_con_datos("ABIERTO");
    // abierto + 1 is an id no row has, since it was the last shift inserted.
    for (const std::int64_t id : {abierto, abierto + 1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(rechazo_de([&] { pdf_turno(id); }), SOLO_CERRADO);
    }
    EXPECT_EQ(pdf_path(abierto), std::nullopt);
    // Not even the "turnos" folder may be created when the shift is refused.
    EXPECT_FALSE(fs::exists(CIERRES_DIR() / "turnos"));
}

TEST_F(TurnoPdf, si_el_guardado_falla_la_ruta_no_se_guarda) {
    const auto id = turno_con_datos();
    // A folder where the file should go makes the save fail.
    const fs::path ruta = ruta_pdf_turno(id, HOY);
    fs::create_directories(ruta);
    // The failure surfaces as std::filesystem::filesystem_error, not as a validation refusal.
    EXPECT_THROW(pdf_turno(id), fs::filesystem_error);
    EXPECT_EQ(pdf_path(id), std::nullopt);
    EXPECT_TRUE(fs::is_directory(ruta));
    // The parent folder holds only the blocking directory, so the failed save left no other file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(ruta.parent_path()), fs::directory_iterator()),
              1);
}

} // namespace
} // namespace quendal::pruebas

/*
 * Draws the report of a closed shift into a PDF and keeps the file on disk for later requests.
 * `formato_turno` sets the page layout, and `EscritorTurno` wraps `EscritorPdf` so that every line
 * uses Helvetica. `dibujar_turno` writes the header, the totals, the breakdown by type and method,
 * the movements and then the notes, in that order. `pdf_turno` refuses a shift that is missing or
 * not closed. It returns an existing non-empty file as it is; otherwise it loads the figures
 * through `Operaciones`, draws the file and stores its path in `turnos.pdf_path`.
 */
#include "operaciones/turno_pdf.h"

#include "operaciones/operaciones.h"

#include "database/database.h"
#include "finanzas/importes.h"
#include "operaciones/operaciones.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "tickets/texto_pdf.h"
#include "utils/errores.h"
#include "utils/texto.h"

namespace quendal {

namespace fs = std::filesystem;

namespace {

// Lines start 40 from the left edge and end 40 from the right one; every
// page starts 45 below its top edge and a line that would start below 58
// opens a page. Latin-1 text in regular Helvetica.
FormatoEscritor formato_turno() {
    FormatoEscritor f;
    f.x = 40;
    f.margen_derecho = 40;
    f.inicio = f.inicio_nueva = 45;
    f.limite = 58;
    f.paso_renglon = 17;
    f.winansi = false;
    return f;
}

// Fixes the font to Helvetica, so the drawing code below only chooses a size and a step; the
// default step of 17 is the same as the format's `paso_renglon`.
class EscritorTurno {
public:
    explicit EscritorTurno(DocumentoPdf& doc) : e_(doc, formato_turno()) {}

    void linea(const std::string& texto, double tamano = 10, double paso = 17) {
        e_.linea(texto, Fuente::helvetica, tamano, paso);
    }
    void bajar(double puntos) { e_.bajar(puntos); }
    void encabezar_continuaciones(const std::string& titulo) {
        e_.encabezar_continuaciones(titulo);
    }

private:
    EscritorPdf e_;
};

void escribir_movimientos(EscritorTurno& e, const std::vector<Movimiento>& movimientos) {
    e.linea("DETALLE DE MOVIMIENTOS", 11, 23);
    // An empty shift still gets its section heading, followed by this line in place of the list.
    if (movimientos.empty())
        e.linea("No hay movimientos registrados en este turno.");
    for (const Movimiento& m : movimientos) {
        e.linea(m.fecha_hora + " " + m.tipo + " " + m.metodo + " " + pesos(m.importe_centavos));
        // Each movement takes two lines: the time, type, method and amount, then its category and
        // description indented in 9 pt.
        e.linea("    " + m.categoria + ": " + m.descripcion, 9, 16);
    }
}

void escribir_novedades(EscritorTurno& e, const InformeTurno& d) {
    e.linea("NOVEDADES", 11, 25);
    const std::string& generales = d.turno.novedades;
    // The shift's free-text notes come first, one printed line for each line of text, before the
    // per-room notes.
    for (const std::string& l : lineas_de(generales))
        e.linea(l);
    // The placeholder appears only when both the free text and the list of notes are empty.
    if (d.novedades.empty() && generales.empty())
        e.linea("Sin novedades registradas.");
    for (const NovedadTurno& n : d.novedades) {
        // A note about no room has an empty number and prints "Hab. -".
        const std::string hab = n.habitacion.empty() ? "-" : n.habitacion;
        e.linea(n.creado_en + "  " + n.categoria + " / Hab. " + hab);
        for (const std::string& l : lineas_de(n.detalle))
            e.linea("    " + l);
    }
}

} // namespace

void dibujar_turno(const InformeTurno& d, const fs::path& destino) {
    const Turno& t = d.turno;
    const ResumenTurno& r = d.resumen;
    DocumentoPdf doc;
    EscritorTurno e(doc);
    e.linea("ORVESSA - INFORME DE TURNO", 16, 30);
    e.linea("Turno N° " + std::to_string(t.id) + " | Caja inicial: " + t.fecha_caja);
    e.linea("Responsable: " + t.responsable);
    // An open shift has no `fin`, so the end prints empty; `pdf_turno` only draws closed shifts.
    e.linea("Inicio: " + t.inicio + " | Fin: " + t.fin.value_or(""), 10, 25);
    e.linea("Ingresos: " + pesos(r.ingresos));
    e.linea("Egresos: " + pesos(r.egresos));
    // The net is computed here from the summary: income of 150000 cents and expenses of 40000 give
    // a net of 110000 cents, which `pesos` formats.
    e.linea("Neto: " + pesos(r.ingresos - r.egresos), 10, 24);
    e.linea("MOVIMIENTOS POR MEDIO DE PAGO", 11, 23);
    for (const DesgloseTurno& g : r.desglose)
        e.linea(g.tipo + " - " + g.metodo + ": " + pesos(g.total));
    e.bajar(8);
    escribir_movimientos(e, d.movimientos);
    e.bajar(8);
    escribir_novedades(e, d);
    e.linea("Documento operativo interno. No es una factura fiscal.", 9);
    // Set once the body is written, with the shift number and cash-box date as the heading text
    // for the pages after the first.
    e.encabezar_continuaciones("ORVESSA - INFORME DE TURNO | Turno N° " + std::to_string(t.id) +
                               " | Caja inicial: " + t.fecha_caja);
    doc.guardar(destino);
}

fs::path ruta_pdf_turno(std::int64_t turno_id, const std::string& fecha_caja) {
    return CIERRES_DIR() / "turnos" /
           ("turno_" + std::to_string(turno_id) + "_" + fecha_caja + ".pdf");
}

fs::path pdf_turno(std::int64_t turno_id) {
    const Operaciones operaciones;
    const std::optional<Turno> turno = operaciones.turno(turno_id);
    // A missing shift and a shift that is still open get the same refusal.
    if (!turno || turno->estado != "CERRADO")
        throw ErrorValidacion("Sólo puede generarse el PDF de un turno cerrado.");
    const fs::path ruta = ruta_pdf_turno(turno_id, turno->fecha_caja);
    // The folder under `cierres` is created before the check; this does nothing when it already
    // exists.
    fs::create_directories(ruta.parent_path());
    std::error_code ec;
    // When `file_size` fails it sets `ec` and returns a value greater than zero, so the `!ec` test
    // is what sends that case on to redrawing. An empty file of size 0 is also drawn again.
    if (fs::is_regular_file(ruta, ec) && fs::file_size(ruta, ec) > 0 && !ec)
        return ruta; // written once, never rewritten
    // The three queries run only when the file has to be drawn.
    const InformeTurno informe{*turno, operaciones.resumen_turno(turno_id),
                               operaciones.movimientos_turno(turno_id),
                               operaciones.novedades(turno_id)};
    dibujar_turno(informe, ruta);
    // The path is stored only after `dibujar_turno` returns, so a drawing that throws leaves
    // `pdf_path` unchanged.
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE turnos SET pdf_path = ? WHERE id = ?", {ruta_utf8(ruta), turno_id});
    });
    return ruta;
}

} // namespace quendal

namespace quendal {

// Forwards to the free function, which builds its own `Operaciones` rather than using this object.
std::filesystem::path Operaciones::pdf_turno(std::int64_t turno_id) const {
    return ::quendal::pdf_turno(turno_id);
}

} // namespace quendal

/*
 * Builds the PDF report of a closed cash box. crear_pdf_cierre reads the box's summary, refuses a
 * box that is not closed and reuses an existing file. Otherwise dibujar_cierre writes the header,
 * the figures and one line per movement through EscritorCierre. The member
 * FinanzasService::crear_pdf_cierre forwards to the free function.
 */
#include "finanzas/cierre_pdf.h"

#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "utils/errores.h"

namespace quendal {

namespace fs = std::filesystem;

namespace {

// Lines are 18 apart whatever their size (the reports' layout).
constexpr double PASO = 18;

// Fixes the report format, the line step and the Helvetica faces, so callers pass only text,
// boldness and size.
class EscritorCierre {
public:
    explicit EscritorCierre(DocumentoPdf& doc) : e_(doc, formato_informe()) {}

    void linea(const std::string& texto, bool negrita = false, double tamano = 10) {
        e_.linea(texto, negrita ? Fuente::helvetica_negrita : Fuente::helvetica, tamano, PASO);
    }
    void bajar(double puntos) { e_.bajar(puntos); }
    void encabezar_continuaciones(const std::string& titulo) {
        e_.encabezar_continuaciones(titulo);
    }

private:
    EscritorPdf e_;
};

std::string linea_movimiento(const Movimiento& m) {
    // Takes the five characters from index 11 (hh:mm when the text starts with a ten-character
    // date and one separator); a shorter text shows no time. Any type other than "INGRESO" is
    // signed "-".
    const std::string hora = m.fecha_hora.size() > 11 ? m.fecha_hora.substr(11, 5) : "";
    const std::string signo = m.tipo == "INGRESO" ? "+" : "-";
    return hora + " | " + signo + pesos(m.importe_centavos) + " | " + m.metodo + " | " +
           m.categoria + " | " + m.descripcion;
}

} // namespace

void dibujar_cierre(const ResumenCaja& r, const std::vector<Movimiento>& movimientos,
                    const fs::path& destino) {
    const Caja& caja = r.caja;
    const std::string cierre_en = caja.cierre_en.value_or("");
    DocumentoPdf doc;
    EscritorCierre e(doc);
    e.linea("ORVESSA - CIERRE DE CAJA", true, 16);
    e.linea("Fecha: " + caja.fecha + "   Apertura: " + caja.apertura_en);
    e.linea("Cierre: " + cierre_en);
    // Compares the date part of the closing time with the box's date; an absent closing time is
    // empty here, so it also differs.
    if (cierre_en.substr(0, 10) != caja.fecha) {
        e.linea("CIERRE REALIZADO FUERA DE FECHA", true, 10);
        e.linea("Los movimientos pertenecen a la fecha original de esta caja.", false, 9);
    }
    e.bajar(9);
    e.linea("Fondo inicial: " + pesos(caja.fondo_inicial_centavos), true);
    e.linea("Ingresos: " + pesos(r.ingresos));
    e.linea("Egresos: " + pesos(r.egresos));
    e.linea("Saldo neto de movimientos: " + pesos(r.neto));
    e.linea("Efectivo esperado: " + pesos(r.efectivo_esperado), true);
    e.linea("Transferencias recibidas: " + pesos(r.transferencias_ingresos));
    e.linea("Transferencias enviadas: " + pesos(r.transferencias_egresos));
    // An uncounted box prints its counted cash and its difference as zero.
    e.linea("Efectivo contado: " + pesos(caja.efectivo_contado_centavos.value_or(0)));
    e.linea("Diferencia: " + pesos(r.diferencia.value_or(0)), true);
    e.bajar(12);
    e.linea("MOVIMIENTOS", true, 12);
    for (const Movimiento& m : movimientos)
        e.linea(linea_movimiento(m), false, 8);
    if (!caja.nota.empty()) {
        e.bajar(10);
        e.linea("Observaciones de cierre: " + caja.nota, true, 9);
    }
    e.encabezar_continuaciones("ORVESSA - CIERRE DE CAJA | Fecha: " + caja.fecha);
    doc.guardar(destino);
}

fs::path ruta_pdf_cierre(const std::string& fecha) {
    return CIERRES_DIR() / fecha.substr(0, 7) / ("cierre_" + fecha + ".pdf");
}

fs::path crear_pdf_cierre(std::int64_t caja_id) {
    const FinanzasService finanzas;
    const ResumenCaja resumen = finanzas.resumen_caja(caja_id);
    if (resumen.caja.estado != "CERRADA")
        throw ErrorValidacion("Primero cierre la caja para crear el PDF.");
    const fs::path ruta = ruta_pdf_cierre(resumen.caja.fecha);
    fs::create_directories(ruta.parent_path());
    std::error_code ec;
    // With the error_code overload, file_size returns the all-ones value on failure, which exceeds
    // 100; the `!ec` test keeps a failed check from reusing the file.
    if (fs::is_regular_file(ruta, ec) && fs::file_size(ruta, ec) > 100 && !ec)
        return ruta; // a closed box never changes: its report is reused
    dibujar_cierre(resumen, finanzas.movimientos(caja_id), ruta);
    return ruta;
}

} // namespace quendal

namespace quendal {

// The qualified name is needed: inside the member, unqualified crear_pdf_cierre would name the
// member itself.
std::filesystem::path FinanzasService::crear_pdf_cierre(std::int64_t caja_id) const {
    return ::quendal::crear_pdf_cierre(caja_id);
}

} // namespace quendal

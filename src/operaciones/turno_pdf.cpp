#include "operaciones/turno_pdf.h"

#include "finanzas/importes.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/texto_pdf.h"

namespace quendal {

namespace fs = std::filesystem;

namespace {

constexpr double X = 40;
constexpr double INICIO = 45; // below the top edge of every page
constexpr double LIMITE = 58; // a line that would start below this opens a page
constexpr std::size_t LARGO_LINEA = 105;

class EscritorTurno {
public:
    explicit EscritorTurno(DocumentoPdf& doc) : doc_(doc) { pagina(); }

    void linea(const std::string& texto, double tamano = 10, double paso = 17) {
        if (y_ < LIMITE)
            pagina();
        const std::string bytes = a_latin1(caracteres(primeros_caracteres(texto, LARGO_LINEA)));
        doc_.texto(bytes, Fuente::helvetica, tamano, X, y_);
        y_ -= paso;
    }

    void bajar(double puntos) { y_ -= puntos; }

private:
    void pagina() {
        doc_.nueva_pagina(A4_ANCHO, A4_ALTO);
        y_ = doc_.alto_pagina() - INICIO;
    }

    DocumentoPdf& doc_;
    double y_ = 0;
};

void escribir_movimientos(EscritorTurno& e, const DatosTurno& d) {
    e.linea("DETALLE DE MOVIMIENTOS", 11, 23);
    if (d.movimientos.empty())
        e.linea("No hay movimientos registrados en este turno.");
    for (const MovimientoTurno& m : d.movimientos) {
        e.linea(m.fecha_hora + " " + m.tipo + " " + m.metodo + " " + pesos(m.importe_centavos));
        e.linea("    " + m.categoria + ": " + m.descripcion, 9, 16);
    }
}

void escribir_novedades(EscritorTurno& e, const DatosTurno& d) {
    e.linea("NOVEDADES", 11, 25);
    for (const std::string& l : lineas_de(d.novedades))
        e.linea(l);
    if (d.notas.empty() && d.novedades.empty())
        e.linea("Sin novedades registradas.");
    for (const NovedadTurno& n : d.notas) {
        const std::string hab = n.habitacion && !n.habitacion->empty() ? *n.habitacion : "-";
        e.linea(n.creado_en + "  " + n.categoria + " / Hab. " + hab);
        for (const std::string& l : lineas_de(n.detalle))
            e.linea("    " + l);
    }
}

} // namespace

void dibujar_turno(const DatosTurno& d, const fs::path& destino) {
    DocumentoPdf doc;
    EscritorTurno e(doc);
    e.linea("ORVESSA - INFORME DE TURNO", 16, 30);
    e.linea("Turno N° " + std::to_string(d.turno_id) + " | Caja inicial: " + d.fecha_caja);
    e.linea("Responsable: " + d.responsable);
    e.linea("Inicio: " + d.inicio + " | Fin: " + d.fin, 10, 25);
    e.linea("Ingresos: " + pesos(d.ingresos));
    e.linea("Egresos: " + pesos(d.egresos));
    e.linea("Neto: " + pesos(d.ingresos - d.egresos), 10, 24);
    e.linea("MOVIMIENTOS POR MEDIO DE PAGO", 11, 23);
    for (const DesgloseTurno& g : d.desglose)
        e.linea(g.tipo + " - " + g.metodo + ": " + pesos(g.total));
    e.bajar(8);
    escribir_movimientos(e, d);
    e.bajar(8);
    escribir_novedades(e, d);
    e.linea("Documento operativo interno. No es una factura fiscal.", 9);
    doc.guardar(destino);
}

fs::path ruta_pdf_turno(std::int64_t turno_id, const std::string& fecha_caja) {
    return CIERRES_DIR() / "turnos" /
           ("turno_" + std::to_string(turno_id) + "_" + fecha_caja + ".pdf");
}

} // namespace quendal

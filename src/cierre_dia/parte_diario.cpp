// The day sheet ("Parte diario"): one A4 document written as the closing
// report is (same writer, margins, fonts, wrapping and page numbers).
#include "cierre_dia/cierre_dia.h"

#include "database/database.h"
#include "estadisticas/estadisticas.h"
#include "finanzas/importes.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "utils/fechas.h"

#include <set>

namespace quendal {

namespace fs = std::filesystem;

namespace {

// The closing report's layout; rows under a heading closer, in a smaller size.
constexpr double PASO = 18;
// Line step for rows under a heading, against PASO for ordinary lines.
constexpr double PASO_FILA = 14;

// Thin layer over EscritorPdf with the report's format, giving ordinary lines, indented rows and
// section titles with their sizes and spacing.
class EscritorParte {
public:
    explicit EscritorParte(DocumentoPdf& doc) : e_(doc, formato_informe()) {}

    void linea(const std::string& texto, bool negrita = false, double tamano = 10) {
        e_.linea(texto, negrita ? Fuente::helvetica_negrita : Fuente::helvetica, tamano, PASO);
    }
    void fila(const std::string& texto) {
        // Rows are indented three spaces and set at 9 points with the tighter PASO_FILA step.
        e_.linea("   " + texto, Fuente::helvetica, 9, PASO_FILA);
    }
    void seccion(const std::string& titulo) {
        // Eight points of extra space before every section title, which is bold at 12 points.
        e_.bajar(8);
        linea(titulo, true, 12);
    }
    // The rows of a section, or "Ninguna." when it has none.
    void filas(const std::vector<std::string>& textos) {
        // An empty list prints only "Ninguna." because the loop below then adds nothing.
        if (textos.empty())
            fila("Ninguna.");
        for (const std::string& t : textos)
            fila(t);
    }
    void bajar(double puntos) { e_.bajar(puntos); }
    void encabezar_continuaciones(const std::string& titulo) {
        e_.encabezar_continuaciones(titulo);
    }

private:
    EscritorPdf e_;
};

// Payments minus refunds of the stay, in cents; rows of any other type give NULL in the CASE and
// SUM ignores them, and a stay without payments gets 0 from COALESCE.
constexpr const char* NETO_PAGADO =
    "COALESCE((SELECT SUM(CASE p.tipo WHEN 'PAGO' THEN p.importe_centavos"
    " WHEN 'DEVOLUCION' THEN -p.importe_centavos END) FROM pagos_reserva p"
    " WHERE p.reserva_id = r.id), 0)";

// Shared column list for every stay section; saldo is the stay's total minus NETO_PAGADO, so it
// goes negative when more was paid than owed.
const std::string ESTADIAS =
    std::string("SELECT r.id, r.estado, r.fecha_entrada, r.fecha_salida, r.checkout_real,"
                " r.cantidad_personas, r.observaciones, r.total_centavos, h.numero, t.nombre,"
                " t.apellido, r.total_centavos - ") +
    NETO_PAGADO +
    " AS saldo FROM reservas r JOIN habitaciones h ON h.id = r.habitacion_id"
    " JOIN huespedes t ON t.id = r.titular_id";

std::string saldo_de(const Fila& f) {
    // A balance below zero shows as zero: total 10000 with 12000 paid gives saldo -2000, printed
    // as pesos(0).
    return pesos(std::max<std::int64_t>(0, f.entero("saldo")));
}

std::string base_estadia(const Fila& f) {
    return "Hab. " + f.texto("numero") + " | " + f.texto("nombre") + " " + f.texto("apellido") +
           " | " + f.texto("cantidad_personas") + " pers.";
}

std::vector<std::string> llegadas(const ClosingConnection& con, const std::string& fecha) {
    std::vector<std::string> r;
    // Stays arriving on fecha in any state but cancelled, so no-shows and check-ins appear too,
    // ordered by room number.
    for (const Fila& f : con.consultar(ESTADIAS + " WHERE r.fecha_entrada = ?"
                                                  " AND r.estado <> 'CANCELADA'"
                                                  " ORDER BY h.numero, r.id",
                                       {fecha}))
        r.push_back(base_estadia(f) + " | " + f.texto("estado") + " | hasta " +
                    desde_db(f.texto("fecha_salida")) + " | saldo " + saldo_de(f));
    return r;
}

std::vector<std::string> salidas(const ClosingConnection& con, const std::string& fecha) {
    std::vector<std::string> r;
    // Finished stays whose actual checkout (or planned departure when checkout_real is empty)
    // falls within fecha, plus stays still checked in that are due out on fecha. The unary plus
    // keeps SQLite from using an index on estado for that term. ORDER BY 9, 1 is positional
    // because it follows a UNION ALL: column 9 is h.numero and column 1 is r.id.
    const std::string sql = ESTADIAS +
                            " WHERE COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) >= ?1"
                            " AND COALESCE(NULLIF(r.checkout_real, ''), r.fecha_salida) < ?2"
                            " AND +r.estado = 'FINALIZADA' UNION ALL " +
                            ESTADIAS +
                            " WHERE r.estado = 'CHECK-IN' AND r.fecha_salida = ?1 ORDER BY 9, 1";
    // ?1 is fecha and ?2 the next day, both reused across the two halves of the union.
    for (const Fila& f : con.consultar(sql, {fecha, sumar_dias(fecha, 1)})) {
        // Only the still-checked-in half has no checkout_real; those rows print as still in the
        // house.
        const std::string salio = f.texto("checkout_real");
        r.push_back(base_estadia(f) + " | " +
                    (salio.empty() ? std::string("todavía en la casa")
                                   : "salió " + momento_desde_db(salio)) +
                    " | saldo " + saldo_de(f));
    }
    return r;
}

std::vector<std::string> en_la_casa(const ClosingConnection& con) {
    std::vector<std::string> r;
    // Every guest checked in now, whatever the sheet's date.
    for (const Fila& f : con.consultar(ESTADIAS + " WHERE r.estado = 'CHECK-IN'"
                                                  " ORDER BY h.numero, r.id"))
        r.push_back(base_estadia(f) + " | " + desde_db(f.texto("fecha_entrada")) + " a " +
                    desde_db(f.texto("fecha_salida")) + " | saldo " + saldo_de(f));
    return r;
}

std::vector<std::string> llegadas_manana(const ClosingConnection& con, const std::string& fecha) {
    std::vector<std::string> r;
    // Stays still reserved that arrive the day after fecha, with their notes when they have any.
    for (const Fila& f : con.consultar(ESTADIAS + " WHERE r.estado = 'RESERVADA'"
                                                  " AND r.fecha_entrada = ?"
                                                  " ORDER BY h.numero, r.id",
                                       {sumar_dias(fecha, 1)})) {
        std::string t = base_estadia(f) + " | hasta " + desde_db(f.texto("fecha_salida"));
        if (!f.texto("observaciones").empty())
            t += " | notas: " + f.texto("observaciones");
        r.push_back(t);
    }
    return r;
}

std::vector<std::string> fuera_de_uso(const ClosingConnection& con, const std::string& fecha) {
    std::vector<std::string> r;
    // Rooms under review appear while the review is active, with no date limit.
    for (const Fila& f :
         con.consultar("SELECT h.numero, v.motivo, v.observaciones, v.creado_en"
                       " FROM revision_habitaciones v JOIN habitaciones h ON h.id = v.habitacion_id"
                       " WHERE v.activo = 1 ORDER BY h.numero, v.id")) {
        std::string t = "Hab. " + f.texto("numero") + " | en revisión desde " +
                        momento_desde_db(f.texto("creado_en")) + " | " + f.texto("motivo");
        if (!f.texto("observaciones").empty())
            t += " | " + f.texto("observaciones");
        r.push_back(t);
    }
    // Out-of-service periods that cover fecha; an empty or NULL end means open-ended, printed as
    // having no end date.
    for (const Fila& f : con.consultar(
             "SELECT h.numero, s.fecha_desde, s.fecha_hasta, s.motivo FROM fuera_servicio s"
             " JOIN habitaciones h ON h.id = s.habitacion_id WHERE s.activo = 1"
             " AND s.fecha_desde <= ?1 AND (s.fecha_hasta IS NULL OR s.fecha_hasta = ''"
             " OR s.fecha_hasta >= ?1) ORDER BY h.numero, s.id",
             {fecha})) {
        const std::string hasta = f.texto("fecha_hasta");
        r.push_back(
            "Hab. " + f.texto("numero") + " | fuera de servicio desde " +
            desde_db(f.texto("fecha_desde")) +
            (hasta.empty() ? std::string(", sin fecha de fin") : " hasta " + desde_db(hasta)) +
            " | " + f.texto("motivo"));
    }
    return r;
}

// "12,50 %" from hundredths of a percent.
std::string porcentaje(std::int64_t bp) {
    // bp holds hundredths of a percent: 1250 gives "12,50 %" and 1205 gives "12,05 %", the leading
    // zero coming from resto < 10.
    const std::int64_t resto = bp % 100;
    return std::to_string(bp / 100) + "," + (resto < 10 ? "0" : "") + std::to_string(resto) + " %";
}

std::vector<std::string> cifras(const ClosingConnection& con, const std::string& fecha) {
    // COUNT(*) always yields one row, so the dereference has a row to read.
    const std::int64_t activas =
        con.consultar_uno("SELECT COUNT(*) AS n FROM habitaciones WHERE activa = 1")->entero("n");
    std::set<std::string> ocupadas;
    std::int64_t ingreso_noche = 0;
    // The night of `fecha` in the rooms with a guest in the house; each
    // stay's total spread over its nights as the owner's figures do.
    for (const Fila& f : con.consultar("SELECT r.habitacion_id, r.fecha_entrada, r.fecha_salida,"
                                       " r.total_centavos FROM reservas r"
                                       " WHERE r.estado = 'CHECK-IN'")) {
        // Keyed by room id, so a room holding two checked-in stays counts once.
        ocupadas.insert(f.texto("habitacion_id"));
        // Example: arrival on day D, departure on D+3 and fecha D+1 give noches 3 and indice 1, so
        // the second of the three nightly shares is added; a fecha outside the stay's nights adds
        // nothing.
        const int noches = dias_entre(f.texto("fecha_entrada"), f.texto("fecha_salida"));
        const int indice = dias_entre(f.texto("fecha_entrada"), fecha);
        if (noches > 0 && indice >= 0 && indice < noches)
            ingreso_noche = sumar_centavos(
                ingreso_noche, repartir_en_noches(f.entero("total_centavos"),
                                                  noches)[static_cast<std::size_t>(indice)]);
    }
    // A no-show counts when it was due on fecha or was marked that day; the IN keeps a stay that
    // meets both conditions from counting twice.
    const std::int64_t no_shows =
        con.consultar_uno("SELECT COUNT(*) AS n FROM reservas r WHERE r.estado = 'NO-SHOW'"
                          " AND (r.fecha_entrada = ?1 OR r.id IN (SELECT a.reserva_id"
                          " FROM auditoria_no_show a WHERE a.fecha_hora >= ?1"
                          " AND a.fecha_hora < ?2))",
                          {fecha, sumar_dias(fecha, 1)})
            ->entero("n");
    const auto n = static_cast<std::int64_t>(ocupadas.size());
    // Occupancy in hundredths of a percent: 7 of 20 rooms gives 70000 / 20 = 3500, printed as
    // "35,00 %"; with no active rooms it shows 0.
    return {"Habitaciones ocupadas: " + std::to_string(n) + " de " + std::to_string(activas),
            "Ocupación: " + porcentaje(activas > 0 ? dividir_redondeando(n * 10000, activas) : 0),
            "Ingreso de la noche: " + pesos(ingreso_noche),
            "No-shows: " + std::to_string(no_shows)};
}

void dibujar_lista(EscritorParte& e, const ListaCierreDia& lista) {
    for (const ItemLista& it : lista.items) {
        e.bajar(3); // each item apart from the rows of the one before
        // Open items are drawn in bold.
        e.linea(it.titulo + ": " + std::to_string(it.cantidad) + " - " +
                    std::string(texto_estado(it.estado)),
                it.estado == EstadoItem::abierto, 10);
        // When the item was reviewed, a row names who reviewed it, when, and how many were pending
        // at that moment.
        if (it.revision)
            e.fila("Revisado por " + it.revision->usuario + " el " +
                   momento_desde_db(it.revision->revisado_en) +
                   " (pendientes entonces: " + std::to_string(it.revision->cantidad) + ")");
        for (const FilaCierre& f : it.filas)
            e.fila(f.texto);
    }
}

} // namespace

fs::path ruta_parte_diario(const std::string& fecha) {
    // The first seven characters of fecha name the month folder under CIERRES_DIR.
    return CIERRES_DIR() / fecha.substr(0, 7) / ("parte_" + fecha + ".pdf");
}

void _dibujar_parte_diario_tx(const ClosingConnection& con, const std::string& fecha,
                              const fs::path& destino) {
    // The same moment is used for the closing checklist and for the "Emitido" line.
    const std::string ahora = ahora_db();
    const ListaCierreDia lista = _lista_cierre_dia_tx(con, fecha, ahora);
    DocumentoPdf doc;
    EscritorParte e(doc);
    e.linea("ORVESSA - PARTE DIARIO", true, 16);
    e.linea("Fecha: " + desde_db(fecha) + "   Emitido: " + momento_desde_db(ahora));
    e.seccion("CIERRE DEL DÍA");
    dibujar_lista(e, lista);
    e.seccion("LLEGADAS DE HOY");
    e.filas(llegadas(con, fecha));
    e.seccion("SALIDAS DE HOY");
    e.filas(salidas(con, fecha));
    e.seccion("HUÉSPEDES EN LA CASA");
    e.filas(en_la_casa(con));
    e.seccion("LLEGADAS DE MAÑANA");
    e.filas(llegadas_manana(con, fecha));
    e.seccion("HABITACIONES FUERA DE SERVICIO O EN REVISIÓN");
    e.filas(fuera_de_uso(con, fecha));
    e.seccion("CIFRAS DEL DÍA");
    for (const std::string& c : cifras(con, fecha))
        e.linea(c);
    e.encabezar_continuaciones("ORVESSA - PARTE DIARIO | Fecha: " + desde_db(fecha));
    // The month folder may not exist yet; it is created before saving.
    fs::create_directories(destino.parent_path());
    doc.guardar(destino);
}

fs::path imprimir_parte_diario() {
    const std::string hoy = hoy_db();
    // The HH:MM:SS part of the timestamp, with the colons turned into dashes because Windows file
    // names cannot hold colons.
    std::string hora = ahora_db().substr(11, 8);
    for (char& c : hora)
        if (c == ':')
            c = '-';
    // The time in the name keeps repeated prints on the same day from overwriting one another or
    // the closing's own sheet at ruta_parte_diario.
    const fs::path destino =
        CIERRES_DIR() / hoy.substr(0, 7) / ("parte_" + hoy + "_" + hora + ".pdf");
    // Only reads the database; the PDF is written while the read block is open.
    bloque_lectura([&](ClosingConnection& con) { _dibujar_parte_diario_tx(con, hoy, destino); });
    return destino;
}

} // namespace quendal

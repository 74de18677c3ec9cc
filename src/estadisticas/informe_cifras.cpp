/*
 * Turns the period figures into text for three outputs: the rows of the on-screen tables, a CSV
 * and an A4 PDF. Every output goes through filas_cifras_en and filas_meses_en, with FormaCifras
 * choosing between display text and spreadsheet numbers, so all three share the same concepts in
 * the same order. The PDF is drawn with Escritor, a cursor that moves down the page and opens a
 * new page near the bottom. The report reuses the screen rows rather than formatting the values
 * again.
 */
#include "estadisticas/informe_cifras.h"

#include "finanzas/importes.h"
#include "tickets/documento_pdf.h"
#include "tickets/texto_pdf.h"
#include "utils/csv.h"
#include "utils/fechas.h"

#include <array>

namespace quendal {

namespace {

// Formats hundredths as a whole part and two decimals after a comma: 5714 gives "57,14", and 305
// gives "3", then the remainder "5" padded to "05", so "3,05".
std::string centesimas(std::int64_t v) {
    const std::string cola = std::to_string(v % 100);
    return std::to_string(v / 100) + "," + (cola.size() < 2 ? "0" : "") + cola;
}

// Column headings of the month table and their left edges in the PDF.
constexpr std::array<const char*, 10> COLUMNAS_MES = {
    "Mes",    "Noches disponibles",    "Noches vendidas", "Ocupación",     "ADR",
    "RevPAR", "Ingresos por estadías", "Llegadas",        "Cancelaciones", "No-shows"};
// Shorter headings for the PDF, in the same order as COLUMNAS_MES, so each row of filas_meses
// lines up under them.
constexpr std::array<const char*, 10> COLUMNAS_PDF = {
    "Mes", "Disp.", "Vend.", "Ocup.", "ADR", "RevPAR", "Ingresos", "Lleg.", "Canc.", "No-show"};
// Left x of each PDF column in points; columnas draws cell i at X_PDF[i].
constexpr std::array<double, 10> X_PDF = {44, 100, 140, 180, 228, 292, 356, 446, 486, 522};

// How the figures are counted, under them (each line within the cut length).
constexpr const char* NOTAS_PDF[] = {
    "Las tarifas reparten el total de cada estadía en partes iguales entre sus noches (centavos",
    "enteros; los centavos que sobran van a las primeras noches). ADR y RevPAR se redondean al",
    "centavo más cercano. Cada habitación cuenta las noches en que estuvo en la lista; cada noche",
    "vendida cuenta en la habitación en que se durmió, y un período fuera de servicio, hasta el "
    "día",
    "en que se habilitó la habitación. Lo que se haga después no cambia las cifras de un mes "
    "cerrado.",
};

// Small PDF writer that keeps the baseline y_ of the next line and breaks to a new A4 page when
// that baseline falls below 60 points.
class Escritor {
public:
    // Opens the first page at once, 52 points below the top; pages opened later leave 45.
    explicit Escritor(DocumentoPdf& doc) : doc_(doc) { pagina(52); }

    // Draws at the current baseline without moving it. The text is cut with primeros_caracteres at
    // 100 and passed through caracteres and a_winansi before drawing.
    void texto(const std::string& t, double x, bool negrita, double tamano) {
        doc_.texto(a_winansi(caracteres(primeros_caracteres(t, 100))),
                   negrita ? Fuente::helvetica_negrita : Fuente::helvetica, tamano, x, y_);
    }
    void linea(const std::string& t, bool negrita = false, double tamano = 10) {
        espacio();
        texto(t, 44, negrita, tamano);
        y_ -= 17;
    }
    // Puts the concept at the left margin and its value in bold at x 330, then moves 16 points
    // down.
    void par(const std::string& concepto, const std::string& valor) {
        espacio();
        texto(concepto, 44, false, 10);
        texto(valor, 330, true, 10);
        y_ -= 16;
    }
    // Cells past the tenth have no column and are not drawn; rows use 8-point text and sit 13
    // points apart.
    void columnas(const std::vector<std::string>& celdas, bool negrita) {
        espacio();
        for (std::size_t i = 0; i < celdas.size() && i < X_PDF.size(); ++i)
            texto(celdas[i], X_PDF[i], negrita, 8);
        y_ -= 13;
    }
    void bajar(double puntos) { y_ -= puntos; }

private:
    void pagina(double margen) {
        doc_.nueva_pagina(A4_ANCHO, A4_ALTO);
        y_ = doc_.alto_pagina() - margen;
    }
    // Runs before each line, so a line never starts below 60 points; only the baseline is checked,
    // not the line's height.
    void espacio() {
        if (y_ < 60)
            pagina(45);
    }

    DocumentoPdf& doc_;
    double y_ = 0;
};

} // namespace

// Adds " %" to centesimas, so 5714 hundredths of a percent read "57,14 %".
std::string porcentaje_texto(std::int64_t bp) {
    return centesimas(bp) + " %";
}

std::string centesimos_texto(std::int64_t c) {
    return centesimas(c);
}

std::string nombre_mes(int mes) {
    static const char* const nombres[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                          "Mayo",       "Junio",   "Julio",     "Agosto",
                                          "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // A month outside 1 to 12 falls back to its number, so 13 gives "13" instead of reading past
    // the table.
    return mes >= 1 && mes <= 12 ? nombres[mes - 1] : std::to_string(mes);
}

namespace {

// How a row shows its values: on screen and in the PDF as text ("$ 1.800,01",
// "12,79 %", "-"), in a CSV as numbers a spreadsheet sums ("1800,01",
// "12,79", an empty cell), with the unit in the concept or heading.
struct FormaCifras {
    bool csv = false;

    // In a CSV, amounts come from importe_csv as plain numbers; on screen they come from pesos,
    // which gives the currency text.
    std::string importe(std::int64_t v) const { return csv ? importe_csv(v) : pesos(v); }
    std::string importe(const std::optional<std::int64_t>& v) const {
        // An empty optional shows "-" on screen and an empty cell in the CSV, so a spreadsheet
        // does not take it for zero.
        return v ? importe(*v) : (csv ? "" : "-");
    }
    std::string porcentaje(std::int64_t bp) const {
        return csv ? centesimos_texto(bp) : porcentaje_texto(bp);
    }
    std::string centesimos(const std::optional<std::int64_t>& v) const {
        return v ? centesimos_texto(*v) : (csv ? "" : "-");
    }
    std::string con_unidad(const std::string& nombre, const char* unidad) const {
        // Only the CSV adds the unit to the concept, because its values carry none: "Ocupación
        // (%)".
        return csv ? nombre + " (" + unidad + ")" : nombre;
    }
};

// The fixed figures come first, then one row per payment method in the order of
// ingresos_por_metodo, then the cash total.
FilasCsv filas_cifras_en(const CifrasPeriodo& c, const FormaCifras& f) {
    FilasCsv r = {
        {"Habitaciones en la lista en el período", std::to_string(c.habitaciones)},
        {"Noches disponibles", std::to_string(c.noches_disponibles)},
        {"Noches vendidas", std::to_string(c.noches_vendidas)},
        {f.con_unidad("Ocupación", "%"), f.porcentaje(c.ocupacion_bp)},
        {f.con_unidad("Ingresos por estadías", "$"), f.importe(c.ingresos_estadia)},
        {f.con_unidad("Tarifa media por noche vendida (ADR)", "$"), f.importe(c.adr)},
        {f.con_unidad("Ingreso por habitación disponible (RevPAR)", "$"), f.importe(c.revpar)},
        {"Llegadas", std::to_string(c.llegadas)},
        {"Salidas", std::to_string(c.salidas)},
        {"Cancelaciones", std::to_string(c.cancelaciones)},
        {"No-shows", std::to_string(c.no_shows)},
        {"Estadía media (noches)", f.centesimos(c.estadia_media_centesimos)},
    };
    for (const auto& m : c.ingresos_por_metodo)
        r.push_back({f.con_unidad("Cobrado en caja: " + m.metodo, "$"), f.importe(m.total)});
    r.push_back({f.con_unidad("Cobrado en caja: total", "$"), f.importe(c.ingresos_caja)});
    return r;
}

FilasCsv filas_meses_en(const CifrasAnio& a, const FormaCifras& f) {
    // The CSV headings gain units. Index 3 is Ocupación, and 4 to 6 are ADR, RevPAR and Ingresos,
    // the same cells that f formats as a percentage or as money.
    std::vector<std::string> titulos(COLUMNAS_MES.begin(), COLUMNAS_MES.end());
    if (f.csv) {
        titulos[3] += " (%)";
        for (const std::size_t i : {4u, 5u, 6u})
            titulos[i] += " ($)";
    }
    FilasCsv r{titulos};
    const auto fila = [&f](const std::string& nombre, const CifrasPeriodo& c) {
        return std::vector<std::string>{nombre,
                                        std::to_string(c.noches_disponibles),
                                        std::to_string(c.noches_vendidas),
                                        f.porcentaje(c.ocupacion_bp),
                                        f.importe(c.adr),
                                        f.importe(c.revpar),
                                        f.importe(c.ingresos_estadia),
                                        std::to_string(c.llegadas),
                                        std::to_string(c.cancelaciones),
                                        std::to_string(c.no_shows)};
    };
    // Each month name comes from its position, so a.meses[0] is Enero; a "Total" row closes the
    // table.
    for (std::size_t i = 0; i < a.meses.size(); ++i)
        r.push_back(fila(nombre_mes(static_cast<int>(i) + 1), a.meses[i]));
    r.push_back(fila("Total", a.total));
    return r;
}

} // namespace

FilasCsv filas_cifras(const CifrasPeriodo& c) {
    return filas_cifras_en(c, FormaCifras{});
}

FilasCsv filas_meses(const CifrasAnio& a) {
    return filas_meses_en(a, FormaCifras{});
}

// Two heading rows (the title with the period, then Concepto/Valor), then the figures in CSV form.
// For a year, an empty row and the month table follow.
FilasCsv csv_cifras(const std::string& periodo, const CifrasPeriodo& c, const CifrasAnio* anio) {
    FilasCsv r{{"Ocupación e ingresos", periodo}, {"Concepto", "Valor"}};
    const FormaCifras csv{true};
    for (auto& f : filas_cifras_en(c, csv))
        r.push_back(std::move(f));
    if (anio) {
        r.push_back({});
        for (auto& f : filas_meses_en(*anio, csv))
            r.push_back(std::move(f));
    }
    return r;
}

void dibujar_informe_cifras(const std::string& periodo, const CifrasPeriodo& c,
                            const CifrasAnio* anio, const std::filesystem::path& destino) {
    DocumentoPdf doc;
    Escritor e(doc);
    e.linea("ORVESSA - OCUPACIÓN E INGRESOS", true, 16);
    // The end date shown is c.hasta minus one day.
    e.linea("Período: " + periodo + " (del " + desde_db(c.desde) + " al " +
            desde_db(sumar_dias(c.hasta, -1)) + ")");
    // Shows the date, then the five characters of ahora_db starting at position 11.
    e.linea("Generado: " + desde_db(ahora_db()) + " " + ahora_db().substr(11, 5));
    e.bajar(8);
    for (const auto& f : filas_cifras(c))
        e.par(f[0], f[1]);
    e.bajar(8);
    for (const char* nota : NOTAS_PDF)
        e.linea(nota, false, 8);
    if (anio) {
        e.bajar(10);
        e.linea("POR MES", true, 12);
        e.columnas(std::vector<std::string>(COLUMNAS_PDF.begin(), COLUMNAS_PDF.end()), true);
        const FilasCsv meses = filas_meses(*anio);
        // Row 0 of filas_meses is its long heading, already drawn above as COLUMNAS_PDF, so the
        // loop starts at 1; the last row, the total, is drawn in bold.
        for (std::size_t i = 1; i < meses.size(); ++i)
            e.columnas(meses[i], i + 1 == meses.size());
        e.bajar(4);
        e.linea("Disp. y Vend.: noches disponibles y vendidas. Lleg.: llegadas. Canc.: "
                "cancelaciones.",
                false, 8);
    }
    doc.guardar(destino);
}

} // namespace quendal

/*
 * Turns an EncuestaMes into the survey's rows for the screen, a CSV and an A4 PDF. The row
 * builders take a Forma that picks display text or spreadsheet numbers, and csv_encuesta joins
 * their tables with an empty row between each. The PDF is drawn by Informe, which wraps text
 * within the report format's width, keeps a y cursor and reserves room so that a pair or a table
 * row is never split across pages. Informe opens its first page only when the first line is drawn.
 * After the last line, terminar heads the later pages, and then the file is saved.
 */
#include "estadisticas/informe_encuesta.h"

#include "estadisticas/informe_cifras.h"
#include "finanzas/importes.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "tickets/texto_pdf.h"
#include "utils/fechas.h"

#include <algorithm>
#include <array>

namespace quendal {

namespace {

// How a value shows: on screen and in the PDF as text ("20,27 %", "$ 116,67",
// "-"), in a CSV as a number a spreadsheet sums ("20,27", "116,67", empty).
struct Forma {
    bool csv = false;

    std::string porcentaje(std::int64_t bp) const {
        return csv ? centesimos_texto(bp) : porcentaje_texto(bp);
    }
    std::string centesimos(const std::optional<std::int64_t>& v) const {
        return v ? centesimos_texto(*v) : (csv ? "" : "-");
    }
    std::string importe(const std::optional<std::int64_t>& v) const {
        // Unlike FormaCifras, every amount here is optional; an empty one shows "-" on screen and
        // nothing in a CSV.
        return v ? (csv ? importe_csv(*v) : pesos(*v)) : (csv ? "" : "-");
    }
    std::string con_unidad(const std::string& nombre, const char* unidad) const {
        return csv ? nombre + " (" + unidad + ")" : nombre;
    }
};

std::string numero(std::int64_t v) {
    return std::to_string(v);
}

// The month's length is taken as the number of DiaEncuesta rows.
int dias_del_mes(const EncuestaMes& m) {
    return static_cast<int>(m.dias.size());
}

FilasCsv filas_encuesta_en(const EncuestaMes& m, const Forma& f) {
    // On screen, "Días abierto" reads like "28 de 30", with the second number from dias_del_mes;
    // the CSV keeps the bare count so the cell stays numeric.
    return {
        {"Establecimiento", m.hotel},
        {"Habitaciones", numero(m.habitaciones)},
        {"Plazas", numero(m.plazas)},
        {"Días abierto", numero(m.dias_abierto) + (f.csv ? "" : " de " + numero(dias_del_mes(m)))},
        {"Habitaciones disponibles (habitación-noches)", numero(m.habitaciones_disponibles)},
        {"Habitaciones ocupadas (habitación-noches)", numero(m.habitaciones_ocupadas)},
        {f.con_unidad("Ocupación de habitaciones", "%"), f.porcentaje(m.ocupacion_habitaciones_bp)},
        {"Plazas disponibles (plaza-noches)", numero(m.plazas_disponibles)},
        {"Pernoctaciones", numero(m.pernoctaciones)},
        {f.con_unidad("Ocupación de plazas", "%"), f.porcentaje(m.ocupacion_plazas_bp)},
        {"Viajeros", numero(m.viajeros)},
        {"Estadía media (noches)", f.centesimos(m.estadia_media_centesimos)},
        {f.con_unidad("Tarifa media por habitación ocupada", "$"), f.importe(m.tarifa_media)},
        {f.con_unidad("Ingresos por habitaciones", "$"), f.importe(m.ingresos_habitaciones)},
    };
}

FilasCsv filas_residencias_en(const EncuestaMes& m, const Forma& f) {
    FilasCsv r{{"Residencia", "Lugar", "Viajeros", "Pernoctaciones", "Estadía media"}};
    const auto fila = [&](const FilaResidencia& x, const std::string& lugar) {
        r.push_back({x.residencia, lugar, numero(x.viajeros), numero(x.pernoctaciones),
                     f.centesimos(x.estadia_media_centesimos)});
    };
    for (const FilaResidencia& x : m.residencias)
        fila(x, x.residente ? "Argentina" : x.residencia == SIN_RESIDENCIA ? "" : "Exterior");
    // The three summary rows carry their own label in residencia and leave the place empty.
    fila(m.residentes, "");
    fila(m.no_residentes, "");
    fila(m.total, "");
    return r;
}

// With con_fecha_db the CSV keeps the stored date; the screen converts it with desde_db.
FilasCsv filas_dias_en(const EncuestaMes& m, bool con_fecha_db) {
    FilasCsv r{{"Fecha", "Habitaciones disponibles", "Habitaciones ocupadas", "Plazas disponibles",
                "Pernoctaciones", "Llegadas", "Salidas"}};
    // Arrivals and departures are summed over the days here, while the other totals in the last
    // row come from the month fields of m.
    std::int64_t llegadas = 0, salidas = 0;
    for (const DiaEncuesta& d : m.dias) {
        r.push_back({con_fecha_db ? d.fecha : desde_db(d.fecha), numero(d.habitaciones_disponibles),
                     numero(d.habitaciones_ocupadas), numero(d.plazas_disponibles),
                     numero(d.pernoctaciones), numero(d.llegadas), numero(d.salidas)});
        llegadas += d.llegadas;
        salidas += d.salidas;
    }
    r.push_back({"Total", numero(m.habitaciones_disponibles), numero(m.habitaciones_ocupadas),
                 numero(m.plazas_disponibles), numero(m.pernoctaciones), numero(llegadas),
                 numero(salidas)});
    return r;
}

// Joins the stay ids with ", " and gives an empty text when there are none: {12, 40} gives "12,
// 40".
std::string reservas_texto(const std::vector<std::int64_t>& ids) {
    std::string r;
    for (const std::int64_t id : ids)
        r += (r.empty() ? "" : ", ") + std::to_string(id);
    return r;
}

// The notes under the report: how each figure is counted.
constexpr const char* NOTAS[] = {
    "Plazas: la capacidad de cada habitación. Una habitación está disponible la noche en que "
    "estuvo en la lista, fuera de todo período fuera de servicio y de todo cierre del hotel.",
    "Viajeros: el titular y cada acompañante de las estadías cuya primera noche cae en el mes, "
    "una vez por estadía. Pernoctaciones: personas por noche pasada en el mes, en la habitación "
    "en que durmieron.",
    "Ocupación de habitaciones = habitaciones ocupadas ÷ disponibles; de plazas = "
    "pernoctaciones ÷ plazas disponibles (puede pasar el 100 %). Estadía media = pernoctaciones "
    "÷ viajeros. Tarifa media = ingresos de las noches ÷ habitaciones ocupadas.",
};

// The report's writer: the reports' layout (formato_informe: margins,
// first line, page breaks, steps) with tables whose first column wraps and
// whose numbers are right-aligned.
class Informe {
public:
    // Copies the report format once; nothing is drawn until the first line, which opens page one.
    explicit Informe(DocumentoPdf& doc) : doc_(doc), f_(formato_informe()) {}

    void linea(const std::string& texto, bool negrita = false, double tamano = 10,
               double paso = 18) {
        const Fuente fuente = negrita ? Fuente::helvetica_negrita : Fuente::helvetica;
        // The text wraps within the full width, from f_.x to the right margin.
        const auto partes = renglones(texto, fuente, tamano, derecha() - f_.x);
        for (std::size_t i = 0; i < partes.size(); ++i) {
            // Wrapped lines step down by the smaller of paso and the format's line step, while the
            // gap after the whole text is paso. A note with paso 12 therefore keeps its lines no
            // more than 12 points apart.
            if (i > 0)
                y_ -= std::min(paso, f_.paso_renglon);
            // Each wrapped line may open a new page, so a long paragraph can continue on the next
            // page.
            espacio();
            doc_.texto(partes[i], fuente, tamano, f_.x, y_);
        }
        y_ -= paso;
    }
    void seccion(const std::string& titulo) {
        // Adds eight points above every section title.
        y_ -= 8;
        linea(titulo, true, 12);
    }
    void bajar(double puntos) { y_ -= puntos; }

    // A concept and its value, both wrapped in their columns.
    void par(const std::string& concepto, const std::string& valor) {
        constexpr double X_VALOR = 330;
        // The concept wraps 12 points short of the value column, so the two never touch.
        const auto izquierda = renglones(concepto, Fuente::helvetica, 10, X_VALOR - 12 - f_.x);
        const auto derecha_ = renglones(valor, Fuente::helvetica_negrita, 10, derecha() - X_VALOR);
        const std::size_t n = std::max(izquierda.size(), derecha_.size());
        // Both columns are reserved as one block of n lines, so a pair is never split between
        // pages.
        reservar(n, 13);
        for (std::size_t i = 0; i < n; ++i) {
            if (i < izquierda.size())
                doc_.texto(izquierda[i], Fuente::helvetica, 10, f_.x, y_ - 13 * double(i));
            if (i < derecha_.size())
                doc_.texto(derecha_[i], Fuente::helvetica_negrita, 10, X_VALOR,
                           y_ - 13 * double(i));
        }
        // Leaves the cursor below the last line: for n = 2 it moves 13 + 16 = 29 points down.
        y_ -= 13 * double(n - 1) + 16;
    }

    // One row of a table: the first cell wrapped within `ancho_primera`,
    // the others right-aligned at their `derechas`; a row never splits.
    void fila(const std::vector<std::string>& celdas, const std::vector<double>& derechas,
              double ancho_primera, bool negrita, double tamano = 9) {
        const Fuente fuente = negrita ? Fuente::helvetica_negrita : Fuente::helvetica;
        // Only the first cell wraps; the number cells stay on the row's first line.
        const auto primera =
            renglones(celdas.empty() ? "" : celdas[0], fuente, tamano, ancho_primera);
        // Rows of 9-point text are 13 points apart.
        const double paso = tamano + 4;
        reservar(primera.size(), paso);
        for (std::size_t i = 0; i < primera.size(); ++i)
            doc_.texto(primera[i], fuente, tamano, f_.x, y_ - paso * double(i));
        // Cell c is right-aligned to derechas[c - 1], and cells beyond the given edges are not
        // drawn. Heading rows passed {} therefore show only their first cell.
        for (std::size_t c = 1; c < celdas.size() && c - 1 < derechas.size(); ++c) {
            const std::string b = a_winansi(caracteres(celdas[c]));
            // The x is the right edge minus the drawn width of the converted text, so the text
            // ends at the edge.
            doc_.texto(b, fuente, tamano, derechas[c - 1] - doc_.ancho_texto(b, fuente, tamano),
                       y_);
        }
        // The cursor moves down by as many lines as the first cell took.
        y_ -= paso * double(primera.size());
    }

    // "Página N de M" on the pages after the first.
    void terminar(const std::string& titulo) {
        // It is called last, after the final page has been opened, so every page is there to head.
        EscritorPdf(doc_, f_).encabezar_continuaciones(titulo);
    }

private:
    double derecha() const { return f_.ancho - f_.margen_derecho; }
    std::vector<std::string> renglones(const std::string& texto, Fuente fuente, double tamano,
                                       double ancho) {
        return partir_renglones(a_winansi(caracteres(texto)), ancho, [&](std::string_view b) {
            return doc_.ancho_texto(b, fuente, tamano);
        });
    }
    void pagina() {
        doc_.nueva_pagina(f_.ancho, f_.alto);
        // The first page starts f_.inicio below the top, and every later page f_.inicio_nueva.
        y_ = f_.alto - (empezado_ ? f_.inicio_nueva : f_.inicio);
        empezado_ = true;
    }
    void espacio() {
        if (!empezado_ || y_ < f_.limite)
            pagina();
    }
    // Room for `n` lines `paso` apart starting at the cursor, on this page or a new one.
    void reservar(std::size_t n, double paso) {
        // The last of n lines would sit at y_ - paso*(n-1); if that is below f_.limite, the block
        // moves to a new page. For n = 3 and paso 13 it needs 26 points above the limit; n = 0
        // counts as one line.
        if (!empezado_ || y_ - paso * double(n > 0 ? n - 1 : 0) < f_.limite)
            pagina();
    }

    DocumentoPdf& doc_;
    FormatoEscritor f_;
    double y_ = 0;
    bool empezado_ = false;
};

} // namespace

std::string periodo_encuesta(const EncuestaMes& m) {
    return nombre_mes(m.mes) + " " + std::to_string(m.anio);
}

FilasCsv filas_encuesta(const EncuestaMes& m) {
    return filas_encuesta_en(m, Forma{});
}

FilasCsv filas_residencias(const EncuestaMes& m) {
    return filas_residencias_en(m, Forma{});
}

FilasCsv filas_dias_encuesta(const EncuestaMes& m) {
    return filas_dias_en(m, false);
}

// Dates are shown through desde_db, and a breach without a night leaves that cell empty; the CSV
// uses this same table.
FilasCsv filas_infracciones(const EncuestaMes& m) {
    FilasCsv r{{"Regla", "Fecha", "Detalle", "Reservas"}};
    for (const InfraccionEncuesta& i : m.infracciones)
        r.push_back({i.regla, i.fecha.empty() ? "" : desde_db(i.fecha), i.detalle,
                     reservas_texto(i.reservas)});
    return r;
}

// Order: the summary in CSV form under the two heading rows, then residences, breaches and days,
// each after an empty row. The days keep their stored dates.
FilasCsv csv_encuesta(const EncuestaMes& m) {
    const Forma csv{true};
    FilasCsv r{{"Encuesta de ocupación", periodo_encuesta(m)}, {"Concepto", "Valor"}};
    const auto agregar = [&r](FilasCsv filas) {
        r.push_back({});
        for (auto& f : filas)
            r.push_back(std::move(f));
    };
    for (auto& f : filas_encuesta_en(m, csv))
        r.push_back(std::move(f));
    agregar(filas_residencias_en(m, csv));
    agregar(filas_infracciones(m));
    agregar(filas_dias_en(m, true));
    return r;
}

} // namespace quendal

namespace quendal {

// Draws the header lines, the summary pairs, the residences, the checks, the day table and the
// notes in that order with one cursor, then heads the later pages and saves.
void dibujar_informe_encuesta(const EncuestaMes& m, const std::filesystem::path& destino) {
    DocumentoPdf doc;
    Informe e(doc);
    const std::string titulo = "ORVESSA - ENCUESTA DE OCUPACIÓN";
    e.linea(titulo, true, 16);
    e.linea("Establecimiento: " + m.hotel);
    e.linea("Período: " + periodo_encuesta(m) + " (del " + desde_db(m.desde) + " al " +
            desde_db(sumar_dias(m.hasta, -1)) + ")");
    e.linea("Generado: " + desde_db(ahora_db()) + " " + ahora_db().substr(11, 5));
    e.bajar(8);
    const FilasCsv resumen = filas_encuesta(m);
    for (std::size_t i = 1; i < resumen.size(); ++i) // the establishment is above
        e.par(resumen[i][0], resumen[i][1]);

    // Residence, travellers, overnight stays, average stay.
    const std::vector<double> derechas = {380, 470, 551};
    // The residence column is 300 points wide, and the three number columns end at 380, 470 and
    // 551.
    constexpr double ANCHO_RESIDENCIA = 300;
    e.seccion("VIAJEROS Y PERNOCTACIONES POR RESIDENCIA");
    e.fila({"Residencia", "Viajeros", "Pernoctaciones", "Estadía media"}, derechas,
           ANCHO_RESIDENCIA, true);
    // Each group heading is drawn only before the first row of its kind, so it heads the whole
    // group only when m.residencias keeps each kind together.
    bool exterior = false, argentina = false;
    for (const FilaResidencia& f : m.residencias) {
        if (f.residente && !argentina) {
            e.fila({"Residentes en Argentina, por provincia:"}, {}, ANCHO_RESIDENCIA, true, 8);
            argentina = true;
        }
        if (!f.residente && f.residencia != SIN_RESIDENCIA && !exterior) {
            e.fila({"No residentes, por país de residencia:"}, {}, ANCHO_RESIDENCIA, true, 8);
            exterior = true;
        }
        // This heading has no flag, so it is drawn before every SIN_RESIDENCIA row.
        if (f.residencia == SIN_RESIDENCIA)
            e.fila({"Sin residencia en el registro:"}, {}, ANCHO_RESIDENCIA, true, 8);
        // Residence names are indented three spaces under their heading.
        e.fila({"   " + f.residencia, numero(f.viajeros), numero(f.pernoctaciones),
                Forma{}.centesimos(f.estadia_media_centesimos)},
               derechas, ANCHO_RESIDENCIA, false);
    }
    if (m.residencias.empty())
        e.fila({"Sin viajeros ni pernoctaciones en el mes."}, {}, ANCHO_RESIDENCIA, false);
    // The three totals are drawn in bold, each labelled by its own residencia field.
    for (const FilaResidencia* t : {&m.residentes, &m.no_residentes, &m.total})
        e.fila({t->residencia, numero(t->viajeros), numero(t->pernoctaciones),
                Forma{}.centesimos(t->estadia_media_centesimos)},
               derechas, ANCHO_RESIDENCIA, true);

    e.seccion("CONTROLES");
    // With no breaches, a single line states the rules that were checked; otherwise there is one
    // line per breach, in 9-point text 14 points apart.
    if (m.infracciones.empty())
        e.linea("Se cumplen todas las reglas: pernoctaciones de cada día = las del día anterior "
                "+ llegadas - salidas; habitaciones ocupadas dentro de las disponibles; "
                "residencia de cada viajero.",
                false, 9, 14);
    for (const InfraccionEncuesta& i : m.infracciones)
        e.linea("- " + i.regla + (i.fecha.empty() ? "" : " (" + desde_db(i.fecha) + ")") + ": " +
                    i.detalle + " Reservas: " + reservas_texto(i.reservas) + ".",
                false, 9, 14);

    e.seccion("DÍA POR DÍA");
    const std::vector<double> columnas = {150, 225, 300, 375, 460, 551};
    const FilasCsv dias = filas_dias_encuesta(m);
    // Short headings replace row 0 of filas_dias_encuesta. The date column wraps within 90 points,
    // and the six numbers end at the edges in columnas.
    e.fila({"Fecha", "Hab. disp.", "Hab. ocup.", "Plazas disp.", "Pernoct.", "Llegadas", "Salidas"},
           columnas, 90, true, 8);
    // The loop starts at 1 to skip the long heading; the last row, the month total, is bold.
    for (std::size_t i = 1; i < dias.size(); ++i)
        e.fila(dias[i], columnas, 90, i + 1 == dias.size(), 8);
    e.bajar(8);
    for (const char* nota : NOTAS)
        e.linea(nota, false, 8, 12);
    // The continuation header repeats the title followed by the period.
    e.terminar(titulo + " - " + periodo_encuesta(m));
    doc.guardar(destino);
}

} // namespace quendal

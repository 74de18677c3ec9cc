#include "estadisticas/informe_cifras.h"

#include "finanzas/importes.h"
#include "tickets/documento_pdf.h"
#include "tickets/texto_pdf.h"
#include "utils/fechas.h"

#include <array>

namespace quendal {

namespace {

std::string centesimas(std::int64_t v) {
    const std::string cola = std::to_string(v % 100);
    return std::to_string(v / 100) + "," + (cola.size() < 2 ? "0" : "") + cola;
}

std::string o_guion(const std::optional<std::int64_t>& v, std::string (*texto)(std::int64_t)) {
    return v ? texto(*v) : "-";
}

std::string plata(std::int64_t v) {
    return pesos(v);
}

// Column headings of the month table and their left edges in the PDF.
constexpr std::array<const char*, 10> COLUMNAS_MES = {
    "Mes",    "Noches disponibles",    "Noches vendidas", "Ocupación",     "ADR",
    "RevPAR", "Ingresos por estadías", "Llegadas",        "Cancelaciones", "No-shows"};
constexpr std::array<const char*, 10> COLUMNAS_PDF = {
    "Mes", "Disp.", "Vend.", "Ocup.", "ADR", "RevPAR", "Ingresos", "Lleg.", "Canc.", "No-show"};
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

class Escritor {
public:
    explicit Escritor(DocumentoPdf& doc) : doc_(doc) { pagina(52); }

    void texto(const std::string& t, double x, bool negrita, double tamano) {
        doc_.texto(a_winansi(caracteres(primeros_caracteres(t, 100))),
                   negrita ? Fuente::helvetica_negrita : Fuente::helvetica, tamano, x, y_);
    }
    void linea(const std::string& t, bool negrita = false, double tamano = 10) {
        espacio();
        texto(t, 44, negrita, tamano);
        y_ -= 17;
    }
    void par(const std::string& concepto, const std::string& valor) {
        espacio();
        texto(concepto, 44, false, 10);
        texto(valor, 330, true, 10);
        y_ -= 16;
    }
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
    void espacio() {
        if (y_ < 60)
            pagina(45);
    }

    DocumentoPdf& doc_;
    double y_ = 0;
};

} // namespace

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
    return mes >= 1 && mes <= 12 ? nombres[mes - 1] : std::to_string(mes);
}

FilasCsv filas_cifras(const CifrasPeriodo& c) {
    FilasCsv r = {
        {"Habitaciones en la lista en el período", std::to_string(c.habitaciones)},
        {"Noches disponibles", std::to_string(c.noches_disponibles)},
        {"Noches vendidas", std::to_string(c.noches_vendidas)},
        {"Ocupación", porcentaje_texto(c.ocupacion_bp)},
        {"Ingresos por estadías", pesos(c.ingresos_estadia)},
        {"Tarifa media por noche vendida (ADR)", o_guion(c.adr, plata)},
        {"Ingreso por habitación disponible (RevPAR)", o_guion(c.revpar, plata)},
        {"Llegadas", std::to_string(c.llegadas)},
        {"Salidas", std::to_string(c.salidas)},
        {"Cancelaciones", std::to_string(c.cancelaciones)},
        {"No-shows", std::to_string(c.no_shows)},
        {"Estadía media (noches)", o_guion(c.estadia_media_centesimos, centesimos_texto)},
    };
    for (const auto& m : c.ingresos_por_metodo)
        r.push_back({"Cobrado en caja: " + m.metodo, pesos(m.total)});
    r.push_back({"Cobrado en caja: total", pesos(c.ingresos_caja)});
    return r;
}

FilasCsv filas_meses(const CifrasAnio& a) {
    FilasCsv r{std::vector<std::string>(COLUMNAS_MES.begin(), COLUMNAS_MES.end())};
    const auto fila = [](const std::string& nombre, const CifrasPeriodo& c) {
        return std::vector<std::string>{nombre,
                                        std::to_string(c.noches_disponibles),
                                        std::to_string(c.noches_vendidas),
                                        porcentaje_texto(c.ocupacion_bp),
                                        o_guion(c.adr, plata),
                                        o_guion(c.revpar, plata),
                                        pesos(c.ingresos_estadia),
                                        std::to_string(c.llegadas),
                                        std::to_string(c.cancelaciones),
                                        std::to_string(c.no_shows)};
    };
    for (std::size_t i = 0; i < a.meses.size(); ++i)
        r.push_back(fila(nombre_mes(static_cast<int>(i) + 1), a.meses[i]));
    r.push_back(fila("Total", a.total));
    return r;
}

FilasCsv csv_cifras(const std::string& periodo, const CifrasPeriodo& c, const CifrasAnio* anio) {
    FilasCsv r{{"Ocupación e ingresos", periodo}, {"Concepto", "Valor"}};
    for (auto& f : filas_cifras(c))
        r.push_back(std::move(f));
    if (anio) {
        r.push_back({});
        for (auto& f : filas_meses(*anio))
            r.push_back(std::move(f));
    }
    return r;
}

void dibujar_informe_cifras(const std::string& periodo, const CifrasPeriodo& c,
                            const CifrasAnio* anio, const std::filesystem::path& destino) {
    DocumentoPdf doc;
    Escritor e(doc);
    e.linea("ORVESSA - OCUPACIÓN E INGRESOS", true, 16);
    e.linea("Período: " + periodo + " (del " + desde_db(c.desde) + " al " +
            desde_db(sumar_dias(c.hasta, -1)) + ")");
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

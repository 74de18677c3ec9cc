/*
 * Builds the passenger register for a period of check-in days and outputs it as CSV rows or a PDF
 * list. registro_pasajeros checks the permission and both dates, then reads one row per person of
 * every reservation whose real check-in day falls in the period. The rows are ordered by check-in
 * moment and reservation, with the holder first and companions in the order they were recorded.
 * The departure is the real check-out day when there is one, or else the planned date. Country
 * codes are shown by their Spanish name through pais(), which falls back to the code itself.
 */
#include "registro/registro_pasajeros.h"

#include "database/database.h"
#include "registro/paises.h"
#include "registro/registro.h"
#include "seguridad/permisos.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "tickets/texto_pdf.h"
#include "utils/errores.h"
#include "utils/fechas.h"

namespace quendal {

namespace {

// The check-ins of the period, read from the index of check-in moments (the
// range holds every moment whose day is in the period; the day itself is
// then compared).
constexpr const char* SQL_REGISTRO = R"SQL(
SELECT substr(r.checkin_real, 1, 10) AS fecha_entrada, r.checkin_real, r.id AS reserva_id,
       h.numero AS habitacion, g.id AS huesped_id, rh.es_titular, g.nombre, g.apellido,
       g.tipo_documento, g.dni, g.pais_documento, g.nacionalidad, g.pais_residencia,
       g.provincia_residencia, g.localidad_residencia, g.fecha_nacimiento, g.sexo,
       CASE WHEN r.checkout_real IS NOT NULL AND r.checkout_real <> ''
            THEN substr(r.checkout_real, 1, 10) ELSE r.fecha_salida END AS fecha_salida
FROM reservas r
JOIN habitaciones h ON h.id = r.habitacion_id
JOIN reserva_huespedes rh ON rh.reserva_id = r.id
JOIN huespedes g ON g.id = rh.huesped_id
WHERE r.checkin_real >= ?1 AND r.checkin_real < date(?2, '+1 day')
  AND r.checkin_real IS NOT NULL AND substr(r.checkin_real, 1, 10) BETWEEN ?1 AND ?2
ORDER BY r.checkin_real, r.id, rh.es_titular DESC, rh.id
)SQL";

std::string fecha_valida(const std::string& fecha) {
    try {
        // Uses the same round-trip check as the birth date. Any parse error becomes the single
        // period message.
        if (fecha.size() == 10 && a_db(fecha_desde_db(fecha)) == fecha)
            return fecha;
    } catch (const ErrorValidacion&) {
    }
    throw ErrorValidacion("Las fechas del período no son válidas.");
}

std::string pais(const std::string& codigo) {
    // An empty code gives an empty text, and a code absent from the list is shown as it is.
    if (codigo.empty())
        return "";
    try {
        return nombre_pais(codigo).value_or(codigo);
    } catch (const ErrorValidacion&) {
        return codigo; // the list could not be read: the code still says it
    }
}

} // namespace

std::vector<PasajeroRegistro> registro_pasajeros(const std::optional<Usuario>& actor,
                                                 const std::string& desde,
                                                 const std::string& hasta) {
    // The permission is checked before the dates, so a refused user never gets a date error.
    exigir_permiso(actor, "registro_pasajeros");
    fecha_valida(desde);
    fecha_valida(hasta);
    // The texts are compared directly, which works since both passed the fixed-width check. desde
    // equal to hasta is a valid one-day period.
    if (hasta < desde)
        throw ErrorValidacion("El período debe terminar en su primer día o después.");
    return bloque_lectura([&](ClosingConnection& con) {
        std::vector<PasajeroRegistro> r;
        con.recorrer(SQL_REGISTRO, {desde, hasta}, [&](Fila& f) {
            auto t = [&](const char* c) { return f.texto_o_nulo(c).value_or(""); };
            r.push_back({t("fecha_entrada"), t("checkin_real"), f.entero("reserva_id"),
                         t("habitacion"), f.entero("huesped_id"), f.entero("es_titular") == 1,
                         t("nombre"), t("apellido"), t("tipo_documento"), t("dni"),
                         t("pais_documento"), t("nacionalidad"), t("pais_residencia"),
                         t("provincia_residencia"), t("localidad_residencia"),
                         t("fecha_nacimiento"), t("sexo"), t("fecha_salida")});
            return true;
        });
        return r;
    });
}

std::string documento_texto(const PasajeroRegistro& p) {
    // Empty parts are skipped without leaving a stray space. "DNI", "123" and "AR" give "DNI 123
    // (Argentina)"; a country alone gives "(Argentina)".
    std::string r = p.tipo_documento;
    if (!p.dni.empty())
        r += (r.empty() ? "" : " ") + p.dni;
    if (!p.pais_documento.empty())
        r += (r.empty() ? "(" : " (") + pais(p.pais_documento) + ")";
    return r;
}

std::string residencia_texto(const PasajeroRegistro& p) {
    // Country, province and locality are joined by ", " with empty parts skipped. "AR", "Córdoba"
    // and no locality give "Argentina, Córdoba".
    std::string r = pais(p.pais_residencia);
    for (const std::string* parte : {&p.provincia_residencia, &p.localidad_residencia})
        if (!parte->empty())
            r += (r.empty() ? "" : ", ") + *parte;
    return r;
}

FilasCsv csv_registro_pasajeros(const std::vector<PasajeroRegistro>& filas) {
    // The heading row and each data row must keep the same fifteen columns in the same order.
    // Dates are shown through desde_db, and the holder column is "Sí" or "No".
    FilasCsv r = {{"Fecha de entrada", "Habitación", "Apellido", "Nombre", "Titular",
                   "Tipo de documento", "Número de documento", "País emisor", "Nacionalidad",
                   "País de residencia", "Provincia", "Localidad", "Fecha de nacimiento", "Sexo",
                   "Fecha de salida"}};
    for (const auto& p : filas)
        r.push_back({desde_db(p.fecha_entrada), texto_seguro_csv(p.habitacion),
                     texto_seguro_csv(p.apellido), texto_seguro_csv(p.nombre),
                     p.es_titular ? "Sí" : "No", p.tipo_documento, texto_seguro_csv(p.dni),
                     pais(p.pais_documento), pais(p.nacionalidad), pais(p.pais_residencia),
                     p.provincia_residencia, texto_seguro_csv(p.localidad_residencia),
                     desde_db(p.fecha_nacimiento), p.sexo, desde_db(p.fecha_salida)});
    return r;
}

void dibujar_registro_pasajeros(const std::vector<PasajeroRegistro>& filas,
                                const std::string& desde, const std::string& hasta,
                                const std::filesystem::path& destino) {
    DocumentoPdf doc;
    FormatoEscritor f;
    // The usable width runs from the left position to the right margin. The hotel name and the
    // period are wrapped to it with the size-9 font used to draw them.
    const double ancho = f.ancho - f.x - f.margen_derecho;
    auto partir = [&](const std::string& utf8) {
        return partir_renglones(a_winansi(caracteres(utf8)), ancho, [&](std::string_view b) {
            return doc.ancho_texto(b, Fuente::helvetica, 9);
        });
    };
    // The heading of every page: title and page number, the hotel's name and
    // the period (both wrapped, never cut); the lines start below it.
    const auto hotel = partir(nombre_hotel());
    const auto periodo = partir("Período: " + desde_db(desde) + " al " + desde_db(hasta));
    // The heading height is 36 + 16 + 11 per wrapped line + 14. With one line for the hotel and
    // one for the period it is 36 + 16 + 22 + 14 = 88, on first and later pages alike.
    const double encabezado =
        36 + 16 + 11 * static_cast<double>(hotel.size() + periodo.size()) + 14;
    f.inicio = encabezado;
    f.inicio_nueva = encabezado;
    f.limite = 50;
    f.paso_renglon = 12;
    EscritorPdf e(doc, f);
    // An empty period still makes a one-page document with this notice.
    if (filas.empty())
        e.linea("No hubo ingresos en el período.", Fuente::helvetica, 10, 16);
    for (const auto& p : filas) {
        e.linea(desde_db(p.fecha_entrada) + "  Hab. " + p.habitacion + "  " + p.apellido + ", " +
                    p.nombre + (p.es_titular ? " (titular)" : ""),
                Fuente::helvetica_negrita, 9, 12);
        std::string datos = "Documento: " + documento_texto(p);
        datos += "  ·  Nacionalidad: " + pais(p.nacionalidad);
        datos += "  ·  Residencia: " + residencia_texto(p);
        datos += "  ·  Nacimiento: " + desde_db(p.fecha_nacimiento);
        datos += "  ·  Salida: " + desde_db(p.fecha_salida);
        e.linea(datos, Fuente::helvetica, 9, 17);
    }
    // Headings are drawn only after all lines are written, because "Página i de N" needs the final
    // page count.
    const std::size_t total = doc.paginas();
    for (std::size_t i = 0; i < total; ++i) {
        doc.ir_a_pagina(i);
        const double arriba = doc.alto_pagina();
        const std::string numero = a_winansi(
            caracteres("Página " + std::to_string(i + 1) + " de " + std::to_string(total)));
        const double ancho_numero = doc.ancho_texto(numero, Fuente::helvetica, 8);
        doc.texto(a_winansi(caracteres("Registro de pasajeros")), Fuente::helvetica_negrita, 13,
                  f.x, arriba - 36);
        // The page number is right-aligned on the right margin by subtracting its measured width.
        doc.texto(numero, Fuente::helvetica, 8, f.ancho - f.margen_derecho - ancho_numero,
                  arriba - 36);
        double y = arriba - 52;
        // The hotel lines and then the period lines go down from 52 below the top, 11 apart,
        // matching the height reserved in `encabezado`.
        for (const auto* bloque : {&hotel, &periodo})
            for (const auto& l : *bloque) {
                doc.texto(l, Fuente::helvetica, 9, f.x, y);
                y -= 11;
            }
    }
    doc.guardar(destino);
}

} // namespace quendal

/*
 * Turns invoice requests into the accountant's CSV rows and into a one-request PDF page. Shared
 * helpers turn a SolicitudFactura's stored fields into readable texts, so both outputs use the
 * same wording: state names, type and its code, VAT condition name, document code and amounts.
 * filas_csv_solicitudes builds the rows in memory, and exportar_solicitudes_csv writes them with
 * the hotel's data read at call time. dibujar_solicitud_factura lays out fixed sections through
 * EscritorSolicitud. crear_pdf_solicitud_factura loads one request, names the file by local time
 * and draws it.
 */
#include "operaciones/exportar_facturas.h"

#include "finanzas/importes.h"
#include "operaciones/operaciones.h"
#include "plataforma/plataforma.h"
#include "rutas/rutas.h"
#include "tickets/documento_pdf.h"
#include "tickets/escritor_pdf.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <cstdio>

namespace quendal {

namespace fs = std::filesystem;

namespace {

// An unknown state passes through unchanged.
std::string estado_legible(const std::string& estado) {
    if (estado == "PENDIENTE")
        return "Pendiente";
    if (estado == "EMITIDA_EXTERNAMENTE")
        return "Emitida";
    if (estado == "ANULADA")
        return "Anulada";
    return estado;
}

// "Factura C", or what an older request asked for.
std::string tipo_de(const SolicitudFactura& s) {
    return s.letra.empty() ? s.tipo_solicitado : "Factura " + s.letra;
}

std::string codigo_tipo_de(const SolicitudFactura& s) {
    // Only the letter's first character reaches codigo_factura; an empty letter gives an empty
    // cell.
    return s.letra.empty() ? "" : std::to_string(codigo_factura(s.letra[0]));
}

std::string condicion_de(const SolicitudFactura& s) {
    // An unset condition, or one condicion_receptor does not find, gives empty text.
    if (!s.condicion_iva_receptor)
        return "";
    const CondicionIvaReceptor* c = condicion_receptor(static_cast<int>(*s.condicion_iva_receptor));
    return c ? std::string(c->nombre) : "";
}

std::string codigo_documento_de(const SolicitudFactura& s) {
    const TipoDocumento* t = tipo_documento(s.doc_tipo);
    // An unknown document type, or one whose code is 0, gives no code.
    return t && t->codigo != 0 ? std::to_string(t->codigo) : "";
}

// Empty for the CSV cell. pesos_o_vacio prints "-" on the page instead.
std::string importe_o_vacio(const std::optional<std::int64_t>& centavos) {
    return centavos ? importe_csv(*centavos) : "";
}

std::string pesos_o_vacio(const std::optional<std::int64_t>& centavos) {
    return centavos ? pesos(*centavos) : "-";
}

std::string descripcion_de(const SolicitudFactura& s) {
    // The period is added only when both ends are stored. Without it the text reads, for example,
    // "Alojamiento, habitación 12 (reserva 57)".
    std::string d = "Alojamiento";
    if (!s.periodo_desde.empty() && !s.periodo_hasta.empty())
        d += " del " + desde_db(s.periodo_desde) + " al " + desde_db(s.periodo_hasta);
    return d + ", habitación " + s.habitacion + " (reserva " + std::to_string(s.reserva_id) + ")";
}

std::string documento_legible(const SolicitudFactura& s) {
    // Only CUIT and CUIL get hyphens; other numbers print as stored.
    if (s.doc_tipo == "CUIT" || s.doc_tipo == "CUIL")
        return cuit_con_guiones(s.documento);
    return s.documento;
}

// "dd/mm/aaaa hh:mm" of a stored moment.
std::string momento_corto(const std::string& momento) {
    // Takes the five characters from position 11 as hh:mm. A non-empty text shorter than 11
    // characters makes substr throw std::out_of_range.
    return momento.empty() ? "" : desde_db(momento) + " " + momento.substr(11, 5);
}

} // namespace

FilasCsv filas_csv_solicitudes(const std::vector<SolicitudFactura>& solicitudes,
                               const DatosFiscalesHotel& hotel) {
    // Thirty headings. Each row pushed below must keep this exact order.
    FilasCsv filas{{"Solicitud N°",
                    "Fecha de solicitud",
                    "Estado",
                    "Razón social del emisor",
                    "CUIT del emisor",
                    "Punto de venta",
                    "Tipo de comprobante",
                    "Código de comprobante",
                    "Concepto",
                    "Período desde",
                    "Período hasta",
                    "Vencimiento del pago",
                    "Condición frente al IVA del receptor",
                    "Código de condición frente al IVA",
                    "Tipo de documento",
                    "Código de tipo de documento",
                    "Número de documento",
                    "Apellido y nombre / Razón social",
                    "Domicilio",
                    "Email",
                    "Descripción del servicio",
                    "Importe neto gravado ($)",
                    "IVA 21 % ($)",
                    "Importe total ($)",
                    "Reserva N°",
                    "Habitación",
                    "Observaciones",
                    "Comprobante emitido",
                    "CAE",
                    "Vencimiento del CAE"}};
    // Applied to free texts entered by people. Codes, dates, amounts, the CUIT and the CAE go in
    // unchanged.
    const auto seguro = [](const std::string& t) { return texto_seguro_csv(t); };
    for (const SolicitudFactura& s : solicitudes) {
        // A point of sale of 0, the value before the owner saves it, gives an empty cell. The
        // concept is always "Servicios".
        filas.push_back({std::to_string(s.id),
                         desde_db(s.fecha),
                         estado_legible(s.estado),
                         seguro(hotel.razon_social),
                         hotel.cuit,
                         hotel.punto_venta > 0 ? std::to_string(hotel.punto_venta) : "",
                         seguro(tipo_de(s)),
                         codigo_tipo_de(s),
                         "Servicios",
                         desde_db(s.periodo_desde),
                         desde_db(s.periodo_hasta),
                         desde_db(s.vencimiento_pago),
                         condicion_de(s),
                         s.condicion_iva_receptor ? std::to_string(*s.condicion_iva_receptor) : "",
                         s.doc_tipo,
                         codigo_documento_de(s),
                         seguro(s.documento),
                         seguro(s.receptor),
                         seguro(s.domicilio),
                         seguro(s.email),
                         seguro(descripcion_de(s)),
                         importe_o_vacio(s.neto_centavos),
                         importe_o_vacio(s.iva_centavos),
                         importe_csv(s.importe_centavos),
                         std::to_string(s.reserva_id),
                         seguro(s.habitacion),
                         seguro(s.observaciones),
                         seguro(s.comprobante_externo),
                         s.cae,
                         desde_db(s.cae_vencimiento)});
    }
    return filas;
}

void exportar_solicitudes_csv(const fs::path& ruta, const std::vector<SolicitudFactura>& lista) {
    // The hotel's data are read once for the whole file.
    escribir_csv(ruta, filas_csv_solicitudes(lista, datos_fiscales_hotel()));
}

namespace {

// As the closing report: lines from 44 to 44 points off the edges, 18 apart;
// a line that would start below 60 opens a page (only an overlong text does).
constexpr double PASO = 18;

FormatoEscritor formato_solicitud() {
    FormatoEscritor f;
    f.x = 44;
    f.margen_derecho = 44;
    f.inicio = 52;
    f.inicio_nueva = 45;
    f.limite = 60;
    f.paso_renglon = 14;
    return f;
}

// Wraps EscritorPdf with the page's three line styles, all spaced by PASO. Titles are bold 11
// after an 8-point drop; data are 10 with "-" for empty values; free lines take the chosen weight
// and size.
class EscritorSolicitud {
public:
    explicit EscritorSolicitud(DocumentoPdf& doc) : e_(doc, formato_solicitud()) {}
    void titulo(const std::string& texto) {
        // The drop separates sections. titulo("") uses it with an empty line to set off the
        // printed footer.
        e_.bajar(8);
        e_.linea(texto, Fuente::helvetica_negrita, 11, PASO);
    }
    void dato(const std::string& etiqueta, const std::string& valor) {
        e_.linea(etiqueta + ": " + (valor.empty() ? "-" : valor), Fuente::helvetica, 10, PASO);
    }
    void linea(const std::string& texto, bool negrita, double tamano) {
        e_.linea(texto, negrita ? Fuente::helvetica_negrita : Fuente::helvetica, tamano, PASO);
    }
    void encabezar_continuaciones(const std::string& t) { e_.encabezar_continuaciones(t); }

private:
    EscritorPdf e_;
};

// An empty name gives empty text, so dato shows "-" even when a code exists. An empty code leaves
// the name bare.
std::string con_codigo(const std::string& nombre, const std::string& codigo) {
    if (nombre.empty())
        return "";
    return codigo.empty() ? nombre : nombre + " (código " + codigo + ")";
}

} // namespace

void dibujar_solicitud_factura(const SolicitudFactura& s, const DatosFiscalesHotel& hotel,
                               const std::string& emitido, const fs::path& destino) {
    // Lines are drawn top to bottom in call order, so the section order below is the page's order.
    DocumentoPdf doc;
    EscritorSolicitud e(doc);
    const std::string titulo = "SOLICITUD DE FACTURA N° " + std::to_string(s.id);
    e.linea(titulo, true, 16);
    e.linea("Para emitir en ARCA. Este documento no es un comprobante fiscal.", false, 9);
    e.dato("Solicitada el", momento_corto(s.fecha));
    e.dato("Estado", estado_legible(s.estado));

    e.titulo("EMISOR");
    e.dato("Razón social", hotel.razon_social);
    e.dato("CUIT", cuit_con_guiones(hotel.cuit));
    // The condition stored on the request wins. An older request with empty or unreadable text
    // shows the hotel's current condition.
    const auto emisor = condicion_emisor_de(s.condicion_iva_emisor);
    e.dato("Condición frente al IVA",
           std::string(nombre_condicion_emisor(emisor.value_or(hotel.condicion))));
    e.dato("Punto de venta", hotel.punto_venta > 0 ? std::to_string(hotel.punto_venta) : "");

    e.titulo("COMPROBANTE");
    e.dato("Tipo", con_codigo(tipo_de(s), codigo_tipo_de(s)));
    e.dato("Concepto", "Servicios");
    // Only periodo_desde is tested; an empty periodo_hasta still prints after "al".
    e.dato("Período facturado", s.periodo_desde.empty() ? ""
                                                        : "del " + desde_db(s.periodo_desde) +
                                                              " al " + desde_db(s.periodo_hasta));
    e.dato("Vencimiento del pago", desde_db(s.vencimiento_pago));

    e.titulo("RECEPTOR");
    e.dato("Apellido y nombre / Razón social", s.receptor);
    e.dato("Condición frente al IVA",
           con_codigo(condicion_de(s),
                      s.condicion_iva_receptor ? std::to_string(*s.condicion_iva_receptor) : ""));
    // The space is added only when there is a type. With an empty type, only the number shows.
    e.dato("Documento", con_codigo(s.doc_tipo, codigo_documento_de(s)) +
                            (s.doc_tipo.empty() ? "" : " ") + documento_legible(s));
    e.dato("Domicilio", s.domicilio);
    e.dato("Email", s.email);

    e.titulo("IMPORTES");
    // Net and VAT lines appear only for letters A and B. Letter C, and older requests without a
    // letter, show only the total.
    const bool con_iva = !s.letra.empty() && s.letra != "C";
    if (con_iva) {
        e.dato("Importe neto gravado", pesos_o_vacio(s.neto_centavos));
        e.dato("IVA 21 %", pesos_o_vacio(s.iva_centavos));
    }
    e.linea("Importe total: " + pesos(s.importe_centavos), true, 11);

    e.titulo("DETALLE");
    e.dato("Descripción", descripcion_de(s));
    e.dato("Observaciones", s.observaciones);

    // A pending request adds no closing section. The CAE lines appear only when a CAE is stored.
    if (s.estado == "EMITIDA_EXTERNAMENTE") {
        e.titulo("COMPROBANTE EMITIDO");
        e.dato("Comprobante", s.comprobante_externo);
        if (!s.cae.empty()) {
            e.dato("CAE", s.cae);
            e.dato("Vencimiento del CAE", desde_db(s.cae_vencimiento));
        }
    } else if (s.estado == "ANULADA") {
        e.titulo("ANULADA");
        e.dato("Anulada el", momento_corto(s.anulada_en));
        e.dato("Por", s.anulada_por);
        e.dato("Motivo", s.motivo_anulacion);
    }
    e.titulo("");
    e.linea("Impreso: " + emitido, false, 8);
    // Called after every line is written, with the page's title.
    e.encabezar_continuaciones(titulo);
    doc.guardar(destino);
}

fs::path crear_pdf_solicitud_factura(std::int64_t solicitud_id) {
    // A missing request throws here, before any directory or file is made.
    const auto solicitud = Operaciones().solicitud_factura(solicitud_id);
    if (!solicitud)
        throw ErrorValidacion("Solicitud de factura inexistente.");
    // One clock reading feeds both the file name and the printed moment, so they match.
    const auto momento = ahora_reloj();
    const std::tm t = plataforma::hora_local(std::chrono::system_clock::to_time_t(momento));
    char nombre[160];
    // For example, request 42 printed at local 09:05:03 gets the name "solicitud_factura_42_", the
    // eight date digits, then "_090503.pdf".
    std::snprintf(nombre, sizeof nombre, "solicitud_factura_%lld_%04d%02d%02d_%02d%02d%02d.pdf",
                  static_cast<long long>(solicitud_id), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    char impreso[64];
    std::snprintf(impreso, sizeof impreso, "%02d/%02d/%04d %02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min);
    const fs::path ruta = CIERRES_DIR() / "facturas" / nombre;
    // Creates cierres/facturas when missing; an existing directory is left as it is.
    fs::create_directories(ruta.parent_path());
    // The hotel's data are read now, so a reprint shows its current name, CUIT and point of sale.
    dibujar_solicitud_factura(*solicitud, datos_fiscales_hotel(), impreso, ruta);
    return ruta;
}

} // namespace quendal

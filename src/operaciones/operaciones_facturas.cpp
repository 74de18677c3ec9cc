/*
 * Records invoice requests for reservations and moves them from PENDIENTE to EMITIDA_EXTERNAMENTE
 * or ANULADA; invoices are issued elsewhere, and this code stores their identifiers and data. The
 * free-text solicitar_factura stores the reservation total and dates as given. The SolicitudNueva
 * overload checks the receiver against the hotel's fiscal data, picks the letter with
 * letra_factura and splits the total with dividir_iva. borrador_solicitud prefills a
 * SolicitudNueva from the holder for that form. Registering an issued voucher checks its letter
 * and that it is unique; annulment needs a permission and is audited. Every read shares
 * SELECT_SOLICITUDES and solicitud_de.
 */
#include "database/database.h"
#include "operaciones/datos_fiscales.h"
#include "operaciones/operaciones.h"
#include "seguridad/permisos.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

namespace {

SolicitudFactura solicitud_de(const Fila& f) {
    // The first thirteen values are placed by position, so they must follow SolicitudFactura's
    // member order. The remaining fields are set by name, and nullable numeric columns go through
    // entero_o_nulo.
    SolicitudFactura s{f.entero("id"),
                       f.entero("reserva_id"),
                       f.texto("receptor"),
                       f.texto("documento"),
                       f.texto("domicilio"),
                       f.texto("email"),
                       f.texto("tipo_solicitado"),
                       f.entero("importe_centavos"),
                       f.texto("fecha"),
                       f.texto("estado"),
                       f.texto("comprobante_externo"),
                       f.texto("observaciones"),
                       f.texto("habitacion")};
    s.condicion_iva_receptor = f.entero_o_nulo("condicion_iva_receptor");
    s.doc_tipo = f.texto("doc_tipo");
    s.periodo_desde = f.texto("periodo_desde");
    s.periodo_hasta = f.texto("periodo_hasta");
    s.vencimiento_pago = f.texto("vencimiento_pago");
    s.condicion_iva_emisor = f.texto("condicion_iva_emisor");
    s.letra = f.texto("letra");
    s.neto_centavos = f.entero_o_nulo("neto_centavos");
    s.iva_centavos = f.entero_o_nulo("iva_centavos");
    s.comprobante_letra = f.texto("comprobante_letra");
    s.comprobante_punto_venta = f.entero_o_nulo("comprobante_punto_venta");
    s.comprobante_numero = f.entero_o_nulo("comprobante_numero");
    s.cae = f.texto("cae");
    s.cae_vencimiento = f.texto("cae_vencimiento");
    s.registrada_en = f.texto("registrada_en");
    s.anulada_en = f.texto("anulada_en");
    s.motivo_anulacion = f.texto("motivo_anulacion");
    s.anulada_por = f.texto("anulada_por");
    return s;
}

// The trailing space lets callers append a WHERE or ORDER BY clause directly. The inner joins drop
// requests whose reservation or room is missing.
constexpr const char* SELECT_SOLICITUDES =
    "SELECT s.*, h.numero AS habitacion FROM solicitudes_factura s "
    "JOIN reservas r ON r.id = s.reserva_id "
    "JOIN habitaciones h ON h.id = r.habitacion_id ";

std::vector<SolicitudFactura> solicitudes_de(const std::vector<Fila>& filas) {
    std::vector<SolicitudFactura> r;
    r.reserve(filas.size());
    for (const auto& f : filas)
        r.push_back(solicitud_de(f));
    return r;
}

// A stored date, or the refusal `mensaje`.
std::string fecha_o_rechazo(const std::string& texto, const char* mensaje) {
    const std::string t = recortar(texto);
    try {
        if (t.size() == 10) {
            fecha_desde_db(t);
            return t;
        }
    } catch (const ErrorValidacion&) {
    }
    throw ErrorValidacion(mensaje);
}

// The holder's document as the form offers it: its type and number.
std::pair<std::string, std::string> documento_del_titular(const std::string& dni) {
    const std::string t = recortar(dni);
    if (t.empty())
        return {std::string(DOC_SIN_IDENTIFICAR), ""};
    for (const char* tipo : {"DNI", "CUIT"}) {
        try {
            return {tipo, validar_documento(tipo, t)};
        } catch (const ErrorValidacion&) {
        }
    }
    return {"Otro", t};
}

} // namespace

std::int64_t Operaciones::solicitar_factura(std::int64_t reserva_id, const std::string& receptor,
                                            const std::string& documento,
                                            const std::string& domicilio, const std::string& email,
                                            const std::string& tipo,
                                            const std::string& observaciones) const {
    // Both fields are checked after trimming and before any block opens.
    const std::string destinatario = recortar(receptor);
    const std::string cuit_dni = recortar(documento);
    if (destinatario.empty() || cuit_dni.empty())
        throw ErrorValidacion("Indique destinatario y CUIT/DNI de facturación.");
    return bloque([&](ClosingConnection& con) {
        const auto reserva = con.consultar_uno("SELECT estado, total_centavos, fecha_entrada, "
                                               "fecha_salida FROM reservas WHERE id = ?",
                                               {reserva_id});
        // Only CANCELADA is refused, so a stay in any other state, closed ones included, can still
        // be invoiced.
        if (!reserva || reserva->texto("estado") == "CANCELADA")
            throw ErrorValidacion("Reserva inexistente o cancelada.");
        // The amount is copied from the reservation total at request time, so later charges or
        // total changes do not alter a stored request.
        return con.insertar(
            "INSERT INTO solicitudes_factura (reserva_id, receptor, documento, domicilio, email, "
            "tipo_solicitado, importe_centavos, fecha, estado, comprobante_externo, "
            "observaciones, periodo_desde, periodo_hasta) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'PENDIENTE', '', ?, ?, ?)",
            {reserva_id, destinatario, cuit_dni, recortar(domicilio), recortar(email),
             recortar(tipo), reserva->entero("total_centavos"), ahora(), recortar(observaciones),
             reserva->texto("fecha_entrada"), reserva->texto("fecha_salida")});
    });
}

std::vector<SolicitudFactura> Operaciones::solicitudes_factura() const {
    return solicitudes_de(bloque_lectura([](ClosingConnection& con) {
        // Newest requests first, capped at 300.
        return con.consultar(std::string(SELECT_SOLICITUDES) + "ORDER BY s.id DESC LIMIT 300");
    }));
}

void Operaciones::registrar_factura_externa(std::int64_t solicitud_id,
                                            const std::string& comprobante) const {
    const std::string identificador = recortar(comprobante);
    if (identificador.empty())
        throw ErrorValidacion("Indique el identificador del comprobante emitido desde ARCA.");
    bloque([&](ClosingConnection& con) {
        // The update only matches a PENDIENTE row, so requiring exactly one changed row refuses
        // both an unknown id and a request that is no longer pending, without a separate read.
        const int cambiadas =
            con.ejecutar("UPDATE solicitudes_factura SET estado = 'EMITIDA_EXTERNAMENTE', "
                         "comprobante_externo = ? WHERE id = ? AND estado = 'PENDIENTE'",
                         {identificador, solicitud_id});
        if (cambiadas != 1)
            throw ErrorValidacion("Sólo se pueden registrar solicitudes pendientes.");
    });
}

BorradorSolicitud Operaciones::borrador_solicitud(std::int64_t reserva_id) const {
    // The hotel's fiscal data is read before the read block opens, and the same data feeds both
    // the letter and the threshold below.
    const DatosFiscalesHotel hotel = datos_fiscales_hotel();
    const auto fila = bloque_lectura([&](ClosingConnection& con) {
        return con.consultar_uno(
            "SELECT r.estado, r.total_centavos, r.fecha_entrada, r.fecha_salida, g.nombre, "
            "g.apellido, g.dni, g.email FROM reservas r JOIN huespedes g ON g.id = r.titular_id "
            "WHERE r.id = ?",
            {reserva_id});
    });
    if (!fila || fila->texto("estado") == "CANCELADA")
        throw ErrorValidacion("Reserva inexistente o cancelada.");
    BorradorSolicitud b;
    SolicitudNueva& d = b.datos;
    d.reserva_id = reserva_id;
    // Name and surname are joined with a space and trimmed, so a holder with neither gives an
    // empty receiver.
    d.receptor = recortar(fila->texto("nombre") + " " + fila->texto("apellido"));
    // The draft starts as consumer final, so b.letra and b.division below are computed for that
    // condition only.
    d.condicion_iva = IVA_CONSUMIDOR_FINAL;
    std::tie(d.doc_tipo, d.documento) = documento_del_titular(fila->texto("dni"));
    d.email = recortar(fila->texto("email"));
    d.periodo_desde = fila->texto("fecha_entrada");
    d.periodo_hasta = fila->texto("fecha_salida");
    // The payment due date defaults to today.
    d.vencimiento_pago = hoy_db();
    b.total_centavos = fila->entero("total_centavos");
    b.emisor = hotel.condicion;
    b.umbral_consumidor_final_centavos = hotel.umbral_consumidor_final_centavos;
    b.letra = letra_factura(hotel.condicion, d.condicion_iva);
    b.division = dividir_iva(b.letra, b.total_centavos);
    return b;
}

std::int64_t Operaciones::solicitar_factura(const SolicitudNueva& s) const {
    const std::string receptor = recortar(s.receptor);
    // A blank document is accepted only when doc_tipo is DOC_SIN_IDENTIFICAR.
    if (receptor.empty() || (recortar(s.documento).empty() && s.doc_tipo != DOC_SIN_IDENTIFICAR))
        throw ErrorValidacion("Indique destinatario y CUIT/DNI de facturación.");
    const DatosFiscalesHotel hotel = datos_fiscales_hotel();
    return bloque([&](ClosingConnection& con) {
        const auto reserva = con.consultar_uno("SELECT estado, total_centavos, fecha_entrada, "
                                               "fecha_salida FROM reservas WHERE id = ?",
                                               {s.reserva_id});
        if (!reserva || reserva->texto("estado") == "CANCELADA")
            throw ErrorValidacion("Reserva inexistente o cancelada.");
        const char* const PERIODO = "Indique las fechas del período facturado.";
        // A blank period field falls back to the reservation dates; a filled one must be a valid
        // date or the request is refused.
        const std::string desde = recortar(s.periodo_desde).empty()
                                      ? reserva->texto("fecha_entrada")
                                      : fecha_o_rechazo(s.periodo_desde, PERIODO);
        const std::string hasta = recortar(s.periodo_hasta).empty()
                                      ? reserva->texto("fecha_salida")
                                      : fecha_o_rechazo(s.periodo_hasta, PERIODO);
        // Both ends are ten-character dates compared as strings; a one-day period with equal ends
        // is allowed.
        if (hasta < desde)
            throw ErrorValidacion("El período facturado termina antes de empezar.");
        const std::string vencimiento =
            recortar(s.vencimiento_pago).empty()
                ? hoy_db()
                : fecha_o_rechazo(s.vencimiento_pago, "Indique la fecha de vencimiento del pago.");
        const std::int64_t total = reserva->entero("total_centavos");
        // The value validar_receptor returns, rather than s.documento, is what gets stored as the
        // document.
        const std::string numero = validar_receptor(
            hotel.condicion, {s.condicion_iva, s.doc_tipo, s.documento, s.domicilio}, total,
            hotel.umbral_consumidor_final_centavos);
        // The letter depends on both the emitter's and the receiver's condition. It is stored
        // twice: as "Factura " plus the letter in tipo_solicitado (for example "Factura B"), and
        // as a one-character string in letra.
        const char letra = letra_factura(hotel.condicion, s.condicion_iva);
        const DivisionIva division = dividir_iva(letra, total);
        return con.insertar(
            "INSERT INTO solicitudes_factura (reserva_id, receptor, documento, domicilio, email, "
            "tipo_solicitado, importe_centavos, fecha, estado, comprobante_externo, "
            "observaciones, condicion_iva_receptor, doc_tipo, periodo_desde, periodo_hasta, "
            "vencimiento_pago, condicion_iva_emisor, letra, neto_centavos, iva_centavos) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'PENDIENTE', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {s.reserva_id, receptor, numero, recortar(s.domicilio), recortar(s.email),
             std::string("Factura ") + letra, total, ahora(), recortar(s.observaciones),
             s.condicion_iva, s.doc_tipo, desde, hasta, vencimiento,
             codigo_condicion_emisor(hotel.condicion), std::string(1, letra),
             division.neto_centavos, division.iva_centavos});
    });
}

std::optional<SolicitudFactura> Operaciones::solicitud_factura(std::int64_t solicitud_id) const {
    const auto filas = bloque_lectura([&](ClosingConnection& con) {
        // The id is unique, so at most one row comes back and the first is taken.
        return con.consultar(std::string(SELECT_SOLICITUDES) + "WHERE s.id = ?", {solicitud_id});
    });
    if (filas.empty())
        return std::nullopt;
    return solicitud_de(filas.front());
}

std::vector<SolicitudFactura> Operaciones::solicitudes_pendientes() const {
    return solicitudes_de(bloque_lectura([](ClosingConnection& con) {
        return con.consultar(std::string(SELECT_SOLICITUDES) +
                             "WHERE s.estado = 'PENDIENTE' ORDER BY s.id");
    }));
}

std::vector<SolicitudFactura> Operaciones::solicitudes_del_periodo(const std::string& desde,
                                                                   const std::string& hasta) const {
    return solicitudes_de(bloque_lectura([&](ClosingConnection& con) {
        // Only the first ten characters of the stored timestamp are compared. BETWEEN includes
        // both ends, so `desde` and `hasta` must be in that same ten-character form.
        return con.consultar(std::string(SELECT_SOLICITUDES) +
                                 "WHERE substr(s.fecha, 1, 10) BETWEEN ? AND ? ORDER BY s.id",
                             {desde, hasta});
    }));
}

void Operaciones::registrar_factura_emitida(std::int64_t solicitud_id,
                                            const ComprobanteEmitido& comprobante) const {
    // The copy returned by validar_comprobante is the one checked and stored below.
    const ComprobanteEmitido c = validar_comprobante(comprobante);
    bloque([&](ClosingConnection& con) {
        const auto solicitud = con.consultar_uno(
            "SELECT estado, letra FROM solicitudes_factura WHERE id = ?", {solicitud_id});
        if (!solicitud || solicitud->texto("estado") != "PENDIENTE")
            throw ErrorValidacion("Sólo se pueden registrar solicitudes pendientes.");
        const std::string letra = solicitud->texto("letra");
        // A request stored without a letter, as the free-text overload does, accepts a voucher of
        // any letter.
        if (!letra.empty() && letra != c.letra)
            throw ErrorValidacion("La solicitud es de factura " + letra +
                                  ": registre el comprobante " + letra + " emitido.");
        // The same letter, point of sale and number on any other request is refused, which keeps
        // each issued voucher tied to a single request.
        const auto otra =
            con.consultar_uno("SELECT id FROM solicitudes_factura WHERE comprobante_letra = ? AND "
                              "comprobante_punto_venta = ? AND comprobante_numero = ? AND id <> ?",
                              {c.letra, c.punto_venta, c.numero, solicitud_id});
        if (otra)
            throw ErrorValidacion("El comprobante " + comprobante_impreso(c) +
                                  " ya está registrado en la solicitud N° " +
                                  std::to_string(otra->entero("id")) + ".");
        // comprobante_externo also receives the printed form of the voucher, so the column is
        // filled the same way as in registrar_factura_externa.
        con.ejecutar("UPDATE solicitudes_factura SET estado = 'EMITIDA_EXTERNAMENTE', "
                     "comprobante_externo = ?, comprobante_letra = ?, "
                     "comprobante_punto_venta = ?, comprobante_numero = ?, cae = ?, "
                     "cae_vencimiento = ?, registrada_en = ? WHERE id = ?",
                     {comprobante_impreso(c), c.letra, c.punto_venta, c.numero, c.cae,
                      c.cae_vencimiento, ahora(), solicitud_id});
    });
}

void Operaciones::anular_solicitud_factura(std::int64_t solicitud_id, const std::string& motivo,
                                           const std::optional<Usuario>& actor) const {
    // The permission check runs before the reason is validated or any block opens.
    exigir_permiso(actor, "facturacion_gestionar");
    const std::string razon = recortar(motivo);
    if (razon.empty())
        throw ErrorValidacion("Indique el motivo de la anulación.");
    bloque([&](ClosingConnection& con) {
        const auto solicitud = con.consultar_uno(
            "SELECT estado, reserva_id FROM solicitudes_factura WHERE id = ?", {solicitud_id});
        if (!solicitud || solicitud->texto("estado") != "PENDIENTE")
            throw ErrorValidacion("Sólo se pueden anular solicitudes pendientes.");
        const std::string momento = ahora();
        con.ejecutar("UPDATE solicitudes_factura SET estado = 'ANULADA', anulada_en = ?, "
                     "motivo_anulacion = ?, anulada_por = ? WHERE id = ?",
                     {momento, razon, actor->usuario, solicitud_id});
        // The audit row is written in the same block as the annulment and carries the request's
        // reservation id.
        _auditar_tx(con, "ANULAR_SOLICITUD_FACTURA", solicitud->entero("reserva_id"),
                    "Solicitud " + std::to_string(solicitud_id) + " anulada por " + actor->usuario +
                        ": " + razon);
    });
}

} // namespace quendal

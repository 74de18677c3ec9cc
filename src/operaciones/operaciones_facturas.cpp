#include "database/database.h"
#include "operaciones/operaciones.h"
#include "utils/errores.h"
#include "utils/texto.h"

namespace quendal {

std::int64_t Operaciones::solicitar_factura(std::int64_t reserva_id, const std::string& receptor,
                                            const std::string& documento,
                                            const std::string& domicilio, const std::string& email,
                                            const std::string& tipo,
                                            const std::string& observaciones) const {
    const std::string destinatario = recortar(receptor);
    const std::string cuit_dni = recortar(documento);
    if (destinatario.empty() || cuit_dni.empty())
        throw ErrorValidacion("Indique destinatario y CUIT/DNI de facturación.");
    return bloque([&](ClosingConnection& con) {
        const auto reserva = con.consultar_uno(
            "SELECT estado, total_centavos FROM reservas WHERE id = ?", {reserva_id});
        if (!reserva || reserva->texto("estado") == "CANCELADA")
            throw ErrorValidacion("Reserva inexistente o cancelada.");
        return con.insertar(
            "INSERT INTO solicitudes_factura (reserva_id, receptor, documento, domicilio, email, "
            "tipo_solicitado, importe_centavos, fecha, estado, comprobante_externo, "
            "observaciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'PENDIENTE', '', ?)",
            {reserva_id, destinatario, cuit_dni, recortar(domicilio), recortar(email),
             recortar(tipo), reserva->entero("total_centavos"), ahora(), recortar(observaciones)});
    });
}

std::vector<SolicitudFactura> Operaciones::solicitudes_factura() const {
    const auto filas = bloque_lectura([](ClosingConnection& con) {
        return con.consultar("SELECT s.*, h.numero AS habitacion FROM solicitudes_factura s "
                             "JOIN reservas r ON r.id = s.reserva_id "
                             "JOIN habitaciones h ON h.id = r.habitacion_id "
                             "ORDER BY s.id DESC LIMIT 300");
    });
    std::vector<SolicitudFactura> r;
    for (const auto& f : filas)
        r.push_back({f.entero("id"), f.entero("reserva_id"), f.texto("receptor"),
                     f.texto("documento"), f.texto("domicilio"), f.texto("email"),
                     f.texto("tipo_solicitado"), f.entero("importe_centavos"), f.texto("fecha"),
                     f.texto("estado"), f.texto("comprobante_externo"), f.texto("observaciones"),
                     f.texto("habitacion")});
    return r;
}

void Operaciones::registrar_factura_externa(std::int64_t solicitud_id,
                                            const std::string& comprobante) const {
    const std::string identificador = recortar(comprobante);
    if (identificador.empty())
        throw ErrorValidacion("Indique el identificador del comprobante emitido desde ARCA.");
    bloque([&](ClosingConnection& con) {
        const int cambiadas =
            con.ejecutar("UPDATE solicitudes_factura SET estado = 'EMITIDA_EXTERNAMENTE', "
                         "comprobante_externo = ? WHERE id = ? AND estado = 'PENDIENTE'",
                         {identificador, solicitud_id});
        if (cambiadas != 1)
            throw ErrorValidacion("Sólo se pueden registrar solicitudes pendientes.");
    });
}

} // namespace quendal

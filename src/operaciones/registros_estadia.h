#pragma once
// Records of the stay operations: room changes, invoice requests, extra
// charges and the panel's list of live stays.
#include "facturacion/reglas_factura.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quendal {

// One row of `cambios_habitacion` with the numbers of the rooms left
// (`anterior`) and entered (`nueva`).
struct CambioHabitacion {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::int64_t habitacion_anterior_id = 0;
    std::int64_t habitacion_nueva_id = 0;
    std::string fecha_hora;
    std::string motivo;
    std::string anterior;
    std::string nueva;
};

// A room as the destination of a stay's room change: whether the change
// would accept it and, when not, why in a few words ("ocupada",
// "capacidad 2", "fuera de servicio", "pendiente de revisión").
struct DestinoCambio {
    std::int64_t habitacion_id = 0;
    std::string numero;
    std::string piso;
    std::int64_t capacidad = 0;
    bool aceptada = false;
    std::string motivo; // empty when accepted

    bool operator==(const DestinoCambio&) const = default;
};

// One row of `solicitudes_factura` with `habitacion`, the number of the
// stay's current room.
struct SolicitudFactura {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::string receptor;
    std::string documento;
    std::string domicilio;
    std::string email;
    std::string tipo_solicitado;
    std::int64_t importe_centavos = 0;
    std::string fecha;
    std::string estado; // PENDIENTE, EMITIDA_EXTERNAMENTE or ANULADA
    std::string comprobante_externo;
    std::string observaciones;
    std::string habitacion;
    // Added for the accountant; empty (or nothing) on requests made before.
    std::optional<std::int64_t> condicion_iva_receptor = {}; // the agency's code
    std::string doc_tipo = {};                               // a name of TIPOS_DOCUMENTO_FACTURA
    std::string periodo_desde = {};                          // stored dates of the service period
    std::string periodo_hasta = {};
    std::string vencimiento_pago = {};     // stored date
    std::string condicion_iva_emisor = {}; // the hotel's, when requested ("MONOTRIBUTISTA"...)
    std::string letra = {};                // "A", "B" or "C", derived when requested
    std::optional<std::int64_t> neto_centavos = {};
    std::optional<std::int64_t> iva_centavos = {};
    // The issued voucher, once registered with its details.
    std::string comprobante_letra = {};
    std::optional<std::int64_t> comprobante_punto_venta = {};
    std::optional<std::int64_t> comprobante_numero = {};
    std::string cae = {};
    std::string cae_vencimiento = {}; // stored date
    std::string registrada_en = {};   // moment
    // Voiding: moment, reason and the name of who voided it.
    std::string anulada_en = {};
    std::string motivo_anulacion = {};
    std::string anulada_por = {};
};

// A new invoice request as the request form fills it.
struct SolicitudNueva {
    std::int64_t reserva_id = 0;
    std::string receptor;                     // name or company name
    int condicion_iva = IVA_CONSUMIDOR_FINAL; // the agency's code (CONDICIONES_IVA_RECEPTOR)
    std::string doc_tipo = "DNI";             // a name of TIPOS_DOCUMENTO_FACTURA
    std::string documento;                    // the number; may be empty for "Sin identificar"
    std::string domicilio;
    std::string email;
    std::string periodo_desde;    // stored date; empty: the stay's arrival
    std::string periodo_hasta;    // stored date; empty: the stay's departure
    std::string vencimiento_pago; // stored date; empty: the day of the request
    std::string observaciones;
};

// What the request form starts with for a stay: the holder's name, document
// (as DNI when it has the form of one, CUIT when a valid one, "Otro" when
// something else, "Sin identificar" when empty) and e-mail, consumidor
// final, the stay's arrival and departure as the period; with the stay's
// total, the hotel's data, and the letter and amounts for that recipient.
struct BorradorSolicitud {
    SolicitudNueva datos;
    std::int64_t total_centavos = 0;
    CondicionEmisor emisor = CondicionEmisor::monotributista;
    std::int64_t umbral_consumidor_final_centavos = 0;
    char letra = 'C';
    DivisionIva division;
};

// One row of `cargos_extra`.
struct CargoExtra {
    std::int64_t id = 0;
    std::int64_t reserva_id = 0;
    std::string descripcion;
    std::int64_t importe_centavos = 0;
    std::string creado_en;
    std::optional<std::string> eliminado_en; // empty while the charge is active
    std::string origen = {};                 // "MOVIL", "ESCRITORIO", "LOCAL"; empty when not known
};

// A live stay as the phone panel lists it.
struct ReservaMovil {
    std::int64_t id = 0;
    std::string estado;
    std::string fecha_entrada;
    std::string fecha_salida;
    std::int64_t total_centavos = 0;
    std::string habitacion;
    std::string nombre;
    std::string apellido;
};

} // namespace quendal

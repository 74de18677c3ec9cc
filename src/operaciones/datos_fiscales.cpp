/*
 * Loads and saves the hotel's fiscal data through the settings store, and picks the invoice letter
 * from the stored issuer condition. Loading never throws: an unknown condition becomes
 * monotributista, and an unreadable number becomes 0. Saving requires an administrator, checks
 * each field, and then writes all five keys in one `config_guardar` call. As a result, either
 * every key changes or none does.
 */
#include "operaciones/datos_fiscales.h"

#include "operaciones/configuracion.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <charconv>

namespace quendal {

namespace {

// A whole number of at most 18 digits; nothing for any other text.
std::optional<std::int64_t> entero_de(const std::string& texto) {
    // The 18-digit limit keeps every accepted text inside the int64 range. For example, "0042"
    // gives 42, "12a" fails because parsing stops before the end, and "-5" parses but is rejected
    // as negative.
    if (texto.empty() || texto.size() > 18)
        return std::nullopt;
    std::int64_t n = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (error != std::errc() || fin != texto.data() + texto.size() || n < 0)
        return std::nullopt;
    return n;
}

} // namespace

DatosFiscalesHotel datos_fiscales_hotel() {
    DatosFiscalesHotel d;
    d.razon_social = config_leer(CLAVE_FISCAL_RAZON_SOCIAL);
    d.cuit = config_leer(CLAVE_FISCAL_CUIT);
    d.condicion = condicion_emisor_de(config_leer(CLAVE_FISCAL_CONDICION_IVA))
                      .value_or(CondicionEmisor::monotributista);
    // A hotel that never saved its data reads 0 here, a value that `guardar_datos_fiscales` itself
    // rejects.
    d.punto_venta = entero_de(config_leer(CLAVE_FISCAL_PUNTO_VENTA)).value_or(0);
    d.umbral_consumidor_final_centavos = entero_de(config_leer(CLAVE_FISCAL_UMBRAL)).value_or(0);
    return d;
}

void guardar_datos_fiscales(const std::optional<Usuario>& actor, const DatosFiscalesHotel& datos) {
    exigir_admin(actor);
    const std::string razon_social = recortar(datos.razon_social);
    if (razon_social.empty())
        throw ErrorValidacion("Indique la razón social del hotel.");
    // The value stored is the one returned by `validar_documento`, not the raw input.
    const std::string cuit = validar_documento(DOC_CUIT, datos.cuit);
    if (datos.punto_venta < 1 || datos.punto_venta > 99999)
        throw ErrorValidacion("El punto de venta debe ser un número de 1 a 99999.");
    if (datos.umbral_consumidor_final_centavos < 0)
        throw ErrorValidacion("El monto a partir del cual se identifica al consumidor final no "
                              "puede ser negativo.");
    config_guardar({{CLAVE_FISCAL_RAZON_SOCIAL, razon_social},
                    {CLAVE_FISCAL_CUIT, cuit},
                    {CLAVE_FISCAL_CONDICION_IVA, codigo_condicion_emisor(datos.condicion)},
                    {CLAVE_FISCAL_PUNTO_VENTA, datos.punto_venta},
                    {CLAVE_FISCAL_UMBRAL, datos.umbral_consumidor_final_centavos}});
}

char letra_factura_hotel(int condicion_receptor) {
    // Reads the settings again on every call, so a newly saved condition applies to the next
    // invoice.
    return letra_factura(datos_fiscales_hotel().condicion, condicion_receptor);
}

} // namespace quendal

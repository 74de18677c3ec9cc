#pragma once
// The hotel's own tax data, kept in the settings store: legal name, CUIT,
// VAT condition, point of sale and the threshold above which a consumidor
// final must be named. Anyone may read them; only the owner (an
// administrator) may change them.
#include "facturacion/reglas_factura.h"
#include "seguridad/usuario.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quendal {

inline constexpr const char* CLAVE_FISCAL_RAZON_SOCIAL = "fiscal_razon_social";
inline constexpr const char* CLAVE_FISCAL_CUIT = "fiscal_cuit";
inline constexpr const char* CLAVE_FISCAL_CONDICION_IVA = "fiscal_condicion_iva";
inline constexpr const char* CLAVE_FISCAL_PUNTO_VENTA = "fiscal_punto_venta";
inline constexpr const char* CLAVE_FISCAL_UMBRAL = "fiscal_umbral_consumidor_final_centavos";

struct DatosFiscalesHotel {
    std::string razon_social;
    std::string cuit; // 11 digits; empty until the owner saves it
    CondicionEmisor condicion = CondicionEmisor::monotributista;
    std::int64_t punto_venta = 0; // 0 until the owner saves it
    // A consumidor final whose total is above this must be named; 0 (the
    // value until the owner saves the agency's current figure) names all.
    std::int64_t umbral_consumidor_final_centavos = 0;
};

// The stored data; what was never saved reads as the defaults above (a
// stored text that is not a valid value reads as its default too).
DatosFiscalesHotel datos_fiscales_hotel();

// Checks and saves all of them in one transaction. Refuses, in this order:
// an actor who is not an active administrator (ErrorPermiso); an empty legal
// name; a CUIT that fails validar_documento; a point of sale outside 1 to
// 99999; a negative threshold. Texts are trimmed; the CUIT is kept as its
// 11 digits.
void guardar_datos_fiscales(const std::optional<Usuario>& actor, const DatosFiscalesHotel& datos);

// The letter of the invoice the hotel, as configured now, issues to a
// recipient of this VAT condition (for the request button's label).
char letra_factura_hotel(int condicion_receptor);

} // namespace quendal

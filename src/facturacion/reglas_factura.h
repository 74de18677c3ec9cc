#pragma once
// The tax agency's rules an invoice request must meet before the accountant
// issues the voucher on the agency's site: VAT conditions and document types
// with the agency's codes, the CUIT/CUIL check digit, the voucher letter, the
// net and VAT split of a total, and the form of an issued voucher.
// Pure functions: no database, no clock.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

// The hotel's own VAT condition (the issuer). Stored in the settings as its
// code: "MONOTRIBUTISTA", "RESPONSABLE_INSCRIPTO" or "EXENTO".
enum class CondicionEmisor { monotributista, responsable_inscripto, exento };

struct NombreCondicionEmisor {
    CondicionEmisor condicion;
    std::string_view codigo; // as stored
    std::string_view nombre; // as shown
};
inline constexpr std::array<NombreCondicionEmisor, 3> CONDICIONES_EMISOR = {{
    {CondicionEmisor::monotributista, "MONOTRIBUTISTA", "Monotributista"},
    {CondicionEmisor::responsable_inscripto, "RESPONSABLE_INSCRIPTO", "Responsable Inscripto"},
    {CondicionEmisor::exento, "EXENTO", "Exento"},
}};
std::string_view codigo_condicion_emisor(CondicionEmisor c);
std::string_view nombre_condicion_emisor(CondicionEmisor c);
// The condition of a stored code; nothing for any other text.
std::optional<CondicionEmisor> condicion_emisor_de(std::string_view codigo);

// The recipient's VAT condition with the agency's code
// (CondicionIVAReceptorId), in the agency's order.
struct CondicionIvaReceptor {
    int codigo;
    std::string_view nombre;
};
inline constexpr int IVA_RESPONSABLE_INSCRIPTO = 1;
inline constexpr int IVA_CONSUMIDOR_FINAL = 5;
inline constexpr std::array<CondicionIvaReceptor, 11> CONDICIONES_IVA_RECEPTOR = {{
    {1, "Responsable Inscripto"},
    {4, "Exento"},
    {5, "Consumidor Final"},
    {6, "Responsable Monotributo"},
    {7, "Sujeto No Categorizado"},
    {8, "Proveedor del Exterior"},
    {9, "Cliente del Exterior"},
    {10, "IVA Liberado (Ley 19.640)"},
    {13, "Monotributista Social"},
    {15, "IVA No Alcanzado"},
    {16, "Monotributo Trabajador Independiente Promovido"},
}};
// The entry of `codigo`, or nullptr when the agency's list has no such code.
const CondicionIvaReceptor* condicion_receptor(int codigo);

// The recipient's document type. `codigo` is the agency's DocTipo; "Otro"
// has none (0): the accountant picks it on the agency's form. (Named apart
// from the guest register's TIPOS_DOCUMENTO_REGISTRO: two inline variables of one
// name are one object to the linker, whatever their types.)
struct TipoDocumento {
    std::string_view nombre; // as stored and shown
    int codigo;
};
inline constexpr std::array<TipoDocumento, 7> TIPOS_DOCUMENTO_FACTURA = {{
    {"CUIT", 80},
    {"CUIL", 86},
    {"DNI", 96},
    {"Pasaporte", 94},
    {"CI extranjera", 91},
    {"Otro", 0},
    {"Sin identificar", 99},
}};
inline constexpr std::string_view DOC_CUIT = "CUIT";
inline constexpr std::string_view DOC_SIN_IDENTIFICAR = "Sin identificar";
// The entry named `nombre`, or nullptr.
const TipoDocumento* tipo_documento(std::string_view nombre);

// The check digit the modulo 11 rule gives for the first ten digits of a
// CUIT or CUIL; nothing when the rule gives 10 (no number is valid with
// those ten digits). `diez` must be ten ASCII digits.
std::optional<int> digito_verificador_cuit(std::string_view diez);

// The document number as kept: for CUIT and CUIL the 11 digits (hyphens,
// dots and blanks between them dropped) after the prefix and check-digit
// tests; for DNI its 7 or 8 digits (dots dropped); "0" for "Sin
// identificar"; the trimmed text for the others. ErrorValidacion with a
// Spanish sentence naming the rule otherwise.
std::string validar_documento(std::string_view tipo, std::string_view numero);

// "20-12345678-6" for 11 digits; any other text as it is.
std::string cuit_con_guiones(std::string_view digitos);

// The letter of the invoice the hotel issues: a Monotributista or Exento
// hotel issues C to everyone; a Responsable Inscripto issues A to
// Responsables Inscriptos and to every kind of monotributista (codes 1, 6,
// 13, 16) and B to everyone else.
char letra_factura(CondicionEmisor emisor, int condicion_receptor);
// The agency's voucher code (CbteTipo) of an invoice: A 1, B 6, C 11; 0 for
// any other letter.
int codigo_factura(char letra);

// A total split into its net and its VAT, which add up to it exactly.
struct DivisionIva {
    std::int64_t neto_centavos = 0;
    std::int64_t iva_centavos = 0;
    bool operator==(const DivisionIva&) const = default;
};
// A C invoice carries no VAT (net = total). A and B include 21 % VAT: the
// net is total / 1.21 rounded to the nearest cent (a half cent up) and the
// VAT is the total minus the net. `total_centavos` must be 0 or more.
DivisionIva dividir_iva(char letra, std::int64_t total_centavos);

// Whether a consumidor final must be named with document and address: when
// the total is above the threshold (both in cents).
bool debe_identificarse(int condicion_receptor, std::int64_t total_centavos,
                        std::int64_t umbral_centavos);

// The checks of a request's recipient, in this order: the document's form
// (validar_documento), a condition on the agency's list, a Responsable
// Inscripto or the recipient of an A invoice identified by CUIT, a
// consumidor final above the threshold identified by a document and an
// address. Returns the number as kept.
struct ReceptorFactura {
    int condicion_iva = IVA_CONSUMIDOR_FINAL;
    std::string doc_tipo;
    std::string doc_numero;
    std::string domicilio;
};
std::string validar_receptor(CondicionEmisor emisor, const ReceptorFactura& receptor,
                             std::int64_t total_centavos, std::int64_t umbral_centavos);

// An issued voucher as the accountant reads it from the agency.
struct ComprobanteEmitido {
    std::string letra;            // "A", "B" or "C"
    std::int64_t punto_venta = 0; // 1 to 99999
    std::int64_t numero = 0;      // 1 to 99999999
    std::string cae;              // 14 digits
    std::string cae_vencimiento;  // stored date "yyyy-mm-dd"
};
// Refuses, in this order, a letter other than A, B or C, a point of sale or
// number out of range, a CAE that is not 14 digits, a due date that is not a
// date. The texts are trimmed first; the letter may be lower case.
ComprobanteEmitido validar_comprobante(const ComprobanteEmitido& c);
// The printed form: "C 0003-00001234" (the point of sale in 4 digits, 5
// when it needs them; the number in 8).
std::string comprobante_impreso(const ComprobanteEmitido& c);

} // namespace quendal

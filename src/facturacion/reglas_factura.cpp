/*
 * Checks and derives the invoice data the tax agency's rules require. It covers lookups in the
 * header's constant tables, the CUIT, CUIL and DNI forms, the voucher letter and code, the net and
 * VAT split, and the form of an issued voucher. validar_receptor builds on validar_documento,
 * which hands CUIT and CUIL to the local validar_cuit and its check digit. Every refusal is an
 * ErrorValidacion whose text the user sees.
 */
#include "facturacion/reglas_factura.h"

#include "finanzas/importes.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quendal {

namespace {

bool es_digito(char c) {
    return c >= '0' && c <= '9';
}

bool solo_digitos(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), es_digito);
}

// The digits of `texto` once the separators in `separadores` are dropped;
// nothing when another character is there.
std::optional<std::string> digitos_sin(std::string_view texto, std::string_view separadores) {
    // Empty input, or input made only of separators, yields an empty string rather than nothing;
    // callers then refuse it by its length.
    std::string r;
    for (char c : texto) {
        if (es_digito(c))
            r += c;
        else if (separadores.find(c) == std::string_view::npos)
            return std::nullopt;
    }
    return r;
}

// The weight of each of the first ten digits in the modulo 11 sum. Its size also sets how many
// digits digito_verificador_cuit reads.
constexpr std::array<int, 10> PESOS_CUIT = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
constexpr std::array<std::string_view, 7> PREFIJOS_CUIT = {"20", "23", "24", "27",
                                                           "30", "33", "34"};
constexpr std::array<std::string_view, 4> PREFIJOS_CUIL = {"20", "23", "24", "27"};

// Tests run in a fixed order (length, prefix, check digit), so the message names the first rule
// broken. `tipo` is "CUIT" or "CUIL" and appears in each message.
std::string validar_cuit(std::string_view tipo, std::string_view numero) {
    const std::string nombre(tipo);
    const auto digitos = digitos_sin(numero, "- .");
    if (!digitos || digitos->size() != 11)
        throw ErrorValidacion("El " + nombre +
                              " debe tener 11 dígitos (por ejemplo 20-12345678-6); se admiten "
                              "guiones, puntos y espacios entre ellos.");
    const std::string prefijo = digitos->substr(0, 2);
    const bool persona = tipo == "CUIL";
    const auto prefijo_valido = [&](const auto& lista) {
        return std::find(lista.begin(), lista.end(), prefijo) != lista.end();
    };
    if (persona ? !prefijo_valido(PREFIJOS_CUIL) : !prefijo_valido(PREFIJOS_CUIT))
        throw ErrorValidacion("El " + nombre + " " + cuit_con_guiones(*digitos) +
                              " no es válido: empieza con " + prefijo + " y debe empezar con " +
                              (persona ? "20, 23, 24 o 27." : "20, 23, 24, 27, 30, 33 o 34."));
    const auto verificador = digito_verificador_cuit(std::string_view(*digitos).substr(0, 10));
    const int escrito = digitos->back() - '0';
    // Some ten-digit starts make the rule give 10, and then no eleventh digit can make the number
    // valid.
    if (!verificador)
        throw ErrorValidacion("El " + nombre + " " + cuit_con_guiones(*digitos) +
                              " no es válido: con esos diez primeros dígitos la regla del módulo "
                              "11 no da dígito verificador (el organismo asigna otro prefijo).");
    if (*verificador != escrito)
        throw ErrorValidacion("El " + nombre + " " + cuit_con_guiones(*digitos) +
                              " no es válido: según la regla del módulo 11 su dígito "
                              "verificador es " +
                              std::to_string(*verificador) + ", no " + std::to_string(escrito) +
                              ". Revise el número.");
    return *digitos;
}

std::string dos_o_mas(std::int64_t n, int ancho) {
    char texto[32];
    // The `*` width pads with zeros up to `ancho` and never truncates. With width 4, 3 gives
    // "0003" and 12345 gives "12345".
    std::snprintf(texto, sizeof texto, "%0*lld", ancho, static_cast<long long>(n));
    return texto;
}

} // namespace

// A linear scan of CONDICIONES_EMISOR; a value missing from the table gives an empty view.
std::string_view codigo_condicion_emisor(CondicionEmisor c) {
    for (const auto& e : CONDICIONES_EMISOR)
        if (e.condicion == c)
            return e.codigo;
    return {};
}

std::string_view nombre_condicion_emisor(CondicionEmisor c) {
    for (const auto& e : CONDICIONES_EMISOR)
        if (e.condicion == c)
            return e.nombre;
    return {};
}

std::optional<CondicionEmisor> condicion_emisor_de(std::string_view codigo) {
    for (const auto& e : CONDICIONES_EMISOR)
        if (e.codigo == codigo)
            return e.condicion;
    return std::nullopt;
}

// The pointer points into the constant table, so it stays valid for the whole program; callers
// also use it as a yes/no test.
const CondicionIvaReceptor* condicion_receptor(int codigo) {
    for (const auto& c : CONDICIONES_IVA_RECEPTOR)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

const TipoDocumento* tipo_documento(std::string_view nombre) {
    for (const auto& t : TIPOS_DOCUMENTO_FACTURA)
        if (t.nombre == nombre)
            return &t;
    return nullptr;
}

// 11 minus the remainder of the weighted sum. For "2012345678" the sum is
// 10+0+3+4+21+24+25+24+21+16 = 148, and 148 % 11 = 5, so the digit is 11 − 5 = 6, as in
// 20-12345678-6.
std::optional<int> digito_verificador_cuit(std::string_view diez) {
    int suma = 0;
    for (std::size_t i = 0; i < PESOS_CUIT.size(); ++i)
        suma += PESOS_CUIT[i] * (diez[i] - '0');
    const int r = 11 - suma % 11;
    // A remainder of 0 gives 11, which is written as 0; a remainder of 1 gives 10, for which no
    // digit exists.
    if (r == 11)
        return 0;
    if (r == 10)
        return std::nullopt;
    return r;
}

// Groups the digits 2, 8 and 1. Text that is not exactly 11 digits, such as an already hyphenated
// number, comes back unchanged.
std::string cuit_con_guiones(std::string_view d) {
    if (d.size() != 11 || !solo_digitos(d))
        return std::string(d);
    return std::string(d.substr(0, 2)) + "-" + std::string(d.substr(2, 8)) + "-" +
           std::string(d.substr(10));
}

// An unknown type is refused before the number is looked at. Every branch works on the trimmed
// text, and "Sin identificar" keeps "0" whatever was typed.
std::string validar_documento(std::string_view tipo, std::string_view numero) {
    const TipoDocumento* t = tipo_documento(tipo);
    if (!t)
        throw ErrorValidacion("Elija el tipo de documento del receptor.");
    const std::string texto = recortar(numero);
    if (t->nombre == DOC_SIN_IDENTIFICAR)
        return "0";
    if (t->nombre == "CUIT" || t->nombre == "CUIL")
        return validar_cuit(t->nombre, texto);
    // Only dots are dropped, so "12.345.678" becomes "12345678", while blanks or hyphens are
    // refused.
    if (t->nombre == "DNI") {
        const auto digitos = digitos_sin(texto, ".");
        if (!digitos || digitos->size() < 7 || digitos->size() > 8)
            throw ErrorValidacion("El DNI debe tener 7 u 8 dígitos (se admiten puntos entre "
                                  "ellos).");
        return *digitos;
    }
    // Pasaporte, CI extranjera and Otro keep any nonempty trimmed text without checking its form.
    if (texto.empty())
        throw ErrorValidacion("Indique el número de documento del receptor.");
    return texto;
}

// For a Responsable Inscripto issuer, any recipient code not listed below, including unknown ones,
// gives B.
char letra_factura(CondicionEmisor emisor, int condicion_receptor) {
    if (emisor != CondicionEmisor::responsable_inscripto)
        return 'C';
    switch (condicion_receptor) {
    case 1:  // Responsable Inscripto
    case 6:  // Responsable Monotributo
    case 13: // Monotributista Social
    case 16: // Monotributo Trabajador Independiente Promovido
        return 'A';
    default:
        return 'B';
    }
}

int codigo_factura(char letra) {
    switch (letra) {
    case 'A':
        return 1;
    case 'B':
        return 6;
    case 'C':
        return 11;
    default:
        return 0;
    }
}

DivisionIva dividir_iva(char letra, std::int64_t total) {
    // A C invoice, or a total of zero or less, is all net with no VAT.
    if (letra == 'C' || total <= 0)
        return {total, 0};
    // net = round(total * 100 / 121), split so that no product overflows.
    const std::int64_t q = total / 121;
    // Because 121 is odd, no fraction falls exactly on half a cent, and adding 60 before dividing
    // rounds to the nearest cent. A total of 100 gives r 100 and (10000+60)/121 = 83, so net 83
    // and VAT 17; 12100 gives 10000 and 2100.
    const std::int64_t r = total % 121;
    const std::int64_t neto = q * 100 + (r * 100 + 60) / 121;
    return {neto, total - neto};
}

// The test is strictly above, so a total equal to the threshold needs no identification.
bool debe_identificarse(int condicion, std::int64_t total, std::int64_t umbral) {
    return condicion == IVA_CONSUMIDOR_FINAL && total > umbral;
}

std::string validar_receptor(CondicionEmisor emisor, const ReceptorFactura& r, std::int64_t total,
                             std::int64_t umbral) {
    // The document is checked first, so its errors come before any about the condition.
    std::string numero = validar_documento(r.doc_tipo, r.doc_numero);
    if (!condicion_receptor(r.condicion_iva))
        throw ErrorValidacion("Elija la condición frente al IVA del receptor.");
    // This check applies whatever the issuer is. For a Responsable Inscripto issuer this recipient
    // would also get an A, and this message is the one shown.
    if (r.condicion_iva == IVA_RESPONSABLE_INSCRIPTO && r.doc_tipo != DOC_CUIT)
        throw ErrorValidacion("Un receptor Responsable Inscripto debe identificarse con su CUIT.");
    // A Responsable Inscripto issuer's recipients with codes 6, 13 or 16 get an A too, so a CUIL
    // is not enough for them.
    if (letra_factura(emisor, r.condicion_iva) == 'A' && r.doc_tipo != DOC_CUIT)
        throw ErrorValidacion("Una factura A requiere el CUIT del receptor.");
    if (debe_identificarse(r.condicion_iva, total, umbral) &&
        (r.doc_tipo == DOC_SIN_IDENTIFICAR || recortar(r.domicilio).empty()))
        throw ErrorValidacion("Un consumidor final por más de " + pesos(umbral) +
                              " debe identificarse con nombre, documento y domicilio.");
    return numero;
}

// Works on a copy: the trimmed texts and the upper-cased letter go into the result.
ComprobanteEmitido validar_comprobante(const ComprobanteEmitido& c) {
    ComprobanteEmitido r = c;
    r.letra = recortar(c.letra);
    // Only a single-character letter is upper-cased, so "Aa" stays as it is and fails the next
    // test. The unsigned char cast keeps toupper defined for bytes above 127.
    if (r.letra.size() == 1)
        r.letra[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(r.letra[0])));
    if (r.letra != "A" && r.letra != "B" && r.letra != "C")
        throw ErrorValidacion("El tipo de comprobante debe ser factura A, B o C.");
    if (c.punto_venta < 1 || c.punto_venta > 99999)
        throw ErrorValidacion("El punto de venta debe ser un número de 1 a 99999.");
    if (c.numero < 1 || c.numero > 99999999)
        throw ErrorValidacion("El número de comprobante debe ser un número de 1 a 99999999.");
    r.cae = recortar(c.cae);
    if (r.cae.size() != 14 || !solo_digitos(r.cae))
        throw ErrorValidacion("El CAE debe tener exactamente 14 dígitos.");
    r.cae_vencimiento = recortar(c.cae_vencimiento);
    // A wrong length and a failed parse end in the same message. The length test throws only to
    // reach the handler.
    try {
        if (r.cae_vencimiento.size() != 10)
            throw ErrorValidacion("");
        fecha_desde_db(r.cae_vencimiento);
    } catch (const ErrorValidacion&) {
        throw ErrorValidacion("Indique la fecha de vencimiento del CAE.");
    }
    return r;
}

std::string comprobante_impreso(const ComprobanteEmitido& c) {
    return c.letra + " " + dos_o_mas(c.punto_venta, 4) + "-" + dos_o_mas(c.numero, 8);
}

} // namespace quendal

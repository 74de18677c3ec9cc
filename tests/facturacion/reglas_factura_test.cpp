/*
 * Tests the invoicing rules: the CUIT check digit, how each document type is stored or refused,
 * and the invoice letter for each pair of VAT conditions. It also covers the net and VAT split of
 * a total, the threshold above which a final consumer must identify, the order of the recipient
 * checks and the form of an issued voucher. Refusals arrive as ErrorValidacion, and the local
 * rechazo turns each call into one comparable string. A last test checks that the invoice and the
 * guest register keep separate document lists.
 */
#include "facturacion/reglas_factura.h"
#include "registro/registro.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>

using namespace quendal;

namespace {

// The message of the refusal, or "(aceptado)" with the result.
std::string rechazo(const std::function<std::string()>& f) {
    // Other exception types are not caught and fail the test. An accepted call gets the prefix
    // plus what it returned, so a result can never be mistaken for a message.
    try {
        return "(aceptado) " + f();
    } catch (const ErrorValidacion& e) {
        return e.what();
    }
}

TEST(DigitoVerificador, la_regla_del_modulo_11_da_el_digito_o_ninguno) {
    struct Caso {
        const char* diez;
        std::optional<int> digito;
    } casos[] = {
        {"2012345678", 6},            // s = 148, 148 mod 11 = 5, 11 - 5 = 6
        {"3071234567", 1},            // company
        {"2712345678", 0},            // 11 - 0 = 11 gives 0
        {"2312345678", 5},            //
        {"2012345676", std::nullopt}, // 11 - 1 = 10: no number is valid
    };
    for (const auto& c : casos)
        EXPECT_EQ(digito_verificador_cuit(c.diez), c.digito) << c.diez;
}

TEST(Documentos, cuit_y_cuil_validos_se_guardan_en_once_digitos) {
    struct Caso {
        const char* tipo;
        const char* escrito;
        const char* guardado;
    } casos[] = {
        {"CUIT", "20-12345678-6", "20123456786"},  {"CUIT", " 30712345671 ", "30712345671"},
        {"CUIT", "27 12345678 0", "27123456780"},  {"CUIL", "23.12345678.5", "23123456785"},
        {"DNI", "12.345.678", "12345678"},         {"DNI", "1234567", "1234567"},
        {"Pasaporte", " AAB123456 ", "AAB123456"}, {"CI extranjera", "X-99", "X-99"},
        {"Otro", "LE 4123456", "LE 4123456"},      {"Sin identificar", "", "0"},
        {"Sin identificar", "123", "0"},
    };
    // CUIT and CUIL keep only the digits once spaces, dashes and dots are dropped, and DNI drops
    // its dots. Passports are trimmed, CI extranjera and Otro keep the text as typed, and Sin
    // identificar stores 0 whatever was typed.
    for (const auto& c : casos)
        EXPECT_EQ(validar_documento(c.tipo, c.escrito), c.guardado) << c.tipo << " " << c.escrito;
    // The stored eleven digits print as prefix, number and check digit separated by dashes.
    EXPECT_EQ(cuit_con_guiones("20123456786"), "20-12345678-6");
}

TEST(Documentos, cada_forma_de_documento_invalido_se_rechaza_con_su_regla) {
    // Shared message for any CUIT whose digit count is not exactly eleven: too few, too many, one
    // letter among them, or empty.
    const std::string LARGO = "El CUIT debe tener 11 dígitos (por ejemplo 20-12345678-6); se "
                              "admiten guiones, puntos y espacios entre ellos.";
    struct Caso {
        const char* tipo;
        const char* escrito;
        std::string mensaje;
    } casos[] = {
        {"CUIT", "20-12345678", LARGO},
        {"CUIT", "20-12345678-66", LARGO},
        {"CUIT", "20-1234567B-6", LARGO},
        {"CUIT", "", LARGO},
        {"CUIL", "2012345678",
         "El CUIL debe tener 11 dígitos (por ejemplo 20-12345678-6); se "
         "admiten guiones, puntos y espacios entre ellos."},
        {"CUIT", "20-12345678-0",
         "El CUIT 20-12345678-0 no es válido: según la regla del "
         "módulo 11 su dígito verificador es 6, no 0. Revise el número."},
        {"CUIT", "20-12345687-6",
         "El CUIT 20-12345687-6 no es válido: según la regla del "
         "módulo 11 su dígito verificador es 5, no 6. Revise el número."},
        {"CUIT", "20-12345676-3",
         "El CUIT 20-12345676-3 no es válido: con esos diez primeros dígitos la regla del "
         "módulo 11 no da dígito verificador (el organismo asigna otro prefijo)."},
        {"CUIT", "12-12345678-6",
         "El CUIT 12-12345678-6 no es válido: empieza con 12 y debe "
         "empezar con 20, 23, 24, 27, 30, 33 o 34."},
        {"CUIL", "30-71234567-1",
         "El CUIL 30-71234567-1 no es válido: empieza con 30 y debe "
         "empezar con 20, 23, 24 o 27."},
        {"DNI", "123456", "El DNI debe tener 7 u 8 dígitos (se admiten puntos entre ellos)."},
        {"DNI", "123456789", "El DNI debe tener 7 u 8 dígitos (se admiten puntos entre ellos)."},
        {"DNI", "12-345-678", "El DNI debe tener 7 u 8 dígitos (se admiten puntos entre ellos)."},
        {"Pasaporte", "   ", "Indique el número de documento del receptor."},
        {"Libreta", "123", "Elija el tipo de documento del receptor."},
    };
    // Whole messages are compared, so the wording, the expected digit and the allowed prefixes are
    // fixed. CUIL allows only 20, 23, 24 and 27, and CUIT adds 30, 33 and 34. 12345687 swaps two
    // digits of a valid number and expects digit 5. A blank passport asks for the number, and an
    // unknown type asks for the type.
    for (const auto& c : casos)
        EXPECT_EQ(rechazo([&] { return validar_documento(c.tipo, c.escrito); }), c.mensaje)
            << c.tipo << " " << c.escrito;
}

TEST(LetraFactura, cada_par_de_condiciones_da_su_letra) {
    // Expected letter of a Responsable Inscripto hotel for each recipient.
    const std::map<int, char> de_inscripto = {{1, 'A'},  {4, 'B'},  {5, 'B'}, {6, 'A'},
                                              {7, 'B'},  {8, 'B'},  {9, 'B'}, {10, 'B'},
                                              {13, 'A'}, {15, 'B'}, {16, 'A'}};
    // Equal sizes mean every listed recipient condition has an expected letter, so a new condition
    // fails here until it is added to the map.
    ASSERT_EQ(de_inscripto.size(), CONDICIONES_IVA_RECEPTOR.size());
    for (const auto& receptor : CONDICIONES_IVA_RECEPTOR) {
        SCOPED_TRACE(std::string(receptor.nombre));
        // Monotributo and exempt issuers give C for every recipient. A Responsable Inscripto
        // issuer gives A to recipients 1, 6, 13 and 16 and B to the rest.
        EXPECT_EQ(letra_factura(CondicionEmisor::monotributista, receptor.codigo), 'C');
        EXPECT_EQ(letra_factura(CondicionEmisor::exento, receptor.codigo), 'C');
        EXPECT_EQ(letra_factura(CondicionEmisor::responsable_inscripto, receptor.codigo),
                  de_inscripto.at(receptor.codigo));
    }
    EXPECT_EQ(codigo_factura('A'), 1);
    EXPECT_EQ(codigo_factura('B'), 6);
    EXPECT_EQ(codigo_factura('C'), 11);
    // Each letter maps to its voucher code, and any other letter gives 0.
    EXPECT_EQ(codigo_factura('X'), 0);
}

TEST(LetraFactura, los_codigos_de_condicion_se_leen_y_los_ajenos_no) {
    for (const auto& e : CONDICIONES_EMISOR)
        EXPECT_EQ(condicion_emisor_de(e.codigo), e.condicion);
    // Only the stored codes are read; the enumerator's own spelling and the empty string give
    // nothing.
    EXPECT_EQ(condicion_emisor_de("monotributista"), std::nullopt);
    EXPECT_EQ(condicion_emisor_de(""), std::nullopt);
    ASSERT_NE(condicion_receptor(16), nullptr);
    EXPECT_EQ(condicion_receptor(16)->nombre, "Monotributo Trabajador Independiente Promovido");
    // Code 2 is not among the recipient conditions, so the lookup returns null rather than
    // throwing.
    EXPECT_EQ(condicion_receptor(2), nullptr);
    EXPECT_EQ(tipo_documento("DNI")->codigo, 96);
    EXPECT_EQ(tipo_documento("Sin identificar")->codigo, 99);
}

TEST(DivisionIva, neto_e_iva_suman_el_total_al_centavo) {
    struct Caso {
        std::int64_t total, neto, iva;
    } casos[] = {
        {12100, 10000, 2100}, // exact
        {10000, 8264, 1736},  // 8264,46 down
        {1, 1, 0},            // 0,83 up
        {2, 2, 0},            // 1,65 up
        {3, 2, 1},            // 2,48 down
        {61, 50, 11},         // 50,41 down
        {181, 150, 31},       // 149,59 up
        {0, 0, 0},
        {999999, 826445, 173554},
    };
    // A and B split the same way: the net is the total over 1.21 rounded to the cent, and the VAT
    // is the rest. For example, 10000 over 1.21 is 8264,46, giving 8264 and 1736.
    for (const char letra : {'A', 'B'})
        for (const auto& c : casos) {
            const DivisionIva d = dividir_iva(letra, c.total);
            EXPECT_EQ(d, (DivisionIva{c.neto, c.iva})) << letra << " " << c.total;
            EXPECT_EQ(d.neto_centavos + d.iva_centavos, c.total);
        }
    // Every total up to 100 000 cents: the sum is exact and the VAT is 21 % of
    // the net to within a cent.
    for (std::int64_t t = 0; t <= 100000; ++t) {
        const DivisionIva d = dividir_iva('B', t);
        ASSERT_EQ(d.neto_centavos + d.iva_centavos, t);
        // Multiplying by 100 and 21 keeps the check in integers: the VAT differs from 21 % of the
        // net by at most one cent.
        ASSERT_LE(std::abs(d.iva_centavos * 100 - d.neto_centavos * 21), 100) << t;
    }
    // The largest total splits without overflow.
    const auto maximo = std::numeric_limits<std::int64_t>::max();
    // Splitting the largest int64 must not overflow in any intermediate step, and the net must
    // stay positive.
    const DivisionIva grande = dividir_iva('A', maximo);
    EXPECT_EQ(grande.neto_centavos + grande.iva_centavos, maximo);
    EXPECT_GT(grande.neto_centavos, 0);
    // A C invoice carries no VAT.
    EXPECT_EQ(dividir_iva('C', 12100), (DivisionIva{12100, 0}));
}

TEST(Umbral, un_consumidor_final_por_encima_del_umbral_debe_identificarse) {
    struct Caso {
        int condicion;
        std::int64_t total, umbral;
        bool identificar;
    } casos[] = {
        {5, 100000, 100000, false}, // at the threshold: not above
        {5, 100001, 100000, true},  {5, 0, 0, false}, {5, 1, 0, true},
        {1, 900000, 100000, false}, // the threshold is about consumidores finales only
        {7, 900000, 100000, false},
    };
    // The rule is strictly above the threshold and applies only to condition 5; with a zero
    // threshold, any positive total needs identification.
    for (const auto& c : casos)
        EXPECT_EQ(debe_identificarse(c.condicion, c.total, c.umbral), c.identificar)
            << c.condicion << " " << c.total;
}

TEST(Receptor, las_reglas_del_receptor_se_aplican_en_orden) {
    const auto M = CondicionEmisor::monotributista;
    const auto RI = CondicionEmisor::responsable_inscripto;
    // The 100000-cent threshold passed below appears in the message as $ 1.000,00.
    const std::string UMBRAL = "Un consumidor final por más de $ 1.000,00 debe identificarse con "
                               "nombre, documento y domicilio.";
    struct Caso {
        CondicionEmisor emisor;
        ReceptorFactura receptor;
        std::int64_t total;
        std::string resultado;
    } casos[] = {
        {M, {5, "Sin identificar", "", ""}, 100000, "(aceptado) 0"},
        {M, {5, "Sin identificar", "", "Calle 1"}, 100001, UMBRAL},
        {M, {5, "DNI", "12345678", ""}, 100001, UMBRAL},
        {M, {5, "DNI", "12345678", "Calle 1"}, 100001, "(aceptado) 12345678"},
        {M, {5, "Pasaporte", "P1", "Calle 1"}, 100001, "(aceptado) P1"},
        {M,
         {1, "DNI", "12345678", ""},
         10,
         "Un receptor Responsable Inscripto debe identificarse con su CUIT."},
        {M, {1, "CUIT", "20-12345678-6", ""}, 10, "(aceptado) 20123456786"},
        {RI, {6, "CUIL", "20-12345678-6", ""}, 10, "Una factura A requiere el CUIT del receptor."},
        {RI, {6, "CUIT", "20-12345678-6", ""}, 10, "(aceptado) 20123456786"},
        {RI, {4, "DNI", "1234567", ""}, 10, "(aceptado) 1234567"},
        {M, {3, "DNI", "1234567", ""}, 10, "Elija la condición frente al IVA del receptor."},
        // The document's form is checked first.
        {M,
         {1, "CUIT", "20-12345678-0", ""},
         10,
         "El CUIT 20-12345678-0 no es válido: según la regla del módulo 11 su dígito "
         "verificador es 6, no 0. Revise el número."},
    };
    // The cases show the order of checks: the document's form first, then the recipient's
    // condition (3 is not a listed one), then what the condition and the letter need. A
    // Responsable Inscripto recipient needs a CUIT, and a factura A needs a CUIT even when a CUIL
    // has the same digits. Above the threshold, a final consumer needs a document and an address.
    // An accepted call returns the stored document.
    for (const auto& c : casos)
        EXPECT_EQ(rechazo([&] { return validar_receptor(c.emisor, c.receptor, c.total, 100000); }),
                  c.resultado)
            << c.receptor.condicion_iva << " " << c.receptor.doc_tipo << " " << c.total;
}

TEST(Comprobante, la_forma_del_comprobante_emitido_se_revisa) {
    const ComprobanteEmitido bueno{" c ", 3, 1234, " 74123456789012 ", "2026-03-20"};
    // Validation returns a cleaned copy: the letter trimmed and upper-cased, the CAE trimmed.
    const ComprobanteEmitido limpio = validar_comprobante(bueno);
    EXPECT_EQ(limpio.letra, "C");
    EXPECT_EQ(limpio.cae, "74123456789012");
    // The point of sale is padded to four digits and the number to eight; a five-digit point of
    // sale keeps all five.
    EXPECT_EQ(comprobante_impreso(limpio), "C 0003-00001234");
    EXPECT_EQ(comprobante_impreso({"A", 12345, 99999999, "", ""}), "A 12345-99999999");

    struct Caso {
        ComprobanteEmitido c;
        const char* mensaje;
    } casos[] = {
        {{"X", 3, 1, "74123456789012", "2026-03-20"},
         "El tipo de comprobante debe ser factura A, B o C."},
        {{"", 3, 1, "74123456789012", "2026-03-20"},
         "El tipo de comprobante debe ser factura A, B o C."},
        {{"B", 0, 1, "74123456789012", "2026-03-20"},
         "El punto de venta debe ser un número de 1 a 99999."},
        {{"B", 100000, 1, "74123456789012", "2026-03-20"},
         "El punto de venta debe ser un número de 1 a 99999."},
        {{"B", 3, 0, "74123456789012", "2026-03-20"},
         "El número de comprobante debe ser un número de 1 a 99999999."},
        {{"B", 3, 100000000, "74123456789012", "2026-03-20"},
         "El número de comprobante debe ser un número de 1 a 99999999."},
        {{"B", 3, 1, "7412345678901", "2026-03-20"}, "El CAE debe tener exactamente 14 dígitos."},
        {{"B", 3, 1, "741234567890123", "2026-03-20"}, "El CAE debe tener exactamente 14 dígitos."},
        {{"B", 3, 1, "7412345678901A", "2026-03-20"}, "El CAE debe tener exactamente 14 dígitos."},
        {{"B", 3, 1, "7412-456789012", "2026-03-20"}, "El CAE debe tener exactamente 14 dígitos."},
        {{"B", 3, 1, "74123456789012", ""}, "Indique la fecha de vencimiento del CAE."},
        {{"B", 3, 1, "74123456789012", "2026-02-30"}, "Indique la fecha de vencimiento del CAE."},
        {{"B", 3, 1, "74123456789012", "20/03/2026"}, "Indique la fecha de vencimiento del CAE."},
        {{"B", 3, 1, "74123456789012", "2026-03-20 10:00:00"},
         "Indique la fecha de vencimiento del CAE."},
    };
    // The point of sale ranges from 1 to 99999 and the number from 1 to 99999999. The CAE must be
    // exactly 14 digits with no separators. The due date must be a real YYYY-MM-DD day, so
    // 2026-02-30, a slashed date and a date with a time are refused.
    for (const auto& c : casos)
        EXPECT_EQ(rechazo([&] { return validar_comprobante(c.c).letra; }), c.mensaje)
            << c.c.letra << " " << c.c.punto_venta << " " << c.c.numero << " " << c.c.cae;
}

} // namespace

// The guest register keeps its own list of document types: both lists stay
// two objects (one name for both made the linker keep a single one, and the
// guest search read the invoice's list as the register's).
namespace {

TEST(Documentos, la_lista_de_la_factura_y_la_del_registro_son_distintas) {
    using namespace quendal;
    // The invoice list has seven types against the register's four; index 2 of the invoice list
    // has code 96, the DNI code checked above.
    EXPECT_EQ(TIPOS_DOCUMENTO_FACTURA.size(), 7u);
    EXPECT_EQ(TIPOS_DOCUMENTO_FACTURA[0].nombre, "CUIT");
    EXPECT_EQ(TIPOS_DOCUMENTO_FACTURA[2].codigo, 96);
    ASSERT_EQ(TIPOS_DOCUMENTO_REGISTRO.size(), 4u);
    EXPECT_EQ(TIPOS_DOCUMENTO_REGISTRO[0], "DNI");
    EXPECT_EQ(TIPOS_DOCUMENTO_REGISTRO[2], "Cédula MERCOSUR");
}

} // namespace

/*
 * Tests how the panel password is stored and checked, using only configurar_clave, verificar_clave
 * and the record kept under CLAVE_HASH_MOVIL in the temporary database. The stored record is a
 * 32-digit lowercase hex salt, a colon and a 128-digit lowercase hex hash. The tests cover the
 * length rule, a new salt on each save, replacing an earlier password, a fixed record computed
 * outside the panel, a missing record and damaged records. A damaged record must only fail to
 * verify and must not throw.
 */
#include "operaciones/configuracion.h"
#include "panel_movil/clave_panel.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <regex>

namespace quendal {
namespace {

using ClavePanel = pruebas::BaseTemporal;

// The limit is 12 characters, not 12 bytes. Each "ñ" is two UTF-8 bytes, so eleven of them fail
// and twelve pass.
TEST_F(ClavePanel, menos_de_12_caracteres_es_rechazado_contando_caracteres_y_no_bytes) {
    const struct {
        const char* clave;
        bool aceptada;
    } casos[] = {
        {"12345678901", false}, {"123456789012", true},
        {"ñññññññññññ", false}, // 11 characters, 22 bytes
        {"ññññññññññññ", true}, {"", false},
    };
    for (const auto& c : casos) {
        // Clearing the record first means a rejected case can be checked for having stored
        // nothing, whatever an earlier accepted case saved.
        config_guardar({{CLAVE_HASH_MOVIL, ""}});
        if (c.aceptada) {
            EXPECT_NO_THROW(configurar_clave(c.clave)) << c.clave;
            EXPECT_TRUE(verificar_clave(c.clave)) << c.clave;
        } else {
            // A call that returns normally is a failure, and the expected error must carry this
            // exact message. Any other exception type escapes the catch and fails the test.
            try {
                configurar_clave(c.clave);
                ADD_FAILURE() << "aceptada: " << c.clave;
            } catch (const ErrorValidacion& e) {
                EXPECT_STREQ(e.what(), "Usá una contraseña de al menos 12 caracteres.");
            }
            EXPECT_EQ(config_leer(CLAVE_HASH_MOVIL), "") << "nada guardado para " << c.clave;
        }
    }
}

TEST_F(ClavePanel, la_misma_clave_guardada_dos_veces_da_registros_distintos_de_161_caracteres) {
    // 16 bytes of salt make 32 hex digits, 64 bytes of hash make 128, and the colon brings the
    // total to 32 + 1 + 128 = 161.
    const std::regex forma("^[0-9a-f]{32}:[0-9a-f]{128}$");
    configurar_clave("una clave bastante larga");
    const std::string primero = config_leer(CLAVE_HASH_MOVIL);
    configurar_clave("una clave bastante larga");
    const std::string segundo = config_leer(CLAVE_HASH_MOVIL);
    for (const auto& registro : {primero, segundo}) {
        EXPECT_EQ(registro.size(), 161u);
        EXPECT_TRUE(std::regex_match(registro, forma)) << registro;
    }
    EXPECT_NE(primero, segundo);
    // The salts differ, so a new salt is drawn on every save and two identical passwords never
    // give identical records.
    EXPECT_NE(primero.substr(0, 32), segundo.substr(0, 32));
    EXPECT_TRUE(verificar_clave("una clave bastante larga"));
    EXPECT_FALSE(verificar_clave("una clave bastante larg"));
}

TEST_F(ClavePanel, cambiar_la_clave_invalida_la_anterior) {
    configurar_clave("primera clave del panel");
    configurar_clave("segunda clave del panel");
    EXPECT_FALSE(verificar_clave("primera clave del panel"));
    EXPECT_TRUE(verificar_clave("segunda clave del panel"));
}

// A published scrypt test vector with exactly the panel's cost parameters
// (N = 16384, r = 8, p = 1, 64 bytes), stored in the panel's record form.
TEST_F(ClavePanel, verifica_un_registro_calculado_con_scrypt_n16384_r8_p1_de_64_bytes) {
    const std::string salt_hex = "536f6469756d43686c6f72696465"; // "SodiumChloride"
    const std::string hash = "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
                             "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887";
    config_guardar({{CLAVE_HASH_MOVIL, salt_hex + ":" + hash}});
    EXPECT_TRUE(verificar_clave("pleaseletmein"));
    // The variants are a changed letter case, a trailing space, an empty string and one character
    // short.
    for (const char* otra : {"pleaseletmeiN", "pleaseletmein ", "", "pleaseletmei"})
        EXPECT_FALSE(verificar_clave(otra)) << otra;
}

TEST_F(ClavePanel, sin_clave_guardada_nada_verifica) {
    EXPECT_FALSE(verificar_clave(""));
    EXPECT_FALSE(verificar_clave("cualquier clave larga"));
}

TEST_F(ClavePanel, un_registro_malformado_nunca_lanza_y_no_verifica) {
    configurar_clave("clave correcta del panel");
    const std::string bueno = config_leer(CLAVE_HASH_MOVIL);
    const std::string salt = bueno.substr(0, 32);
    // Index 32 is the colon, so uppercasing from 33 onwards changes only the hash digits. The test
    // requires such a record to be rejected.
    std::string mayusculas = bueno;
    for (std::size_t i = 33; i < mayusculas.size(); ++i)
        mayusculas[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mayusculas[i])));
    // Each entry breaks one part of the form: the separator, the salt's digits or length, a
    // missing hash, a hash two digits too long or one too short, uppercase digits, or a leading
    // space.
    const std::string malformados[] = {
        "sin dos puntos",
        bueno.substr(0, 32) + bueno.substr(33), // colon removed
        "zz" + bueno.substr(2),                 // salt not hexadecimal
        salt.substr(1) + bueno.substr(32),      // odd salt
        ":",
        salt + ":",
        bueno + "00",
        bueno.substr(0, 160),
        mayusculas,
        " " + bueno,
    };
    for (const auto& registro : malformados) {
        config_guardar({{CLAVE_HASH_MOVIL, registro}});
        // Starting at true means a call that throws, and so never assigns, still fails the
        // EXPECT_FALSE below.
        bool resultado = true;
        EXPECT_NO_THROW(resultado = verificar_clave("clave correcta del panel")) << registro;
        EXPECT_FALSE(resultado) << registro;
    }
}

} // namespace
} // namespace quendal

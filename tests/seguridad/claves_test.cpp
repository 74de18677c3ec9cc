/*
 * Tests password handling. derivar_clave must give a known PBKDF2-HMAC-SHA256 digest, nueva_clave
 * draws a fresh salt per call, clave_correcta accepts only the exact text, and clave_suficiente
 * counts characters. hex renders bytes as lowercase pairs for readable comparisons.
 */
#include "seguridad/claves.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

std::string hex(std::string_view bytes) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string r;
    for (unsigned char b : bytes) {
        // High nibble first, so byte 0xA7 becomes "a7".
        r += DIGITOS[b >> 4];
        r += DIGITOS[b & 0x0F];
    }
    return r;
}

std::string salt_0_a_15() {
    std::string s;
    // The salt is the bytes 0 to 15 in order, fixed so the digest is reproducible.
    for (char i = 0; i < 16; ++i)
        s += i;
    return s;
}

TEST(Claves, el_digest_es_pbkdf2_hmac_sha256_con_320000_iteraciones) {
    // Known answer from an independent implementation (Python's hashlib.pbkdf2_hmac).
    EXPECT_EQ(hex(derivar_clave("contraseña segura", salt_0_a_15())),
              "5d2f26027ee3eb598988868dea634efdb146f04dbc2a67fb2d3b1cbf6ca28378");
}

TEST(Claves, cada_clave_nueva_lleva_su_propia_sal) {
    const ClaveGuardada a = nueva_clave("misma clave 123");
    const ClaveGuardada b = nueva_clave("misma clave 123");
    EXPECT_EQ(a.salt.size(), LARGO_SAL);
    EXPECT_EQ(a.hash_clave.size(), LARGO_HASH);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash_clave, b.hash_clave);
    EXPECT_EQ(a.hash_clave, derivar_clave("misma clave 123", a.salt));
}

TEST(Claves, la_comprobacion_acepta_solo_la_misma_clave_exacta) {
    const ClaveGuardada g = nueva_clave("  con espacios  ");
    EXPECT_TRUE(clave_correcta("  con espacios  ", g.salt, g.hash_clave));
    // Trimmed or case-changed text fails, so no normalisation happens before the comparison.
    EXPECT_FALSE(clave_correcta("con espacios", g.salt, g.hash_clave));
    EXPECT_FALSE(clave_correcta("  CON ESPACIOS  ", g.salt, g.hash_clave));
    // A stored digest of the wrong length never matches, even on a common prefix.
    EXPECT_FALSE(clave_correcta("  con espacios  ", g.salt, g.hash_clave.substr(0, 16)));
}

TEST(Claves, largo_minimo_en_caracteres_con_espacios_incluidos) {
    struct Caso {
        std::string clave;
        bool suficiente;
    };
    const Caso casos[] = {
        {"123456789", false}, {"1234567890", true}, {"          ", true}, {"         ", false},
        {"ñññññññññ", false}, {"ñññññññññx", true}, {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(clave_suficiente(c.clave), c.suficiente) << "\"" << c.clave << "\"";
}

} // namespace
} // namespace quendal

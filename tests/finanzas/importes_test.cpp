/*
 * Table-driven checks of how amount text is turned into integer cents and back. centavos() either
 * returns cents or throws ErrorValidacion with one fixed message. importe_parcial_valido says
 * whether text may still be on its way to valid while being typed, and importe_final_valido checks
 * the full grammar. pesos and importe_editable format cents for display and for editing. Further
 * cases cover overflow of int64, the maximum length, and very long text on a thread with a small
 * stack.
 */
#include "campos_numericos/importe_texto.h"
#include "finanzas/importes.h"
#include "utils/errores.h"

#include <gtest/gtest.h>

#include <functional>
#include <pthread.h>
#include <string>

using namespace quendal;

namespace {

// The exact message that every rejected amount must carry.
constexpr const char* INVALIDO =
    "Importe inválido. Use sólo números y hasta dos decimales (ej.: 120000,50).";

struct CasoImporte {
    const char* texto;
    std::int64_t centavos; // -1: refused
    bool parcial;          // accepted while typing
};

class Centavos : public ::testing::TestWithParam<CasoImporte> {};

TEST_P(Centavos, convierte_o_rechaza_con_el_mensaje_exacto) {
    const auto& c = GetParam();
    // A non-negative expectation means the text is accepted. The -1 sentinel means it must throw
    // with the exact message; any other exception type escapes the catch and fails the test.
    if (c.centavos >= 0) {
        EXPECT_EQ(centavos(c.texto), c.centavos) << c.texto;
    } else {
        try {
            centavos(c.texto);
            ADD_FAILURE() << "aceptado: " << c.texto;
        } catch (const ErrorValidacion& e) {
            EXPECT_STREQ(e.what(), INVALIDO);
        }
    }
    // The typing check runs for every case, whether or not centavos() accepted the text.
    EXPECT_EQ(importe_parcial_valido(c.texto), c.parcial) << c.texto;
}

// A comma is the decimal mark and dots group thousands by three. A single dot followed by one or
// two digits counts as a decimal mark instead: "1.23" gives 123 and "12.5" gives 1250, while
// "1.234" gives 123400. Surrounding blanks pass centavos() but not the typing check. Endings such
// as "120000," or "1." are accepted while typing yet refused as final.
INSTANTIATE_TEST_SUITE_P(
    Tabla, Centavos,
    ::testing::Values(CasoImporte{"", 0, true}, CasoImporte{"   ", 0, false},
                      CasoImporte{"120000", 12000000, true},
                      CasoImporte{"120000,5", 12000050, true},
                      CasoImporte{"120000,50", 12000050, true},
                      CasoImporte{"120.000,50", 12000050, true}, CasoImporte{"1.234", 123400, true},
                      CasoImporte{"1.23", 123, true}, CasoImporte{"12.5", 1250, true},
                      CasoImporte{"120000.50", 12000050, true},
                      CasoImporte{"1.000.000", 100000000, true}, CasoImporte{"0,05", 5, true},
                      CasoImporte{" 7,25 ", 725, false}, CasoImporte{"1.2345", -1, false},
                      CasoImporte{"12,345", -1, false}, CasoImporte{"1.23.4", -1, false},
                      CasoImporte{",50", -1, false}, CasoImporte{"-5", -1, false},
                      CasoImporte{"$ 100", -1, false}, CasoImporte{"1 000", -1, false},
                      CasoImporte{"12a", -1, false}, CasoImporte{"١٢", -1, false},
                      CasoImporte{"120000,", -1, true}, CasoImporte{"1.234.", -1, true},
                      CasoImporte{"1.23,5", -1, true}, CasoImporte{"1.", -1, true},
                      CasoImporte{"1.000,", -1, true}));

// An integer is taken as cents already; an empty Importe and nullopt both give 0.
TEST(Centavos, un_entero_ya_son_centavos_y_nada_es_cero) {
    EXPECT_EQ(centavos(std::int64_t{150}), 150);
    EXPECT_EQ(centavos(Importe{}), 0);
    EXPECT_EQ(centavos(std::nullopt), 0);
}

// "92233720368547758,07" is exactly INT64_MAX cents (9223372036854775807); one cent more must
// throw rather than wrap around.
TEST(Centavos, un_importe_que_no_cabe_es_rechazado_sin_desbordar) {
    EXPECT_THROW(centavos("99999999999999999999"), ErrorValidacion);
    EXPECT_EQ(centavos("92233720368547758,07"), INT64_MAX);
    EXPECT_THROW(centavos("92233720368547758,08"), ErrorValidacion);
}

// Runs `f` on a thread with a 1 MiB stack, the size every thread gets on
// Windows (and the panel's threads): a check that recursed per character
// would end the whole test program here.
void en_pila_de_1_mib(const std::function<void()>& f) {
    // The attributes fix the new thread's stack at 1 MiB before it is created.
    pthread_attr_t atributos;
    pthread_attr_init(&atributos);
    pthread_attr_setstacksize(&atributos, 1024 * 1024);
    pthread_t hilo;
    // The function is copied to the heap so its address can pass through pthread's void* argument;
    // it is deleted after the join.
    auto* trabajo = new std::function<void()>(f);
    ASSERT_EQ(pthread_create(
                  &hilo, &atributos,
                  [](void* p) -> void* {
                      (*static_cast<std::function<void()>*>(p))();
                      return nullptr;
                  },
                  trabajo),
              0);
    pthread_join(hilo, nullptr);
    pthread_attr_destroy(&atributos);
    delete trabajo;
}

TEST(Centavos, un_texto_enorme_se_rechaza_con_el_mensaje_sin_agotar_la_pila) {
    const std::size_t largo = 100000;
    // Grows "1.000.000…" toward 100000 characters with well-formed groups, so only the length can
    // cause the rejection.
    std::string miles = "1";
    while (miles.size() + 4 <= largo)
        miles += ".000";
    const std::string textos[] = {
        std::string(largo, '7'),
        miles,
        miles + ",50",
        std::string(largo - 3, '1') + ",25",
        std::string(largo - 3, '1') + ".25",
        std::string(largo, ','),
        std::string(LARGO_MAXIMO_IMPORTE, '0') + "1", // one character too many
    };
    en_pila_de_1_mib([&] {
        for (const std::string& t : textos) {
            // Shows only the first 12 characters and the length, since the full text would flood
            // the output.
            SCOPED_TRACE(t.substr(0, 12) + "… (" + std::to_string(t.size()) + ")");
            // Each text must be refused by all three checks, and centavos() must use the usual
            // message.
            EXPECT_FALSE(importe_final_valido(t));
            EXPECT_FALSE(importe_parcial_valido(t));
            try {
                centavos(t);
                ADD_FAILURE() << "aceptado";
            } catch (const ErrorValidacion& e) {
                EXPECT_STREQ(e.what(), INVALIDO);
            }
        }
    });
}

TEST(Centavos, el_largo_maximo_alcanza_para_el_mayor_importe_con_separadores) {
    // The largest amount, written with every thousands separator, must still fit within
    // LARGO_MAXIMO_IMPORTE.
    EXPECT_EQ(centavos("92.233.720.368.547.758,07"), INT64_MAX);
    // Exactly LARGO_MAXIMO_IMPORTE characters: leading zeros and then 1, which is one peso, or 100
    // cents.
    const std::string justo = std::string(LARGO_MAXIMO_IMPORTE - 1, '0') + "1";
    EXPECT_EQ(centavos(justo), 100);
    EXPECT_TRUE(importe_parcial_valido(justo));
    EXPECT_EQ(centavos("  " + justo + "  "), 100); // blanks around are not counted
}

TEST(ImporteFinal, la_gramatica_completa) {
    EXPECT_TRUE(importe_final_valido("1.000.000,99"));
    EXPECT_FALSE(importe_final_valido("1.000.000,"));
    EXPECT_FALSE(importe_final_valido("1000.000"));
    EXPECT_FALSE(importe_final_valido(""));
}

struct CasoPesos {
    std::int64_t valor;
    const char* texto;
};

class Pesos : public ::testing::TestWithParam<CasoPesos> {};

// Negative amounts put U+2212 before the "$". INT64_MIN has no positive int64 counterpart, and the
// test still expects its full magnitude ending in 08.
TEST_P(Pesos, forma_de_mostrar) {
    EXPECT_EQ(pesos(GetParam().valor), GetParam().texto);
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, Pesos,
    ::testing::Values(CasoPesos{150, "$ 1,50"}, CasoPesos{0, "$ 0,00"},
                      CasoPesos{-150, "\u2212$ 1,50"}, CasoPesos{5, "$ 0,05"},
                      CasoPesos{12345678, "$ 123.456,78"}, CasoPesos{100000000, "$ 1.000.000,00"},
                      CasoPesos{-99999, "\u2212$ 999,99"},
                      CasoPesos{INT64_MIN, "\u2212$ 92.233.720.368.547.758,08"}));

TEST(ImporteEditable, vuelve_a_los_mismos_centavos_y_rechaza_negativos) {
    // The editing form never groups thousands and always shows two decimals after a comma, so
    // centavos() reads it back to the same value.
    EXPECT_EQ(importe_editable(0), "0,00");
    EXPECT_EQ(importe_editable(5), "0,05");
    EXPECT_EQ(importe_editable(12345678), "123456,78");
    for (std::int64_t v : {0, 1, 99, 100, 123456789})
        EXPECT_EQ(centavos(importe_editable(v)), v);
    try {
        importe_editable(-150);
        FAIL();
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), "Importe negativo no permitido.");
    }
}

} // namespace

/*
 * Checks recipient lists through the parameterized table for `validar_destinatarios`, then checks
 * the config keys that `configurar_destinatarios` saves, with and without `correo.ini`. A refused
 * list must leave the saved one unchanged. A last test checks when `smtp_configurado` holds.
 * Refusals are expected as ErrorValidacion with one of two exact messages.
 */
#include "correo_hotel/correo_hotel.h"
#include "operaciones/configuracion.h"
#include "soporte/base_temporal.h"
#include "utils/errores.h"

#include "rutas/rutas.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quendal {
namespace {

// Exact message for a list with no address left after splitting.
constexpr const char* SIN_DESTINATARIOS = "Ingrese al menos un destinatario.";
// Exact message when any address in the list is malformed.
constexpr const char* REVISE = "Revise los correos. Separe varios con comas.";

struct CasoLista {
    const char* entrada;
    const char* normalizada; // nullptr: refused with `error`
    const char* error;
};

// Prints the input between quotes so leading or trailing blanks are visible in failures.
void PrintTo(const CasoLista& c, std::ostream* os) {
    *os << "'" << c.entrada << "'";
}

class ValidarDestinatarios : public ::testing::TestWithParam<CasoLista> {};

// An accepted list must come back normalized exactly. A refused one must throw ErrorValidacion
// with the exact text; any other exception type escapes and fails the test.
TEST_P(ValidarDestinatarios, normaliza_o_rechaza_con_el_mensaje_exacto) {
    const auto& caso = GetParam();
    if (caso.normalizada != nullptr) {
        EXPECT_EQ(validar_destinatarios(caso.entrada), caso.normalizada);
        return;
    }
    try {
        validar_destinatarios(caso.entrada);
        FAIL() << "aceptó " << caso.entrada;
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), caso.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValidarDestinatarios,
    ::testing::Values(CasoLista{"dueno@hotel.com", "dueno@hotel.com", nullptr},
                      CasoLista{"a@hotel.com; b@correo.com.ar", "a@hotel.com,b@correo.com.ar",
                                nullptr},
                      CasoLista{"  a@x.io ,, ;b@y.org;  ", "a@x.io,b@y.org", nullptr},
                      CasoLista{"\ta@x.io\n", "a@x.io", nullptr},
                      CasoLista{"josé@hotel.com.ar", "josé@hotel.com.ar", nullptr},
                      // Any dot after the first character of the domain and before its last.
                      CasoLista{"a@.b.c", "a@.b.c", nullptr},
                      CasoLista{"a@b..c", "a@b..c", nullptr},
                      CasoLista{"", nullptr, SIN_DESTINATARIOS},
                      CasoLista{" ; , ;; ", nullptr, SIN_DESTINATARIOS},
                      CasoLista{"a@hotel", nullptr, REVISE},       // no dot in the domain
                      CasoLista{"a@.com", nullptr, REVISE},        // dot only as first character
                      CasoLista{"a@hotel.", nullptr, REVISE},      // dot only as last character
                      CasoLista{"a b@hotel.com", nullptr, REVISE}, // blank inside
                      CasoLista{"a@b@hotel.com", nullptr, REVISE}, // two at signs
                      CasoLista{"@hotel.com", nullptr, REVISE},    // nothing before the at sign
                      CasoLista{"a@", nullptr, REVISE},            // nothing after it
                      CasoLista{"hotel.com", nullptr, REVISE},     // no at sign
                      CasoLista{"a\xC2\xA0x@hotel.com", nullptr, REVISE}, // no-break space inside
                      CasoLista{"bien@hotel.com, mal@hotel", nullptr, REVISE}));

class Destinatarios : public pruebas::BaseTemporal {};

// The host, port, user, sender and security from `correo.ini` are copied into the matching
// `smtp_*` keys. `smtp_habilitado` becomes "1", and the returned text is the normalized list that
// was saved.
TEST_F(Destinatarios, configurar_guarda_la_lista_y_los_valores_de_la_instalacion) {
    std::ofstream(BASE_DIR() / "correo.ini") << "host=smtp.hotel.test\npuerto=2525\n"
                                                "usuario=informes@hotel.test\n"
                                                "remitente=caja@hotel.test\nseguridad=SSL\n";
    EXPECT_EQ(configurar_destinatarios(" a@hotel.com ; b@hotel.com "), "a@hotel.com,b@hotel.com");
    EXPECT_EQ(config_leer("smtp_destinatarios"), "a@hotel.com,b@hotel.com");
    EXPECT_EQ(config_leer("smtp_habilitado"), "1");
    EXPECT_EQ(config_leer("smtp_host"), "smtp.hotel.test");
    EXPECT_EQ(config_leer("smtp_puerto"), "2525");
    EXPECT_EQ(config_leer("smtp_usuario"), "informes@hotel.test");
    EXPECT_EQ(config_leer("smtp_remitente"), "caja@hotel.test");
    EXPECT_EQ(config_leer("smtp_seguridad"), "SSL");
    EXPECT_TRUE(smtp_configurado());
}

// Without `correo.ini` the built-in values are saved: port 587, STARTTLS and an empty host.
TEST_F(Destinatarios, configurar_sin_archivo_de_instalacion_guarda_los_valores_incorporados) {
    configurar_destinatarios("a@hotel.com");
    EXPECT_EQ(config_leer("smtp_puerto"), "587");
    EXPECT_EQ(config_leer("smtp_seguridad"), "STARTTLS");
    EXPECT_EQ(config_leer("smtp_host"), "");
}

// Both refused lists throw before saving, so the first list remains.
TEST_F(Destinatarios, una_lista_rechazada_no_cambia_lo_guardado) {
    configurar_destinatarios("a@hotel.com");
    EXPECT_THROW(configurar_destinatarios("a@hotel"), ErrorValidacion);
    EXPECT_THROW(configurar_destinatarios(" ; "), ErrorValidacion);
    EXPECT_EQ(config_leer("smtp_destinatarios"), "a@hotel.com");
}

// `smtp_configurado` needs `smtp_habilitado` to be exactly "1", with no blanks and not "true". It
// also needs `smtp_destinatarios` to hold more than blanks.
TEST_F(Destinatarios, configurado_exige_destinatarios_y_habilitado_exactamente_uno) {
    struct Caso {
        const char* destinatarios;
        const char* habilitado;
        bool configurado;
    } casos[] = {
        {"a@hotel.com", "1", true},
        {"a@hotel.com", "0", false},
        {"a@hotel.com", "", false},
        {"a@hotel.com", " 1", false},
        {"a@hotel.com", "true", false},
        {"   ", "1", false},
        {"", "1", false},
    };
    EXPECT_FALSE(smtp_configurado()); // nothing saved yet
    for (const auto& c : casos) {
        // Each row saves both keys again before the check, so a row is judged on its own values.
        config_guardar(
            {{"smtp_destinatarios", c.destinatarios}, {"smtp_habilitado", c.habilitado}});
        EXPECT_EQ(smtp_configurado(), c.configurado)
            << "'" << c.destinatarios << "' / '" << c.habilitado << "'";
    }
}

} // namespace
} // namespace quendal

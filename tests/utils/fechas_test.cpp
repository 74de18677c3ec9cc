/*
 * Tests the date helpers that convert between the displayed dd/mm/yyyy form and the stored
 * yyyy-mm-dd form, check an entry/exit pair, and do day arithmetic on stored text. parse_fecha
 * reads what the user typed, a_db writes it for storage, and desde_db and momento_desde_db turn
 * stored text back into display text. Every refused input here is expected to raise
 * ErrorValidacion. hoy_db and ahora_db read a clock that fijar_reloj replaces, so the clock test
 * must call restablecer_reloj before it ends or later tests would see the fixed time.
 */
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

using namespace quendal;
using namespace std::chrono;

namespace {

// One table row: the text as typed, and the stored form it must become.
struct CasoFecha {
    const char* texto;
    const char* guardada; // nullptr when the text must be refused
};

class ParseFecha : public ::testing::TestWithParam<CasoFecha> {};

TEST_P(ParseFecha, lee_la_forma_mostrada_o_la_rechaza) {
    const auto& c = GetParam();
    if (c.guardada) {
        // The check goes through a_db, so parsing and stored formatting are tested together: "
        // 1/2/2026 " is trimmed and zero-padded to "2026-02-01".
        EXPECT_EQ(a_db(parse_fecha(c.texto)), c.guardada);
    } else {
        EXPECT_THROW(parse_fecha(c.texto), ErrorValidacion);
    }
}

// 29/02 passes in 2024 but not in 2026, which is not a leap year. Two-digit years, ISO order,
// month 13, trailing characters and three-digit days are refused. Year 0000 is refused even on 29
// February, and the accepted range runs from 0001 to 9999.
INSTANTIATE_TEST_SUITE_P(
    Tabla, ParseFecha,
    ::testing::Values(CasoFecha{"16/12/2026", "2026-12-16"}, CasoFecha{"  1/2/2026 ", "2026-02-01"},
                      CasoFecha{"01/02/2026", "2026-02-01"}, CasoFecha{"29/02/2024", "2024-02-29"},
                      CasoFecha{"29/02/2026", nullptr}, CasoFecha{"31/04/2026", nullptr},
                      CasoFecha{"16/12/26", nullptr}, CasoFecha{"2026-12-16", nullptr},
                      CasoFecha{"16/13/2026", nullptr}, CasoFecha{"", nullptr},
                      CasoFecha{"16/12/2026x", nullptr}, CasoFecha{"123/12/2026", nullptr},
                      CasoFecha{"01/01/0000", nullptr}, CasoFecha{"29/02/0000", nullptr},
                      CasoFecha{"01/01/0001", "0001-01-01"},
                      CasoFecha{"31/12/9999", "9999-12-31"}));

TEST(DesdeDb, muestra_solo_la_fecha_de_un_momento_y_nada_para_vacio) {
    EXPECT_EQ(desde_db("2026-12-16"), "16/12/2026");
    // A stored moment that has a time shows only its date part.
    EXPECT_EQ(desde_db("2026-01-05 08:30:00"), "05/01/2026");
    EXPECT_EQ(desde_db(""), "");
    EXPECT_EQ(desde_db(std::optional<std::string>{}), "");
    EXPECT_THROW(desde_db("2026-02-30"), ErrorValidacion);
    EXPECT_THROW(desde_db("ayer"), ErrorValidacion);
    // Year zero is refused in the stored form as well.
    EXPECT_THROW(desde_db("0000-01-01"), ErrorValidacion);
    EXPECT_EQ(desde_db("0001-01-01 00:00:00"), "01/01/0001");
}

TEST(MomentoDesdeDb, muestra_la_fecha_dia_mes_anio_y_la_hora_como_se_guardo) {
    EXPECT_EQ(momento_desde_db("2026-12-17 21:05:09"), "17/12/2026 21:05:09");
    EXPECT_EQ(momento_desde_db("2026-12-17T21:05:09"), "17/12/2026 21:05:09"); // user tables
    EXPECT_EQ(momento_desde_db("2026-12-17 21:05"), "17/12/2026 21:05");
    EXPECT_EQ(momento_desde_db("2026-12-17"), "17/12/2026");
    EXPECT_EQ(momento_desde_db(""), "");
    // Only the stored order is accepted here; display text is refused.
    EXPECT_THROW(momento_desde_db("17/12/2026 21:05"), ErrorValidacion);
}

TEST(ValidarRango, la_salida_debe_ser_posterior_a_la_entrada) {
    const Fecha entrada{year{2026}, December, day{16}};
    try {
        // The exit must be strictly later than the entry, so equal dates fail with this exact
        // message.
        validar_rango(entrada, entrada);
        FAIL() << "misma fecha aceptada";
    } catch (const ErrorValidacion& e) {
        EXPECT_STREQ(e.what(), "La fecha de salida debe ser posterior a la fecha de entrada.");
    }
    EXPECT_THROW(validar_rango(entrada, Fecha{year{2026}, December, day{15}}), ErrorValidacion);
    EXPECT_NO_THROW(validar_rango(entrada, Fecha{year{2026}, December, day{17}}));
}

TEST(Reloj, hoy_y_ahora_siguen_al_reloj_fijado_y_cruzan_la_medianoche) {
    // 2026-03-31 23:59:59 local time.
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from zero, so 126 and 2 mean 2026 and March; tm_isdst -1
    // lets mktime decide daylight saving.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    t.tm_isdst = -1;
    auto instante = system_clock::from_time_t(std::mktime(&t));
    // The lambda captures instante by reference, so adding one second below moves the installed
    // clock across midnight without installing it again.
    fijar_reloj([&] { return instante; });
    EXPECT_EQ(ahora_db(), "2026-03-31 23:59:59");
    EXPECT_EQ(hoy_db(), "2026-03-31");
    instante += seconds{1};
    EXPECT_EQ(hoy_db(), "2026-04-01");
    EXPECT_EQ(ahora_db(), "2026-04-01 00:00:00");
    restablecer_reloj();
    // 19 is the length of "YYYY-MM-DD HH:MM:SS" from the real clock.
    EXPECT_EQ(ahora_db().size(), 19u);
}

TEST(Fechas, sumar_dias_y_dias_entre_cruzan_meses_y_anios) {
    EXPECT_EQ(sumar_dias("2026-12-31", 1), "2027-01-01");
    EXPECT_EQ(sumar_dias("2024-03-01", -1), "2024-02-29");
    // Fifteen days take 16 December to 31 December, and two more reach 2 January: 17.
    EXPECT_EQ(dias_entre("2026-12-16", "2027-01-02"), 17);
    EXPECT_EQ(dias_entre("2026-12-16", "2026-12-10"), -6);
}

} // namespace

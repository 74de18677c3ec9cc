/*
 * Tests the calendar popup and the date field that opens it. CalendarioPopup is checked for month
 * stepping, placing days under their weekday, marking today, and calling its callback when a day
 * or today is chosen. SelectorFecha is checked for showing and storing its date, opening the popup
 * on that date or on today, and clearing. The fixture fixes the clock at noon on 15 March 2024 so
 * that "today" is predictable. TearDown restores the clock and processes pending events so that
 * popups closed during a test are actually deleted.
 */
#include "botones_legibles/boton_legible.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using quendal::CalendarioPopup;
using quendal::Fecha;
using quendal::SelectorFecha;
using quendal::pruebas::procesar_eventos;

Fecha fecha(int a, unsigned m, unsigned d) {
    return Fecha{year{a}, month{m}, day{d}};
}

// Fixes today at noon of the given day.
void fijar_hoy(const Fecha& f) {
    // Noon UTC keeps the same local date for any offset of less than twelve hours either way.
    const auto mediodia = sys_days{f} + hours{12};
    quendal::fijar_reloj([mediodia] { return system_clock::time_point(mediodia); });
}

class Calendario : public ::testing::Test {
protected:
    void SetUp() override { fijar_hoy(fecha(2024, 3, 15)); }
    void TearDown() override {
        quendal::restablecer_reloj();
        procesar_eventos();
    }
    // Parent widget for every popup and field built in a test.
    QWidget principal_;
};

// One stepping case: the start date, the month steps to take, and the expected header and number
// of day buttons.
struct Paso {
    Fecha inicio;
    int pasos; // positive: forward
    const char* encabezado;
    int dias;
};

TEST_F(Calendario, los_pasos_de_mes_cruzan_el_anio_y_muestran_los_dias_del_mes) {
    // Stepping from 31 January lands in February with 29 or 28 days rather than overflowing.
    // Thirteen steps from March 2024 reach April 2025, and zero steps shows the starting month.
    const Paso casos[] = {
        {fecha(2024, 1, 31), 1, "Febrero 2024", 29},    {fecha(2023, 1, 31), 1, "Febrero 2023", 28},
        {fecha(2024, 1, 10), -1, "Diciembre 2023", 31}, {fecha(2023, 12, 1), 1, "Enero 2024", 31},
        {fecha(2024, 5, 1), 0, "Mayo 2024", 31},        {fecha(2024, 3, 1), 13, "Abril 2025", 30},
    };
    for (const auto& c : casos) {
        // The empty callback means choosing a day reports nowhere.
        auto* cal = new CalendarioPopup(&principal_, c.inicio, {});
        for (int i = 0; i < std::abs(c.pasos); ++i)
            c.pasos > 0 ? cal->mes_siguiente() : cal->mes_anterior();
        EXPECT_EQ(cal->encabezado().toStdString(), c.encabezado);
        EXPECT_EQ(cal->botones_dias().size(), c.dias) << c.encabezado;
        cal->destroy();
    }
}

TEST_F(Calendario, los_dias_empiezan_bajo_su_dia_de_la_semana) {
    // February 2024 begins on a Thursday: three empty cells before it.
    auto* cal = new CalendarioPopup(&principal_, fecha(2024, 2, 1), {});
    const auto dias = cal->botones_dias();
    // There is one button per day; the blank leading cells are not buttons, so index i is day i +
    // 1.
    ASSERT_EQ(dias.size(), 29);
    EXPECT_EQ(dias[0]->text(), "1");
    // Positions are only valid once the layout has been processed.
    procesar_eventos();
    EXPECT_EQ(dias[0]->y(), dias[3]->y()); // Thursday the 1st to Sunday the 4th: one row
    EXPECT_LT(dias[3]->y(), dias[4]->y()); // Monday the 5th opens the next week
    EXPECT_EQ(dias[0]->x(), dias[7]->x()); // the 8th is a Thursday too
    // Weeks start on Monday, so Monday's column lies left of Thursday's.
    EXPECT_LT(dias[4]->x(), dias[0]->x()); // Monday is left of Thursday
    EXPECT_EQ(dias[4]->x(), dias[11]->x());
    cal->destroy();
}

TEST_F(Calendario, solo_el_dia_de_hoy_se_marca_y_solo_en_su_mes) {
    // With no date, the popup opens on the month of the fixed today.
    auto* cal = new CalendarioPopup(&principal_, std::nullopt, {});
    EXPECT_EQ(cal->encabezado(), "Marzo 2024");
    int marcados = 0;
    for (auto* b : cal->botones_dias())
        if (b->objectName() == "hoyDiaButton") {
            ++marcados;
            EXPECT_EQ(b->text(), "15");
            // The marked day is styled with this colour.
            EXPECT_TRUE(b->styleSheet().contains("#2563eb"));
        }
    EXPECT_EQ(marcados, 1);
    // In April there is no today, so every button keeps the plain name.
    cal->mes_siguiente();
    for (auto* b : cal->botones_dias())
        EXPECT_EQ(b->objectName(), "diaButton");
    cal->destroy();
}

TEST_F(Calendario, elegir_un_dia_o_hoy_llama_al_callback_y_cierra) {
    std::vector<Fecha> elegidas;
    // QPointer turns null when the popup is deleted, which lets the test see that both popups are
    // gone.
    QPointer<CalendarioPopup> cal = new CalendarioPopup(
        &principal_, fecha(2024, 1, 31), [&](const Fecha& f) { elegidas.push_back(f); });
    cal->mes_siguiente();
    // Day 29 exists because 2024 is a leap year.
    cal->elegir_dia(29);
    // Closing is flagged at once; the deletion is checked only after events are processed.
    EXPECT_TRUE(cal->cerrando());

    QPointer<CalendarioPopup> otro = new CalendarioPopup(
        &principal_, fecha(2020, 6, 1), [&](const Fecha& f) { elegidas.push_back(f); });
    // Today comes from the fixed clock (15 March 2024), whatever month the popup shows.
    otro->elegir_hoy();
    procesar_eventos();
    EXPECT_TRUE(cal.isNull());
    EXPECT_TRUE(otro.isNull());
    EXPECT_EQ(elegidas, (std::vector<Fecha>{fecha(2024, 2, 29), fecha(2024, 3, 15)}));
}

TEST_F(Calendario, el_boton_de_mes_reconstruye_el_contenido_sin_romperse) {
    auto* cal = new CalendarioPopup(&principal_, fecha(2024, 1, 31), {});
    auto* siguiente = cal->findChild<QPushButton*>("mesSiguienteButton");
    ASSERT_NE(siguiente, nullptr);
    siguiente->click(); // the button is part of the content it rebuilds
    procesar_eventos();
    EXPECT_EQ(cal->encabezado(), "Febrero 2024");
    auto* atras = cal->findChild<QPushButton*>("mesAnteriorButton");
    ASSERT_NE(atras, nullptr);
    atras->click();
    // The click rebuilt the content, so the old button pointer is dropped before events run.
    atras = nullptr;
    procesar_eventos();
    EXPECT_EQ(cal->encabezado(), "Enero 2024");
    cal->destroy();
}

TEST_F(Calendario, el_selector_muestra_guarda_y_limpia_la_fecha) {
    // A field built like this offers clearing, whereas the default-constructed one below does not.
    SelectorFecha campo(&principal_, "Entrada", fecha(2024, 3, 5), true);
    EXPECT_EQ(campo.texto_mostrado(), "05/03/2024");
    EXPECT_EQ(campo.get_db(), "2024-03-05");
    // The date can only be changed through the calendar, never typed.
    EXPECT_TRUE(campo.findChild<QLineEdit*>("fechaLineEdit")->isReadOnly());
    ASSERT_NE(campo.findChild<QPushButton*>("limpiarFechaButton"), nullptr);

    campo.abrir_calendario();
    ASSERT_NE(campo.calendario(), nullptr);
    EXPECT_EQ(campo.calendario()->encabezado(), "Marzo 2024");
    campo.calendario()->mes_siguiente();
    campo.calendario()->elegir_dia(9);
    EXPECT_EQ(campo.get_fecha(), fecha(2024, 4, 9));
    EXPECT_EQ(campo.texto_mostrado(), "09/04/2024");

    campo.findChild<QPushButton*>("limpiarFechaButton")->click();
    EXPECT_EQ(campo.get_fecha(), std::nullopt);
    EXPECT_EQ(campo.get_db(), std::nullopt);
    EXPECT_EQ(campo.texto_mostrado(), "Sin fecha");

    campo.abrir_calendario(); // empty: opens on today
    EXPECT_EQ(campo.calendario()->encabezado(), "Marzo 2024");
    // The popup was left open, so the test disposes of it.
    campo.calendario()->destroy();
}

TEST_F(Calendario, el_selector_obligatorio_no_ofrece_vaciar) {
    SelectorFecha campo(&principal_);
    EXPECT_EQ(campo.findChild<QPushButton*>("limpiarFechaButton"), nullptr);
    EXPECT_EQ(campo.texto_mostrado(), "Sin fecha");
}

} // namespace

/*
 * Tests for the occupancy survey page. The fixture lists two rooms with the clock at New Year's
 * Day, puts it back to the fixed noon, and adds finished stays with a residence. Each test opens
 * the page through the main window and reads its labels and trees by object name. The tests cover
 * totals, residences and days; breaches that lead to their booking; closures changing the open-day
 * count; PDF and CSV export; and which permissions show the page and allow closures.
 */
#include "soporte/recepcion_prueba.h"

#include "soporte/archivo.h"

#include "database/database.h"
#include "estadisticas/cierres_hotel.h"
#include "estadisticas/encuesta.h"
#include "estadisticas/informe_encuesta.h"
#include "piezas_ui/arbol_hotel.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <chrono>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Today is 20 June 2024; the page opens on May, the last finished month.
class EncuestaOcupacion : public pruebas::Recepcion {
protected:
    // Rooms 101 (2 bed-places) and 102 (3) on the list since New Year's Day.
    void habitaciones() {
        using namespace std::chrono;
        // Creating the rooms while the clock reads New Year's Day makes them count for every day
        // of May. The clock is then restored to the test's today.
        const auto anio_nuevo =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{1}, day{1}}} + hours{12});
        fijar_reloj([anio_nuevo] { return anio_nuevo; });
        h101_ = habitacion("101", "1", 2);
        h102_ = habitacion("102", "1", 3);
        const auto mediodia =
            system_clock::time_point(sys_days{Fecha{year{2024}, month{6}, day{20}}} + hours{12});
        fijar_reloj([mediodia] { return mediodia; });
    }
    // A finished stay whose holder lives in `pais` / `provincia`.
    std::int64_t estadia(std::int64_t hab, int desde, int hasta, const std::string& nombre,
                         const std::string& pais, const std::string& provincia = "") {
        // Day offsets are relative to today. The stay is then finished with check-in at 14:00 and
        // check-out at 10:00, and NULLIF turns an empty country or province into NULL, so an empty
        // country counts as none.
        const auto id = reservar(hab, desde, hasta, nombre, 1000000);
        bloque([&](ClosingConnection& con) {
            con.ejecutar("UPDATE reservas SET estado = 'FINALIZADA', checkin_real = ?,"
                         " checkout_real = ? WHERE id = ?",
                         {dia(desde) + " 14:00:00", dia(hasta) + " 10:00:00", id});
            con.ejecutar("UPDATE huespedes SET pais_residencia = NULLIF(?, ''),"
                         " provincia_residencia = NULLIF(?, '') WHERE id ="
                         " (SELECT titular_id FROM reservas WHERE id = ?)",
                         {pais, provincia, id});
        });
        return id;
    }
    // Returns the wanted column of the row whose first column equals `concepto`. "(sin fila)"
    // makes a missing row fail with a readable value.
    static std::string valor(const ArbolHotel* t, const std::string& concepto, int columna = 1) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0).toStdString() == concepto)
                return t->topLevelItem(i)->text(columna).toStdString();
        return "(sin fila)";
    }
    // The EXPECT records a failure that names the missing widget and still returns the null
    // pointer.
    template <class T> static T* hijo(QWidget* v, const char* nombre) {
        auto* w = v->findChild<T*>(nombre);
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }

    std::int64_t h101_ = 0, h102_ = 0;
};

// May: 62 = 2 rooms × 31 nights; places 5 × 31 = 155, and 5 nights / 155 gives 3,23 %. The
// residence total 2,50 is 5 nights / 2 travellers. The day tree has 31 days plus a total row, and
// the shared night counts 2.
TEST_F(EncuestaOcupacion, mayo_muestra_encabezado_totales_residencias_y_dias) {
    habitaciones();
    estadia(h101_, -40, -36, "Ana García", "AR", "Córdoba"); // 11 to 15 May: 4 nights
    estadia(h102_, -38, -37, "Tom Silva", "UY");             // 13 May: 1 night
    Quendal v(duenio_);
    v.mostrar_encuesta_ocupacion();
    EXPECT_EQ(v.titulo(), "Encuesta de ocupación");
    EXPECT_EQ(hijo<QComboBox>(v.area(), "mesComboBox")->currentText(), "Mayo");
    EXPECT_EQ(hijo<QLabel>(v.area(), "encabezadoLabel")->text(),
              "Hotel · Mayo 2024 · 2 habitaciones · 5 plazas · abierto 31 de 31 días");
    auto* totales = hijo<ArbolHotel>(v.area(), "totalesTree");
    EXPECT_EQ(valor(totales, "Habitaciones disponibles (habitación-noches)"), "62");
    EXPECT_EQ(valor(totales, "Pernoctaciones"), "5");
    EXPECT_EQ(valor(totales, "Ocupación de plazas"), "3,23 %"); // 5 / 155
    EXPECT_EQ(valor(totales, "Viajeros"), "2");
    auto* residencias = hijo<ArbolHotel>(v.area(), "residenciasTree");
    ASSERT_EQ(residencias->topLevelItemCount(), 5); // Córdoba, Uruguay and three totals
    EXPECT_EQ(valor(residencias, "Córdoba", 3), "4");
    EXPECT_EQ(valor(residencias, "Uruguay", 1), "Exterior");
    EXPECT_EQ(valor(residencias, "Total", 4), "2,50");
    auto* dias = hijo<ArbolHotel>(v.area(), "diasTree");
    ASSERT_EQ(dias->topLevelItemCount(), 32);
    EXPECT_EQ(valor(dias, "13/05/2024", 4), "2");
    EXPECT_EQ(valor(dias, "Total", 4), "5");
    // No breach: the checks say so.
    EXPECT_FALSE(hijo<QLabel>(v.area(), "sinInfraccionesLabel")->isHidden());
    auto* pestanias = hijo<QTabWidget>(v.area(), "encuestaTabWidget");
    EXPECT_EQ(pestanias->tabText(3), "Controles");
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

// A holder with no country gives one breach. The tab shows the count, the "no breach" label hides,
// and the button opens the breach's booking.
TEST_F(EncuestaOcupacion, una_infraccion_lleva_a_su_reserva) {
    habitaciones();
    const auto sin_pais = estadia(h101_, -40, -36, "Ana García", "");
    Quendal v(duenio_);
    v.mostrar_encuesta_ocupacion();
    auto* pestanias = hijo<QTabWidget>(v.area(), "encuestaTabWidget");
    EXPECT_EQ(pestanias->tabText(3), "Controles (1)");
    auto* tabla = hijo<ArbolHotel>(v.area(), "infraccionesTree");
    ASSERT_EQ(tabla->topLevelItemCount(), 1);
    EXPECT_EQ(tabla->topLevelItem(0)->text(0), QString::fromUtf8(REGLA_RESIDENCIA));
    EXPECT_EQ(tabla->topLevelItem(0)->text(2),
              QString::fromStdString("Ana García (reserva " + std::to_string(sin_pais) +
                                     ") no tiene país de residencia."));
    EXPECT_TRUE(hijo<QLabel>(v.area(), "sinInfraccionesLabel")->isHidden());
    tabla->setCurrentItem(tabla->topLevelItem(0));
    pulsar(v.area(), "verReservaButton");
    EXPECT_NE(ventana("detalleReservaVentana"), nullptr);
}

// A two-day closure in June leaves 28 of 30 days open. A range reaching back into finished May is
// refused, and removal after a "Sí" restores 30 of 30.
TEST_F(EncuestaOcupacion, el_duenio_cierra_el_hotel_unos_dias_y_el_mes_lo_cuenta) {
    habitaciones();
    Quendal v(duenio_);
    v.mostrar_encuesta_ocupacion();
    hijo<SelectorFecha>(v.area(), "cierreDesdeSelector")->set_fecha(fecha_desde_db("2024-06-25"));
    hijo<SelectorFecha>(v.area(), "cierreHastaSelector")->set_fecha(fecha_desde_db("2024-06-26"));
    hijo<QLineEdit>(v.area(), "cierreMotivoLineEdit")->setText("Fumigación");
    pulsar(v.area(), "agregarCierreButton");
    auto* cierres = hijo<ArbolHotel>(v.area(), "cierresTree");
    ASSERT_EQ(cierres->topLevelItemCount(), 1);
    EXPECT_EQ(cierres->topLevelItem(0)->text(2), "Fumigación");

    // The combo is zero-based from January, so index 5 selects June.
    hijo<QComboBox>(v.area(), "mesComboBox")->setCurrentIndex(5); // June
    procesar_eventos();
    EXPECT_EQ(hijo<QLabel>(v.area(), "encabezadoLabel")->text(),
              "Hotel · Junio 2024 · 2 habitaciones · 5 plazas · abierto 28 de 30 días");

    // May is finished: no range may touch it.
    hijo<SelectorFecha>(v.area(), "cierreDesdeSelector")->set_fecha(fecha_desde_db("2024-05-30"));
    pulsar(v.area(), "agregarCierreButton");
    EXPECT_EQ(dialogos_.de_tipo("error"),
              (std::vector<Mostrado>{
                  {"error", "Cierres del hotel",
                   "Un cierre no puede tocar un mes terminado: sus cifras ya no cambian."}}));
    EXPECT_EQ(cierres->topLevelItemCount(), 1);

    // Removed after a question; the month counts every day again.
    dialogos_.responder(Respuesta::si);
    cierres->setCurrentItem(cierres->topLevelItem(0));
    pulsar(v.area(), "quitarCierreButton");
    EXPECT_EQ(cierres->topLevelItemCount(), 0);
    EXPECT_EQ(hijo<QLabel>(v.area(), "encabezadoLabel")->text(),
              "Hotel · Junio 2024 · 2 habitaciones · 5 plazas · abierto 30 de 30 días");
}

// The save dialogs suggest names from the month. A PDF path chosen without an extension gets
// ".pdf" added, and the CSV path keeps its own. The CSV bytes must equal the survey built directly
// for May.
TEST_F(EncuestaOcupacion, pdf_y_csv_se_guardan_donde_se_elige) {
    habitaciones();
    estadia(h101_, -40, -36, "Ana García", "AR", "Córdoba");
    Quendal v(duenio_);
    v.mostrar_encuesta_ocupacion();
    const auto carpeta = carpeta_.ruta() / "Martín";
    std::filesystem::create_directory(carpeta);
    const auto pdf = carpeta / "mayo";
    const auto csv = carpeta / "mayo.csv";
    dialogos_.elegir_archivo(QString::fromStdString(pdf.string()));
    dialogos_.elegir_archivo(QString::fromStdString(csv.string()));
    pulsar(v.area(), "pdfButton");
    pulsar(v.area(), "csvButton");
    EXPECT_EQ(dialogos_.de_tipo("guardar")[0].texto, "encuesta_ocupacion_2024-05.pdf");
    EXPECT_EQ(dialogos_.de_tipo("guardar")[1].texto, "encuesta_ocupacion_2024-05.csv");
    const auto leido = pruebas::leer_pdf(pdf.string() + ".pdf");
    EXPECT_TRUE(leido.contiene("Período: Mayo 2024 (del 01/05/2024 al 31/05/2024)"));
    EXPECT_TRUE(leido.contiene("   Córdoba"));
    EXPECT_EQ(pruebas::leer_bytes(csv), texto_csv(csv_encuesta(encuesta_mes(duenio_, 2024, 5))));
}

// Without "caja_historico" the page is neither offered nor opened and a warning appears. With it
// the page opens, but closures stay owner-only both on screen and in agregar_cierre_hotel.
TEST_F(EncuestaOcupacion, la_pagina_sigue_al_permiso_de_las_cifras_y_los_cierres_al_duenio) {
    habitaciones();
    const Usuario sin =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"mapa", "caja_ver"});
    {
        Quendal v(sin);
        EXPECT_EQ(v.findChild<QPushButton*>("encuestaButton"), nullptr);
        const QString antes = v.titulo();
        v.mostrar_encuesta_ocupacion();
        EXPECT_EQ(v.titulo(), antes);
        ASSERT_FALSE(dialogos_.de_tipo("advertencia").empty());
        EXPECT_EQ(dialogos_.de_tipo("advertencia").back().titulo, "Acceso restringido");
    }
    const Usuario con =
        pruebas::crear_empleado(duenio_, "luis", std::set<std::string>{"mapa", "caja_historico"});
    Quendal v(con);
    ASSERT_NE(v.findChild<QPushButton*>("encuestaButton"), nullptr);
    v.mostrar_encuesta_ocupacion();
    EXPECT_EQ(v.titulo(), "Encuesta de ocupación");
    EXPECT_EQ(v.area()->findChild<QPushButton*>("agregarCierreButton"), nullptr);
    EXPECT_NE(v.area()->findChild<QLabel*>("soloAdminLabel"), nullptr);
    EXPECT_THROW(agregar_cierre_hotel(con, "2024-07-01", "2024-07-02", ""), ErrorPermiso);
}

} // namespace

// The owner's page "Tarifas y temporadas": who reaches it, what it lists,
// the rate and season forms (an overlap of equal priority refused with a
// clear message), removals after a question and the CSV of the table.
#include "soporte/recepcion_prueba.h"

#include "soporte/archivo.h"
#include "tarifas/csv_tarifas.h"
#include "tarifas/tarifas.h"
#include "utils/csv.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <set>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture with two room types, one type rate and one season already saved, so each test starts
// from the same table rows.
class PaginaTarifas : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        // The quote at the end of the season test is priced from the Doble rates, which shows this
        // room is of type Doble.
        h101_ = habitacion("101");
        // Room 201 of type Suite is saved without a rate, so the page has a type without a rate to
        // list.
        hotel_.guardar_habitacion("201", "2", std::string("Suite"), std::int64_t{2});
        // Type rate for Doble: 2 persons included, with amounts in cents that the first row of
        // tarifasTree shows as $ 48.000,00, $ 10.000,00 and $ 55.000,00.
        guardar_tarifa({0, "Doble", std::nullopt, 2, 4800000, 1000000, 5500000, {}}, duenio_);
        // Season for January 2025 with priority 0 and its own Doble price of 6500000 cents; the
        // overlap test runs into it.
        guardar_temporada({0,
                           "Temporada alta",
                           "2025-01-01",
                           "2025-01-31",
                           0,
                           std::nullopt,
                           0,
                           {},
                           {{"Doble", 6500000}}},
                          duenio_);
    }

    // Each top-level row as its cells joined by " | "; a missing tree yields one "(sin tabla)"
    // entry, so comparisons fail readably.
    static QStringList filas(QWidget* area, const char* arbol) {
        auto* t = area->findChild<QTreeWidget*>(arbol);
        QStringList r;
        if (!t)
            return {"(sin tabla)"};
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList celdas;
            for (int c = 0; c < t->columnCount(); ++c)
                celdas << t->topLevelItem(i)->text(c);
            r << celdas.join(" | ");
        }
        return r;
    }
    // ASSERT_NE inside this void helper ends only the helper, not the calling test.
    static void elegir_fila(QWidget* area, const char* arbol, int fila) {
        auto* t = area->findChild<QTreeWidget*>(arbol);
        ASSERT_NE(t, nullptr);
        t->setCurrentItem(t->topLevelItem(fila));
    }
    // Returns the open top-level window of that name; tests expect nullptr once a dialog has
    // closed.
    static QWidget* dialogo(const char* nombre) { return ventana(nombre); }
    static void escribir(QWidget* w, const QString& campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo.toStdString();
        e->setText(texto);
    }

    // Id of room 101, used for per-room rates and quotes.
    std::int64_t h101_ = 0;
};

TEST_F(PaginaTarifas, el_duenio_y_quien_tiene_el_permiso_llegan_a_la_pagina_y_nadie_mas) {
    {
        // Each block ends by destroying its window before the next user's window is built.
        Quendal v(duenio_);
        auto* b = v.findChild<QPushButton*>("tarifasButton");
        ASSERT_NE(b, nullptr);
        b->click();
        procesar_eventos();
        EXPECT_EQ(v.titulo(), "Tarifas y temporadas");
    }
    const Usuario sin = pruebas::crear_empleado(duenio_, "ana");
    const Usuario con =
        pruebas::crear_empleado(duenio_, "luis", std::set<std::string>{"tarifas_config"});
    {
        Quendal v(sin);
        EXPECT_EQ(v.findChild<QPushButton*>("tarifasButton"), nullptr);
        // Earlier dialogs are forgotten, so the comparison holds only the refusal.
        dialogos_.olvidar();
        v.mostrar_tarifas();
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{{"advertencia", "Acceso restringido",
                                          "El administrador no habilitó este permiso: Configurar "
                                          "tarifas y temporadas"}}));
        EXPECT_NE(v.titulo(), "Tarifas y temporadas");
    }
    {
        Quendal v(con);
        ASSERT_NE(v.findChild<QPushButton*>("tarifasButton"), nullptr);
        v.mostrar_tarifas();
        EXPECT_EQ(v.titulo(), "Tarifas y temporadas");
    }
}

TEST_F(PaginaTarifas, lista_las_tarifas_los_tipos_sin_tarifa_y_las_temporadas) {
    // Per-room rate for 101: 3 persons, $ 40.000,00 a night, no extra-person charge and no third
    // amount, which the list shows as "La de la noche".
    guardar_tarifa({0, std::nullopt, h101_, 3, 4000000, 0, std::nullopt, {}}, duenio_);
    // Season with priority 1, a −10 percentage and a 4-night minimum; a percentage applies to
    // every type, so both type columns show −10 %.
    guardar_temporada({0, "Invierno", "2025-07-10", "2025-07-31", 1, -10, 4, {}, {}}, duenio_);
    Quendal v(duenio_);
    v.mostrar_tarifas();
    // Here the rows come as type rates, then room rates, then types without a rate; the Suite row
    // has empty cells apart from "Sin tarifa".
    EXPECT_EQ(filas(v.area(), "tarifasTree"),
              (QStringList{"Tipo Doble | 2 | $ 48.000,00 | $ 10.000,00 | $ 55.000,00",
                           "Habitación 101 | 3 | $ 40.000,00 | $ 0,00 | La de la noche",
                           "Tipo Suite |  | Sin tarifa |  | "}));
    // The warning label is present while some type has no rate; in the next test it goes once
    // Suite gets one.
    EXPECT_NE(v.area()->findChild<QLabel*>("sinTarifaLabel"), nullptr);
    // One column per room type in use.
    QStringList encabezados;
    auto* t = v.area()->findChild<QTreeWidget*>("temporadasTree");
    for (int c = 0; c < t->columnCount(); ++c)
        encabezados << t->headerItem()->text(c);
    EXPECT_EQ(encabezados, (QStringList{"Temporada", "Noches", "Prioridad", "Mín. de noches",
                                        "Doble", "Suite"}));
    // Temporada alta has no minimum (—) and no Suite price, so Suite shows "Tarifa base".
    EXPECT_EQ(
        filas(v.area(), "temporadasTree"),
        (QStringList{"Temporada alta | 01/01/2025 al 31/01/2025 | 0 | — | $ 65.000,00 | Tarifa "
                     "base",
                     "Invierno | 10/07/2025 al 31/07/2025 | 1 | 4 | −10 % | −10 %"}));
}

TEST_F(PaginaTarifas, la_tarifa_de_un_tipo_se_carga_y_la_existente_no_se_reemplaza_sin_preguntar) {
    Quendal v(duenio_);
    v.mostrar_tarifas();
    // The type without a rate, chosen in the list, opens on that type.
    elegir_fila(v.area(), "tarifasTree", 1);
    pulsar(v.area(), "editarTarifaButton");
    QWidget* d = dialogo("tarifaDialogo");
    ASSERT_NE(d, nullptr);
    // Row 1 is the Suite line without a rate, so the dialog opens with Suite preselected.
    EXPECT_EQ(d->findChild<QComboBox*>("tipoComboBox")->currentText(), "Suite");
    escribir(d, "personasBaseLineEdit", "2");
    escribir(d, "nocheLineEdit", "90000");
    // Decimal comma input: 15000,50 is listed afterwards as $ 15.000,50.
    escribir(d, "personaExtraLineEdit", "15000,50");
    pulsar(d, "guardarButton");
    EXPECT_EQ(dialogo("tarifaDialogo"), nullptr);
    EXPECT_EQ(filas(v.area(), "tarifasTree").at(1),
              "Tipo Suite | 2 | $ 90.000,00 | $ 15.000,50 | La de la noche");
    EXPECT_EQ(v.area()->findChild<QLabel*>("sinTarifaLabel"), nullptr);

    // A new rate for a type that has one: asked, and "no" keeps the old one.
    pulsar(v.area(), "nuevaTarifaTipoButton");
    d = dialogo("tarifaDialogo");
    ASSERT_NE(d, nullptr);
    d->findChild<QComboBox*>("tipoComboBox")->setCurrentText("Doble");
    escribir(d, "nocheLineEdit", "1");
    dialogos_.olvidar();
    // Scripted answer to the next question; "no" keeps the dialog open and the stored 4800000-cent
    // night unchanged.
    dialogos_.responder(Respuesta::no);
    pulsar(d, "guardarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0],
              (Mostrado{"si_no", "Tarifa existente",
                        "Tipo Doble ya tiene tarifa. ¿Reemplazarla por la nueva?"}));
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
    EXPECT_NE(dialogo("tarifaDialogo"), nullptr);
    // The stored rate is read back directly, not only from the list.
    EXPECT_EQ(leer_tarifas(duenio_).tarifas.at(0).noche_centavos, 4800000);
    // An amount that is not one is refused in the dialog, which stays open.
    escribir(d, "nocheLineEdit", "");
    escribir(d, "personasBaseLineEdit", "");
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    // With both fields empty, the last message shown is the one about persons, and the dialog
    // stays open.
    pulsar(d, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Validación", "Indique cuántas personas incluye la tarifa."}));
    EXPECT_NE(dialogo("tarifaDialogo"), nullptr);

    // Removing asks first (default no).
    ventana<ToplevelSeguro>("tarifaDialogo")->destroy();
    procesar_eventos();
    // Row 0 is Doble; after the removal it joins the types without a rate and Suite moves to the
    // top.
    elegir_fila(v.area(), "tarifasTree", 0);
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "eliminarTarifaButton");
    EXPECT_EQ(dialogos_.mostrados().at(0),
              (Mostrado{"si_no", "Eliminar tarifa",
                        "¿Eliminar la tarifa del tipo Doble?\n\nLas reservas ya guardadas "
                        "conservan su total."}));
    EXPECT_EQ(dialogos_.mostrados().at(0).predeterminada, Respuesta::no);
    EXPECT_EQ(filas(v.area(), "tarifasTree"),
              (QStringList{"Tipo Suite | 2 | $ 90.000,00 | $ 15.000,50 | La de la noche",
                           "Tipo Doble |  | Sin tarifa |  | "}));
}

TEST_F(PaginaTarifas,
       una_temporada_superpuesta_de_igual_prioridad_se_rechaza_con_un_mensaje_claro) {
    Quendal v(duenio_);
    v.mostrar_tarifas();
    pulsar(v.area(), "nuevaTemporadaButton");
    QWidget* d = dialogo("temporadaDialogo");
    ASSERT_NE(d, nullptr);
    // 20 January to 15 February overlaps Temporada alta on 20–31 January; the priority field is
    // left untouched, which here means the same priority 0.
    escribir(d, "nombreLineEdit", "Vacaciones de verano");
    d->findChild<SelectorFecha*>("desdeSelectorFecha")->set_fecha(fecha_desde_db("2025-01-20"));
    d->findChild<SelectorFecha*>("hastaSelectorFecha")->set_fecha(fecha_desde_db("2025-02-15"));
    escribir(d, "tarifa_DobleLineEdit", "70000");
    escribir(d, "minimoNochesLineEdit", "3");
    dialogos_.olvidar();
    pulsar(d, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación",
                   "La temporada se superpone con «Temporada alta» (del 01/01/2025 al "
                   "31/01/2025), que tiene la misma prioridad. Cambie las fechas o la prioridad "
                   "de una de las dos."}}));
    ASSERT_NE(dialogo("temporadaDialogo"), nullptr); // what was typed stays
    // Refused: the fixture's season is still the only one.
    EXPECT_EQ(leer_tarifas(duenio_).temporadas.size(), 1u);

    // With a higher priority it is saved, and wins where they overlap.
    escribir(d, "prioridadLineEdit", "1");
    dialogos_.olvidar();
    pulsar(d, "guardarButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    EXPECT_EQ(dialogo("temporadaDialogo"), nullptr);
    EXPECT_EQ(
        filas(v.area(), "temporadasTree").at(1),
        "Vacaciones de verano | 20/01/2025 al 15/02/2025 | 1 | 3 | $ 70.000,00 | Tarifa base");
    // Quote for two nights: 19 January lies only in Temporada alta ($ 65.000,00), while 20 January
    // lies in both and the priority-1 price of $ 70.000,00 wins.
    EXPECT_EQ(cotizar(h101_, "2025-01-19", "2025-01-21", 2).total_centavos, 6500000 + 7000000);

    // Edited into a percentage: the type's own rates go.
    elegir_fila(v.area(), "temporadasTree", 1);
    pulsar(v.area(), "editarTemporadaButton");
    d = dialogo("temporadaDialogo");
    ASSERT_NE(d, nullptr);
    // The edit form shows the stored amount back as 70000,00.
    EXPECT_EQ(d->findChild<QLineEdit*>("tarifa_DobleLineEdit")->text(), "70000,00");
    // Index 1 of the form combo switches the season to a percentage.
    d->findChild<QComboBox*>("formaComboBox")->setCurrentIndex(1);
    escribir(d, "porcentajeLineEdit", "-10");
    pulsar(d, "guardarButton");
    EXPECT_EQ(dialogo("temporadaDialogo"), nullptr);
    const auto t = leer_tarifas(duenio_).temporadas.at(1);
    EXPECT_EQ(t.porcentaje, -10);
    // Saved as a percentage, the season keeps no per-type prices.
    EXPECT_TRUE(t.tarifas.empty());
    EXPECT_EQ(filas(v.area(), "temporadasTree").at(1),
              "Vacaciones de verano | 20/01/2025 al 15/02/2025 | 1 | 3 | −10 % | −10 %");

    // Removed after a question.
    elegir_fila(v.area(), "temporadasTree", 1);
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "eliminarTemporadaButton");
    EXPECT_EQ(dialogos_.mostrados().at(0),
              (Mostrado{"si_no", "Eliminar temporada",
                        "¿Eliminar la temporada «Vacaciones de verano»?\n\nLas reservas ya "
                        "guardadas conservan su total."}));
    // After the yes, only the fixture's season remains.
    EXPECT_EQ(leer_tarifas(duenio_).temporadas.size(), 1u);
}

TEST_F(PaginaTarifas, exportar_guarda_las_tarifas_y_las_temporadas_en_csv) {
    Quendal v(duenio_);
    v.mostrar_tarifas();
    // The path has no extension, and .csv is appended, as the message shows.
    const auto ruta = carpeta_.ruta() / "tarifas";
    dialogos_.elegir_archivo(QString::fromStdString(ruta.string()));
    pulsar(v.area(), "exportarButton");
    const auto escrita = carpeta_.ruta() / "tarifas.csv";
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"informacion", "Exportar", "Archivo guardado en:\n" + escrita.string()}));
    // The bytes are compared with what csv_tarifas and texto_csv build from the stored data.
    EXPECT_EQ(pruebas::leer_bytes(escrita), texto_csv(csv_tarifas(leer_tarifas(duenio_))));
    // A Python CSV reader parses the file too; row 1, after the header, holds Doble's amounts
    // without the currency sign.
    const auto leidas = pruebas::filas_leidas_por_python(escrita);
    ASSERT_GE(leidas.size(), 4u);
    EXPECT_EQ(leidas[1],
              (std::vector<std::string>{"Tipo Doble", "2", "48000,00", "10000,00", "55000,00"}));
}

} // namespace

// The pages of the guest register: the register of a period with its CSV and
// PDF, the owner's settings, and the guests page with nationality and residence.
#include "soporte/recepcion_prueba.h"

#include "piezas_ui/arbol_hotel.h"
#include "registro/registro.h"
#include "registro/registro_pasajeros.h"
#include "soporte/archivo.h"
#include "soporte/lector_pdf.h"
#include "utils/errores.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Builds a guest and attaches `registro` as its register data; an empty default leaves every
// register field blank.
DatosHuesped persona(const char* nombre, const char* apellido, const char* dni,
                     DatosRegistro registro = {}) {
    DatosHuesped d(nombre, apellido, dni);
    d.registro = std::move(registro);
    return d;
}

// An Argentine DNI holder with a province and city, and a Uruguayan passport holder with neither.
// The last three fields are empty in both.
const DatosRegistro DE_CORDOBA{"DNI",        "AR", "AR", "AR", "Córdoba", "Villa María",
                               "1980-02-01", "F",  "",   "",   ""};
const DatosRegistro DE_MONTEVIDEO{"Pasaporte",  "UY", "UY", "UY", "", "",
                                  "2001-12-24", "X",  "",   "",   ""};

class PaginasRegistro : public pruebas::Recepcion {
protected:
    // Moves the clock to `fecha` at `hora` o'clock.
    static void reloj(const std::string& fecha, int hora) {
        using namespace std::chrono;
        const auto t = system_clock::time_point(sys_days{fecha_desde_db(fecha)} + hours{hora});
        fijar_reloj([t] { return t; });
    }
    // Books a stay and checks it in on its arrival day at `hora`.
    std::int64_t ingresar(std::int64_t hab, const std::string& entrada, const std::string& salida,
                          int hora, const DatosHuesped& titular,
                          const std::vector<DatosHuesped>& acompanantes = {}) {
        const auto r = hotel_.crear_reserva(hab, titular, entrada, salida,
                                            1 + static_cast<std::int64_t>(acompanantes.size()), "",
                                            acompanantes);
        reloj(entrada, hora);
        hotel_.checkin(r);
        reloj("2024-06-20", 12);
        return r;
    }
    // Null when the current page has no register table.
    static ArbolHotel* tabla(const Quendal& v) {
        return v.area()->findChild<ArbolHotel*>("registroTree");
    }
    // Collects column `c` of every row; the `t &&` guard yields an empty list instead of a crash
    // when the table is absent.
    static QStringList columna(const Quendal& v, int c) {
        QStringList r;
        auto* t = tabla(v);
        for (int i = 0; t && i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(c);
        return r;
    }
    // Sets both ends of the period, then processes events so the page has refilled before the
    // caller reads it.
    static void periodo(const Quendal& v, const char* desde, const char* hasta) {
        v.area()->findChild<SelectorFecha*>("desdeSelectorFecha")->set_fecha(fecha_desde_db(desde));
        v.area()->findChild<SelectorFecha*>("hastaSelectorFecha")->set_fecha(fecha_desde_db(hasta));
        procesar_eventos();
    }
};

TEST_F(PaginasRegistro, el_registro_de_un_periodo_lista_a_quienes_llegaron_en_orden_de_llegada) {
    const auto h1 = habitacion("101"), h2 = habitacion("102"), h3 = habitacion("103"),
               h4 = habitacion("104"), h5 = habitacion("105");
    // Carla arrived on 30 May, so no June period lists her, even though her stay runs into June.
    ingresar(h3, "2024-05-30", "2024-06-02", 10, persona("Carla", "Gómez", "5"));
    // Booked first, but arrived after Bruno.
    ingresar(h1, "2024-06-12", "2024-06-14", 15, persona("Ana", "Pérez", "30111222", DE_CORDOBA),
             {persona("Iván", "Núñez", "AB123456", DE_MONTEVIDEO)});
    // Bruno is checked in on the 10th and out on the 13th by hand, so his departure column shows
    // the 13th and not the booked 14th.
    const auto bruno =
        hotel_.crear_reserva(h2, persona("Bruno", "Díaz", "7"), "2024-06-10", "2024-06-14", 1);
    reloj("2024-06-10", 9);
    hotel_.checkin(bruno);
    reloj("2024-06-13", 10);
    hotel_.checkout(bruno); // left a day early
    reloj("2024-06-20", 12);
    // Dora arrives on the 16th, inside the current month but after the 1 to 15 June period.
    ingresar(h4, "2024-06-16", "2024-06-18", 11, persona("Dora", "Luna", "8"));
    // Eva is booked but never checked in, so she never appears.
    hotel_.crear_reserva(h5, persona("Eva", "Ríos", "9"), "2024-06-11", "2024-06-12", 1);

    Quendal v(duenio_);
    v.mostrar_registro_pasajeros();
    ASSERT_EQ(v.titulo(), "Registro de pasajeros");
    // This month so far.
    EXPECT_EQ(columna(v, 2),
              (QStringList{"Díaz, Bruno", "Pérez, Ana", "Núñez, Iván", "Luna, Dora"}));
    EXPECT_EQ(v.area()->findChild<QLabel*>("totalLabel")->text(),
              "4 personas ingresaron en el período.");

    periodo(v, "2024-06-01", "2024-06-15");
    EXPECT_EQ(columna(v, 2), (QStringList{"Díaz, Bruno", "Pérez, Ana", "Núñez, Iván"}));
    EXPECT_EQ(columna(v, 0), (QStringList{"10/06/2024", "12/06/2024", "12/06/2024"}));
    EXPECT_EQ(columna(v, 1), (QStringList{"102", "101", "101"}));
    // Bruno has no document type or register data, so his document is the bare number and his
    // nationality and residence cells are blank. Residence is shortened to "city, province", or to
    // the country alone when neither is set.
    EXPECT_EQ(columna(v, 3), (QStringList{"7", "DNI 30111222", "Pasaporte AB123456"}));
    EXPECT_EQ(columna(v, 4), (QStringList{"", "Argentina", "Uruguay"}));
    EXPECT_EQ(columna(v, 5), (QStringList{"", "Villa María, Córdoba", "Uruguay"}));
    // Pointed at, the cells tell the whole document and residence.
    EXPECT_EQ(tabla(v)->topLevelItem(1)->toolTip(3), "DNI 30111222 (Argentina)");
    EXPECT_EQ(tabla(v)->topLevelItem(1)->toolTip(5), "Argentina, Córdoba, Villa María");
    EXPECT_EQ(columna(v, 6), (QStringList{"", "01/02/1980", "24/12/2001"}));
    EXPECT_EQ(columna(v, 7), (QStringList{"13/06/2024", "14/06/2024", "14/06/2024"}));
    EXPECT_EQ(v.area()->findChild<QLabel*>("totalLabel")->text(),
              "3 personas ingresaron en el período.");
    // Read only: no cell is editable, no field takes typing.
    auto* t = tabla(v);
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        EXPECT_FALSE(t->topLevelItem(i)->flags() & Qt::ItemIsEditable);
    for (const QLineEdit* e : v.area()->findChildren<QLineEdit*>())
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();

    // The CSV and the PDF hold the period shown.
    const auto csv = carpeta_.ruta() / "registro";
    dialogos_.elegir_archivo(QString::fromStdString(csv.string()));
    pulsar(v.area(), "csvButton");
    EXPECT_EQ(dialogos_.de_tipo("guardar").back().texto,
              "registro_pasajeros_2024-06-01_2024-06-15.csv");
    const auto escrito = csv.string() + ".csv";
    // The file must match byte for byte the CSV the register library builds for the same period.
    EXPECT_EQ(
        pruebas::leer_bytes(escrito),
        texto_csv(csv_registro_pasajeros(registro_pasajeros(duenio_, "2024-06-01", "2024-06-15"))));
    EXPECT_EQ(dialogos_.mostrados().back(), (Mostrado{"informacion", "Registro de pasajeros",
                                                      "Archivo guardado en:\n" + escrito}));
    const auto pdf = carpeta_.ruta() / "registro.pdf";
    dialogos_.elegir_archivo(QString::fromStdString(pdf.string()));
    pulsar(v.area(), "pdfButton");
    // An "aplicacion" entry with the PDF path means the saved file was handed off to be opened.
    EXPECT_EQ(dialogos_.mostrados().back(), (Mostrado{"aplicacion", "", pdf.string()}));
    const auto leido = pruebas::leer_pdf(pdf);
    EXPECT_TRUE(leido.contiene("Registro de pasajeros"));
    EXPECT_TRUE(leido.contiene("Período: 01/06/2024 al 15/06/2024"));
    const std::string texto = pruebas::unidas(leido.lineas);
    // Text positions check the order in the PDF, and the finds below check that people from
    // outside the period are left out.
    const auto bruno_en = texto.find("Díaz, Bruno"), ana_en = texto.find("Pérez, Ana"),
               ivan_en = texto.find("Núñez, Iván");
    ASSERT_NE(ivan_en, std::string::npos) << texto;
    EXPECT_LT(bruno_en, ana_en);
    EXPECT_LT(ana_en, ivan_en);
    EXPECT_EQ(texto.find("Gómez, Carla"), std::string::npos);
    EXPECT_EQ(texto.find("Luna, Dora"), std::string::npos);
    EXPECT_EQ(texto.find("Ríos, Eva"), std::string::npos);

    // A period that ends before it starts: said, nothing listed, nothing saved.
    dialogos_.olvidar();
    periodo(v, "2024-06-15", "2024-06-01");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Registro de pasajeros",
                        "El período debe terminar en su primer día o después."}));
    EXPECT_EQ(t->topLevelItemCount(), 0);
    dialogos_.olvidar();
    // With the reversed period, the PDF button shows no dialog at all.
    pulsar(v.area(), "pdfButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

TEST_F(PaginasRegistro, el_registro_es_de_quien_tiene_su_permiso) {
    // An employee holding only "mapa" sees neither register button. A direct call shows a warning
    // and stays off the page, while the settings page throws ErrorPermiso.
    const Usuario sin = pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"mapa"});
    {
        Quendal v(sin);
        EXPECT_EQ(v.findChild<QPushButton*>("registroPasajerosButton"), nullptr);
        EXPECT_EQ(v.findChild<QPushButton*>("ajustesRegistroButton"), nullptr);
        v.mostrar_registro_pasajeros();
        EXPECT_EQ(dialogos_.mostrados().back(),
                  (Mostrado{"advertencia", "Acceso restringido",
                            "El administrador no habilitó este permiso: Consultar y exportar el "
                            "registro de pasajeros"}));
        EXPECT_NE(v.titulo(), "Registro de pasajeros");
        EXPECT_THROW(v.mostrar_ajustes_registro(), ErrorPermiso);
    }
    // The "registro_pasajeros" permission alone is enough for the register page; an empty period
    // gets its own message.
    const Usuario con =
        pruebas::crear_empleado(duenio_, "beto", std::set<std::string>{"registro_pasajeros"});
    Quendal v(con);
    ASSERT_NE(v.findChild<QPushButton*>("registroPasajerosButton"), nullptr);
    v.findChild<QPushButton*>("registroPasajerosButton")->click();
    EXPECT_EQ(v.titulo(), "Registro de pasajeros");
    EXPECT_EQ(v.area()->findChild<QLabel*>("totalLabel")->text(),
              "Nadie hizo el check-in en el período.");
}

TEST_F(PaginasRegistro, el_dueno_elige_los_datos_obligatorios_el_nombre_y_el_reglamento) {
    Quendal v(duenio_);
    ASSERT_NE(v.findChild<QPushButton*>("ajustesRegistroButton"), nullptr);
    v.findChild<QPushButton*>("ajustesRegistroButton")->click();
    ASSERT_EQ(v.titulo(), "Datos del registro");
    QWidget* a = v.area();
    // Twelve required-field boxes plus the box for the card at check-in.
    EXPECT_EQ(a->findChildren<QCheckBox*>().size(), 13); // twelve fields and the card
    for (const char* c : {"nacionalidadCheckBox", "pais_residenciaCheckBox", "dniCheckBox"})
        a->findChild<QCheckBox*>(c)->setChecked(true);
    a->findChild<QCheckBox*>("fichaAlIngresarCheckBox")->setChecked(true);
    a->findChild<QLineEdit*>("nombreHotelLineEdit")->setText("Hostería del Lago");
    a->findChild<QPlainTextEdit*>("reglamentoTextEdit")->setPlainText("Salida hasta las 10.");
    pulsar(a, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"informacion", "Datos del registro", "Datos del registro guardados."}));
    // The required fields are expected as dni, nacionalidad, pais_residencia, not in the order
    // they were ticked.
    const AjustesRegistro esperado{"Hostería del Lago",
                                   "Salida hasta las 10.",
                                   {"dni", "nacionalidad", "pais_residencia"},
                                   true};
    EXPECT_EQ(ajustes_registro(), esperado);
    // Shown again as saved.
    v.mostrar_ajustes_registro();
    a = v.area();
    EXPECT_TRUE(a->findChild<QCheckBox*>("nacionalidadCheckBox")->isChecked());
    EXPECT_FALSE(a->findChild<QCheckBox*>("sexoCheckBox")->isChecked());
    EXPECT_EQ(a->findChild<QLineEdit*>("nombreHotelLineEdit")->text(), "Hostería del Lago");
    EXPECT_EQ(a->findChild<QPlainTextEdit*>("reglamentoTextEdit")->toPlainText(),
              "Salida hasta las 10.");
}

TEST_F(PaginasRegistro,
       la_pagina_de_huespedes_muestra_nacionalidad_y_residencia_y_busca_por_documento) {
    // Lucía and Tomás share one booking; Bruno has only a bare document number and no register
    // data.
    finanzas_.abrir_caja(0);
    hotel_.crear_reserva(habitacion("101"), persona("Lucía", "Pérez", "30111222", DE_CORDOBA),
                         dia(0), dia(2), 2, "",
                         {persona("Tomás", "Silva", "AB123456", DE_MONTEVIDEO)});
    hotel_.crear_reserva(habitacion("102"), persona("Bruno", "Díaz", "999"), dia(0), dia(2), 1);
    Quendal v(duenio_);
    v.mostrar_huespedes();
    auto* t = v.area()->findChild<ArbolHotel*>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->headerItem()->text(7), "Nacionalidad");
    EXPECT_EQ(t->headerItem()->text(8), "Residencia");
    auto columna_huespedes = [&](int c) {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(c);
        return r;
    };
    EXPECT_EQ(columna_huespedes(1), (QStringList{"Pérez", "Silva", "Díaz"}));
    // Missing nationality or residence shows as "-" on this page, unlike the blank cell in the
    // register.
    EXPECT_EQ(columna_huespedes(7), (QStringList{"Argentina", "Uruguay", "-"}));
    EXPECT_EQ(columna_huespedes(8), (QStringList{"Villa María, Córdoba", "Uruguay", "-"}));
    EXPECT_EQ(t->topLevelItem(0)->toolTip(8), "Argentina, Córdoba, Villa María");
    // The search takes the document type with the number, and a lowercase "dni" still matches.
    // Either document returns both guests of Lucía's booking.
    buscar(v.area(), "Pasaporte AB123");
    EXPECT_EQ(columna_huespedes(1), (QStringList{"Pérez", "Silva"}));
    buscar(v.area(), "dni 30111");
    EXPECT_EQ(columna_huespedes(1), (QStringList{"Pérez", "Silva"}));
    // Bruno's document has no type, so a typed search on his number matches nobody.
    buscar(v.area(), "Pasaporte 999"); // Bruno's document has no type
    EXPECT_TRUE(columna_huespedes(1).isEmpty());
}

} // namespace

// "Más datos" of the booking form and of the companion dialog: the guest
// register's fields, folded by default, countries typed and completed.
#include "soporte/recepcion_prueba.h"

#include "recepcion_ui/mas_datos_ui.h"
#include "registro/registro.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringListModel>
#include <QTest>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Every test has room 101 for three people and the cash opened with 0, so a holder can bring up to
// two companions.
class MasDatosForm : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101", "1", 3);
        finanzas_.abrir_caja(0);
    }
    // As in the booking-form tests, a failed ASSERT returns only from this helper.
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
    // Chooses by item data, not by shown text. A value missing from the list fails the assertion
    // and leaves the combo unchanged.
    static void elegir(QWidget* w, const char* campo, const QString& dato) {
        auto* c = w->findChild<QComboBox*>(campo);
        ASSERT_NE(c, nullptr) << campo;
        const int i = c->findData(dato);
        ASSERT_GE(i, 0) << dato.toStdString();
        c->setCurrentIndex(i);
    }
    // Opens the companion dialog of `form` with the names typed in.
    static QWidget* acompanante(QWidget* form, const QString& nombre, const QString& apellido) {
        pulsar(form, "agregarAcompananteButton");
        QWidget* a = ventana("acompananteVentana");
        // Null when the form refuses to open the dialog, as it does for a one-person booking, so
        // callers must check.
        if (!a)
            return nullptr;
        escribir(a, "nombreLineEdit", nombre);
        escribir(a, "apellidoLineEdit", apellido);
        return a;
    }

    std::int64_t h101_ = 0;
};

TEST_F(MasDatosForm, el_titular_y_el_acompanante_guardan_sus_datos_del_registro) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva(h101_);
    QWidget* w = ventana("nuevaReservaVentana");
    ASSERT_NE(w, nullptr);
    // Folded, the section is one row: the form stays as compact as before.
    auto* seccion = w->findChild<MasDatos*>("masDatosWidget");
    ASSERT_NE(seccion, nullptr);
    EXPECT_FALSE(seccion->desplegado());
    EXPECT_TRUE(w->findChild<QWidget*>("masDatosContenido")->isHidden());
    // Folded, the section's size hint stays within 60 pixels of height.
    EXPECT_LE(seccion->sizeHint().height(), 60);
    pulsar(w, "masDatosButton");
    EXPECT_TRUE(seccion->desplegado());

    escribir(w, "nombreLineEdit", "Ana");
    escribir(w, "apellidoLineEdit", "Pérez");
    escribir(w, "dniLineEdit", "AB123");
    escribir(w, "personasLineEdit", "2");
    elegir(w, "tipoDocumentoComboBox", "Pasaporte");
    // The padded lowercase "  uruguay " and the code "UY" are both stored as UY, and "Argentina"
    // as AR.
    escribir(w, "paisDocumentoLineEdit", "  uruguay ");
    escribir(w, "nacionalidadLineEdit", "UY");
    escribir(w, "paisResidenciaLineEdit", "Argentina");
    elegir(w, "provinciaComboBox", "Córdoba");
    escribir(w, "localidadLineEdit", "Villa María");
    // Day/month/year input is stored as year-month-day: 24/12/1980 becomes "1980-12-24".
    escribir(w, "fechaNacimientoLineEdit", "24/12/1980");
    elegir(w, "sexoComboBox", "F");
    escribir(w, "domicilioLineEdit", "San Martín 12");
    escribir(w, "origenLineEdit", "Rosario");
    escribir(w, "destinoLineEdit", "Salta");

    QWidget* a = acompanante(w, "Jürgen", "Müller");
    ASSERT_NE(a, nullptr);
    // The companion dialog has its own section, unfolded on its own.
    pulsar(a, "masDatosButton");
    // Lowercase "alemania" is stored as DE.
    escribir(a, "nacionalidadLineEdit", "alemania");
    escribir(a, "paisResidenciaLineEdit", "Alemania");
    // A residence abroad has no province or locality.
    EXPECT_FALSE(a->findChild<QComboBox*>("provinciaComboBox")->isEnabled());
    EXPECT_FALSE(a->findChild<QLineEdit*>("localidadLineEdit")->isEnabled());
    elegir(a, "sexoComboBox", "M");
    pulsar(a, "agregarButton");
    // With two people, this one companion completes the count, so the dialog closes without a
    // question.
    EXPECT_EQ(ventana("acompananteVentana"), nullptr);

    escribir(w, "totalLineEdit", "1000");
    pulsar(w, "guardarButton");
    ASSERT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"informacion", "Reserva", "Reserva creada correctamente."}));
    const auto lista = hotel_.listar_reservas();
    ASSERT_EQ(lista.size(), 1u);
    const auto personas = hotel_.huespedes_de_reserva(lista[0].id);
    ASSERT_EQ(personas.size(), 2u);
    // The holder comes first and the companion second. Each field typed above appears in its
    // place, converted to a code or an ISO date where needed.
    EXPECT_EQ(hotel_.datos_registro(personas[0].id),
              (DatosRegistro{"Pasaporte", "UY", "UY", "AR", "Córdoba", "Villa María", "1980-12-24",
                             "F", "San Martín 12", "Rosario", "Salta"}));
    // Fields never typed keep their defaults, so only the three given are set in the expected
    // value.
    DatosRegistro aleman;
    aleman.nacionalidad = "DE";
    aleman.pais_residencia = "DE";
    aleman.sexo = "M";
    EXPECT_EQ(hotel_.datos_registro(personas[1].id), aleman);
}

TEST_F(MasDatosForm, un_dato_mal_escrito_se_rechaza_nombrando_persona_y_dato) {
    Quendal v(duenio_);
    v.recepcion_ui().form_reserva(h101_);
    QWidget* w = ventana("nuevaReservaVentana");
    ASSERT_NE(w, nullptr);
    // Three people, so the companion dialog opens for every case.
    escribir(w, "personasLineEdit", "3");
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensaje;
    };
    // Each case makes one field wrong, and the error names the field's label and the companion's
    // full name. 31/02 is a day that does not exist; a birth date later than today is refused with
    // its own message.
    const Caso casos[] = {
        {"nacionalidadLineEdit", "Narnia",
         "El país indicado en «Nacionalidad» de Luis Gómez no está en la lista de países."},
        {"paisDocumentoLineEdit", "Urug",
         "El país indicado en «País emisor del documento» de Luis Gómez no está en la lista de "
         "países."},
        {"fechaNacimientoLineEdit", "31/02/1990",
         "La fecha de nacimiento de Luis Gómez no es válida: escríbala como día/mes/año (por "
         "ejemplo 24/12/1980)."},
        {"fechaNacimientoLineEdit", "01/01/2030",
         "La fecha de nacimiento de Luis Gómez no puede ser posterior a hoy."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QWidget* a = acompanante(w, "Luis", "Gómez");
        ASSERT_NE(a, nullptr);
        escribir(a, c.campo, c.texto);
        pulsar(a, "agregarButton");
        EXPECT_EQ(dialogos_.mostrados().back(), (Mostrado{"error", "Acompañante", c.mensaje}));
        // The dialog stays with what was typed; nobody was added.
        ASSERT_EQ(ventana("acompananteVentana"), a);
        EXPECT_EQ(w->findChild<QLabel*>("acompananteLabel"), nullptr);
        // The dialog is destroyed and events processed, so the next case gets a freshly opened
        // dialog instead of this one.
        static_cast<ToplevelSeguro*>(a)->destroy();
        procesar_eventos();
    }
    // The holder's are checked by the booking itself, with the holder's name.
    escribir(w, "nombreLineEdit", "Ana");
    escribir(w, "apellidoLineEdit", "Pérez");
    // One person, so no companions are required for the save.
    escribir(w, "personasLineEdit", "1");
    escribir(w, "totalLineEdit", "1000");
    escribir(w, "paisResidenciaLineEdit", "Chile");
    escribir(w, "localidadLineEdit", "Temuco"); // turned off: a residence abroad has none
    escribir(w, "nacionalidadLineEdit", "Atlántida");
    // The holder's fields are checked on save; the error names the holder typed above, and nothing
    // is stored.
    pulsar(w, "guardarButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Error",
                        "El país indicado en «Nacionalidad» de Ana Pérez no está en la lista de "
                        "países."}));
    EXPECT_TRUE(hotel_.listar_reservas().empty());
    // Lowercase "chile" is accepted. Nationality and residence are stored as CL, and the locality
    // typed earlier is dropped because the residence is abroad.
    escribir(w, "nacionalidadLineEdit", "chile");
    pulsar(w, "guardarButton");
    const auto lista = hotel_.listar_reservas();
    ASSERT_EQ(lista.size(), 1u);
    const auto d = hotel_.datos_registro(hotel_.huespedes_de_reserva(lista[0].id)[0].id);
    EXPECT_EQ(d.nacionalidad, "CL");
    EXPECT_EQ(d.pais_residencia, "CL");
    EXPECT_EQ(d.localidad_residencia, "");
}

TEST_F(MasDatosForm,
       los_datos_que_pide_el_checkin_se_marcan_y_una_provincia_es_residencia_argentina) {
    // The section is built after this call; both named fields get the ● mark, and sexo does not.
    fijar_campos_obligatorios({"nacionalidad", "fecha_nacimiento"});
    QWidget ventana_prueba;
    MasDatos seccion(&ventana_prueba);
    for (const char* codigo : {"nacionalidad", "fecha_nacimiento"})
        EXPECT_TRUE(seccion.findChild<QLabel*>(QString(codigo) + "Label")->text().contains("●"))
            << codigo;
    EXPECT_FALSE(seccion.findChild<QLabel*>("sexoLabel")->text().contains("●"));
    // With nothing loaded, the folded summary lists the sections instead of a count.
    ASSERT_NE(seccion.findChild<QLabel*>("obligatoriosLabel"), nullptr);
    // Folded, the summary tells how many fields hold something.
    EXPECT_EQ(
        seccion.findChild<QLabel*>("resumenLabel")->text(),
        "Documento, nacionalidad, residencia, nacimiento, sexo, domicilio, origen y destino.");
    auto* provincia = seccion.findChild<QComboBox*>("provinciaComboBox");
    provincia->setCurrentIndex(provincia->findData("Salta"));
    // setCurrentIndex alone does not emit activated, which Qt raises only on a user's choice, so
    // the test emits it to run the handler that fills the residence country.
    emit provincia->activated(provincia->currentIndex());
    EXPECT_EQ(seccion.findChild<QLineEdit*>("paisResidenciaLineEdit")->text(), "Argentina");
    // Province and country make two loaded fields, and the summary turns into a count.
    EXPECT_EQ(seccion.cargados(), 2);
    EXPECT_EQ(seccion.findChild<QLabel*>("resumenLabel")->text(), "2 datos cargados.");
    // Choosing a province is enough to store AR as the residence country.
    const DatosRegistro d = seccion.datos("Ana Pérez");
    EXPECT_EQ(d.pais_residencia, "AR");
    EXPECT_EQ(d.provincia_residencia, "Salta");
    // Shown again from what is stored: codes as names, dates day/month/year.
    DatosRegistro guardado;
    guardado.pais_documento = "BR";
    guardado.fecha_nacimiento = "1975-06-30";
    // set_datos turns codes into country names and ISO dates into day/month/year; datos turns them
    // back, so the round trip gives the same value.
    seccion.set_datos(guardado);
    EXPECT_EQ(seccion.findChild<QLineEdit*>("paisDocumentoLineEdit")->text(), "Brasil");
    EXPECT_EQ(seccion.findChild<QLineEdit*>("fechaNacimientoLineEdit")->text(), "30/06/1975");
    EXPECT_EQ(seccion.datos("Ana Pérez"), guardado);
    // limpiar empties the fields, leaving none loaded.
    seccion.limpiar();
    EXPECT_EQ(seccion.cargados(), 0);
}

TEST(Paises, lo_escrito_da_el_codigo_y_el_campo_ofrece_los_paises_que_empiezan_primero) {
    struct Caso {
        const char* escrito;
        const char* codigo;
    };
    // Lowercase, upper-case, unaccented and padded input all match, and so does a code. An unknown
    // name comes back as typed, and empty gives empty.
    const Caso casos[] = {{"uruguay", "UY"}, {" UY ", "UY"},    {"mexico", "MX"},
                          {"MÉXICO", "MX"},  {"", ""},          {"Narnia", "Narnia"},
                          {"Perú", "PE"},    {"alemania", "DE"}};
    for (const auto& c : casos)
        EXPECT_EQ(codigo_de_pais(QString::fromUtf8(c.escrito)), c.codigo) << c.escrito;

    QLineEdit campo;
    // The field is shown before keyClicks sends real key events, and the completer's model is
    // refilled from what has been typed.
    completar_paises(&campo);
    campo.show();
    QTest::keyClicks(&campo, "peru");
    auto* modelo = qobject_cast<QStringListModel*>(campo.completer()->model());
    ASSERT_NE(modelo, nullptr);
    ASSERT_FALSE(modelo->stringList().isEmpty());
    // "peru" typed without the accent is offered as "Perú".
    EXPECT_EQ(modelo->stringList().front(), "Perú");
    campo.clear();
    QTest::keyClicks(&campo, "arg");
    EXPECT_EQ(modelo->stringList().front(), "Argentina");
    // Names that contain the text come after those that begin with it.
    campo.clear();
    QTest::keyClicks(&campo, "guay");
    // "Guayana Francesa" begins with "guay" and comes first; the other two only contain it.
    EXPECT_EQ(modelo->stringList(), (QStringList{"Guayana Francesa", "Paraguay", "Uruguay"}));
    // Leaving the field writes the name as the list spells it.
    campo.setText("brasil");
    emit campo.editingFinished();
    EXPECT_EQ(campo.text(), "Brasil");
    // The popup left open by typing is hidden before the field goes out of scope.
    campo.completer()->popup()->hide();
}

} // namespace

// The check-in with the register's required data, and the registration card
// offered after it and printed from the reservation view.
#include "soporte/recepcion_prueba.h"

#include "recepcion_ui/mas_datos_ui.h"
#include "registro/registro.h"
#include "soporte/lector_pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Builds a guest from name, surname and document number, then attaches `registro` as the register
// data; the default leaves every register field empty, so such a guest lacks any field the owner
// requires.
DatosHuesped persona(const char* nombre, const char* apellido, const char* dni,
                     DatosRegistro registro = {}) {
    DatosHuesped d(nombre, apellido, dni);
    d.registro = std::move(registro);
    return d;
}

// Each test books in room "204" with an open cash box, both set up before every test.
class RegistroCheckin : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        hab_ = habitacion("204");
        finanzas_.abrir_caja(0);
    }
    // Books `hab_` from dia(0) to dia(3) for the holder plus each companion. The guest count is
    // derived as 1 + companions, e.g. one companion gives 2, and the companions are passed on so
    // each gets a guest record of its own.
    std::int64_t reservar_grupo(const DatosHuesped& titular,
                                const std::vector<DatosHuesped>& acompanantes) {
        return hotel_.crear_reserva(hab_, titular, dia(0), dia(3),
                                    1 + static_cast<std::int64_t>(acompanantes.size()), "",
                                    acompanantes);
    }
    // Fills a named line edit inside `w` after checking it exists and is visible. An ASSERT
    // failing here only returns from this helper, so the calling test keeps running after it.
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        ASSERT_FALSE(e->isHidden()) << campo;
        e->setText(texto);
    }
    // The block of one person in the dialog of missing data.
    static QWidget* bloque(QWidget* d, std::int64_t huesped_id) {
        // The block name carries the guest id, e.g. id 7 gives "persona7Frame"; null comes back
        // when that person has no block.
        return d->findChild<QWidget*>(QStringLiteral("persona%1Frame").arg(huesped_id));
    }
    // Dereferences the result of obtener_reserva without a check, so `r` must be an existing
    // reservation.
    std::string estado(std::int64_t r) { return hotel_.obtener_reserva(r)->estado; }

    std::int64_t hab_ = 0;
};

// With dni, nationality and birth date required, Ana has a document but neither of the others.
// Luis has a nationality but neither of the others. Each block must therefore list a different
// pair.
TEST_F(RegistroCheckin, un_dato_obligatorio_faltante_se_completa_en_el_checkin_y_el_ingreso_sigue) {
    fijar_campos_obligatorios({"dni", "nacionalidad", "fecha_nacimiento"});
    DatosRegistro con_nacionalidad;
    con_nacionalidad.nacionalidad = "UY";
    const auto r = reservar_grupo(persona("Ana", "Pérez", "30111222"),
                                  {persona("Luis", "Gómez", "", con_nacionalidad)});
    const auto p = hotel_.huespedes_de_reserva(r);
    ASSERT_EQ(p.size(), 2u);
    // The holder comes first, so p[0] is Ana and p[1] is Luis.
    const auto ana = p[0]; // the holder first
    const auto luis = p[1];

    Quendal v(duenio_);
    // Missing data opens the register dialog in place of the check-in dialog, which must not exist
    // yet.
    v.recepcion_ui()._accion_checkin(r);
    QWidget* d = ventana("registroCheckinDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Datos del registro");
    EXPECT_EQ(ventana("checkinDialogo"), nullptr);
    // What each person lacks, and only those fields to fill in.
    QWidget* de_ana = bloque(d, ana.id);
    QWidget* de_luis = bloque(d, luis.id);
    ASSERT_TRUE(de_ana && de_luis);
    EXPECT_EQ(de_ana->findChild<QLabel*>("personaLabel")->text(), "Ana Pérez · Titular");
    EXPECT_EQ(de_ana->findChild<QLabel*>("faltaLabel")->text(),
              "Falta: Nacionalidad, Fecha de nacimiento");
    EXPECT_EQ(de_luis->findChild<QLabel*>("personaLabel")->text(), "Luis Gómez · Acompañante");
    EXPECT_EQ(de_luis->findChild<QLabel*>("faltaLabel")->text(),
              "Falta: Número de documento, Fecha de nacimiento");
    // A field the person already has is hidden, as with Luis's nationality. A field that is not
    // required never exists, as with Ana's document, who has one.
    EXPECT_TRUE(de_luis->findChild<QLineEdit*>("nacionalidadLineEdit")->isHidden());
    EXPECT_EQ(de_ana->findChild<QLineEdit*>("numeroDocumentoLineEdit"), nullptr);

    // Half filled: the refusal names each person and field still missing.
    escribir(de_ana, "nacionalidadLineEdit", "Argentina");
    escribir(de_ana, "fechaNacimientoLineEdit", "01/02/1980");
    // Only Luis is still incomplete. The error names him alone, the dialog stays open and the
    // reservation stays unchecked-in.
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Datos del registro",
                        "Faltan datos obligatorios del registro: Luis Gómez: Número de documento, "
                        "Fecha de nacimiento."}));
    ASSERT_EQ(ventana("registroCheckinDialogo"), d);
    EXPECT_EQ(estado(r), "RESERVADA");
    // What was complete is kept.
    EXPECT_EQ(hotel_.datos_registro(ana.id).nacionalidad, "AR");

    // The surrounding spaces are trimmed but the dots are kept, so the stored number is
    // "4.111.222". The date typed as dd/mm/yyyy is stored as "2001-12-24".
    escribir(de_luis, "numeroDocumentoLineEdit", " 4.111.222 ");
    escribir(de_luis, "fechaNacimientoLineEdit", "24/12/2001");
    pulsar(d, "accionButton");
    EXPECT_EQ(ventana("registroCheckinDialogo"), nullptr);
    // The check-in goes on in its own dialog.
    QWidget* c = ventana("checkinDialogo");
    ASSERT_NE(c, nullptr);
    // A yes is queued before the press so the confirmation the check-in asks for is answered.
    dialogos_.responder(Respuesta::si);
    pulsar(c, "accionButton");
    EXPECT_EQ(estado(r), "CHECK-IN");
    EXPECT_EQ(hotel_.datos_registro(luis.id).fecha_nacimiento, "2001-12-24");
    EXPECT_EQ(hotel_.datos_registro(luis.id).nacionalidad, "UY"); // kept as it was
    EXPECT_EQ(hotel_.huespedes_de_reserva(r)[1].dni, "4.111.222");
    EXPECT_TRUE(faltantes_registro(r).empty());
}

TEST_F(RegistroCheckin,
       una_residencia_en_otro_pais_no_pide_provincia_y_un_dato_requerido_despues_se_rechaza) {
    // Both residence country and province are required, but the province is only asked of
    // residents of the home country.
    fijar_campos_obligatorios({"pais_residencia", "provincia_residencia"});
    const auto r = reservar_grupo(persona("Ana", "Pérez", "1"), {});
    Quendal v(duenio_);
    v.recepcion_ui()._accion_checkin(r);
    QWidget* d = ventana("registroCheckinDialogo");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>("faltaLabel")->text(),
              "Falta: País de residencia, Provincia de residencia");
    escribir(d, "paisResidenciaLineEdit", "Paraguay");
    // A residence country other than the home one disables the province choice, so the dialog
    // accepts the data without a province.
    EXPECT_FALSE(d->findChild<QComboBox*>("provinciaComboBox")->isEnabled());
    pulsar(d, "accionButton");
    QWidget* c = ventana("checkinDialogo");
    ASSERT_NE(c, nullptr);
    // Required meanwhile by the owner: the check-in refuses, naming person and field.
    fijar_campos_obligatorios({"pais_residencia", "sexo"});
    dialogos_.responder(Respuesta::si);
    pulsar(c, "accionButton");
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"error", "Check-in",
                        "Faltan datos obligatorios del registro: Ana Pérez: Sexo."}));
    EXPECT_EQ(estado(r), "RESERVADA");
    EXPECT_EQ(ventana("checkinDialogo"), c);
}

TEST_F(RegistroCheckin,
       la_ficha_se_ofrece_al_ingresar_y_se_imprime_desde_la_reserva_con_cada_persona) {
    // Hotel name, rules text, no required fields, and `true` so the registration card is offered
    // ticked at check-in.
    guardar_ajustes_registro(duenio_,
                             {"Hostería del Lago", "El desayuno se sirve de 7 a 10.", {}, true});
    const auto r = reservar_grupo(persona("Lucía", "Pérez", "30111222",
                                          {"DNI", "AR", "AR", "AR", "Córdoba", "Villa María",
                                           "1980-02-01", "F", "San Martín 12", "Rosario", "Salta"}),
                                  {persona("Tomás", "Silva", "AB123456",
                                           {"Pasaporte", "UY", "UY", "UY", "", "", "2001-12-24",
                                            "X", "Rambla 5", "Montevideo", "Mendoza"})});
    Quendal v(duenio_);
    v.recepcion_ui()._accion_checkin(r);
    QWidget* c = ventana("checkinDialogo");
    ASSERT_NE(c, nullptr);
    auto* ficha = c->findChild<QCheckBox*>("fichaCheckBox");
    ASSERT_NE(ficha, nullptr);
    EXPECT_EQ(ficha->text(), "Imprimir la ficha de registro para la firma");
    // Ticked because the saved settings ask for the card at check-in.
    EXPECT_TRUE(ficha->isChecked()); // the owner's choice
    dialogos_.responder(Respuesta::si);
    pulsar(c, "accionButton");
    ASSERT_EQ(hotel_.obtener_reserva(r)->estado, "CHECK-IN");
    // The printed card is recorded as one "aplicacion" entry whose text is the PDF path.
    const auto abiertas = dialogos_.de_tipo("aplicacion");
    ASSERT_EQ(abiertas.size(), 1u);
    const std::filesystem::path primera = abiertas[0].texto;
    const std::string texto = pruebas::unidas(pruebas::leer_pdf(primera).lineas);
    // Each fragment is looked up in the joined PDF text, and a miss prints both. Dates come out as
    // dd/mm/yyyy and country codes as names. Tomás has no province or city, so his residence reads
    // just "Uruguay".
    for (const char* parte : {"Hostería del Lago",
                              "Habitación 204",
                              "Entrada: 20/06/2024",
                              "Salida: 23/06/2024",
                              "Titular: Pérez, Lucía",
                              "DNI 30111222 (emitido por Argentina)",
                              "Nacionalidad: Argentina",
                              "Sexo: F",
                              "Fecha de nacimiento: 01/02/1980",
                              "Residencia: Argentina, Córdoba, Villa María",
                              "Domicilio: San Martín 12",
                              "Origen del viaje: Rosario",
                              "Destino: Salta",
                              "Acompañante 1: Silva, Tomás",
                              "Pasaporte AB123456 (emitido por Uruguay)",
                              "Nacionalidad: Uruguay",
                              "Sexo: X",
                              "Fecha de nacimiento: 24/12/2001",
                              "Residencia: Uruguay",
                              "Domicilio: Rambla 5",
                              "Origen del viaje: Montevideo",
                              "Destino: Mendoza",
                              "El desayuno se sirve de 7 a 10.",
                              "Firma del titular"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;

    // From the view, a new card; the one printed before stays as it was.
    v.recepcion_ui().ver_reserva(r);
    QWidget* vista = ventana("detalleReservaVentana");
    ASSERT_NE(vista, nullptr);
    // Makes the next automatic opening fail, so the reservation view must fall back to a warning
    // that gives the saved path.
    dialogos_.apertura_falla(true);
    pulsar(vista, "fichaRegistroButton");
    const auto todas = dialogos_.de_tipo("aplicacion");
    ASSERT_EQ(todas.size(), 2u);
    // The second card gets a new path, and the first file is still on disk.
    EXPECT_NE(todas[1].texto, todas[0].texto);
    EXPECT_TRUE(std::filesystem::exists(primera));
    EXPECT_EQ(dialogos_.mostrados().back(),
              (Mostrado{"advertencia", "Ficha de registro",
                        "La ficha está guardada en:\n" + todas[1].texto +
                            "\n\nNo se pudo abrir automáticamente: no hay una aplicación que abra "
                            "archivos PDF."}));
}

// No register settings are saved here, so the card box starts unticked and a check-in opens no
// PDF.
TEST_F(RegistroCheckin, sin_la_eleccion_del_dueno_la_ficha_se_ofrece_sin_marcar) {
    const auto r = reservar_grupo(persona("Ana", "Pérez", "1"), {});
    Quendal v(duenio_);
    v.recepcion_ui()._accion_checkin(r);
    QWidget* c = ventana("checkinDialogo");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->findChild<QCheckBox*>("fichaCheckBox")->isChecked());
    dialogos_.responder(Respuesta::si);
    pulsar(c, "accionButton");
    EXPECT_EQ(estado(r), "CHECK-IN");
    EXPECT_TRUE(dialogos_.de_tipo("aplicacion").empty());
}

} // namespace

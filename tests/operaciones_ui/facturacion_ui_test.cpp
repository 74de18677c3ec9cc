/*
 * Exercises the invoice screens end to end: requesting an invoice for a stay, registering the
 * voucher issued outside the program, voiding a request, exporting CSV files and editing the
 * hotel's tax data. Each test drives the real widgets by object name, through `pulsar`, `escribir`
 * and `ventana`. It then checks the dialogs recorded by `dialogos_` and reads back what was stored
 * through `ops_` or `datos_fiscales_hotel`. The fixture adds two rooms and opens the till before
 * each test. The helpers `pedir` and `registrar` fill and submit the request and registration
 * dialogs.
 */
#include "soporte/recepcion_prueba.h"

#include "operaciones/datos_fiscales.h"
#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"
#include "soporte/archivo.h"
#include "soporte/lector_pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <set>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Fixture shared by every invoice test. It holds the two room ids and an `Operaciones` used to
// read the stored requests back.
class FacturacionUI : public pruebas::Recepcion {
protected:
    // The base setup runs first so the rooms and the till are created on a prepared fixture.
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101");
        h102_ = habitacion("102");
        finanzas_.abrir_caja(0);
    }
    // A missing field fails the test but only returns from this helper, so the calling test goes
    // on.
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
    // Returns the texts of row `n` of "solicitudesTree", one entry per column. A missing tree or a
    // row past the end gives an empty list, so a comparison fails instead of crashing.
    static QStringList fila(QWidget* area, int n) {
        auto* t = area->findChild<QTreeWidget*>("solicitudesTree");
        QStringList r;
        if (!t || n >= t->topLevelItemCount())
            return r;
        for (int c = 0; c < t->columnCount(); ++c)
            r << t->topLevelItem(n)->text(c);
        return r;
    }
    // Fills the request dialog for a consumidor final with a document of
    // `tipo` and saves it.
    static void pedir(QWidget* d, const QString& receptor, const QString& documento,
                      const QString& tipo = "DNI") {
        // The address and e-mail are always the same fixed values, so only the recipient and
        // document vary between calls.
        escribir(d, "receptorLineEdit", receptor);
        auto* doc = d->findChild<QComboBox*>("docTipoComboBox");
        ASSERT_NE(doc, nullptr);
        doc->setCurrentText(tipo);
        escribir(d, "documentoLineEdit", documento);
        escribir(d, "domicilioLineEdit", "Mitre 120, Salta");
        escribir(d, "emailLineEdit", "ana@example.com");
        pulsar(d, "solicitarButton");
    }

    // Fills the registration dialog and saves it.
    static void registrar(QWidget* d, const QString& letra, const QString& punto,
                          const QString& numero, const QString& cae, const QString& vence) {
        // The letter is chosen by its visible text, so it must match an item in the combo exactly.
        auto* l = d->findChild<QComboBox*>("letraComboBox");
        ASSERT_NE(l, nullptr);
        l->setCurrentText(letra);
        escribir(d, "puntoVentaLineEdit", punto);
        escribir(d, "numeroLineEdit", numero);
        escribir(d, "caeLineEdit", cae);
        escribir(d, "caeVencimientoLineEdit", vence);
        pulsar(d, "registrarButton");
    }
    // The hotel's tax data, with a threshold above the test stays' totals.
    void datos_fiscales(CondicionEmisor condicion, std::int64_t umbral = 100000000) {
        // The point of sale is fixed at 3. The default threshold of 100000000 cents keeps every
        // stay in these tests below it.
        guardar_datos_fiscales(duenio_,
                               {"Hostería del Cerro SRL", "30-71234567-1", condicion, 3, umbral});
    }

    // Room ids filled in by `SetUp`. They are zero until then.
    std::int64_t h101_ = 0, h102_ = 0;
    Operaciones ops_;
};

TEST_F(FacturacionUI, una_factura_se_pide_desde_las_reservas_y_se_registra_emitida) {
    // A total of 100000 cents is shown later as "$ 1.000,00".
    const auto r = reservar(h101_, 0, 2, "Ana Pérez", 100000);
    hotel_.cancelar_reserva(reservar(h102_, 1, 2, "Bruno Díaz"));
    Quendal v(duenio_);
    v.mostrar_reservas();
    pulsar(v.area(), "facturaButton");
    QWidget* d = ventana("solicitudFacturaDialogo");
    ASSERT_NE(d, nullptr);
    auto* reserva = d->findChild<QComboBox*>("reservaComboBox");
    // Only one stay is offered because room 102's booking was cancelled right after being made.
    ASSERT_EQ(reserva->count(), 1); // the cancelled stay is left out
    EXPECT_EQ(reserva->itemText(0), "Hab. 101 · Ana Pérez · 20/06/2024");
    // A blank recipient fails validation. The dialog stays open, which the next check confirms by
    // getting the same widget back.
    pedir(d, "  ", "20-1");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Indique destinatario y CUIT/DNI de facturación."}}));
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), d);
    dialogos_.olvidar();
    pedir(d, "Pérez SRL", "30-71234567-1", "CUIT");
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), nullptr);
    // The saved request says so, with its number.
    const auto id = ops_.solicitudes_factura().front().id;
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"informacion", "Solicitud de factura",
                   "Se guardó la solicitud de factura N° " + std::to_string(id) +
                       ". Queda pendiente hasta registrar el comprobante emitido en ARCA."}}));
    EXPECT_EQ(v.titulo(), "Solicitudes de factura");
    // Columns in order: request time, room, recipient, document type and number, letter, total,
    // state, voucher, CAE and CAE expiry. With no hotel tax data saved, the letter shown is C.
    EXPECT_EQ(fila(v.area(), 0),
              (QStringList{"20/06/2024 12:00:00", "101", "Pérez SRL", "CUIT 30-71234567-1", "C",
                           "$ 1.000,00", "PENDIENTE", "-", "-", "-"}));
    const auto s = ops_.solicitudes_factura().front();
    EXPECT_EQ(s.reserva_id, r);
    EXPECT_EQ(s.tipo_solicitado, "Factura C");
    EXPECT_EQ(s.email, "ana@example.com");

    dialogos_.olvidar();
    pulsar(v.area(), "registrarFacturaButton");
    // Pressing register with nothing selected warns and opens no dialog.
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Seleccione", "Seleccione una solicitud."}}));
    auto* t = v.area()->findChild<QTreeWidget*>("solicitudesTree");
    t->setCurrentItem(t->topLevelItem(0));
    pulsar(v.area(), "registrarFacturaButton");
    d = ventana("registrarFacturaDialogo");
    ASSERT_NE(d, nullptr);
    registrar(d, "C", "1", "1", "12345678901234", "30/06/2024");
    EXPECT_EQ(ventana("registrarFacturaDialogo"), nullptr);
    // `mid(6)` keeps the last four columns. The voucher reads as letter, point of sale padded to
    // four digits and number padded to eight.
    EXPECT_EQ(fila(v.area(), 0).mid(6), (QStringList{"EMITIDA_EXTERNAMENTE", "C 0001-00000001",
                                                     "12345678901234", "30/06/2024"}));

    // A request no longer pending: the refusal, and the dialog stays open.
    dialogos_.olvidar();
    // Opening the dialog directly for a request that is already issued still shows the form. The
    // refusal only comes on saving.
    v.operaciones_ui()._dialog_registrar_factura(s.id);
    d = ventana("registrarFacturaDialogo");
    registrar(d, "C", "1", "2", "12345678901234", "30/06/2024");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Sólo se pueden registrar solicitudes pendientes."}}));
    EXPECT_EQ(ventana("registrarFacturaDialogo"), d);
}

TEST_F(FacturacionUI, quien_solo_solicita_vuelve_a_las_reservas_y_sin_reservas_se_avisa) {
    // An employee made by the test helper may request invoices but may not register them.
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(ana);
    // With no stays at all the dialog is not opened and a single warning is shown.
    v.operaciones_ui()._dialog_solicitud_factura();
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"advertencia", "Facturación", "Todavía no hay reservas para facturar."}}));
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), nullptr);

    reservar(h101_, 0, 2, "Ana Pérez", 50000);
    v.mostrar_reservas();
    pulsar(v.area(), "facturaButton");
    QWidget* d = ventana("solicitudFacturaDialogo");
    ASSERT_NE(d, nullptr);
    dialogos_.olvidar();
    pedir(d, "Ana Pérez", "27111222");
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), nullptr);
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Solicitud de factura");
    // After saving, this user is returned to the reservations view rather than the request list.
    EXPECT_EQ(v.titulo(), "Reservas");
    EXPECT_EQ(ops_.solicitudes_factura().size(), 1u);
    // Registering stays reserved to those who manage invoices.
    dialogos_.olvidar();
    // Called directly, bypassing any hidden button, so the permission check inside the dialog
    // itself is what is tested.
    v.operaciones_ui()._dialog_registrar_factura(ops_.solicitudes_factura().front().id);
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Acceso restringido");
    EXPECT_EQ(ventana("registrarFacturaDialogo"), nullptr);
}

TEST_F(FacturacionUI, la_solicitud_abre_con_la_estadia_elegida_en_la_lista) {
    const auto ana = reservar(h101_, 0, 2, "Ana Pérez", 50000);
    // Booked for a later check-in than Ana, so it sorts above her in the list.
    reservar(h102_, 1, 3, "Carla Gómez", 80000); // newest check-in: listed first
    const auto bruno = reservar(h102_, 4, 5, "Bruno Díaz");
    hotel_.cancelar_reserva(bruno);
    Quendal v(duenio_);
    v.mostrar_reservas();
    auto* lista = v.area()->findChild<QTreeWidget*>();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    // Selects row `fila`, or clears the selection when it is negative, and presses the invoice
    // button. It returns the stay preselected in the dialog, or an empty string when no dialog
    // opened. The dialog is destroyed and events are processed so the next `ventana` lookup cannot
    // find the old one.
    const auto abrir_con_fila = [&](int fila) -> QString {
        lista->setCurrentItem(fila < 0 ? nullptr : lista->topLevelItem(fila));
        if (fila < 0)
            lista->clearSelection();
        pulsar(v.area(), "facturaButton");
        QWidget* d = ventana("solicitudFacturaDialogo");
        if (!d)
            return {};
        const QString elegida = d->findChild<QComboBox*>("reservaComboBox")->currentText();
        static_cast<ToplevelSeguro*>(d)->destroy();
        procesar_eventos();
        return elegida;
    };
    // Row 1 is Ana because Carla's later check-in takes row 0.
    EXPECT_EQ(abrir_con_fila(1), "Hab. 101 · Ana Pérez · 20/06/2024"); // the second stay
    EXPECT_EQ(abrir_con_fila(0), "Hab. 102 · Carla Gómez · 21/06/2024");
    // Nothing chosen: the newest stay, with no warning (the dialog lets the user pick).
    EXPECT_EQ(abrir_con_fila(-1), "Hab. 102 · Carla Gómez · 21/06/2024");
    EXPECT_TRUE(dialogos_.mostrados().empty());

    // A cancelled stay, shown with the closed ones, cannot be invoiced.
    v.area()->findChild<QCheckBox*>("incluirCerradasCheckBox")->setChecked(true);
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    ASSERT_EQ(lista->topLevelItem(0)->text(1), "Bruno Díaz");
    // A cancelled stay opens no dialog, only a warning.
    EXPECT_EQ(abrir_con_fila(0), QString());
    EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"advertencia", "Facturación",
                                                             "Reserva inexistente o cancelada."}}));

    // The request is saved for the stay shown.
    dialogos_.olvidar();
    // Row 2 is Ana's stay with closed stays included. The saved request must point at her
    // reservation, not at the first row.
    lista->setCurrentItem(lista->topLevelItem(2));
    pulsar(v.area(), "facturaButton");
    QWidget* d = ventana("solicitudFacturaDialogo");
    ASSERT_NE(d, nullptr);
    pedir(d, "Ana Pérez", "27111222");
    ASSERT_EQ(ops_.solicitudes_factura().size(), 1u);
    EXPECT_EQ(ops_.solicitudes_factura().front().reserva_id, ana);
}

// A stay already checked out: the form starts from its holder and its dates,
// the letter follows the recipient's condition, and the refusals keep the form open.
TEST_F(FacturacionUI, la_solicitud_de_una_estadia_cerrada_lleva_al_titular_y_sus_fechas) {
    // A threshold of 50000 cents is below the stay's 100001, so a consumidor final must also give
    // an address.
    datos_fiscales(CondicionEmisor::responsable_inscripto, 50000); // $ 500,00
    // A stay from three days before the test's base day up to that day, paid 100001 cents, then
    // checked in and out so it counts as closed.
    const auto r = hotel_.crear_reserva(
        h101_, DatosHuesped("Ana", "Pérez", "27.111.222", "", "ana@example.com"), dia(-3), dia(0),
        1, "", {}, 100001, 0);
    hotel_.checkin(r, 100001);
    hotel_.checkout(r);
    Quendal v(duenio_);
    v.mostrar_facturacion();
    // Opening with a reservation id preselects that stay and fills the recipient, document, e-mail
    // and period from its guest and dates.
    v.operaciones_ui()._dialog_solicitud_factura(r);
    QWidget* d = ventana("solicitudFacturaDialogo");
    ASSERT_NE(d, nullptr);
    const auto texto = [d](const char* campo) { return d->findChild<QLineEdit*>(campo)->text(); };
    auto* condicion = d->findChild<QComboBox*>("condicionIvaComboBox");
    auto* doc = d->findChild<QComboBox*>("docTipoComboBox");
    auto* boton = d->findChild<QPushButton*>("solicitarButton");
    auto* importes = d->findChild<QLabel*>("importesLabel");
    EXPECT_EQ(texto("receptorLineEdit"), "Ana Pérez");
    EXPECT_EQ(condicion->currentText(), "Consumidor Final");
    EXPECT_EQ(doc->currentText(), "DNI");
    // The guest's document "27.111.222" comes in with its dots removed.
    EXPECT_EQ(texto("documentoLineEdit"), "27111222");
    EXPECT_EQ(texto("emailLineEdit"), "ana@example.com");
    EXPECT_EQ(texto("periodoDesdeLineEdit"), "17/06/2024");
    EXPECT_EQ(texto("periodoHastaLineEdit"), "20/06/2024");
    // A Responsable Inscripto hotel: B to a consumidor final, A to a
    // Responsable Inscripto, with the 21 % VAT split to the cent.
    EXPECT_EQ(boton->text(), "SOLICITAR FACTURA B");
    // Non-breaking spaces from the money format are turned into plain spaces before comparing.
    // Worked split: 100001 / 1.21 = 82645.45, kept as 82645 net, and the VAT is the rest, 100001 -
    // 82645 = 17356.
    EXPECT_EQ(importes->text().replace(QChar(0x00A0), ' '),
              "Total: $ 1.000,01  ·  Neto gravado: $ 826,45  ·  IVA 21 %: $ 173,56");
    // The button text follows the condition combo at once: A for Responsable Inscripto and
    // Monotributista Social, B for Exento and Consumidor Final.
    condicion->setCurrentText("Responsable Inscripto");
    EXPECT_EQ(boton->text(), "SOLICITAR FACTURA A");
    condicion->setCurrentText("Exento");
    EXPECT_EQ(boton->text(), "SOLICITAR FACTURA B");
    condicion->setCurrentText("Monotributista Social");
    EXPECT_EQ(boton->text(), "SOLICITAR FACTURA A");
    condicion->setCurrentText("Responsable Inscripto");

    // Each refusal is shown with its rule and the form stays as typed.
    struct Caso {
        QString condicion, tipo, numero, desde, mensaje;
    };
    const QString RI = "Responsable Inscripto", CF = "Consumidor Final";
    // Each case changes only condition, document type, number and start date. The other fields
    // keep their values between cases, so every message comes from the field being tested.
    const std::vector<Caso> casos = {
        {RI, "DNI", "27111222", "17/06/2024",
         "Un receptor Responsable Inscripto debe identificarse con su CUIT."},
        {RI, "CUIT", "30-71234567-2", "17/06/2024",
         "El CUIT 30-71234567-2 no es válido: según la regla del módulo 11 su dígito verificador "
         "es 1, no 2. Revise el número."},
        {RI, "CUIT", "30-7123", "17/06/2024",
         "El CUIT debe tener 11 dígitos (por ejemplo 20-12345678-6); se admiten guiones, puntos y "
         "espacios entre ellos."},
        {CF, "DNI", "271.112", "17/06/2024",
         "El DNI debe tener 7 u 8 dígitos (se admiten puntos entre ellos)."},
        // Above the hotel's threshold a consumidor final gives an address too.
        {CF, "DNI", "27111222", "17/06/2024",
         "Un consumidor final por más de $ 500,00 debe identificarse con nombre, documento y "
         "domicilio."},
        {CF, "Sin identificar", "", "17/06/2024",
         "Un consumidor final por más de $ 500,00 debe identificarse con nombre, documento y "
         "domicilio."},
        {RI, "CUIT", "30-71234567-1", "31/02/2024", "Indique las fechas del período facturado."},
        {RI, "CUIT", "30-71234567-1", "21/06/2024",
         "El período facturado termina antes de empezar."},
    };
    for (const Caso& c : casos) {
        dialogos_.olvidar();
        condicion->setCurrentText(c.condicion);
        doc->setCurrentText(c.tipo);
        escribir(d, "documentoLineEdit", c.numero);
        escribir(d, "periodoDesdeLineEdit", c.desde);
        pulsar(d, "solicitarButton");
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{{"error", "Validación", c.mensaje.toStdString()}}))
            << c.numero.toStdString();
        EXPECT_EQ(ventana("solicitudFacturaDialogo"), d);
        // The typed number is still in the field, so the user can correct it.
        EXPECT_EQ(texto("documentoLineEdit"), c.numero);
    }
    // None of the refused attempts stored a request.
    EXPECT_TRUE(ops_.solicitudes_factura().empty());

    // The edited period and a valid CUIT are stored with the letter and split.
    escribir(d, "receptorLineEdit", "Pérez SRL");
    doc->setCurrentText("CUIT");
    escribir(d, "documentoLineEdit", "30-71234567-1");
    escribir(d, "periodoDesdeLineEdit", "18/06/2024");
    // A Responsable Inscripto recipient with a valid CUIT on a Responsable Inscripto hotel gives
    // letter A. The CUIT is stored as digits only and the dates as year-month-day.
    pulsar(d, "solicitarButton");
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), nullptr);
    ASSERT_EQ(ops_.solicitudes_factura().size(), 1u);
    const SolicitudFactura s = ops_.solicitudes_factura().front();
    EXPECT_EQ(s.reserva_id, r);
    EXPECT_EQ(s.receptor, "Pérez SRL");
    EXPECT_EQ(s.condicion_iva_receptor, IVA_RESPONSABLE_INSCRIPTO);
    EXPECT_EQ(s.doc_tipo, "CUIT");
    EXPECT_EQ(s.documento, "30712345671");
    EXPECT_EQ(s.periodo_desde, "2024-06-18");
    EXPECT_EQ(s.periodo_hasta, "2024-06-20");
    EXPECT_EQ(s.letra, "A");
    EXPECT_EQ(s.neto_centavos, 82645);
    EXPECT_EQ(s.iva_centavos, 17356);
    EXPECT_EQ(s.importe_centavos, 100001);
    // `mid(3, 3)` takes the document, letter and total columns.
    EXPECT_EQ(fila(v.area(), 0).mid(3, 3), (QStringList{"CUIT 30-71234567-1", "A", "$ 1.000,01"}));
}

TEST_F(FacturacionUI, el_comprobante_emitido_se_registra_completo_y_una_solicitud_se_anula) {
    // A monotributista hotel issues only C, whatever the recipient.
    datos_fiscales(CondicionEmisor::monotributista);
    reservar(h101_, 0, 2, "Ana Pérez", 50000);
    reservar(h102_, 0, 2, "Bruno Díaz", 80000);
    Quendal v(duenio_);
    for (int i = 0; i < 2; ++i) {
        v.operaciones_ui()._dialog_solicitud_factura();
        QWidget* d = ventana("solicitudFacturaDialogo");
        ASSERT_NE(d, nullptr);
        // Index `i` chooses which stay each request is for, so the two requests cover both stays.
        d->findChild<QComboBox*>("reservaComboBox")->setCurrentIndex(i);
        EXPECT_EQ(d->findChild<QPushButton*>("solicitarButton")->text(), "SOLICITAR FACTURA C");
        pedir(d, i == 0 ? "Bruno Díaz" : "Ana Pérez", "27111222");
        ASSERT_EQ(ventana("solicitudFacturaDialogo"), nullptr);
    }
    // Index 1 is the older request, which the tree also shows at row 1.
    const auto solicitudes = ops_.solicitudes_factura(); // newest first
    ASSERT_EQ(solicitudes.size(), 2u);
    auto* t = v.area()->findChild<QTreeWidget*>("solicitudesTree");
    ASSERT_EQ(t->topLevelItemCount(), 2);

    // The point of sale starts as the hotel's; a bad CAE or date is refused.
    t->setCurrentItem(t->topLevelItem(1));
    pulsar(v.area(), "registrarFacturaButton");
    QWidget* d = ventana("registrarFacturaDialogo");
    ASSERT_NE(d, nullptr);
    // The point of sale is prefilled from the hotel's tax data, which `datos_fiscales` set to 3.
    EXPECT_EQ(d->findChild<QLineEdit*>("puntoVentaLineEdit")->text(), "3");
    EXPECT_EQ(d->findChild<QComboBox*>("letraComboBox")->currentText(), "C");
    struct Caso {
        QString letra, numero, cae, vence, mensaje;
    };
    // Each case breaks one rule: a CAE one digit short, an expiry not written as dd/mm/aaaa, a
    // number with a letter in it, and a letter other than the requested one.
    for (const Caso& c : std::vector<Caso>{
             {"C", "1234", "1234567890123", "30/06/2024",
              "El CAE debe tener exactamente 14 dígitos."},
             {"C", "1234", "12345678901234", "30-06",
              "Indique el vencimiento del CAE como dd/mm/aaaa."},
             {"C", "12a", "12345678901234", "30/06/2024",
              "Indique el número del comprobante (de 1 a 99999999)."},
             {"B", "1234", "12345678901234", "30/06/2024",
              "La solicitud es de factura C: registre el comprobante C emitido."},
         }) {
        dialogos_.olvidar();
        registrar(d, c.letra, "3", c.numero, c.cae, c.vence);
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{{"error", "Validación", c.mensaje.toStdString()}}));
        EXPECT_EQ(ventana("registrarFacturaDialogo"), d);
    }
    // With every field valid the dialog closes and the request becomes issued, with point 3 and
    // number 1234 shown as "C 0003-00001234".
    registrar(d, "C", "3", "1234", "71234567890123", "27/06/2024");
    EXPECT_EQ(ventana("registrarFacturaDialogo"), nullptr);
    const SolicitudFactura s = *ops_.solicitud_factura(solicitudes[1].id);
    EXPECT_EQ(s.estado, "EMITIDA_EXTERNAMENTE");
    EXPECT_EQ(s.comprobante_letra, "C");
    EXPECT_EQ(s.comprobante_punto_venta, 3);
    EXPECT_EQ(s.comprobante_numero, 1234);
    EXPECT_EQ(s.cae, "71234567890123");
    EXPECT_EQ(s.cae_vencimiento, "2024-06-27");
    EXPECT_EQ(s.comprobante_externo, "C 0003-00001234");
    t = v.area()->findChild<QTreeWidget*>("solicitudesTree");
    EXPECT_EQ(fila(v.area(), 1).mid(6), (QStringList{"EMITIDA_EXTERNAMENTE", "C 0003-00001234",
                                                     "71234567890123", "27/06/2024"}));

    // Voiding asks first with No as the default; No keeps the request.
    dialogos_.olvidar();
    t->setCurrentItem(t->topLevelItem(0));
    pulsar(v.area(), "anularSolicitudButton");
    d = ventana("anularSolicitudDialogo");
    ASSERT_NE(d, nullptr);
    escribir(d, "motivoLineEdit", "El huésped pidió factura a otra empresa");
    // The recorded dialog answers the confirmation with No. The request stays pending and the void
    // dialog stays open.
    dialogos_.responder(Respuesta::no);
    pulsar(d, "anularButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].tipo, "si_no");
    // No is the preselected answer, so a confirmation that is simply accepted does not void.
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no);
    EXPECT_EQ(ops_.solicitud_factura(solicitudes[0].id)->estado, "PENDIENTE");
    EXPECT_EQ(ventana("anularSolicitudDialogo"), d);
    // Answering Yes voids it, storing the reason and the user who voided.
    dialogos_.responder(Respuesta::si);
    pulsar(d, "anularButton");
    EXPECT_EQ(ventana("anularSolicitudDialogo"), nullptr);
    const SolicitudFactura anulada = *ops_.solicitud_factura(solicitudes[0].id);
    EXPECT_EQ(anulada.estado, "ANULADA");
    EXPECT_EQ(anulada.motivo_anulacion, "El huésped pidió factura a otra empresa");
    EXPECT_EQ(anulada.anulada_por, duenio_.usuario);
    EXPECT_EQ(fila(v.area(), 0).at(6), "ANULADA");
}

TEST_F(FacturacionUI, el_csv_para_el_contador_se_lee_con_el_modulo_csv_de_python) {
    datos_fiscales(CondicionEmisor::responsable_inscripto);
    reservar(h101_, 0, 2, "Ana Pérez", 121000);
    reservar(h102_, 0, 3, "Bruno Díaz", 80000);
    Quendal v(duenio_);
    // The first recipient starts with '=' and contains a semicolon and double quotes, which tests
    // both quoting and the handling of a leading formula sign in the file.
    const std::vector<QString> receptores = {"=Pérez; \"La Posta\" SRL", "Bruno Díaz"};
    for (int i = 0; i < 2; ++i) {
        v.operaciones_ui()._dialog_solicitud_factura();
        QWidget* d = ventana("solicitudFacturaDialogo");
        ASSERT_NE(d, nullptr);
        d->findChild<QComboBox*>("reservaComboBox")->setCurrentIndex(i);
        pedir(d, receptores[static_cast<std::size_t>(i)], "27111222");
        ASSERT_EQ(ventana("solicitudFacturaDialogo"), nullptr);
    }
    const auto todas = ops_.solicitudes_factura();
    ASSERT_EQ(todas.size(), 2u);
    // The newest request is marked issued straight through `Operaciones`, so only the older one
    // stays pending.
    ops_.registrar_factura_emitida(todas[0].id, {"B", 3, 7, "71234567890123", "2024-06-30"});

    // The pending ones: one row, every field the agency's form asks for.
    const auto ruta = carpeta_.ruta() / "pendientes.csv";
    // The recorded file dialog returns this path when the export asks where to save.
    dialogos_.elegir_archivo(QString::fromStdString(ruta.string()));
    pulsar(v.area(), "exportarPendientesButton");
    // The file is parsed by Python's csv module, so the check covers quoting as a standard reader
    // sees it. Row 0 is the header.
    auto filas = pruebas::filas_leidas_por_python(ruta);
    ASSERT_EQ(filas.size(), 2u);
    ASSERT_EQ(filas[0].size(), 30u);
    ASSERT_EQ(filas[1].size(), 30u);
    // Looks up a column by its header text in row 0. A missing header gives "<no column>", so the
    // failure names the problem instead of indexing out of range.
    const auto campo = [&](std::size_t fila, const std::string& titulo) {
        const auto& h = filas[0];
        const auto it = std::find(h.begin(), h.end(), titulo);
        return it == h.end() ? std::string("<no column>")
                             : filas[fila][static_cast<std::size_t>(it - h.begin())];
    };
    EXPECT_EQ(filas[0][0], "Solicitud N°");
    // The expected value has an apostrophe added in front of the leading '='. The quotes and
    // semicolon come back intact after parsing.
    EXPECT_EQ(campo(1, "Apellido y nombre / Razón social"), "'=Pérez; \"La Posta\" SRL");
    EXPECT_EQ(campo(1, "Tipo de comprobante"), "Factura B");
    EXPECT_EQ(campo(1, "Código de comprobante"), "6");
    EXPECT_EQ(campo(1, "CUIT del emisor"), "30712345671");
    EXPECT_EQ(campo(1, "Código de condición frente al IVA"), "5");
    EXPECT_EQ(campo(1, "Código de tipo de documento"), "96");
    EXPECT_EQ(campo(1, "Número de documento"), "27111222");
    EXPECT_EQ(campo(1, "Período desde"), "20/06/2024");
    EXPECT_EQ(campo(1, "Período hasta"), "22/06/2024");
    // Worked split for a 121000-cent stay on a Responsable Inscripto hotel: 121000 / 1.21 = 100000
    // net and 21000 VAT, written with a decimal comma and no thousands dot.
    EXPECT_EQ(campo(1, "Importe neto gravado ($)"), "1000,00");
    EXPECT_EQ(campo(1, "IVA 21 % ($)"), "210,00");
    EXPECT_EQ(campo(1, "Importe total ($)"), "1210,00");
    EXPECT_EQ(dialogos_.mostrados().back().texto, "Archivo guardado en:\n" + ruta.string());

    // The period: both, the issued one with its voucher.
    const auto ruta2 = carpeta_.ruta() / "junio.csv";
    dialogos_.elegir_archivo(QString::fromStdString(ruta2.string()));
    escribir(v.area(), "exportarDesdeLineEdit", "01/06/2024");
    escribir(v.area(), "exportarHastaLineEdit", "20/06/2024");
    pulsar(v.area(), "exportarPeriodoButton");
    filas = pruebas::filas_leidas_por_python(ruta2);
    // The period export has the header plus both requests. Row 2 is the issued one and carries its
    // voucher and CAE.
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(campo(2, "Comprobante emitido"), "B 0003-00000007");
    EXPECT_EQ(campo(2, "CAE"), "71234567890123");
    EXPECT_EQ(campo(2, "Vencimiento del CAE"), "30/06/2024");

    // A period with no requests writes nothing and says so.
    dialogos_.olvidar();
    escribir(v.area(), "exportarDesdeLineEdit", "01/05/2024");
    escribir(v.area(), "exportarHastaLineEdit", "31/05/2024");
    // With no matching requests, a single information message is shown.
    pulsar(v.area(), "exportarPeriodoButton");
    EXPECT_EQ(
        dialogos_.mostrados(),
        (std::vector<Mostrado>{{"informacion", "Exportar", "No hay solicitudes para exportar."}}));
}

TEST_F(FacturacionUI, los_datos_fiscales_del_hotel_los_guarda_solo_el_duenio) {
    Quendal v(duenio_);
    v.mostrar_facturacion();
    pulsar(v.area(), "datosFiscalesButton");
    QWidget* d = ventana("datosFiscalesDialogo");
    ASSERT_NE(d, nullptr);
    escribir(d, "razonSocialLineEdit", "Hostería del Cerro SRL");
    // This CUIT fails the check-digit rule, so saving is refused and the dialog stays open.
    escribir(d, "cuitLineEdit", "30-71234567-9");
    d->findChild<QComboBox*>("condicionComboBox")->setCurrentText("Responsable Inscripto");
    escribir(d, "puntoVentaLineEdit", "3");
    escribir(d, "umbralLineEdit", "10.000.000,00");
    pulsar(d, "guardarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    // `rfind(..., 0)` returning 0 checks that the message starts with this text.
    EXPECT_EQ(dialogos_.mostrados()[0].texto.rfind("El CUIT 30-71234567-9 no es válido", 0), 0u);
    EXPECT_EQ(ventana("datosFiscalesDialogo"), d);
    escribir(d, "cuitLineEdit", "30-71234567-1");
    pulsar(d, "guardarButton");
    EXPECT_EQ(ventana("datosFiscalesDialogo"), nullptr);
    // Saved values are normalized: the CUIT to digits only, and the threshold "10.000.000,00"
    // pesos to 1000000000 cents.
    const DatosFiscalesHotel f = datos_fiscales_hotel();
    EXPECT_EQ(f.razon_social, "Hostería del Cerro SRL");
    EXPECT_EQ(f.cuit, "30712345671");
    EXPECT_EQ(f.condicion, CondicionEmisor::responsable_inscripto);
    EXPECT_EQ(f.punto_venta, 3);
    EXPECT_EQ(f.umbral_consumidor_final_centavos, 1000000000);
    // Reopened, the dialog shows what was saved.
    pulsar(v.area(), "datosFiscalesButton");
    d = ventana("datosFiscalesDialogo");
    ASSERT_NE(d, nullptr);
    // On reopening, the stored digits are shown with dashes again.
    EXPECT_EQ(d->findChild<QLineEdit*>("cuitLineEdit")->text(), "30-71234567-1");
    EXPECT_EQ(d->findChild<QComboBox*>("condicionComboBox")->currentText(),
              "Responsable Inscripto");

    // An employee who manages invoices sees no button and is refused.
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal w(ana);
    w.mostrar_facturacion();
    // The employee's screen has no tax data button at all.
    EXPECT_EQ(w.area()->findChild<QPushButton*>("datosFiscalesButton"), nullptr);
    dialogos_.olvidar();
    // Calling the dialog directly is refused with one message.
    w.operaciones_ui()._dialog_datos_fiscales();
    EXPECT_EQ(dialogos_.mostrados().size(), 1u);
    // The lookup still finds the owner's dialog from earlier, proving that no second one was
    // opened for the employee.
    EXPECT_EQ(ventana("datosFiscalesDialogo"), d); // only the owner's one
}

// A request made before the recipient's details existed lists with its text as
// typed, takes any letter, and its one-page PDF opens from the list.
TEST_F(FacturacionUI, una_solicitud_anterior_se_lista_se_registra_y_da_su_pdf) {
    const auto r = reservar(h101_, 0, 2, "Ana Pérez", 50000);
    // Made through `Operaciones` with only a recipient and free text for the document, so no
    // letter or structured document is stored.
    const auto id = ops_.solicitar_factura(r, "Díaz y Asociados", "30-71234567-8 (según huésped)");
    Quendal v(duenio_);
    v.mostrar_facturacion();
    // The row shows the document text as typed, and "-" where the letter would be.
    EXPECT_EQ(fila(v.area(), 0).mid(2, 3),
              (QStringList{"Díaz y Asociados", "30-71234567-8 (según huésped)", "-"}));
    auto* t = v.area()->findChild<QTreeWidget*>("solicitudesTree");
    t->setCurrentItem(t->topLevelItem(0));
    pulsar(v.area(), "registrarFacturaButton");
    QWidget* d = ventana("registrarFacturaDialogo");
    ASSERT_NE(d, nullptr);
    // Letter B is accepted here because the request has no letter to match against.
    registrar(d, "B", "2", "153", "71234567890123", "30/06/2024");
    EXPECT_EQ(ventana("registrarFacturaDialogo"), nullptr);
    EXPECT_EQ(ops_.solicitud_factura(id)->comprobante_externo, "B 0002-00000153");

    dialogos_.olvidar();
    // The list is looked up again before selecting the row for the PDF.
    t = v.area()->findChild<QTreeWidget*>("solicitudesTree");
    t->setCurrentItem(t->topLevelItem(0));
    pulsar(v.area(), "pdfSolicitudButton");
    // Opening the PDF is recorded as an "aplicacion" dialog whose text is the file path.
    const auto abiertos = dialogos_.de_tipo("aplicacion");
    ASSERT_EQ(abiertos.size(), 1u);
    // The path is built from UTF-8 bytes so accented characters in it are read correctly.
    const std::filesystem::path pdf(
        std::u8string(abiertos[0].texto.begin(), abiertos[0].texto.end()));
    const pruebas::PdfLeido leido = pruebas::leer_pdf(pdf);
    // The PDF must hold exactly one page, containing both the recipient and the voucher number.
    EXPECT_EQ(leido.paginas.size(), 1u);
    const auto textos = leido.textos();
    const auto hay = [&](const std::string& parte) {
        return std::any_of(textos.begin(), textos.end(), [&](const std::string& l) {
            return l.find(parte) != std::string::npos;
        });
    };
    EXPECT_TRUE(hay("Díaz y Asociados"));
    EXPECT_TRUE(hay("B 0002-00000153"));
}

} // namespace

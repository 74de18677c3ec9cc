#include "soporte/recepcion_prueba.h"

#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <set>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class FacturacionUI : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101");
        h102_ = habitacion("102");
        finanzas_.abrir_caja(0);
    }
    static void escribir(QWidget* w, const char* campo, const QString& texto) {
        auto* e = w->findChild<QLineEdit*>(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
    static QStringList fila(QWidget* area, int n) {
        auto* t = area->findChild<QTreeWidget*>("solicitudesTree");
        QStringList r;
        if (!t || n >= t->topLevelItemCount())
            return r;
        for (int c = 0; c < t->columnCount(); ++c)
            r << t->topLevelItem(n)->text(c);
        return r;
    }
    // Fills the request dialog and saves it.
    static void pedir(QWidget* d, const QString& receptor, const QString& documento) {
        escribir(d, "receptorLineEdit", receptor);
        escribir(d, "documentoLineEdit", documento);
        escribir(d, "emailLineEdit", "ana@example.com");
        auto* tipo = d->findChild<QComboBox*>("tipoComboBox");
        tipo->setCurrentIndex(tipo->findText("Otro / consultar con contador"));
        pulsar(d, "accionButton");
    }

    std::int64_t h101_ = 0, h102_ = 0;
    Operaciones ops_;
};

TEST_F(FacturacionUI, una_factura_se_pide_desde_las_reservas_y_se_registra_emitida) {
    const auto r = reservar(h101_, 0, 2, "Ana Pérez", 100000);
    hotel_.cancelar_reserva(reservar(h102_, 1, 2, "Bruno Díaz"));
    Quendal v(duenio_);
    v.mostrar_reservas();
    pulsar(v.area(), "facturaButton");
    QWidget* d = ventana("solicitudFacturaDialogo");
    ASSERT_NE(d, nullptr);
    auto* reserva = d->findChild<QComboBox*>("reservaComboBox");
    ASSERT_EQ(reserva->count(), 1); // the cancelled stay is left out
    EXPECT_EQ(reserva->itemText(0), "Hab. 101 · Ana Pérez · 20/06/2024");
    pedir(d, "  ", "20-1");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Indique destinatario y CUIT/DNI de facturación."}}));
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), d);
    dialogos_.olvidar();
    pedir(d, "Pérez SRL", "30-12345678-9");
    EXPECT_EQ(ventana("solicitudFacturaDialogo"), nullptr);
    // The saved request says so, with its number.
    const auto id = ops_.solicitudes_factura().front().id;
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"informacion", "Solicitud de factura",
                   "Se guardó la solicitud de factura N° " + std::to_string(id) +
                       ". Queda pendiente hasta registrar el comprobante emitido en ARCA."}}));
    EXPECT_EQ(v.titulo(), "Solicitudes de factura");
    EXPECT_EQ(fila(v.area(), 0), (QStringList{"20/06/2024 12:00:00", "101", "Pérez SRL",
                                              "30-12345678-9", "$ 1.000,00", "PENDIENTE", "-"}));
    const auto s = ops_.solicitudes_factura().front();
    EXPECT_EQ(s.reserva_id, r);
    EXPECT_EQ(s.tipo_solicitado, "Otro / consultar con contador");
    EXPECT_EQ(s.email, "ana@example.com");

    dialogos_.olvidar();
    pulsar(v.area(), "registrarFacturaButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Seleccione", "Seleccione una solicitud."}}));
    auto* t = v.area()->findChild<QTreeWidget*>("solicitudesTree");
    t->setCurrentItem(t->topLevelItem(0));
    pulsar(v.area(), "registrarFacturaButton");
    d = ventana("registrarFacturaDialogo");
    ASSERT_NE(d, nullptr);
    escribir(d, "comprobanteLineEdit", " C 00001-00000001 ");
    pulsar(d, "accionButton");
    EXPECT_EQ(ventana("registrarFacturaDialogo"), nullptr);
    EXPECT_EQ(fila(v.area(), 0).mid(5), (QStringList{"EMITIDA_EXTERNAMENTE", "C 00001-00000001"}));

    // A request no longer pending: the refusal, and the dialog stays open.
    dialogos_.olvidar();
    v.operaciones_ui()._dialog_registrar_factura(s.id);
    d = ventana("registrarFacturaDialogo");
    escribir(d, "comprobanteLineEdit", "C 00001-00000002");
    pulsar(d, "accionButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Validación", "Sólo se pueden registrar solicitudes pendientes."}}));
    EXPECT_EQ(ventana("registrarFacturaDialogo"), d);
}

TEST_F(FacturacionUI, quien_solo_solicita_vuelve_a_las_reservas_y_sin_reservas_se_avisa) {
    const Usuario ana = pruebas::crear_empleado(duenio_, "ana");
    Quendal v(ana);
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
    EXPECT_EQ(v.titulo(), "Reservas");
    EXPECT_EQ(ops_.solicitudes_factura().size(), 1u);
    // Registering stays reserved to those who manage invoices.
    dialogos_.olvidar();
    v.operaciones_ui()._dialog_registrar_factura(ops_.solicitudes_factura().front().id);
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Acceso restringido");
    EXPECT_EQ(ventana("registrarFacturaDialogo"), nullptr);
}

TEST_F(FacturacionUI, la_solicitud_abre_con_la_estadia_elegida_en_la_lista) {
    const auto ana = reservar(h101_, 0, 2, "Ana Pérez", 50000);
    reservar(h102_, 1, 3, "Carla Gómez", 80000); // newest check-in: listed first
    const auto bruno = reservar(h102_, 4, 5, "Bruno Díaz");
    hotel_.cancelar_reserva(bruno);
    Quendal v(duenio_);
    v.mostrar_reservas();
    auto* lista = v.area()->findChild<QTreeWidget*>();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->topLevelItemCount(), 2);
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
    EXPECT_EQ(abrir_con_fila(1), "Hab. 101 · Ana Pérez · 20/06/2024"); // the second stay
    EXPECT_EQ(abrir_con_fila(0), "Hab. 102 · Carla Gómez · 21/06/2024");
    // Nothing chosen: the newest stay, with no warning (the dialog lets the user pick).
    EXPECT_EQ(abrir_con_fila(-1), "Hab. 102 · Carla Gómez · 21/06/2024");
    EXPECT_TRUE(dialogos_.mostrados().empty());

    // A cancelled stay, shown with the closed ones, cannot be invoiced.
    v.area()->findChild<QCheckBox*>("incluirCerradasCheckBox")->setChecked(true);
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    ASSERT_EQ(lista->topLevelItem(0)->text(1), "Bruno Díaz");
    EXPECT_EQ(abrir_con_fila(0), QString());
    EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"advertencia", "Facturación",
                                                             "Reserva inexistente o cancelada."}}));

    // The request is saved for the stay shown.
    dialogos_.olvidar();
    lista->setCurrentItem(lista->topLevelItem(2));
    pulsar(v.area(), "facturaButton");
    QWidget* d = ventana("solicitudFacturaDialogo");
    ASSERT_NE(d, nullptr);
    pedir(d, "Ana Pérez", "27111222");
    ASSERT_EQ(ops_.solicitudes_factura().size(), 1u);
    EXPECT_EQ(ops_.solicitudes_factura().front().reserva_id, ana);
}

} // namespace

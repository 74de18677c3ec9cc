/*
 * Drives the change-of-room dialog through the Quendal main window, with real hotel, finance and
 * operations services behind it. The fixture creates rooms 101, 102 and 201 and opens the box.
 * Helpers find the dialog by object name, read the combo's offered rooms, and confirm with a
 * chosen room and reason. Tests check which rooms are offered or listed as unavailable, and the
 * messages recorded by dialogos_. They also check that the move, the old room's revision and the
 * audit line appear afterwards.
 */
#include "soporte/recepcion_prueba.h"

#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

// Room 101 and 102 are on floor 1 with capacity 2, and room 201 is on floor 2 with capacity 4;
// these values appear in every option label.
class CambioHabitacionUI : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        h101_ = habitacion("101", "1", 2);
        h102_ = habitacion("102", "1", 2);
        h201_ = habitacion("201", "2", 4);
        finanzas_.abrir_caja(0);
    }
    // Returns null once the dialog has closed, which the tests use to tell acceptance from a
    // refusal that keeps it open.
    static QWidget* dialogo() { return ventana("cambiarHabitacionDialogo"); }
    static QStringList opciones(QWidget* d) {
        auto* c = d->findChild<QComboBox*>("nuevaHabitacionComboBox");
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    static void confirmar(QWidget* d, const QString& habitacion, const QString& motivo) {
        auto* c = d->findChild<QComboBox*>("nuevaHabitacionComboBox");
        // The room is chosen by its exact label text; findText yields -1 for an unknown label,
        // which leaves no selection.
        c->setCurrentIndex(c->findText(habitacion));
        d->findChild<QLineEdit*>("motivoLineEdit")->setText(motivo);
        pulsar(d, "accionButton");
    }
    // Selects the reservation's row on the reservation list.
    static void elegir_en_lista(Quendal& v, std::int64_t reserva) {
        // Takes the first tree widget in the area and selects the row whose iid equals the
        // reservation id; the ASSERT only leaves this helper.
        auto* t = v.area()->findChild<QTreeWidget*>();
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (ArbolHotel::iid(t->topLevelItem(i)) == QString::number(reserva))
                t->setCurrentItem(t->topLevelItem(i));
    }

    std::int64_t h101_ = 0, h102_ = 0, h201_ = 0;
};

TEST_F(CambioHabitacionUI, un_huesped_alojado_se_muda_y_el_cambio_queda_en_su_historial) {
    const auto r = reservar(h101_, 0, 2, "Ana Pérez");
    hotel_.checkin(r);
    Quendal v(duenio_);
    v.mostrar_reservas();
    elegir_en_lista(v, r);
    pulsar(v.area(), "cambiarHabitacionButton");
    QWidget* d = dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Cambiar habitación");
    EXPECT_EQ(d->findChild<QLabel*>("reservaLabel")->text(),
              "Reserva de Ana Pérez\nHabitación actual: 101\nEstado: CHECK-IN");
    EXPECT_EQ(opciones(d),
              (QStringList{"Hab. 102 · Piso 1 · Capacidad 2", "Hab. 201 · Piso 2 · Capacidad 4"}));
    // The list of past changes only appears once the reservation has moved at least once.
    EXPECT_EQ(d->findChild<QTreeWidget*>("cambiosTree"), nullptr); // never moved yet

    // A reason made only of spaces counts as missing. The error is parented to the dialog, and the
    // dialog stays open.
    confirmar(d, "Hab. 102 · Piso 1 · Capacidad 2", "  ");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{
                  {"error", "Cambio de habitación", "Debe indicar el motivo del cambio."}}));
    EXPECT_EQ(dialogos_.mostrados()[0].padre, d);
    ASSERT_EQ(dialogo(), d);

    dialogos_.olvidar();
    // The yes answer is set before confirming, so the cleaning question for a checked-in guest's
    // old room is answered and a revision is created on 101.
    dialogos_.responder(Respuesta::si);
    confirmar(d, "Hab. 102 · Piso 1 · Capacidad 2", "Ruido en la calle");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"si_no", "Limpieza",
                                      "¿Marcar la habitación anterior como pendiente de "
                                      "revisión?"}}));
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_EQ(hotel_.obtener_reserva(r)->habitacion_id, h102_);
    const auto revision = hotel_.detalle_revision_actual(h101_);
    ASSERT_TRUE(revision);
    EXPECT_EQ(revision->motivo, "Cambio de habitación");
    EXPECT_EQ(revision->observaciones, "Revisar después de reubicar al huésped.");
    EXPECT_EQ(v.titulo(), "Reservas");

    // The audit line, in the reservation view and in the dialog opened from it.
    v.recepcion_ui().ver_reserva(r);
    // Opens the reservation detail window, whose text must carry the move line with the old and
    // new room and the reason.
    QWidget* vista = ventana("detalleReservaVentana");
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(
        vista->findChild<QPlainTextEdit*>("detalleTextEdit")
            ->toPlainText()
            .contains("20/06/2024 12:00:00: Hab. 101 → Hab. 102\nMotivo: Ruido en la calle"));
    pulsar(vista, "cambiarHabitacionButton");
    d = dialogo();
    ASSERT_NE(d, nullptr);
    // When opened from the detail window, the dialog is parented to that window rather than to the
    // main window.
    EXPECT_EQ(d->parentWidget(), vista);
    auto* cambios = d->findChild<QTreeWidget*>("cambiosTree");
    ASSERT_NE(cambios, nullptr);
    ASSERT_EQ(cambios->topLevelItemCount(), 1);
    QStringList celdas;
    // The four columns are time, old room, new room and reason.
    for (int c = 0; c < 4; ++c)
        celdas << cambios->topLevelItem(0)->text(c);
    EXPECT_EQ(celdas, (QStringList{"20/06/2024 12:00:00", "101", "102", "Ruido en la calle"}));
}

TEST_F(CambioHabitacionUI,
       solo_se_eligen_las_habitaciones_que_el_cambio_acepta_y_las_otras_dicen_por_que) {
    const auto r = reservar(h101_, 1, 3, "Ana Pérez");
    // Bruno's days 2–4 overlap Ana's days 1–3 in room 102, so 102 is listed as "ocupada" instead
    // of offered.
    reservar(h102_, 2, 4, "Bruno Díaz");
    Quendal v(duenio_);
    v.operaciones_ui()._dialog_cambiar_habitacion(r);
    QWidget* d = dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(opciones(d), QStringList{"Hab. 201 · Piso 2 · Capacidad 4"});
    auto* otras = d->findChild<QLabel*>("noDisponiblesLabel");
    ASSERT_NE(otras, nullptr);
    EXPECT_EQ(otras->text(),
              "No se ofrecen para esta estadía:\nHab. 102 · Piso 1 · Capacidad 2: ocupada");
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

TEST_F(CambioHabitacionUI, una_reserva_futura_se_muda_sin_preguntar_y_un_rechazo_deja_el_dialogo) {
    const auto r = reservar(h101_, 1, 3, "Ana Pérez");
    Quendal v(duenio_);
    v.operaciones_ui()._dialog_cambiar_habitacion(r);
    QWidget* d = dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>("noDisponiblesLabel"), nullptr); // every room fits
    // Booked elsewhere while the dialog is open: the change still refuses it.
    const auto otra = reservar(h102_, 2, 4, "Bruno Díaz");
    confirmar(d, "Hab. 102 · Piso 1 · Capacidad 2", "Pidió vista");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"error", "Cambio de habitación",
                                      "La habitación nueva tiene una reserva superpuesta."}}));
    EXPECT_EQ(dialogo(), d);
    hotel_.cancelar_reserva(otra);
    confirmar(d, "Hab. 201 · Piso 2 · Capacidad 4", "Pidió vista");
    // The count is still the one earlier error, so no cleaning question was asked for a
    // reservation not yet checked in.
    EXPECT_EQ(dialogos_.mostrados().size(), 1u); // no question about cleaning
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_EQ(hotel_.obtener_reserva(r)->habitacion_id, h201_);
    // Without that question the old room is not marked for revision.
    EXPECT_FALSE(hotel_.esta_pendiente_revision(h101_));
}

TEST_F(CambioHabitacionUI, sin_reserva_viva_o_sin_otra_habitacion_avisa_y_no_abre) {
    const auto terminada = reservar(h101_, 0, 1, "Ana Pérez");
    hotel_.checkin(terminada);
    hotel_.checkout(terminada);
    const auto viva = reservar(h102_, 0, 1, "Bruno Díaz");
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        std::optional<std::int64_t> reserva;
        std::vector<Mostrado> avisos;
    };
    std::int64_t carla = 0;
    const Mostrado activa{"advertencia", "Cambiar habitación", "Seleccione una reserva activa."};
    // The cases run in order and share state. "ninguna otra" puts 101 out of service and books 201
    // for Carla. "sin otras" then cancels Carla's stay and removes both rooms, leaving only 102.
    const Caso casos[] = {
        {"sin reserva", [] {}, std::nullopt, {}},
        {"inexistente", [] {}, 9999, {activa}},
        {"terminada", [] {}, terminada, {activa}},
        {"ninguna otra la acepta",
         [&] {
             hotel_.poner_fuera_servicio(h101_, dia(0), "", "Pintura");
             carla = reservar(h201_, 0, 1, "Carla Ruiz");
         },
         viva,
         {{"advertencia", "Cambiar habitación",
           "Ninguna otra habitación puede recibir esta estadía:\n"
           "Hab. 101 · Piso 1 · Capacidad 2: fuera de servicio\n"
           "Hab. 201 · Piso 2 · Capacidad 4: ocupada"}}},
        {"sin otras habitaciones",
         [&] {
             hotel_.cancelar_reserva(carla);
             hotel_.eliminar_habitacion(h201_);
             hotel_.eliminar_habitacion(h101_);
         },
         viva,
         {{"advertencia", "Cambiar habitación", "No hay otras habitaciones."}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case builds a fresh window after its preparation, so the dialog reads the current
        // room state.
        c.preparar();
        dialogos_.olvidar();
        Quendal v(duenio_);
        v.operaciones_ui()._dialog_cambiar_habitacion(c.reserva);
        EXPECT_EQ(dialogos_.mostrados(), c.avisos);
        // No case opens the dialog; refusals only show the expected warnings, and an empty
        // selection shows nothing at all.
        EXPECT_EQ(dialogo(), nullptr);
    }
}

} // namespace

// Moving a live stay to another room, with the record of earlier moves.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/piezas_operaciones.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <exception>
#include <vector>

namespace quendal {

// Does nothing unless the user holds the "reservas_cambio" permission and a stay is given.
void OperacionesUI::_dialog_cambiar_habitacion(std::optional<std::int64_t> reserva_id,
                                               QWidget* padre) {
    if (!v_._autorizar("reservas_cambio") || !reserva_id)
        return;
    QWidget* sobre = padre ? padre : v_.ventana();
    const HotelService hotel;
    const auto r = hotel.obtener_reserva(*reserva_id);
    // A stay that cannot be found gets the same warning as one that is neither reserved nor
    // checked in.
    if (!r || (r->estado != estado_reserva::RESERVADA && r->estado != estado_reserva::CHECK_IN)) {
        dialogos().advertencia(sobre, QStringLiteral("Cambiar habitación"),
                               QStringLiteral("Seleccione una reserva activa."));
        return;
    }
    // Only the rooms the change would accept can be chosen; the others are
    // listed with the reason, by the same tests as the change.
    std::vector<std::int64_t> ids;
    QStringList etiquetas, rechazadas;
    std::vector<DestinoCambio> destinos;
    // When `destinos_cambio` fails, `con_error` returns false and no dialog opens.
    if (!con_error(sobre, QStringLiteral("Cambiar habitación"),
                   [&] { destinos = ops_.destinos_cambio(r->id); }))
        return;
    // `ids` and `etiquetas` are filled together, so position i in the combo box is room `ids[i]`;
    // rejected rooms only add a label with their reason.
    for (const DestinoCambio& h : destinos) {
        // For example "Hab. 12 · Piso 1 · Capacidad 2", with " : ocupada" appended when the room
        // is rejected.
        const QString etiqueta = QStringLiteral("Hab. %1 · Piso %2 · Capacidad %3")
                                     .arg(q(h.numero), q(h.piso))
                                     .arg(h.capacidad);
        if (!h.aceptada) {
            rechazadas << etiqueta + QStringLiteral(": ") + q(h.motivo);
            continue;
        }
        ids.push_back(h.habitacion_id);
        etiquetas << etiqueta;
    }
    // No candidate rooms at all and no accepted rooms are two separate cases, each with its own
    // warning; the second lists every reason.
    if (destinos.empty()) {
        dialogos().advertencia(sobre, QStringLiteral("Cambiar habitación"),
                               QStringLiteral("No hay otras habitaciones."));
        return;
    }
    if (ids.empty()) {
        dialogos().advertencia(sobre, QStringLiteral("Cambiar habitación"),
                               QStringLiteral("Ninguna otra habitación puede recibir esta "
                                              "estadía:\n") +
                                   rechazadas.join(QLatin1Char('\n')));
        return;
    }

    const DialogoModal d =
        v_._finance_dialog(QStringLiteral("Cambiar habitación"), 540, 560, padre);
    d.win->setObjectName("cambiarHabitacionDialogo");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Reserva de ") + q(r->nombre + " " + r->apellido) +
                          QStringLiteral("\nHabitación actual: ") + q(r->habitacion) +
                          QStringLiteral("\nEstado: ") + q(r->estado),
                      16)
        ->setObjectName("reservaLabel");
    QComboBox* nueva = opcion(d.cuerpo, QStringLiteral("Nueva habitación"), etiquetas);
    nueva->setObjectName("nuevaHabitacionComboBox");
    // Rejected rooms are shown as information only, so the user can see why a room is missing from
    // the combo box.
    if (!rechazadas.isEmpty())
        v_._finance_texto(d.cuerpo,
                          QStringLiteral("No se ofrecen para esta estadía:\n") +
                              rechazadas.join(QLatin1Char('\n')),
                          13)
            ->setObjectName("noDisponiblesLabel");
    QLineEdit* motivo = entrada(d.cuerpo, QStringLiteral("Motivo obligatorio del cambio"));
    motivo->setObjectName("motivoLineEdit");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Se verifica toda la estadía y se conserva el historial de "
                                     "habitaciones. Si el huésped ya ingresó, podrá dejar la "
                                     "anterior pendiente de limpieza."),
                      13);
    // The stay's earlier moves, as recorded.
    const auto cambios = ops_.historial_cambios(r->id);
    // The history block appears only when the stay has been moved before.
    if (!cambios.empty()) {
        v_._finance_texto(d.cuerpo, QStringLiteral("Cambios anteriores de esta reserva"), 14);
        // The last argument is the number of earlier moves capped at 3, so a stay with 5 moves
        // passes 3.
        ArbolHotel* arbol =
            v_.crear_tree(d.cuerpo, {"fecha", "anterior", "nueva", "motivo"},
                          {{"fecha", QStringLiteral("Fecha y hora")},
                           {"anterior", QStringLiteral("Desde")},
                           {"nueva", QStringLiteral("Hacia")},
                           {"motivo", QStringLiteral("Motivo")}},
                          {{"fecha", 160}, {"anterior", 70}, {"nueva", 70}, {"motivo", 200}},
                          static_cast<int>(std::min<std::size_t>(cambios.size(), 3)));
        arbol->setObjectName("cambiosTree");
        for (const CambioHabitacion& c : cambios) {
            // Each row's id is the change's id.
            QTreeWidgetItem* fila =
                arbol->insertar(QString::number(c.id), {q(momento_desde_db(c.fecha_hora)),
                                                        q(c.anterior), q(c.nueva), q(c.motivo)});
            fila->setToolTip(arbol->columna("motivo"), q(c.motivo)); // a long reason in full
        }
    }
    columna(d.cuerpo)->addStretch(1);

    // These are copied into the button's closure, which runs after this function has returned and
    // `r` is gone.
    ToplevelSeguro* win = d.win;
    const std::int64_t id = r->id;
    // Only a guest who has already checked in leaves a used room behind, so the cleaning question
    // is asked only then.
    const bool ingresado = r->estado == estado_reserva::CHECK_IN;
    BotonLegible* boton = v_._finance_button(
        d.pie, QStringLiteral("Confirmar cambio"), [this, win, nueva, motivo, ids, id, ingresado] {
            std::int64_t anterior = 0;
            if (!con_error(win, QStringLiteral("Cambio de habitación"), [&] {
                    // The combo box's index selects from `ids`; `cambiar_habitacion` returns the
                    // id of the room that was left, which the cleaning step needs.
                    anterior = ops_.cambiar_habitacion(
                        id, ids.at(static_cast<std::size_t>(nueva->currentIndex())),
                        motivo->text().toStdString());
                }))
                return;
            // The dialog is closed before the cleaning question, which is then asked over the main
            // window.
            win->destroy();
            if (ingresado &&
                dialogos().preguntar_si_no(
                    v_.ventana(), QStringLiteral("Limpieza"),
                    QStringLiteral("¿Marcar la habitación anterior como pendiente de revisión?")))
                con_error(v_.ventana(), QStringLiteral("Cambio de habitación"), [anterior] {
                    HotelService().poner_pendiente_revision(
                        anterior, "Cambio de habitación",
                        "Revisar después de reubicar al huésped.");
                });
            // The reservations page is shown whatever the answer to the cleaning question.
            nav_.mostrar_reservas();
        });
    // Pressing Enter in the reason field confirms the move.
    QObject::connect(motivo, &QLineEdit::returnPressed, boton, &QPushButton::click);
    nueva->setFocus();
}

} // namespace quendal

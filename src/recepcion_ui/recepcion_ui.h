#pragma once
// The reception screens of the main window: the room map and a room's
// detail, the reservations (list, form, view and desk actions), availability,
// guests, rooms pending revision, the history and the occupancy calendar.
// Each page is reached only through the window's gate of the same name.
#include "cierre_dia/cierre_dia.h"
#include "utils/fechas.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace quendal {

class ArbolHotel;
class Navegacion;
class ServiciosVentana;

class RecepcionUI {
public:
    RecepcionUI(ServiciosVentana& ventana, Navegacion& navegacion)
        : v_(ventana), nav_(navegacion) {}

    void mostrar_mapa();
    void mostrar_reservas();
    void mostrar_calendario();
    void mostrar_disponibilidad();
    void mostrar_huespedes();
    void mostrar_fuera_servicio();
    void mostrar_historial();
    // The guest register of a period, with its CSV and PDF.
    void mostrar_registro_pasajeros();

    // The put-into-revision form.
    void form_fuera_servicio();
    // Out-of-service periods (gate `revision_editar`): the dialog that puts
    // the room out of service from `primer_dia` (today when earlier or not
    // given), and the end of its active periods today, after a question.
    // `volver` runs after a success.
    void _dialog_fuera_servicio(std::int64_t habitacion_id,
                                std::optional<Fecha> primer_dia = std::nullopt,
                                const std::function<void()>& volver = {});
    void _accion_terminar_fuera_servicio(std::int64_t habitacion_id,
                                         const std::function<void()>& volver = {});
    void _mostrar_historial_admin();

    // The room's detail window (no gate of its own).
    void detalle_habitacion(std::int64_t habitacion_id);
    // The new-reservation form, with a room chosen in advance (the map, the
    // calendar or an availability result) and, when given, the stay's dates
    // and people; the departure defaults to the day after the arrival.
    void form_reserva(std::optional<std::int64_t> habitacion_preseleccionada = std::nullopt,
                      std::optional<Fecha> entrada = std::nullopt,
                      std::optional<Fecha> salida = std::nullopt,
                      std::optional<std::int64_t> personas = std::nullopt);
    // `volver`: the page shown after a save (the reservation list when empty).
    void form_editar_reserva(std::optional<std::int64_t> reserva_id,
                             std::function<void()> volver = {});

    // Desk actions on one reservation; each applies its gates first and
    // then stops silently without a reservation. `ventana` is closed after
    // a successful check-in, check-out or no-show; `volver` shows the page to
    // go back to after a success (the map, or the list after a cancellation
    // or a no-show, when empty).
    void ver_reserva(std::optional<std::int64_t> reserva_id);
    void _accion_checkin(std::optional<std::int64_t> reserva_id, QWidget* ventana = nullptr,
                         std::function<void()> volver = {});
    void _accion_checkout(std::optional<std::int64_t> reserva_id, QWidget* ventana = nullptr,
                          std::function<void()> volver = {});
    void _accion_cancelar(std::optional<std::int64_t> reserva_id,
                          std::function<void()> volver = {});
    // "MARCAR NO-SHOW" (gates `reservas_no_show`, shift): a RESERVADA stay
    // whose arrival day has come, after a question that names it and says
    // that what was paid stays recorded (Enter answers no).
    void _accion_no_show(std::optional<std::int64_t> reserva_id, QWidget* ventana = nullptr,
                         std::function<void()> volver = {},
                         OrigenNoShow origen = OrigenNoShow::mostrador);
    void _abrir_ticket(std::optional<std::int64_t> reserva_id);

private:
    ServiciosVentana& v_;
    Navegacion& nav_;
};

} // namespace quendal

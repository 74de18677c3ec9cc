#pragma once
// The reception and administration pages of the main window. Each entry
// point is reached only through the window's gate of the same name.
#include "cierre_dia/cierre_dia.h"
#include "utils/fechas.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class QCheckBox;
class QWidget;

namespace quendal {

class ArbolHotel;
class Quendal;

class RecepcionUI {
public:
    explicit RecepcionUI(Quendal& ventana) : v_(ventana) {}

    void mostrar_mapa();
    void mostrar_habitaciones();
    void mostrar_reservas();
    void mostrar_calendario();
    void mostrar_disponibilidad();
    void mostrar_huespedes();
    void mostrar_fuera_servicio();
    void mostrar_historial();
    void mostrar_usuarios();
    // The owner's page of database copies, with restore.
    void mostrar_copias();

    // Rooms page: the searchable table of active rooms and its actions.
    // `termino`: the search the list starts with.
    void _mostrar_habitaciones_admin(const QString& termino = {});
    void nueva_habitacion();
    // Both act on the selected row of the rooms page's table.
    void editar_habitacion(ArbolHotel* tabla);
    void eliminar_habitacion(ArbolHotel* tabla);
    // The room form: a new room without an id.
    void form_habitacion(std::optional<std::int64_t> habitacion_id = std::nullopt);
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

    // Copies the database into backups/ and says where ("Backup creado"),
    // or shows the failure ("Error"); both boxes without a parent window.
    void _crear_backup_admin();
    // The change-own-password dialog.
    void _dialog_cambiar_clave();
    // The create-employee dialog (administrators only).
    void _dialog_crear_empleado();
    // Fills `contenedor` with one check box per permission, grouped, ticked
    // for the codes of `actuales` (the catalogue's defaults when not given);
    // returns each code's check box, whose state the caller saves.
    std::map<std::string, QCheckBox*>
    _editor_permisos(QWidget* contenedor,
                     const std::optional<std::set<std::string>>& actuales = std::nullopt);

private:
    // The users page's dialogs for one account.
    void dialogo_restablecer_clave(std::int64_t usuario_id);
    void dialogo_permisos(std::int64_t usuario_id);

    Quendal& v_;
};

} // namespace quendal

#pragma once
// The owner's screens of the main window: the rooms, the users and their
// permissions, the database copies, the occupancy and revenue figures, and
// the user's own password. Each page is reached only through the window's
// gate of the same name.
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QCheckBox;
class QWidget;

namespace quendal {

class ArbolHotel;
class Navegacion;
class RevisionCopias;
class ServiciosVentana;

class AdministracionUI {
public:
    AdministracionUI(ServiciosVentana& ventana, Navegacion& navegacion);
    // Waits for the check of a copy still running (see RevisionCopias).
    ~AdministracionUI();

    void mostrar_habitaciones();
    void mostrar_usuarios();
    // The owner's page of database copies, with restore.
    void mostrar_copias();
    // The occupancy and revenue figures of a period, with their chart.
    void mostrar_ocupacion_ingresos();
    // The month's occupancy survey, its checks and the hotel's closed ranges.
    void mostrar_encuesta_ocupacion();
    // The owner's rate table and seasons.
    void mostrar_tarifas();
    // The owner's settings of the guest register: required data, rules text.
    void mostrar_ajustes_registro();

    // Rooms page: the searchable table of active rooms and its actions.
    // `termino`: the search the list starts with.
    void _mostrar_habitaciones_admin(const QString& termino = {});
    void nueva_habitacion();
    // Both act on the selected row of the rooms page's table.
    void editar_habitacion(ArbolHotel* tabla);
    void eliminar_habitacion(ArbolHotel* tabla);
    // The room form: a new room without an id.
    void form_habitacion(std::optional<std::int64_t> habitacion_id = std::nullopt);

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

    ServiciosVentana& v_;
    Navegacion& nav_;
    // The copies page's checks: they outlive the page, not the window.
    std::unique_ptr<RevisionCopias> revision_copias_;
};

} // namespace quendal

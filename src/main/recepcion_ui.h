#pragma once
// The reception and administration pages of the main window. Each entry
// point is reached only through the window's gate of the same name.
namespace quendal {

class Quendal;

class RecepcionUI {
public:
    explicit RecepcionUI(Quendal& ventana) : v_(ventana) {}

    void mostrar_mapa();
    void mostrar_habitaciones();
    void mostrar_reservas();
    void mostrar_disponibilidad();
    void mostrar_huespedes();
    void mostrar_fuera_servicio();
    void mostrar_historial();
    void mostrar_usuarios();

    // Copies the database into backups/ and says where ("Backup creado"),
    // or shows the failure ("Error"); both boxes without a parent window.
    void _crear_backup_admin();
    // The change-own-password dialog.
    void _dialog_cambiar_clave();

private:
    Quendal& v_;
};

} // namespace quendal

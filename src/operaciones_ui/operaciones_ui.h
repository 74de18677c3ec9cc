#pragma once
// The operations screens of the main window. Each entry point is reached
// only through the window's gate of the same name (Quendal::mostrar_turnos
// and so on).
namespace quendal {

class Quendal;

class OperacionesUI {
public:
    explicit OperacionesUI(Quendal& ventana) : v_(ventana) {}

    void mostrar_turnos();
    void mostrar_correo_hotel();
    void mostrar_facturacion();
    void mostrar_panel_movil();

private:
    Quendal& v_;
};

} // namespace quendal

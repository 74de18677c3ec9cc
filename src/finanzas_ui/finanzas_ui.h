#pragma once
// The finance screens of the main window. Each entry point is reached only
// through the window's gate of the same name (Quendal::mostrar_caja and so on).
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace quendal {

class Quendal;

class FinanzasUI {
public:
    explicit FinanzasUI(Quendal& ventana) : v_(ventana) {}

    // The full cash page (users holding caja_historico).
    void mostrar_caja_completa();
    // The cash page limited to the user's own shift.
    void mostrar_caja_turno();
    void _dialog_abrir_caja();
    // Closes `caja_id` (today's box when empty) and then runs `despues`.
    void _dialog_cerrar_caja(std::optional<std::int64_t> caja_id, std::function<void()> despues);
    void _dialog_movimiento(const QString& tipo);
    void ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre);
    void mostrar_compras();
    void mostrar_proveedores();
    void mostrar_pendientes_financieros();
    void mostrar_cierres_financieros();

private:
    Quendal& v_;
};

} // namespace quendal

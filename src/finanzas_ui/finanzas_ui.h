#pragma once
// The finance screens of the main window. Each entry point is reached only
// through the window's gate of the same name (Quendal::mostrar_caja and so
// on); the dialogs owned by these pages apply their own permission gate.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace quendal {

class Navegacion;
class ServiciosVentana;

class FinanzasUI {
public:
    FinanzasUI(ServiciosVentana& ventana, Navegacion& navegacion) : v_(ventana), nav_(navegacion) {}

    // --- Cash box ---
    // The full cash page (users holding caja_historico).
    void mostrar_caja_completa();
    // The cash page limited to the user's own shift.
    void mostrar_caja_turno();
    // Warnings drawn at the top of `contenedor`: earlier boxes left open
    // (administrators only) and, with `avisar_apertura`, today's box not
    // opened yet.
    void _mostrar_alertas_caja(QWidget* contenedor, bool avisar_apertura);
    void _dialog_abrir_caja();
    // Closes `caja_id` (today's box when empty) and then runs `despues`.
    void _dialog_cerrar_caja(std::optional<std::int64_t> caja_id, std::function<void()> despues);
    void _dialog_movimiento(const QString& tipo);
    // Writes (or reuses) the closing report of `caja_id` and opens it.
    void _pdf_caja(std::int64_t caja_id);

    // --- Account of a stay ---
    // The stay's account, charges and payments; `al_cerrar` runs when the
    // user closes the window. False when the reservation does not exist.
    bool ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre,
                               std::function<void()> al_cerrar = {});

    // --- Back office ---
    void mostrar_compras();
    void mostrar_proveedores();
    void mostrar_pendientes_financieros();
    void mostrar_cierres_financieros();
    void _dialog_proveedor();
    void _dialog_compra();
    void _dialog_pagar_compra(std::int64_t compra_id);
    // Mails the closing report of `caja_id` again and says how it went.
    void _reenviar_cierre(std::int64_t caja_id);

private:
    ServiciosVentana& v_;
    Navegacion& nav_;
};

} // namespace quendal

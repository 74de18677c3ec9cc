// Screens that are not part of the program yet show the "not available yet"
// page or box behind their real gate.
#include "finanzas_ui/finanzas_ui.h"

#include "main/pagina_pendiente.h"

namespace quendal {

// Each entry point in this file shows the shared placeholder page or box with the feature's title;
// none of them reads data or uses its arguments.
void FinanzasUI::mostrar_caja_completa() {
    pagina_no_disponible(v_, "Caja diaria");
}

void FinanzasUI::mostrar_caja_turno() {
    pagina_no_disponible(v_, "Caja de hoy y movimientos de mi turno");
}

void FinanzasUI::_dialog_abrir_caja() {
    dialogo_no_disponible(v_, "Abrir caja");
}

// The box id and despues are ignored, so the follow-up callback never runs from here.
void FinanzasUI::_dialog_cerrar_caja(std::optional<std::int64_t>, std::function<void()>) {
    dialogo_no_disponible(v_, "Cerrar caja");
}

void FinanzasUI::_dialog_movimiento(const QString&) {
    dialogo_no_disponible(v_, "Nuevo movimiento de caja");
}

// Only padre is used: it is passed on so the placeholder box opens over that window.
void FinanzasUI::ventana_pagos_reserva(std::int64_t, QWidget* padre) {
    dialogo_no_disponible(v_, "Pagos y saldos", padre);
}

void FinanzasUI::mostrar_compras() {
    pagina_no_disponible(v_, "Compras y gastos");
}

void FinanzasUI::mostrar_proveedores() {
    pagina_no_disponible(v_, "Proveedores");
}

void FinanzasUI::mostrar_pendientes_financieros() {
    pagina_no_disponible(v_, "Cuentas pendientes");
}

void FinanzasUI::mostrar_cierres_financieros() {
    pagina_no_disponible(v_, "Cierres e informes de caja");
}

} // namespace quendal

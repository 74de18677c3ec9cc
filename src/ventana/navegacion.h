#pragma once
// What one screen may ask of another: open a page or a dialog that belongs to
// another screen. Each entry applies the gate of the page or dialog it opens.
// The main window implements it; a screen names the action it wants, never
// the screen that provides it.
#include "cierre_dia/cierre_dia.h"
#include "utils/fechas.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace quendal {

class Navegacion {
public:
    virtual ~Navegacion() = default;

    // --- Pages ---
    virtual void mostrar_mapa() = 0;
    virtual void mostrar_reservas() = 0;
    virtual void mostrar_caja() = 0;
    virtual void mostrar_compras() = 0;
    virtual void mostrar_proveedores() = 0;
    virtual void mostrar_turnos() = 0;
    virtual void mostrar_facturacion() = 0;
    virtual void mostrar_fuera_servicio() = 0;
    // The day's checklist "Cierre del día".
    virtual void mostrar_cierre_dia() = 0;

    // --- Reception ---
    // Puts the room out of service from `primer_dia` (today when earlier or
    // not given); `volver` runs after a success.
    virtual void _dialog_fuera_servicio(std::int64_t habitacion_id,
                                        std::optional<Fecha> primer_dia = std::nullopt,
                                        const std::function<void()>& volver = {}) = 0;
    // Ends the room's active out-of-service periods today, after a question.
    virtual void _accion_terminar_fuera_servicio(std::int64_t habitacion_id,
                                                 const std::function<void()>& volver = {}) = 0;

    // Desk actions on one reservation for pages that are not the
    // reservation's own (the day's checklist), each behind its own gates;
    // `volver` shows the page to go back to after a success.
    virtual void _accion_checkin(std::int64_t reserva_id, std::function<void()> volver) = 0;
    virtual void _accion_checkout(std::int64_t reserva_id, std::function<void()> volver) = 0;
    virtual void _accion_cancelar(std::int64_t reserva_id, std::function<void()> volver) = 0;
    virtual void _accion_no_show(std::int64_t reserva_id, std::function<void()> volver,
                                 OrigenNoShow origen) = 0;
    virtual void form_editar_reserva(std::int64_t reserva_id, std::function<void()> volver) = 0;
    // The reservation's detail window (gate `reservas_ver`).
    virtual void ver_reserva(std::int64_t reserva_id) = 0;

    // --- Cash box and accounts ---
    virtual void _dialog_abrir_caja() = 0;
    // The closing dialog for `caja_id` (today's box when empty); `despues`
    // runs once the box has been closed. Today's box with an item of the
    // day's checklist still open (neither settled nor marked "Revisado")
    // shows the checklist first, which goes on to the closing.
    virtual void _dialog_cerrar_caja(std::optional<std::int64_t> caja_id = std::nullopt,
                                     std::function<void()> despues = {}) = 0;
    virtual void _dialog_movimiento(const QString& tipo = QStringLiteral("INGRESO")) = 0;
    // The payments window of a stay; `al_cerrar` runs when the user closes it
    // (not when it reopens itself after a save). False when it did not open.
    virtual bool ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre = nullptr,
                                       std::function<void()> al_cerrar = {}) = 0;
    // Warnings drawn at the top of `contenedor`: earlier boxes left open
    // (administrators only) and, with `avisar_apertura`, today's box not
    // opened yet.
    virtual void _mostrar_alertas_caja(QWidget* contenedor, bool avisar_apertura) = 0;

    // --- Operations ---
    // The closing of one's open shift (gate `turnos_cerrar`).
    virtual void _dialog_cerrar_turno(std::function<void()> volver) = 0;
    virtual void _dialog_cambiar_habitacion(std::optional<std::int64_t> reserva_id,
                                            QWidget* padre = nullptr) = 0;
    // Opens on `reserva_id` when given, else on the newest stay.
    virtual void _dialog_solicitud_factura(std::optional<std::int64_t> reserva_id) = 0;

    // --- The program ---
    // Ends the program without asking anything (after a restore).
    virtual void destruir() = 0;
};

} // namespace quendal

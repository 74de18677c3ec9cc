#pragma once
// The screens of the main window and the gate in front of each of their
// pages and dialogs: the permission, and the own shift where money moves.
// The window inherits these entry points; screens reach one another through
// the Navegacion interface they implement.
#include "ventana/navegacion.h"

#include <memory>

namespace quendal {

class AdministracionUI;
class FinanzasUI;
class OperacionesUI;
class RecepcionUI;
class ServiciosVentana;

class Paginas : public Navegacion {
public:
    explicit Paginas(ServiciosVentana& ventana);
    ~Paginas() override;

    // --- Reception ---
    void mostrar_mapa() override;
    void mostrar_reservas() override;
    void mostrar_calendario();
    void mostrar_disponibilidad();
    void mostrar_huespedes();
    void mostrar_fuera_servicio() override;
    // The day's checklist "Cierre del día" (gate `caja_ver`).
    void mostrar_cierre_dia() override;
    void _accion_checkin(std::int64_t reserva_id, std::function<void()> volver) override;
    void _accion_checkout(std::int64_t reserva_id, std::function<void()> volver) override;
    void _accion_cancelar(std::int64_t reserva_id, std::function<void()> volver) override;
    void _accion_no_show(std::int64_t reserva_id, std::function<void()> volver,
                         OrigenNoShow origen) override;
    void form_editar_reserva(std::int64_t reserva_id, std::function<void()> volver) override;
    void ver_reserva(std::int64_t reserva_id) override;
    void mostrar_historial();
    // The guest register of a period (gate `registro_pasajeros`).
    void mostrar_registro_pasajeros();
    void _dialog_fuera_servicio(std::int64_t habitacion_id,
                                std::optional<Fecha> primer_dia = std::nullopt,
                                const std::function<void()>& volver = {}) override;
    void _accion_terminar_fuera_servicio(std::int64_t habitacion_id,
                                         const std::function<void()>& volver = {}) override;

    // --- Administration ---
    void mostrar_habitaciones();
    void mostrar_ocupacion_ingresos();
    // The monthly occupancy survey (gate `caja_historico`, as the figures).
    void mostrar_encuesta_ocupacion();
    // The owner's rate table and seasons (gate `tarifas_config`).
    void mostrar_tarifas();
    // The owner's settings of the guest register (administrators only).
    void mostrar_ajustes_registro();
    void mostrar_usuarios();
    // The owner's page of database copies and their restore.
    void mostrar_copias();
    void crear_backup();
    void _dialog_cambiar_clave();

    // --- Finance ---
    void mostrar_caja() override;
    void mostrar_compras() override;
    void mostrar_proveedores() override;
    void mostrar_pendientes_financieros();
    void mostrar_cierres_financieros();
    void _dialog_abrir_caja() override;
    void _dialog_cerrar_caja(std::optional<std::int64_t> caja_id = std::nullopt,
                             std::function<void()> despues = {}) override;
    void _dialog_movimiento(const QString& tipo = QStringLiteral("INGRESO")) override;
    bool ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre = nullptr,
                               std::function<void()> al_cerrar = {}) override;
    void _mostrar_alertas_caja(QWidget* contenedor, bool avisar_apertura) override;

    // --- Operations ---
    void mostrar_turnos() override;
    void mostrar_correo_hotel();
    void mostrar_facturacion() override;
    void mostrar_panel_movil();
    void _dialog_cerrar_turno(std::function<void()> volver) override;
    void _dialog_cambiar_habitacion(std::optional<std::int64_t> reserva_id,
                                    QWidget* padre = nullptr) override;
    void _dialog_solicitud_factura(std::optional<std::int64_t> reserva_id) override;

    RecepcionUI& recepcion_ui() { return *recepcion_ui_; }
    AdministracionUI& administracion_ui() { return *administracion_ui_; }
    FinanzasUI& finanzas_ui() { return *finanzas_ui_; }
    OperacionesUI& operaciones_ui() { return *operaciones_ui_; }

private:
    ServiciosVentana& v_;
    std::unique_ptr<RecepcionUI> recepcion_ui_;
    std::unique_ptr<AdministracionUI> administracion_ui_;
    std::unique_ptr<FinanzasUI> finanzas_ui_;
    std::unique_ptr<OperacionesUI> operaciones_ui_;
};

} // namespace quendal

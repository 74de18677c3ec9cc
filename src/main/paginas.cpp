/*
 * Paginas owns the four screen groups and puts a gate in front of their entry points before
 * delegating. Each screen receives both the window services and this object as its Navegacion, so
 * a screen that opens another one also passes through these gates. Most methods call _autorizar
 * with a permission code and forward only when it returns true. Dialogs that move money also
 * require _turno_disponible, and three administrator pages call _requerir_admin. The remaining
 * actions forward with no check made here.
 */
#include "main/paginas.h"

#include "administracion_ui/administracion_ui.h"
#include "finanzas_ui/finanzas_ui.h"
#include "operaciones_ui/operaciones_ui.h"
#include "recepcion_ui/cierre_dia_ui.h"
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/servicios_ventana.h"

namespace quendal {

// v_ is declared before the four unique_ptr members, so it is already bound when each screen is
// built with it and with *this.
Paginas::Paginas(ServiciosVentana& ventana)
    : v_(ventana), recepcion_ui_(std::make_unique<RecepcionUI>(ventana, *this)),
      administracion_ui_(std::make_unique<AdministracionUI>(ventana, *this)),
      finanzas_ui_(std::make_unique<FinanzasUI>(ventana, *this)),
      operaciones_ui_(std::make_unique<OperacionesUI>(ventana, *this)) {}

// The destructor is defaulted here, where the four screen types are complete, because unique_ptr
// needs the full type to delete them.
Paginas::~Paginas() = default;

void Paginas::mostrar_mapa() {
    if (v_._autorizar("mapa"))
        recepcion_ui_->mostrar_mapa();
}

void Paginas::mostrar_habitaciones() {
    if (v_._autorizar("habitaciones_ver"))
        administracion_ui_->mostrar_habitaciones();
}

void Paginas::mostrar_reservas() {
    if (v_._autorizar("reservas_ver"))
        recepcion_ui_->mostrar_reservas();
}

void Paginas::mostrar_calendario() {
    if (v_._autorizar("reservas_ver"))
        recepcion_ui_->mostrar_calendario();
}

void Paginas::mostrar_disponibilidad() {
    if (v_._autorizar("disponibilidad"))
        recepcion_ui_->mostrar_disponibilidad();
}

void Paginas::mostrar_huespedes() {
    if (v_._autorizar("huespedes"))
        recepcion_ui_->mostrar_huespedes();
}

void Paginas::mostrar_fuera_servicio() {
    if (v_._autorizar("revision_ver"))
        recepcion_ui_->mostrar_fuera_servicio();
}

void Paginas::mostrar_historial() {
    if (v_._autorizar("historial"))
        recepcion_ui_->mostrar_historial();
}

// Both branches open the cash page. caja_historico chooses between the full view with past days
// and the view limited to the current shift.
void Paginas::mostrar_caja() {
    if (!v_._autorizar("caja_ver"))
        return;
    if (v_._puede("caja_historico"))
        finanzas_ui_->mostrar_caja_completa();
    else
        finanzas_ui_->mostrar_caja_turno();
}

void Paginas::_dialog_abrir_caja() {
    if (v_._autorizar("caja_abrir"))
        finanzas_ui_->_dialog_abrir_caja();
}

// The day's checklist may take over the closing: when cierre_dia_antes_de_cerrar returns true, no
// closing dialog opens here. despues is passed to that call by copy and moved only on the
// fallthrough, so it is still intact for the dialog.
void Paginas::_dialog_cerrar_caja(std::optional<std::int64_t> caja_id,
                                  std::function<void()> despues) {
    if (!v_._autorizar("caja_cerrar"))
        return;
    if (v_._puede("caja_ver") && cierre_dia_antes_de_cerrar(v_, *this, caja_id, despues))
        return;
    finanzas_ui_->_dialog_cerrar_caja(caja_id, std::move(despues));
}

// && short-circuits, so the shift is checked only after the permission is granted. A refused
// permission never reaches _turno_disponible.
void Paginas::_dialog_movimiento(const QString& tipo) {
    if (v_._autorizar("caja_movimientos") && v_._turno_disponible())
        finanzas_ui_->_dialog_movimiento(tipo);
}

// Returns false as soon as a gate refuses; otherwise it returns what the payment window reports.
bool Paginas::ventana_pagos_reserva(std::int64_t reserva_id, QWidget* padre,
                                    std::function<void()> al_cerrar) {
    return v_._autorizar("saldos_ver") && v_._turno_disponible() &&
           finanzas_ui_->ventana_pagos_reserva(reserva_id, padre, std::move(al_cerrar));
}

void Paginas::mostrar_compras() {
    if (v_._autorizar("compras_ver"))
        finanzas_ui_->mostrar_compras();
}

void Paginas::mostrar_proveedores() {
    if (v_._autorizar("proveedores_ver"))
        finanzas_ui_->mostrar_proveedores();
}

void Paginas::mostrar_pendientes_financieros() {
    if (v_._autorizar("pendientes"))
        finanzas_ui_->mostrar_pendientes_financieros();
}

// This page and the two that follow share the caja_historico permission with the full cash view.
void Paginas::mostrar_cierres_financieros() {
    if (v_._autorizar("caja_historico"))
        finanzas_ui_->mostrar_cierres_financieros();
}

void Paginas::mostrar_ocupacion_ingresos() {
    if (v_._autorizar("caja_historico"))
        administracion_ui_->mostrar_ocupacion_ingresos();
}

void Paginas::mostrar_encuesta_ocupacion() {
    if (v_._autorizar("caja_historico"))
        administracion_ui_->mostrar_encuesta_ocupacion();
}

void Paginas::mostrar_registro_pasajeros() {
    if (v_._autorizar("registro_pasajeros"))
        recepcion_ui_->mostrar_registro_pasajeros();
}

void Paginas::mostrar_ajustes_registro() {
    // Unlike the _autorizar gates, no result is tested: the page is shown right after
    // _requerir_admin returns.
    v_._requerir_admin();
    administracion_ui_->mostrar_ajustes_registro();
}

void Paginas::mostrar_tarifas() {
    if (v_._autorizar("tarifas_config"))
        administracion_ui_->mostrar_tarifas();
}

void Paginas::mostrar_turnos() {
    if (v_._autorizar("turnos"))
        operaciones_ui_->mostrar_turnos();
}

void Paginas::mostrar_correo_hotel() {
    if (v_._autorizar("email_config"))
        operaciones_ui_->mostrar_correo_hotel();
}

void Paginas::mostrar_facturacion() {
    if (v_._autorizar("facturacion_gestionar"))
        operaciones_ui_->mostrar_facturacion();
}

void Paginas::mostrar_panel_movil() {
    if (v_._autorizar("panel_movil"))
        operaciones_ui_->mostrar_panel_movil();
}

void Paginas::mostrar_usuarios() {
    v_._requerir_admin();
    administracion_ui_->mostrar_usuarios();
}

void Paginas::mostrar_copias() {
    v_._requerir_admin();
    administracion_ui_->mostrar_copias();
}

void Paginas::crear_backup() {
    if (v_._autorizar("backup"))
        administracion_ui_->_crear_backup_admin();
}

// No permission gate is applied here.
void Paginas::_dialog_cambiar_clave() {
    administracion_ui_->_dialog_cambiar_clave();
}

void Paginas::_dialog_fuera_servicio(std::int64_t habitacion_id, std::optional<Fecha> primer_dia,
                                     const std::function<void()>& volver) {
    recepcion_ui_->_dialog_fuera_servicio(habitacion_id, primer_dia, volver);
}

void Paginas::_accion_terminar_fuera_servicio(std::int64_t habitacion_id,
                                              const std::function<void()>& volver) {
    recepcion_ui_->_accion_terminar_fuera_servicio(habitacion_id, volver);
}

void Paginas::_mostrar_alertas_caja(QWidget* contenedor, bool avisar_apertura) {
    finanzas_ui_->_mostrar_alertas_caja(contenedor, avisar_apertura);
}

void Paginas::_dialog_cambiar_habitacion(std::optional<std::int64_t> reserva_id, QWidget* padre) {
    operaciones_ui_->_dialog_cambiar_habitacion(reserva_id, padre);
}

void Paginas::_dialog_solicitud_factura(std::optional<std::int64_t> reserva_id) {
    operaciones_ui_->_dialog_solicitud_factura(reserva_id);
}

// The checklist uses the same gate as the cash page. It receives both the window services and this
// object, like the screens do.
void Paginas::mostrar_cierre_dia() {
    if (v_._autorizar("caja_ver"))
        pagina_cierre_dia(v_, *this);
}

// The second argument of the screen's action is passed as nullptr here, as it is for checkout and
// no-show; volver is moved into the call.
void Paginas::_accion_checkin(std::int64_t reserva_id, std::function<void()> volver) {
    recepcion_ui_->_accion_checkin(reserva_id, nullptr, std::move(volver));
}

void Paginas::_accion_checkout(std::int64_t reserva_id, std::function<void()> volver) {
    recepcion_ui_->_accion_checkout(reserva_id, nullptr, std::move(volver));
}

void Paginas::_accion_cancelar(std::int64_t reserva_id, std::function<void()> volver) {
    recepcion_ui_->_accion_cancelar(reserva_id, std::move(volver));
}

void Paginas::_accion_no_show(std::int64_t reserva_id, std::function<void()> volver,
                              OrigenNoShow origen) {
    recepcion_ui_->_accion_no_show(reserva_id, nullptr, std::move(volver), origen);
}

void Paginas::form_editar_reserva(std::int64_t reserva_id, std::function<void()> volver) {
    recepcion_ui_->form_editar_reserva(reserva_id, std::move(volver));
}

void Paginas::ver_reserva(std::int64_t reserva_id) {
    recepcion_ui_->ver_reserva(reserva_id); // applies its own gate
}

void Paginas::_dialog_cerrar_turno(std::function<void()> volver) {
    operaciones_ui_->_dialog_cerrar_turno(std::move(volver));
}

} // namespace quendal

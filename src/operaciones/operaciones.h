#pragma once
// The operations service: shifts and their notes, room changes, invoice
// requests, extra charges with their audit, and the panel's list of stays.
// Stateless: every operation opens its own connection and runs in one
// transaction.
#include "database/conexion.h"
#include "finanzas/importes.h"
#include "finanzas/registros_caja.h"
#include "operaciones/configuracion.h"
#include "operaciones/esquema_operaciones.h"
#include "operaciones/registros_estadia.h"
#include "operaciones/registros_turno.h"
#include "seguridad/usuario.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// The origin of a charge or a change of total made at the desktop's screens.
inline constexpr const char* ORIGEN_ESCRITORIO = "ESCRITORIO";

class Operaciones {
public:
    // --- Shifts ---
    // The open shift (the newest, should the store ever hold two), or nothing.
    std::optional<Turno> turno_activo() const;
    // Opens a shift on today's open cash box; returns its id. `usuario_id` is
    // the acting user's account.
    std::int64_t abrir_turno(const std::string& responsable,
                             std::optional<std::int64_t> usuario_id = std::nullopt) const;
    // Records a note on the open shift; returns its id. With a user given,
    // only an administrator or the employee who opened the shift may.
    std::int64_t agregar_novedad(const std::string& categoria, const std::string& detalle,
                                 std::optional<std::int64_t> habitacion_id = std::nullopt,
                                 const std::optional<Usuario>& usuario = std::nullopt) const;
    // Closes the open shift with its general notes; returns its id. The report
    // and its mail are the caller's next steps.
    std::int64_t cerrar_turno(const std::string& novedades = "",
                              const std::optional<Usuario>& usuario = std::nullopt) const;
    // Every shift, newest first, at most `limite`.
    std::vector<Turno> turnos(int limite = 150) const;
    // The shifts this user may see: all of them with `turnos_historico`,
    // otherwise only the user's own open shift.
    std::vector<Turno> turnos_visibles(const std::optional<Usuario>& usuario,
                                       int limite = 150) const;
    // The open shift when this user may operate it (administrators: any).
    std::optional<Turno> turno_activo_propio(const std::optional<Usuario>& usuario) const;
    // The shift, when this user may consult it; otherwise a refusal.
    Turno validar_consulta_turno(std::int64_t turno_id,
                                 const std::optional<Usuario>& usuario) const;
    std::optional<Turno> turno(std::int64_t turno_id) const;
    // The notes of a shift, oldest first.
    std::vector<NovedadTurno> novedades(std::int64_t turno_id) const;
    // Sums of the movements tagged with the shift.
    ResumenTurno resumen_turno(std::int64_t turno_id) const;
    // The movements tagged with the shift, by `fecha_hora` then id.
    std::vector<Movimiento> movimientos_turno(std::int64_t turno_id) const;
    // The shift report (written once, then reused; its path stored on the shift).
    std::filesystem::path pdf_turno(std::int64_t turno_id) const;

    // --- Room change ---
    // Moves a live stay to room `nueva_id` for the rest of its stay; returns
    // the id of the room it left.
    std::int64_t cambiar_habitacion(std::int64_t reserva_id, std::int64_t nueva_id,
                                    const std::string& motivo) const;
    // Every other active room, in the room list's order, each accepted or
    // refused for moving this live stay there, by the tests of the change
    // itself; refuses a stay that is not live as the change does.
    std::vector<DestinoCambio> destinos_cambio(std::int64_t reserva_id) const;
    // The stay's room changes, oldest first.
    std::vector<CambioHabitacion> historial_cambios(std::int64_t reserva_id) const;

    // --- Invoice requests (the invoice itself is issued outside) ---
    std::int64_t solicitar_factura(std::int64_t reserva_id, const std::string& receptor,
                                   const std::string& documento, const std::string& domicilio = "",
                                   const std::string& email = "", const std::string& tipo = "",
                                   const std::string& observaciones = "") const;
    // The newest 300 requests.
    std::vector<SolicitudFactura> solicitudes_factura() const;
    void registrar_factura_externa(std::int64_t solicitud_id, const std::string& comprobante) const;

    // The request form's starting values for the stay (see BorradorSolicitud);
    // refuses "Reserva inexistente o cancelada.".
    BorradorSolicitud borrador_solicitud(std::int64_t reserva_id) const;
    // Records a request with the recipient's VAT condition and document, the
    // service period and the payment due date; stores the hotel's condition,
    // the derived letter ("Factura C" as `tipo_solicitado`) and the net and
    // VAT of the stay's total. Refuses, in this order: an empty recipient or
    // number (the number may be empty for "Sin identificar"); a missing or
    // cancelled stay; dates that are not dates or a period that ends before
    // it starts; the recipient's rules (validar_receptor). Returns its id.
    std::int64_t solicitar_factura(const SolicitudNueva& solicitud) const;
    // One request, or nothing.
    std::optional<SolicitudFactura> solicitud_factura(std::int64_t solicitud_id) const;
    // Every pending request, oldest first.
    std::vector<SolicitudFactura> solicitudes_pendientes() const;
    // Every request made from `desde` to `hasta` (stored dates, both
    // included), in any state, oldest first.
    std::vector<SolicitudFactura> solicitudes_del_periodo(const std::string& desde,
                                                          const std::string& hasta) const;
    // Registers the voucher issued at the agency: its form is checked
    // (validar_comprobante), then the request must be pending, the letter
    // must be the request's (when it has one) and the voucher must not be
    // registered on another request. `comprobante_externo` gets its printed
    // form ("C 0003-00001234").
    void registrar_factura_emitida(std::int64_t solicitud_id,
                                   const ComprobanteEmitido& comprobante) const;
    // Voids a pending request with a reason; keeps who, when and why on the
    // request and in the audit. Needs `facturacion_gestionar`.
    void anular_solicitud_factura(std::int64_t solicitud_id, const std::string& motivo,
                                  const std::optional<Usuario>& actor) const;

    // --- Extra charges and the audited total ---
    // `origen` is "ESCRITORIO" at the desktop's screens and "MOVIL" on the
    // phone panel ("LOCAL" when the caller names none). It is kept on the
    // charge and in the audit action.
    void auditar_movil(const std::string& accion, std::optional<std::int64_t> reserva_id,
                       const std::string& detalle) const;
    // The stay's active charges, oldest first.
    std::vector<CargoExtra> listar_cargos(std::int64_t reserva_id) const;
    std::int64_t agregar_cargo(std::int64_t reserva_id, const std::string& descripcion,
                               const Importe& importe, const std::string& origen = "LOCAL") const;
    void quitar_cargo(std::int64_t cargo_id, const std::string& origen = "LOCAL") const;
    void actualizar_total_auditado(std::int64_t reserva_id, const Importe& nuevo_total,
                                   const std::string& origen = "LOCAL") const;
    // Live stays, checked-in first, then by arrival; at most 200.
    std::vector<ReservaMovil> reservas_movil() const;

    // Joins the caller's transaction: the open shift, or nothing.
    static std::optional<Turno> _turno_activo_tx(const ClosingConnection& con);

private:
    static void _auditar_tx(ClosingConnection& con, const std::string& accion,
                            std::optional<std::int64_t> reserva_id, const std::string& detalle);
};

} // namespace quendal

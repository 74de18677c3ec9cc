#pragma once
// The finance service: the daily cash box, the accounts of stays, suppliers
// and purchases. Stateless: every public operation opens its own connection
// and runs in one transaction; the `_tx` building blocks join the caller's.
#include "database/conexion.h"
#include "finanzas/esquema_finanzas.h"
#include "finanzas/importes.h"
#include "finanzas/registros_caja.h"
#include "finanzas/registros_compras.h"
#include "finanzas/registros_reserva.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

class FinanzasService {
public:
    // Payment methods, in the order the choice lists show them.
    static const std::vector<std::string> METODOS;

    // The unit's clock readings: now and today in stored form.
    static std::string _ahora();
    static std::string _hoy();

    // --- Daily cash box ---
    // Today's box, whatever its state.
    std::optional<Caja> caja_hoy() const;
    // Open boxes dated before today, oldest first.
    std::vector<Caja> cajas_abiertas_anteriores() const;
    std::optional<Caja> caja_por_id(std::int64_t caja_id) const;
    void abrir_caja(const Importe& fondo) const;
    // Today's box when it is open; otherwise ErrorValidacion.
    Caja _caja_abierta_tx(ClosingConnection& con) const;
    // Writes one movement into today's open box; returns its id.
    std::int64_t _movimiento_tx(ClosingConnection& con, const std::string& tipo,
                                const std::string& categoria, const std::string& descripcion,
                                const std::string& metodo, std::int64_t importe,
                                std::optional<std::int64_t> reserva_id = std::nullopt,
                                std::optional<std::int64_t> compra_id = std::nullopt) const;
    // A free movement, tied to no stay or purchase.
    void registrar_movimiento(const std::string& tipo, const std::string& categoria,
                              const std::string& descripcion, const Importe& importe,
                              const std::string& metodo) const;
    std::vector<Movimiento> movimientos(std::int64_t caja_id) const;
    ResumenCaja resumen_caja(std::int64_t caja_id) const;
    // Closes today's open box, or the given one; returns the closed box's id.
    // The day sheet of the box's date is written to cierres/ in the same
    // block (cierre_dia.h ruta_parte_diario).
    std::int64_t cerrar_caja(const Importe& efectivo_contado, const std::string& nota = "",
                             std::optional<std::int64_t> caja_id = std::nullopt) const;
    // Writes the closing fields only while the box is still open; otherwise
    // ErrorValidacion. The last step of `cerrar_caja`.
    void _marcar_cerrada_tx(ClosingConnection& con, std::int64_t caja_id,
                            std::int64_t efectivo_contado, const std::string& nota) const;
    // At most 400 boxes, latest date first.
    std::vector<Caja> listado_cajas() const;
    // The summary of every box of `listado_cajas`, in its order, from one
    // grouped read of their movements (each as resumen_caja gives it).
    std::vector<ResumenCaja> resumenes_listado_cajas() const;
    // The closing report of a box (written once, then reused).
    std::filesystem::path crear_pdf_cierre(std::int64_t caja_id) const;

    // --- Accounts of stays ---
    BalanceTx _balance_reserva_tx(ClosingConnection& con, std::int64_t reserva_id) const;
    BalanceReserva balance_reserva(std::int64_t reserva_id) const;
    // An amount of 0 or less writes nothing.
    void _pago_reserva_tx(ClosingConnection& con, std::int64_t reserva_id, std::int64_t importe,
                          const std::string& metodo,
                          const std::string& concepto = "Pago de alojamiento") const;
    void registrar_pago_reserva(std::int64_t reserva_id, const Importe& importe,
                                const std::string& metodo,
                                const std::string& concepto = "Pago adicional") const;
    void actualizar_total(std::int64_t reserva_id, const Importe& total) const;
    std::vector<PagoReserva> pagos_reserva(std::int64_t reserva_id) const;
    void cancelar_con_devolucion(std::int64_t reserva_id, const Importe& monto_devolucion,
                                 const std::string& metodo = "Efectivo") const;
    // Stays that still owe money, by arrival date; at most 500.
    std::vector<ReservaConSaldo> reservas_con_saldo() const;

    // --- Suppliers and purchases ---
    void agregar_proveedor(const std::string& nombre, const std::string& rubro = "",
                           const std::string& telefono = "", const std::string& email = "",
                           const std::string& observaciones = "") const;
    // Active suppliers matching the term, by name.
    std::vector<Proveedor> proveedores(const std::string& termino = "") const;
    // Records a purchase and its initial payment; returns the purchase's id.
    std::int64_t registrar_compra(std::optional<std::int64_t> proveedor_id,
                                  const std::string& descripcion, const Importe& total,
                                  const std::string& observaciones = "",
                                  const Importe& pago = std::int64_t{0},
                                  const std::string& metodo = "Efectivo") const;
    void _pago_compra_tx(ClosingConnection& con, std::int64_t compra_id, std::int64_t importe,
                         const std::string& metodo) const;
    void pagar_compra(std::int64_t compra_id, const Importe& importe,
                      const std::string& metodo) const;
    // Purchases, latest first; with `pendientes` only those with a balance.
    std::vector<Compra> compras(bool pendientes = false) const;
    // Incomes and expenses per month of the boxes, latest first; at most 60.
    std::vector<ResumenMensual> resumen_mensual() const;

private:
    std::int64_t _cerrar_caja_con_parte(std::int64_t contado, const std::string& nota,
                                        std::optional<std::int64_t> caja_id,
                                        std::optional<std::filesystem::path>& parte) const;
};

} // namespace quendal

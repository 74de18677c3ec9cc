/*
 * Builds the permission catalogue entirely at compile time: one flat array of 42 entries, four
 * groups that are fixed slices of it, and a lookup map over the same array. The groups and the map
 * hold spans, not copies, so every consumer sees the same entries in the same order. The slices
 * 0–8, 8–20, 20–30 and 30–42 cover the array with no gap or overlap. Adding or moving an entry
 * means changing the array size and those offsets and counts together.
 */
#pragma once
// The fixed catalogue of permission codes, in four groups.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace quendal {

// codigo is the text stored in permisos_usuario and checked by exigir_permiso; predeterminado
// marks the codes returned by permisos_predeterminados.
struct Permiso {
    std::string_view codigo;
    std::string_view etiqueta;   // shown beside its check box and in refusals
    bool predeterminado = false; // held by an employee whose permissions were never saved
};

// A view into CATALOGO rather than a copy; it stays valid for the whole run because the array is
// an inline constexpr variable.
struct GrupoPermisos {
    std::string_view titulo;
    std::span<const Permiso> permisos;
};

namespace detalle {

// Every entry in catalogue order; the groups are consecutive slices of it.
inline constexpr std::array<Permiso, 42> CATALOGO = {{
    {"mapa", "Ver el mapa del hotel", true},
    {"habitaciones_ver", "Consultar configuración de habitaciones", false},
    {"habitaciones_editar", "Agregar, editar o eliminar habitaciones", false},
    {"disponibilidad", "Consultar disponibilidad", true},
    {"huespedes", "Ver datos de huéspedes", true},
    {"revision_ver", "Ver habitaciones pendientes de revisión", true},
    {"revision_editar", "Marcar / habilitar habitaciones en revisión", true},
    {"historial", "Consultar historial de estadías", false},

    {"reservas_ver", "Consultar reservas y sus detalles", true},
    {"reservas_crear", "Crear nuevas reservas", true},
    {"reservas_editar", "Modificar reservas y sus fechas", true},
    {"reservas_cancelar", "Cancelar reservas y gestionar devoluciones", true},
    {"reservas_no_show", "Marcar reservas como no-show", true},
    {"reservas_cambio", "Cambiar huéspedes de habitación", true},
    {"checkin", "Realizar check-in", true},
    {"checkout", "Realizar check-out", true},
    {"saldos_ver", "Consultar pagos y saldos", true},
    {"cobros", "Registrar cobros de reservas", true},
    {"tarifas", "Modificar el importe total de estadías", true},
    {"ticket", "Generar ticket común no fiscal", true},

    {"caja_ver", "Ver caja / movimientos permitidos", true},
    {"caja_abrir", "Abrir caja diaria", true},
    {"caja_movimientos", "Registrar ingresos y egresos", true},
    {"caja_cerrar", "Cerrar caja diaria", false},
    {"caja_historico", "Consultar cajas y cierres históricos", false},
    {"turnos", "Abrir y consultar turno propio", true},
    {"turnos_novedades", "Registrar novedades del turno", true},
    {"turnos_cerrar", "Cerrar turno propio", true},
    {"turnos_historico", "Consultar turnos anteriores y de otros empleados", false},
    {"email_reenvio", "Reenviar por correo cierres e informes", false},

    {"proveedores_ver", "Consultar proveedores", false},
    {"proveedores_editar", "Agregar proveedores", false},
    {"compras_ver", "Consultar compras y gastos", false},
    {"compras_editar", "Registrar compras y pagar proveedores", false},
    {"pendientes", "Consultar cuentas pendientes", false},
    {"facturacion_solicitar", "Solicitar factura C para un huésped", true},
    {"facturacion_gestionar", "Administrar solicitudes y comprobantes de ARCA", false},
    {"email_config", "Configurar destinatarios de los cierres", false},
    {"panel_movil", "Configurar panel para celular", false},
    {"tarifas_config", "Configurar tarifas y temporadas", false},
    {"backup", "Crear copias de seguridad", false},
    {"registro_pasajeros", "Consultar y exportar el registro de pasajeros", false},
}};

} // namespace detalle

// The four groups in order, each with its entries in order.
inline constexpr std::array<GrupoPermisos, 4> GRUPOS_PERMISOS = {{
    {"Habitaciones y recepción", std::span(detalle::CATALOGO).subspan(0, 8)},
    {"Reservas y cobros", std::span(detalle::CATALOGO).subspan(8, 12)},
    {"Caja y turnos", std::span(detalle::CATALOGO).subspan(20, 10)},
    {"Administración", std::span(detalle::CATALOGO).subspan(30, 12)},
}};

// The whole catalogue as a map from code to entry, iterated in catalogue order.
class MapaPermisos {
public:
    // Keeps only a span, so the entries must outlive the map; PERMISOS passes the static
    // catalogue.
    constexpr explicit MapaPermisos(std::span<const Permiso> entradas) : entradas_(entradas) {}

    constexpr auto begin() const { return entradas_.begin(); }
    constexpr auto end() const { return entradas_.end(); }
    constexpr std::size_t size() const { return entradas_.size(); }

    // The entry of `codigo`, or nullptr when the code is not in the catalogue.
    constexpr const Permiso* buscar(std::string_view codigo) const {
        // Linear scan with the first match winning. All 42 codes are distinct, and the scan stays
        // constexpr.
        for (const Permiso& p : entradas_)
            if (p.codigo == codigo)
                return &p;
        return nullptr;
    }
    // tiene_permiso and guardar_permisos use this to reject codes outside the catalogue.
    constexpr bool contains(std::string_view codigo) const { return buscar(codigo) != nullptr; }

private:
    // begin and end walk this span in catalogue order, unlike the std::set results elsewhere,
    // which sort by code.
    std::span<const Permiso> entradas_;
};

// The single map that every permission check consults. It is built from the whole array, so it
// sees all 42 entries whatever the grouping.
inline constexpr MapaPermisos PERMISOS{detalle::CATALOGO};

} // namespace quendal

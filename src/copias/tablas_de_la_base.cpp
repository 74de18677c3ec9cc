// The tables a copy of the hotel's database is checked against.
//
// Every release created the six tables of the hotel step first, with these
// columns: a file without one of them is no copy of this hotel. The tables of
// the later steps (finance, operations, rates, users, end of day) and the search rows are
// created by the upgrade at start when a copy from an older release lacks
// them, and the columns under `agregadas` are added to tables that lack them;
// nothing else is. So a copy must hold every column under `columnas` of each
// table it has.
#include "copias/copias.h"

namespace quendal {

const std::vector<TablaDeLaBase>& tablas_de_la_base() {
    static const std::vector<TablaDeLaBase> tablas = {
        // Hotel step (database.cpp).
        {"habitaciones",
         true,
         {"id", "numero", "piso", "tipo", "capacidad", "precio", "activa", "observaciones"},
         {}},
        {"huespedes",
         true,
         {"id", "nombre", "apellido", "dni", "celular", "email", "observaciones", "creado_en"},
         // The guest register's data (database.h COLUMNAS_REGISTRO_HUESPED).
         {"tipo_documento", "pais_documento", "nacionalidad", "pais_residencia",
          "provincia_residencia", "localidad_residencia", "fecha_nacimiento", "sexo", "domicilio",
          "origen", "destino"}},
        {"reservas",
         true,
         {"id", "habitacion_id", "titular_id", "fecha_reserva", "fecha_entrada", "fecha_salida",
          "cantidad_personas", "estado", "checkin_real", "checkout_real", "observaciones"},
         {"total_centavos", "total_cotizado_centavos", "detalle_cotizacion"}},
        {"reserva_huespedes", true, {"id", "reserva_id", "huesped_id", "es_titular"}, {}},
        {"fuera_servicio",
         true,
         {"id", "habitacion_id", "fecha_desde", "fecha_hasta", "motivo", "observaciones", "activo",
          "creado_en"},
         {"cerrado_en"}},
        {"revision_habitaciones",
         true,
         {"id", "habitacion_id", "motivo", "observaciones", "activo", "creado_en", "cerrado_en"},
         {}},
        // When each room entered and left the list (historia_habitaciones.cpp).
        {"altas_habitacion", false, {"id", "habitacion_id", "fecha_alta", "fecha_baja"}, {}},
        // The search rows, derived from the tables above (database.cpp).
        {"huespedes_busqueda", false, {"id", "personas", "email"}, {}},
        {"reservas_busqueda",
         false,
         {"id", "entrada", "cierre", "cerrada", "numero", "habitacion", "personas", "email",
          "clave_lista", "clave_historial"},
         {}},
        {"habitaciones_busqueda", false, {"id", "numero", "piso", "tipo", "observaciones"}, {}},
        {"proveedores_busqueda",
         false,
         {"id", "nombre", "rubro", "telefono", "email", "observaciones"},
         {}},
        {"busqueda_pendiente", false, {"tabla", "id"}, {}},
        {"busqueda_plegado", false, {"version"}, {}},
        {"reservas_lista_fts", false, {"personas", "habitacion"}, {}},
        {"reservas_historial_fts", false, {"personas", "email", "habitacion"}, {}},
        {"reservas_lista_vocab", false, {"term", "doc", "cnt"}, {}},
        {"reservas_historial_vocab", false, {"term", "doc", "cnt"}, {}},
        // Finance step (finanzas/esquema_finanzas.cpp).
        {"cajas",
         false,
         {"id", "fecha", "apertura_en", "fondo_inicial_centavos", "estado", "cierre_en",
          "efectivo_contado_centavos", "nota"},
         {}},
        {"proveedores",
         false,
         {"id", "nombre", "rubro", "telefono", "email", "observaciones", "activo"},
         {}},
        {"compras",
         false,
         {"id", "proveedor_id", "fecha", "descripcion", "total_centavos", "observaciones"},
         {}},
        {"movimientos_caja",
         false,
         {"id", "caja_id", "fecha_hora", "tipo", "categoria", "descripcion", "metodo",
          "importe_centavos", "reserva_id", "compra_id"},
         {"turno_id"}},
        {"pagos_reserva",
         false,
         {"id", "reserva_id", "movimiento_id", "tipo", "concepto", "importe_centavos"},
         {}},
        {"pagos_compra", false, {"id", "compra_id", "movimiento_id", "importe_centavos"}, {}},
        // Operations step (operaciones/esquema_operaciones.cpp).
        {"turnos",
         false,
         {"id", "caja_id", "responsable", "inicio", "fin", "novedades", "estado", "pdf_path",
          "email_enviado"},
         {"usuario_id"}},
        {"novedades_turno",
         false,
         {"id", "turno_id", "creado_en", "habitacion_id", "categoria", "detalle"},
         {}},
        {"cambios_habitacion",
         false,
         {"id", "reserva_id", "habitacion_anterior_id", "habitacion_nueva_id", "fecha_hora",
          "motivo"},
         {}},
        {"solicitudes_factura",
         false,
         {"id", "reserva_id", "receptor", "documento", "domicilio", "email", "tipo_solicitado",
          "importe_centavos", "fecha", "estado", "comprobante_externo", "observaciones"},
         {"condicion_iva_receptor", "doc_tipo", "periodo_desde", "periodo_hasta",
          "vencimiento_pago", "condicion_iva_emisor", "letra", "neto_centavos", "iva_centavos",
          "comprobante_letra", "comprobante_punto_venta", "comprobante_numero", "cae",
          "cae_vencimiento", "registrada_en", "anulada_en", "motivo_anulacion", "anulada_por"}},
        {"configuracion_operativa", false, {"clave", "valor"}, {}},
        {"cargos_extra",
         false,
         {"id", "reserva_id", "descripcion", "importe_centavos", "creado_en", "eliminado_en"},
         {"origen"}},
        {"auditoria_movil", false, {"id", "fecha_hora", "accion", "reserva_id", "detalle"}, {}},
        // Rates step (tarifas/esquema_tarifas.cpp).
        {"tarifas",
         false,
         {"id", "tipo", "habitacion_id", "personas_base", "noche_centavos",
          "persona_extra_centavos", "fin_semana_centavos"},
         {}},
        {"temporadas",
         false,
         {"id", "nombre", "fecha_desde", "fecha_hasta", "prioridad", "porcentaje", "minimo_noches",
          "creado_en"},
         {}},
        {"tarifas_temporada", false, {"id", "temporada_id", "tipo", "noche_centavos"}, {}},
        // Users step (seguridad/usuarios_db.cpp).
        {"usuarios_login",
         false,
         {"id", "usuario", "nombre", "rol", "salt", "hash_clave", "activo", "creado_en"},
         {"permisos_configurados"}},
        {"auditoria_accesos", false, {"id", "usuario_id", "accion", "fecha", "detalle"}, {}},
        {"permisos_usuario", false, {"usuario_id", "codigo", "habilitado"}, {}},
        {"permisos_incorporados", false, {"codigo", "incorporado_en"}, {}},
        // End-of-day step (cierre_dia/esquema_cierre_dia.cpp).
        {"auditoria_no_show",
         false,
         {"id", "reserva_id", "usuario_id", "usuario", "fecha_hora", "origen"},
         {}},
        {"cierre_dia_revisiones",
         false,
         {"id", "fecha", "item", "cantidad", "usuario_id", "usuario", "revisado_en"},
         {}},
        // The hotel's closed ranges (estadisticas/cierres_hotel.cpp).
        {"cierres_hotel", false, {"id", "fecha_desde", "fecha_hasta", "motivo", "creado_en"}, {}},
        // The stays that owe something, kept by triggers (finanzas/saldos_pendientes.cpp).
        {"saldos_pendientes", false, {"id", "fecha_entrada"}, {}},
    };
    return tablas;
}

} // namespace quendal

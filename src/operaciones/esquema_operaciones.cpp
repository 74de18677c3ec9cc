/*
 * Creates the operations tables and brings older databases up to their current columns.
 * init_operaciones_db first checks, in a read-only block, whether `turnos` is missing, whether an
 * existing `cargos_extra` lacks `origen`, or whether an existing `solicitudes_factura` lacks any
 * column of COLUMNAS_SOLICITUD. When any check holds, it calls copia_antes_de_cambio before
 * writing. Then one writing block creates what is absent, backfills the charges' origin, completes
 * the requests and adds two integer columns. Every step checks before altering, so a repeated run
 * changes nothing.
 */
#include "operaciones/esquema_operaciones.h"

#include "database/database.h"

#include <string>
#include <string_view>

namespace quendal {

namespace {

// CREATE IF NOT EXISTS leaves an older table with its old columns. The partial unique index admits
// at most one 'ABIERTO' row, because every such row indexes the same value.
constexpr const char* ESQUEMA_OPERACIONES = R"SQL(
CREATE TABLE IF NOT EXISTS turnos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    caja_id INTEGER NOT NULL REFERENCES cajas(id),
    responsable TEXT NOT NULL,
    inicio TEXT NOT NULL,
    fin TEXT,
    novedades TEXT NOT NULL DEFAULT '',
    estado TEXT NOT NULL DEFAULT 'ABIERTO' CHECK (estado IN ('ABIERTO', 'CERRADO')),
    pdf_path TEXT,
    email_enviado TEXT
);
CREATE TABLE IF NOT EXISTS novedades_turno (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    turno_id INTEGER NOT NULL REFERENCES turnos(id),
    creado_en TEXT NOT NULL,
    habitacion_id INTEGER REFERENCES habitaciones(id),
    categoria TEXT NOT NULL,
    detalle TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS cambios_habitacion (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    habitacion_anterior_id INTEGER NOT NULL REFERENCES habitaciones(id),
    habitacion_nueva_id INTEGER NOT NULL REFERENCES habitaciones(id),
    fecha_hora TEXT NOT NULL,
    motivo TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS solicitudes_factura (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    receptor TEXT NOT NULL,
    documento TEXT NOT NULL,
    domicilio TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    tipo_solicitado TEXT NOT NULL DEFAULT '',
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos >= 0),
    fecha TEXT NOT NULL,
    estado TEXT NOT NULL DEFAULT 'PENDIENTE'
        CHECK (estado IN ('PENDIENTE', 'EMITIDA_EXTERNAMENTE', 'ANULADA')),
    comprobante_externo TEXT NOT NULL DEFAULT '',
    observaciones TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS configuracion_operativa (
    clave TEXT PRIMARY KEY,
    valor TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS cargos_extra (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    descripcion TEXT NOT NULL,
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos > 0),
    creado_en TEXT NOT NULL,
    eliminado_en TEXT,
    origen TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS auditoria_movil (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fecha_hora TEXT NOT NULL,
    accion TEXT NOT NULL,
    reserva_id INTEGER,
    detalle TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS turno_unico_abierto ON turnos (estado) WHERE estado = 'ABIERTO';
)SQL";

// A missing table is skipped, not created; the column is added as a nullable INTEGER, so older
// rows read NULL. Table and column are concatenated into the SQL, so callers pass fixed literals.
void agregar_columna_entera(ClosingConnection& con, const char* tabla, const char* columna) {
    if (con.tabla_existe(tabla) && !con.columna_existe(tabla, columna))
        con.ejecutar_script(std::string("ALTER TABLE ") + tabla + " ADD COLUMN " + columna +
                            " INTEGER");
}

// A fresh database has no `cargos_extra` yet, so this reads false and no backfill runs; the script
// then creates the table with `origen` already present.
bool cargos_sin_origen(const ClosingConnection& con) {
    return con.tabla_existe("cargos_extra") && !con.columna_existe("cargos_extra", "origen");
}

// Charges written before their origin was kept take it from their audit row
// ("AGREGAR_CARGO_{origen}", same stay, moment and detail); those without
// one keep the empty origin.
constexpr const char* ORIGEN_DESDE_AUDITORIA = R"SQL(
ALTER TABLE cargos_extra ADD COLUMN origen TEXT NOT NULL DEFAULT '';
UPDATE cargos_extra SET origen = COALESCE((
    SELECT substr(a.accion, 15) FROM auditoria_movil a
    WHERE substr(a.accion, 1, 14) = 'AGREGAR_CARGO_'
      AND a.reserva_id = cargos_extra.reserva_id
      AND a.fecha_hora = cargos_extra.creado_en
      AND a.detalle = cargos_extra.descripcion || ' ' || cargos_extra.importe_centavos
                      || ' centavos'
    ORDER BY a.id LIMIT 1), '');
)SQL";

// What an invoice request holds for the accountant beyond its first
// columns: the recipient's VAT condition and document type, the service
// period and payment due date, the hotel's condition with the derived letter
// and the amounts, the issued voucher, and its voiding. Added to every
// table, new or older; an older request keeps them empty but for the period,
// taken from its stay.
struct ColumnaSolicitud {
    // The column's name, tested with columna_existe and placed after ADD COLUMN.
    const char* nombre;
    // Type and constraints appended after the name.
    const char* definicion;
};
// Columns are added in this order. SQLite refuses ADD COLUMN for a NOT NULL column without a
// non-null default, so each NOT NULL entry carries DEFAULT ''. The nullable integers have no
// default and read NULL on older rows.
constexpr ColumnaSolicitud COLUMNAS_SOLICITUD[] = {
    {"condicion_iva_receptor", "INTEGER"},
    {"doc_tipo", "TEXT NOT NULL DEFAULT ''"},
    {"periodo_desde", "TEXT NOT NULL DEFAULT ''"},
    {"periodo_hasta", "TEXT NOT NULL DEFAULT ''"},
    {"vencimiento_pago", "TEXT NOT NULL DEFAULT ''"},
    {"condicion_iva_emisor", "TEXT NOT NULL DEFAULT ''"},
    {"letra", "TEXT NOT NULL DEFAULT '' CHECK (letra IN ('', 'A', 'B', 'C'))"},
    {"neto_centavos", "INTEGER CHECK (neto_centavos >= 0)"},
    {"iva_centavos", "INTEGER CHECK (iva_centavos >= 0)"},
    {"comprobante_letra",
     "TEXT NOT NULL DEFAULT '' CHECK (comprobante_letra IN ('', 'A', 'B', 'C'))"},
    {"comprobante_punto_venta", "INTEGER"},
    {"comprobante_numero", "INTEGER"},
    {"cae", "TEXT NOT NULL DEFAULT ''"},
    {"cae_vencimiento", "TEXT NOT NULL DEFAULT ''"},
    {"registrada_en", "TEXT NOT NULL DEFAULT ''"},
    {"anulada_en", "TEXT NOT NULL DEFAULT ''"},
    {"motivo_anulacion", "TEXT NOT NULL DEFAULT ''"},
    {"anulada_por", "TEXT NOT NULL DEFAULT ''"},
};

// A missing table reads false. The script creates it with only its first columns, and
// completar_solicitudes adds the rest in the same block, so the check only needs to catch an
// existing table.
bool solicitudes_incompletas(const ClosingConnection& con) {
    if (!con.tabla_existe("solicitudes_factura"))
        return false;
    for (const auto& c : COLUMNAS_SOLICITUD)
        if (!con.columna_existe("solicitudes_factura", c.nombre))
            return true;
    return false;
}

// Runs after the script, so the table always exists here.
void completar_solicitudes(ClosingConnection& con) {
    bool agregado_periodo = false;
    for (const auto& c : COLUMNAS_SOLICITUD)
        if (!con.columna_existe("solicitudes_factura", c.nombre)) {
            con.ejecutar_script(std::string("ALTER TABLE solicitudes_factura ADD COLUMN ") +
                                c.nombre + " " + c.definicion);
            // Only periodo_desde is tracked. periodo_hasta is filled by the same UPDATE, and the
            // fill runs only in the run that adds the column, so later runs leave stored periods
            // alone.
            agregado_periodo = agregado_periodo || std::string_view(c.nombre) == "periodo_desde";
        }
    if (agregado_periodo)
        con.ejecutar("UPDATE solicitudes_factura SET "
                     "periodo_desde = (SELECT fecha_entrada FROM reservas r "
                     "WHERE r.id = solicitudes_factura.reserva_id), "
                     "periodo_hasta = (SELECT fecha_salida FROM reservas r "
                     "WHERE r.id = solicitudes_factura.reserva_id)");
}

} // namespace

void init_operaciones_db() {
    struct Falta {
        bool tablas = false, origen_cargos = false, solicitudes = false;
    };
    // Reads outside any write, so deciding on the copy changes nothing.
    const Falta falta = bloque_lectura([](ClosingConnection& con) {
        return Falta{!con.tabla_existe("turnos"), cargos_sin_origen(con),
                     solicitudes_incompletas(con)};
    });
    // The two integer columns added below are not among these checks, so adding only them takes no
    // copy.
    if (falta.tablas || falta.origen_cargos || falta.solicitudes)
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) {
        // Read before the script, which leaves an older cargos_extra as it is.
        const bool sin_origen = cargos_sin_origen(con);
        // Runs before completar_solicitudes, which needs `solicitudes_factura` to exist.
        con.ejecutar_script(ESQUEMA_OPERACIONES);
        // The backfill takes the text after the 14-character prefix. For example, the action
        // "AGREGAR_CARGO_MOVIL" gives "MOVIL" when stay, moment and detail "Minibar 1500 centavos"
        // match a charge "Minibar" of 1500. When several audit rows match, the oldest id wins.
        if (sin_origen)
            con.ejecutar_script(ORIGEN_DESDE_AUDITORIA);
        completar_solicitudes(con);
        // Skipped when `movimientos_caja` does not exist.
        agregar_columna_entera(con, "movimientos_caja", "turno_id");
        agregar_columna_entera(con, "turnos", "usuario_id");
    });
}

} // namespace quendal

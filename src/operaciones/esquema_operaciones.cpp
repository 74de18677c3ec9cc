#include "operaciones/esquema_operaciones.h"

#include "database/database.h"

namespace quendal {

namespace {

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

void agregar_columna_entera(ClosingConnection& con, const char* tabla, const char* columna) {
    if (con.tabla_existe(tabla) && !con.columna_existe(tabla, columna))
        con.ejecutar_script(std::string("ALTER TABLE ") + tabla + " ADD COLUMN " + columna +
                            " INTEGER");
}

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

} // namespace

void init_operaciones_db() {
    struct Falta {
        bool tablas = false, origen_cargos = false;
    };
    const Falta falta = bloque_lectura([](ClosingConnection& con) {
        return Falta{!con.tabla_existe("turnos"), cargos_sin_origen(con)};
    });
    if (falta.tablas || falta.origen_cargos)
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) {
        // Read before the script, which leaves an older cargos_extra as it is.
        const bool sin_origen = cargos_sin_origen(con);
        con.ejecutar_script(ESQUEMA_OPERACIONES);
        if (sin_origen)
            con.ejecutar_script(ORIGEN_DESDE_AUDITORIA);
        agregar_columna_entera(con, "movimientos_caja", "turno_id");
        agregar_columna_entera(con, "turnos", "usuario_id");
    });
}

} // namespace quendal

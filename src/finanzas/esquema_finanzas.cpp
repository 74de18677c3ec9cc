/*
 * Brings the hotel database up to the finance schema. It first checks, in a read block, whether
 * the reservations table lacks its total column, and takes a copy only then. It then adds that
 * column and runs the idempotent table and index script in one write block.
 */
#include "finanzas/esquema_finanzas.h"

#include "database/database.h"

namespace quendal {

namespace {

// Money is kept in integer cents with checks: movement and payment amounts above zero, a float of
// zero or more. The UNIQUE on cajas.fecha allows one box per date. The UNIQUE movimiento_id lets
// each movement back at most one reservation or purchase payment. idx_mov_caja_sumas carries every
// column of the grouped sums by box, type and method.
constexpr const char* ESQUEMA_FINANZAS = R"SQL(
CREATE TABLE IF NOT EXISTS cajas (
    id INTEGER PRIMARY KEY,
    fecha TEXT NOT NULL UNIQUE,
    apertura_en TEXT NOT NULL,
    fondo_inicial_centavos INTEGER NOT NULL CHECK (fondo_inicial_centavos >= 0),
    estado TEXT NOT NULL DEFAULT 'ABIERTA' CHECK (estado IN ('ABIERTA', 'CERRADA')),
    cierre_en TEXT,
    efectivo_contado_centavos INTEGER,
    nota TEXT DEFAULT ''
);
CREATE TABLE IF NOT EXISTS proveedores (
    id INTEGER PRIMARY KEY,
    nombre TEXT NOT NULL,
    rubro TEXT DEFAULT '',
    telefono TEXT DEFAULT '',
    email TEXT DEFAULT '',
    observaciones TEXT DEFAULT '',
    activo INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS compras (
    id INTEGER PRIMARY KEY,
    proveedor_id INTEGER REFERENCES proveedores(id),
    fecha TEXT NOT NULL,
    descripcion TEXT NOT NULL,
    total_centavos INTEGER NOT NULL CHECK (total_centavos > 0),
    observaciones TEXT DEFAULT ''
);
CREATE TABLE IF NOT EXISTS movimientos_caja (
    id INTEGER PRIMARY KEY,
    caja_id INTEGER NOT NULL REFERENCES cajas(id),
    fecha_hora TEXT NOT NULL,
    tipo TEXT NOT NULL CHECK (tipo IN ('INGRESO', 'EGRESO')),
    categoria TEXT NOT NULL,
    descripcion TEXT NOT NULL,
    metodo TEXT NOT NULL CHECK (metodo IN ('Efectivo', 'Transferencia', 'Tarjeta', 'Otro')),
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos > 0),
    reserva_id INTEGER REFERENCES reservas(id),
    compra_id INTEGER REFERENCES compras(id)
);
CREATE TABLE IF NOT EXISTS pagos_reserva (
    id INTEGER PRIMARY KEY,
    reserva_id INTEGER NOT NULL REFERENCES reservas(id),
    movimiento_id INTEGER NOT NULL UNIQUE REFERENCES movimientos_caja(id),
    tipo TEXT NOT NULL CHECK (tipo IN ('PAGO', 'DEVOLUCION')),
    concepto TEXT NOT NULL,
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos > 0)
);
CREATE TABLE IF NOT EXISTS pagos_compra (
    id INTEGER PRIMARY KEY,
    compra_id INTEGER NOT NULL REFERENCES compras(id),
    movimiento_id INTEGER NOT NULL UNIQUE REFERENCES movimientos_caja(id),
    importe_centavos INTEGER NOT NULL CHECK (importe_centavos > 0)
);
CREATE INDEX IF NOT EXISTS idx_mov_fecha ON movimientos_caja (caja_id, fecha_hora);
CREATE INDEX IF NOT EXISTS idx_pagos_reserva ON pagos_reserva (reserva_id);
CREATE INDEX IF NOT EXISTS idx_pagos_compra ON pagos_compra (compra_id);
CREATE INDEX IF NOT EXISTS idx_mov_caja_sumas
    ON movimientos_caja (caja_id, tipo, metodo, importe_centavos);
)SQL";

bool falta_total_de_reservas(ClosingConnection& con) {
    return !con.columna_existe("reservas", "total_centavos");
}

} // namespace

void init_finance_db() {
    // The copy is taken before the first structural change, outside its block.
    if (bloque_lectura(falta_total_de_reservas))
        copia_antes_de_cambio();
    bloque([](ClosingConnection& con) {
        // The added column is NOT NULL, so it needs the default that gives existing reservations
        // 0.
        if (falta_total_de_reservas(con))
            con.ejecutar("ALTER TABLE reservas ADD COLUMN total_centavos INTEGER NOT NULL "
                         "DEFAULT 0");
        con.ejecutar_script(ESQUEMA_FINANZAS);
        preparar_busquedas(con); // the suppliers' search texts
    });
}

} // namespace quendal

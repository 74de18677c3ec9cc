// Revision records: a room waiting for cleaning or inspection.
#include "database/database.h"
#include "hotel_service/hotel_service.h"
#include "hotel_service/lectura_filas.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"

namespace quendal {

// An occupied room is refused. A room already pending returns without a new record, so this method
// never adds a second active record. A blank reason gets a default text.
void HotelService::poner_pendiente_revision(std::int64_t habitacion_id, const std::string& motivo,
                                            const std::string& observaciones) const {
    bloque([&](ClosingConnection& con) {
        if (_ocupada_tx(con, habitacion_id))
            throw ErrorValidacion("La habitación está ocupada. Debe realizar el check-out antes "
                                  "de ponerla pendiente de revisión.");
        if (_pendiente_revision_tx(con, habitacion_id))
            return;
        std::string m = recortar(motivo);
        if (m.empty())
            m = "Pendiente de revisión";
        con.insertar("INSERT INTO revision_habitaciones (habitacion_id, motivo, observaciones,"
                     " activo, creado_en) VALUES (?, ?, ?, 1, ?)",
                     {habitacion_id, m, recortar(observaciones), ahora_db()});
    });
}

// `ahora` is taken once, so every closed revision record and the ended out-of-service period share
// one timestamp. When nothing is active, both steps simply change nothing.
void HotelService::habilitar_revision(std::int64_t habitacion_id) const {
    const std::string ahora = ahora_db();
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE revision_habitaciones SET activo = 0, cerrado_en = ?"
                     " WHERE habitacion_id = ? AND activo = 1",
                     {ahora, habitacion_id});
        _terminar_fuera_servicio_tx(con, habitacion_id, ahora);
    });
}

// Looks first for the newest active revision record. Failing that, it takes the newest active
// out-of-service period that has begun by today and has no end, an empty end, or an end today or
// later. With neither, it returns no value.
std::optional<RegistroPendiente>
HotelService::detalle_revision_actual(std::int64_t habitacion_id) const {
    const std::string hoy = hoy_db();
    return bloque_lectura([&](ClosingConnection& con) -> std::optional<RegistroPendiente> {
        auto fila = con.consultar_uno(
            "SELECT id, habitacion_id, motivo, observaciones, creado_en, 'revision' AS origen"
            " FROM revision_habitaciones WHERE habitacion_id = ? AND activo = 1"
            " ORDER BY id DESC LIMIT 1",
            {habitacion_id});
        if (!fila)
            fila = con.consultar_uno(
                "SELECT id, habitacion_id, motivo, observaciones, creado_en, 'legacy' AS origen"
                " FROM fuera_servicio WHERE habitacion_id = ? AND activo = 1"
                " AND fecha_desde <= ?"
                " AND (fecha_hasta IS NULL OR fecha_hasta = '' OR fecha_hasta >= ?)"
                " ORDER BY id DESC LIMIT 1",
                {habitacion_id, hoy, hoy});
        if (!fila)
            return std::nullopt;
        return filas_hotel::registro_pendiente(*fila);
    });
}

// Unlike `detalle_revision_actual`, this lists active out-of-service rows whatever their dates,
// including ones that have not begun. Rows sort by creation time, newest first. On a tie
// 'revision' comes before 'legacy', since `origen DESC` puts 'r' ahead of 'l', and then the higher
// id comes first.
std::vector<PendienteListado> HotelService::listar_pendientes_revision() const {
    return bloque_lectura([&](ClosingConnection& con) {
        return filas_hotel::todas(
            con.consultar(
                "SELECT v.id AS id, v.habitacion_id, h.numero, h.piso, v.motivo,"
                " v.observaciones, v.creado_en AS creado_en, 'revision' AS origen"
                " FROM revision_habitaciones v"
                " JOIN habitaciones h ON h.id = v.habitacion_id WHERE v.activo = 1"
                " UNION ALL"
                " SELECT f.id, f.habitacion_id, h.numero, h.piso, f.motivo, f.observaciones,"
                " f.creado_en, 'legacy' AS origen FROM fuera_servicio f"
                " JOIN habitaciones h ON h.id = f.habitacion_id WHERE f.activo = 1"
                " ORDER BY creado_en DESC, origen DESC, id DESC"),
            filas_hotel::pendiente_listado);
    });
}

} // namespace quendal

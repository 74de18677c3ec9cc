#pragma once
// Records of shifts: the shift, its notes and its summary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One row of `turnos` with `fecha_caja`, the date of its cash box.
struct Turno {
    std::int64_t id = 0;
    std::int64_t caja_id = 0;
    std::string responsable;
    std::string inicio;
    std::optional<std::string> fin;
    std::string novedades;
    std::string estado; // ABIERTO or CERRADO
    std::optional<std::string> pdf_path;
    std::optional<std::string> email_enviado;
    std::optional<std::int64_t> usuario_id;
    std::string fecha_caja;
};

// One row of `novedades_turno` with `habitacion`, the room's number (empty
// when the note is about no room).
struct NovedadTurno {
    std::int64_t id = 0;
    std::int64_t turno_id = 0;
    std::string creado_en;
    std::optional<std::int64_t> habitacion_id;
    std::string categoria;
    std::string detalle;
    std::string habitacion;
};

// Sum of a shift's movements of one type and method.
struct DesgloseTurno {
    std::string tipo;
    std::string metodo;
    std::int64_t total = 0;
};

// Figures of a shift, in cents.
struct ResumenTurno {
    std::int64_t ingresos = 0;
    std::int64_t egresos = 0;
    std::vector<DesgloseTurno> desglose; // by tipo, then metodo
};

} // namespace quendal

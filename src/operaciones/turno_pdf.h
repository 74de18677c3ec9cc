#pragma once
// The shift report: one A4 document per closed shift with its figures, its
// cash movements and its notes. Written once and reused afterwards.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One row of the breakdown by type and payment method.
struct DesgloseTurno {
    std::string tipo;
    std::string metodo;
    std::int64_t total = 0;
};

// One cash movement tagged with the shift.
struct MovimientoTurno {
    std::string fecha_hora;
    std::string tipo;
    std::string metodo;
    std::int64_t importe_centavos = 0;
    std::string categoria;
    std::string descripcion;
};

// One note recorded during the shift; `habitacion` is the room number.
struct NovedadTurno {
    std::string creado_en;
    std::string categoria;
    std::optional<std::string> habitacion;
    std::string detalle;
};

// The shift with its summary (cents), movements and notes, all in order.
struct DatosTurno {
    std::int64_t turno_id = 0;
    std::string fecha_caja;
    std::string responsable;
    std::string inicio;
    std::string fin;
    std::string novedades; // general notes typed at closing
    std::int64_t ingresos = 0;
    std::int64_t egresos = 0;
    std::vector<DesgloseTurno> desglose;
    std::vector<MovimientoTurno> movimientos;
    std::vector<NovedadTurno> notas;
};

// Draws the report into `destino`.
void dibujar_turno(const DatosTurno& datos, const std::filesystem::path& destino);

// cierres/turnos/turno_{turno_id}_{fecha_caja}.pdf
std::filesystem::path ruta_pdf_turno(std::int64_t turno_id, const std::string& fecha_caja);

} // namespace quendal

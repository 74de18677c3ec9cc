#pragma once
// The shift report: one A4 document per closed shift with its figures, its
// cash movements and its notes. Written once and reused afterwards.
#include "finanzas/registros_caja.h"
#include "operaciones/registros_turno.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quendal {

// What the report shows: the shift, its summary, its movements (by time,
// then id) and its notes (oldest first).
struct InformeTurno {
    Turno turno;
    ResumenTurno resumen;
    std::vector<Movimiento> movimientos;
    std::vector<NovedadTurno> novedades;
};

// Draws the report into `destino`.
void dibujar_turno(const InformeTurno& informe, const std::filesystem::path& destino);

// cierres/turnos/turno_{turno_id}_{fecha_caja}.pdf
std::filesystem::path ruta_pdf_turno(std::int64_t turno_id, const std::string& fecha_caja);

// The report of a closed shift: written when missing or empty, and its path
// then stored in `turnos.pdf_path`; an existing file is returned untouched.
// Refuses "Sólo puede generarse el PDF de un turno cerrado." for a shift that
// does not exist or is not closed.
std::filesystem::path pdf_turno(std::int64_t turno_id);

} // namespace quendal

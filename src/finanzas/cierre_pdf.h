#pragma once
// The cash-closing report: one A4 document per closed box, written once and
// reused afterwards.
#include "finanzas/registros_caja.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quendal {

// Draws the report of the box of `resumen` (its row and figures) with its
// `movimientos` (by time, then id) into `destino`.
void dibujar_cierre(const ResumenCaja& resumen, const std::vector<Movimiento>& movimientos,
                    const std::filesystem::path& destino);

// cierres/{yyyy-mm}/cierre_{fecha}.pdf for the box date `fecha`.
std::filesystem::path ruta_pdf_cierre(const std::string& fecha);

// The report of a closed box: written when missing (or 100 bytes or less),
// reused otherwise. Refuses "Caja inexistente." and "Primero cierre la caja
// para crear el PDF." before touching the disk.
std::filesystem::path crear_pdf_cierre(std::int64_t caja_id);

} // namespace quendal

#pragma once
// The cash-closing report: one A4 document per closed box, written once and
// reused afterwards.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One movement of the box, as the report prints it.
struct MovimientoCierre {
    std::string fecha_hora;
    std::string tipo; // "INGRESO" or "EGRESO"
    std::string metodo;
    std::string categoria;
    std::string descripcion;
    std::int64_t importe_centavos = 0;
};

// The box row and its summary, amounts in cents; movements by time, then id.
struct DatosCierre {
    std::string fecha;
    std::string apertura_en;
    std::string cierre_en;
    std::int64_t fondo_inicial_centavos = 0;
    std::int64_t ingresos = 0;
    std::int64_t egresos = 0;
    std::int64_t neto = 0;
    std::int64_t efectivo_esperado = 0;
    std::int64_t transferencias_ingresos = 0;
    std::int64_t transferencias_egresos = 0;
    std::optional<std::int64_t> efectivo_contado_centavos;
    std::optional<std::int64_t> diferencia;
    std::string nota;
    std::vector<MovimientoCierre> movimientos;
};

// Draws the report into `destino`.
void dibujar_cierre(const DatosCierre& datos, const std::filesystem::path& destino);

// cierres/{yyyy-mm}/cierre_{fecha}.pdf for the box date `fecha`.
std::filesystem::path ruta_pdf_cierre(const std::string& fecha);

// The report of a closed box: written when missing (or 100 bytes or less),
// reused otherwise. Refuses "Caja inexistente." and "Primero cierre la caja
// para crear el PDF." before touching the disk.
std::filesystem::path crear_pdf_cierre(std::int64_t caja_id);

} // namespace quendal

#pragma once
// Records of the daily cash box: the box, its movements and its summary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quendal {

// One row of `cajas`.
struct Caja {
    std::int64_t id = 0;
    std::string fecha;
    std::string apertura_en;
    std::int64_t fondo_inicial_centavos = 0;
    std::string estado;
    std::optional<std::string> cierre_en;
    std::optional<std::int64_t> efectivo_contado_centavos;
    std::string nota;
};

// One row of `movimientos_caja`; `turno_id` is empty also while the column
// does not exist yet.
struct Movimiento {
    std::int64_t id = 0;
    std::int64_t caja_id = 0;
    std::string fecha_hora;
    std::string tipo;
    std::string categoria;
    std::string descripcion;
    std::string metodo;
    std::int64_t importe_centavos = 0;
    std::optional<std::int64_t> reserva_id;
    std::optional<std::int64_t> compra_id;
    std::optional<std::int64_t> turno_id;
};

// Sum of the movements of one type and method.
struct AgrupadoCaja {
    std::string tipo;
    std::string metodo;
    std::int64_t total = 0;
};

// Figures of one box, in cents.
struct ResumenCaja {
    Caja caja;
    std::vector<AgrupadoCaja> agrupados; // by tipo, then metodo
    std::int64_t ingresos = 0;
    std::int64_t egresos = 0;
    std::int64_t neto = 0;
    std::int64_t efectivo_esperado = 0;
    std::int64_t transferencias_ingresos = 0;
    std::int64_t transferencias_egresos = 0;
    std::int64_t transferencias_netas = 0;
    std::optional<std::int64_t> diferencia; // only once the count is recorded
};

} // namespace quendal

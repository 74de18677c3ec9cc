#pragma once
// Records of suppliers, purchases and the monthly totals.
#include <cstdint>
#include <optional>
#include <string>

namespace quendal {

// One row of `proveedores`.
struct Proveedor {
    std::int64_t id = 0;
    std::string nombre;
    std::string rubro;
    std::string telefono;
    std::string email;
    std::string observaciones;
    std::int64_t activo = 1;
};

// One purchase with its supplier's name and what was paid of it.
struct Compra {
    std::int64_t id = 0;
    std::optional<std::int64_t> proveedor_id;
    std::string fecha;
    std::string descripcion;
    std::int64_t total_centavos = 0;
    std::string observaciones;
    std::string proveedor; // "Sin proveedor" when there is none
    std::int64_t pagado_centavos = 0;
    std::int64_t saldo_centavos = 0;
};

// Incomes and expenses of the boxes of one month ("YYYY-MM").
struct ResumenMensual {
    std::string mes;
    std::int64_t ingresos = 0;
    std::int64_t egresos = 0;
};

} // namespace quendal

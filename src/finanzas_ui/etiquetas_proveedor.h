#pragma once
// The labels under which the purchase dialog offers the suppliers.
#include "finanzas/registros_compras.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quendal {

struct EtiquetaProveedor {
    QString etiqueta;
    std::int64_t id = 0;
};

// One label per supplier, in the given order: "{nombre} · {rubro}", or the
// name alone without a line of business; a label already given gets " (n)"
// with the first n from 2 upward that makes it unique.
std::vector<EtiquetaProveedor> etiquetas_proveedores(const std::vector<Proveedor>& proveedores);

} // namespace quendal

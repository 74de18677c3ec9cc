/*
 * Builds one unique combo label per supplier, keeping the input order and each supplier's id. The
 * set of taken labels starts with "Sin proveedor", so a supplier with that name gets "Sin
 * proveedor (2)" and never matches the dialog's no-supplier entry at index 0.
 */
#include "finanzas_ui/etiquetas_proveedor.h"

#include <QSet>

namespace quendal {

std::vector<EtiquetaProveedor> etiquetas_proveedores(const std::vector<Proveedor>& proveedores) {
    std::vector<EtiquetaProveedor> salida;
    QSet<QString> usadas{QStringLiteral("Sin proveedor")};
    for (const auto& p : proveedores) {
        QString base = QString::fromStdString(p.nombre);
        if (!p.rubro.empty())
            base += QStringLiteral(" · ") + QString::fromStdString(p.rubro);
        QString etiqueta = base;
        for (int n = 2; usadas.contains(etiqueta); ++n)
            etiqueta = base + QStringLiteral(" (%1)").arg(n);
        usadas.insert(etiqueta);
        salida.push_back({etiqueta, p.id});
    }
    return salida;
}

} // namespace quendal

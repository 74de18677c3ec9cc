/*
 * Helpers shared by the figures' pages: one fills a table from CSV rows, and one asks for the path
 * a report is saved to.
 */
#include "administracion_ui/tablas_informe.h"

#include "piezas_ui/arbol_hotel.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"

namespace quendal {

void llenar_tabla_informe(ArbolHotel* tabla, const FilasCsv& filas, std::size_t desde) {
    tabla->clear();
    for (std::size_t i = desde; i < filas.size(); ++i) {
        QStringList valores;
        for (const auto& c : filas[i])
            valores << QString::fromStdString(c);
        // Each row's key is its index in `filas`, so keys stay unique and follow the report's
        // order.
        QTreeWidgetItem* item = tabla->insertar(QString::number(i), valores);
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

QString elegir_archivo_informe(ServiciosVentana& v, const QString& sugerido, const QString& filtro,
                               const QString& extension) {
    QString ruta = dialogos().archivo_para_guardar(v.ventana(), QStringLiteral("Guardar informe"),
                                                   sugerido, filtro);
    // The check ignores case: "informe" gains ".pdf", while "INFORME.PDF" is kept as typed.
    if (!ruta.isEmpty() && !ruta.endsWith(extension, Qt::CaseInsensitive))
        ruta += extension;
    return ruta;
}

} // namespace quendal

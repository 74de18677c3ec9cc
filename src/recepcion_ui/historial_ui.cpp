// The history page: finished, cancelled and no-show stays with their search.
#include "piezas_ui/exportar_lista.h"
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/busqueda_diferida.h"
#include "utils/fechas.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>

#include <exception>

namespace quendal {

namespace {

// Converts the service's std::string values to QString as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Clears the tree and rebuilds every row from HotelService::historial for the search term. lote
// stays alive across all insertions until the function returns.
void cargar_historial(ArbolHotel* arbol, const QString& termino) {
    arbol->clear();
    const LoteFilas lote(arbol);
    for (const auto& r : HotelService().historial(termino.toStdString())) {
        // A checkout that is absent or stored as empty text both show as "-".
        const bool sin_salida = !r.checkout_real || r.checkout_real->empty();
        // Each row is keyed by the reservation id in decimal text. ver reads it back with
        // toLongLong.
        arbol->insertar(QString::number(r.id),
                        {q(r.habitacion), q(r.nombre + " " + r.apellido),
                         r.email.empty() ? QStringLiteral("-") : q(r.email),
                         q(desde_db(r.fecha_entrada)), q(desde_db(r.fecha_salida)), q(r.estado),
                         sin_salida ? QStringLiteral("-") : q(momento_desde_db(*r.checkout_real))});
    }
}

} // namespace

// The public entry point only forwards to the admin version of the page.
void RecepcionUI::mostrar_historial() {
    _mostrar_historial_admin();
}

void RecepcionUI::_mostrar_historial_admin() {
    v_.set_titulo(QStringLiteral("Historial"));
    v_.limpiar_area();
    QWidget* area = v_.area();

    const FilaBusqueda busqueda = fila_busqueda(
        area, QStringLiteral("Buscar huésped, DNI, celular, email o habitación"), 450);
    QWidget* fila_w = busqueda.fila_w;
    QHBoxLayout* fila = busqueda.fila;
    QLineEdit* buscar = busqueda.buscar;
    BotonLegible* boton_buscar = busqueda.boton;
    auto* detalle =
        new BotonLegible(fila_w, "compacto", OpcionesBoton("Ver detalle seleccionado").ancho(240));
    detalle->setObjectName("verDetalleButton");
    detalle->setMinimumWidth(240);
    fila->addWidget(detalle);

    ArbolHotel* arbol = v_.crear_tree(
        area, {"habitacion", "huesped", "email", "entrada", "salida", "estado", "checkout"},
        {{"habitacion", QStringLiteral("Habitación")},
         {"huesped", QStringLiteral("Huésped")},
         {"email", QStringLiteral("Email")},
         {"entrada", QStringLiteral("Entrada")},
         {"salida", QStringLiteral("Salida prevista")},
         {"estado", QStringLiteral("Estado")},
         {"checkout", QStringLiteral("Salida real")}},
        {{"habitacion", 105},
         {"huesped", 205},
         {"email", 220},
         {"entrada", 120},
         {"salida", 145},
         {"estado", 115},
         {"checkout", 170}},
        20);
    fila->addWidget(boton_exportar(v_.ventana(), fila_w, arbol, QStringLiteral("historial.csv")));
    // QPointer becomes null once the tree is deleted, for example when limpiar_area replaces the
    // page. A late search or click then does nothing instead of touching a dead widget.
    QPointer<ArbolHotel> tabla(arbol);
    // Each reload reads the search field's current text, so the first load uses whatever the field
    // holds when the page opens.
    const auto recargar = [tabla, buscar] {
        if (tabla)
            cargar_historial(tabla, buscar->text());
    };
    recargar();
    conectar_busqueda(buscar, boton_buscar, recargar);

    // With nothing selected nothing happens.
    const auto ver = [this, tabla] {
        // If the tree is gone or has no selection, sel is empty and the lambda returns.
        const auto sel = tabla ? tabla->seleccion() : std::nullopt;
        if (!sel)
            return;
        try {
            // Errors from opening the reservation are shown in a dialog with no parent window.
            ver_reserva(sel->toLongLong());
        } catch (const std::exception& e) {
            dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
        }
    };
    // The button and item activation share the same handler. Both connections use detalle as their
    // context and end with it.
    QObject::connect(detalle, &QPushButton::clicked, detalle, ver);
    QObject::connect(arbol, &QTreeWidget::itemActivated, detalle, ver);
    columna(area)->addStretch(1);
    buscar->setFocus();
}

} // namespace quendal

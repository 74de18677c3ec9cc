// The guests page: people staying or about to arrive, grouped by stay.
#include "piezas_ui/exportar_lista.h"
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/busqueda_diferida.h"
#include "recepcion_ui/mas_datos_ui.h"
#include "utils/fechas.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace quendal {

namespace {

// Converts the service's std::string values to QString as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Shows "-" for an empty text so blank cells stay visible in the table and the export.
QString o_guion(const QString& texto) {
    return texto.isEmpty() ? QStringLiteral("-") : texto;
}

// Rebuilds the guest list for a search term. Consecutive rows of the same reservation share one
// background tag, and the tag flips whenever the reservation id changes.
void cargar_huespedes(ArbolHotel* arbol, const QString& termino) {
    arbol->clear();
    const LoteFilas lote(arbol);
    // anterior starts empty and otra starts true, so the first row flips otra to false and gets
    // estadia_a. Reservation ids 7, 7, 9 give a, a, b. A reservation whose guests are not
    // contiguous in the result gets more than one band.
    std::optional<std::int64_t> anterior;
    bool otra = true;
    for (const auto& g : HotelService().buscar_huespedes(termino.toStdString())) {
        if (g.reserva_id != anterior)
            otra = !otra;
        anterior = g.reserva_id;
        // A guest counts as staying when habitacion_actual is set. Otherwise the situation shows
        // the next room and falls back to the reservation's room number.
        const bool alojado = g.habitacion_actual.has_value();
        const QString situacion = alojado
                                      ? QStringLiteral("ALOJADO · Hab. ") + q(*g.habitacion_actual)
                                      : QStringLiteral("RESERVA · Hab. ") +
                                            q(g.proxima_habitacion.value_or(g.numero_habitacion));
        const QString llegada =
            alojado ? QStringLiteral("Actualmente alojado") : q(desde_db(g.fecha_entrada));
        const QString nacionalidad = o_guion(nombre_de_pais(g.registro.nacionalidad));
        // The key joins reservation id and guest id, for example "12-34", so a guest listed under
        // two reservations still gets distinct keys.
        auto* fila =
            arbol->insertar(QStringLiteral("%1-%2").arg(g.reserva_id).arg(g.id),
                            {q(g.nombre), q(g.apellido), q(g.dni), q(g.celular),
                             g.email.empty() ? QStringLiteral("-") : q(g.email), situacion, llegada,
                             nacionalidad, o_guion(residencia_corta(g.registro))});
        // The column shows the short residence, while the tooltip carries the full one.
        fila->setToolTip(arbol->columna(QStringLiteral("residencia")),
                         o_guion(residencia_completa(g.registro)));
        arbol->etiquetar(fila, otra ? QStringLiteral("estadia_b") : QStringLiteral("estadia_a"));
    }
}

} // namespace

void RecepcionUI::mostrar_huespedes() {
    v_.set_titulo(QStringLiteral("Huéspedes"));
    v_.limpiar_area();
    QWidget* area = v_.area();

    const FilaBusqueda busqueda = fila_busqueda(
        area, QStringLiteral("Buscar por nombre, apellido, DNI, celular o email"), 450);
    QWidget* fila_w = busqueda.fila_w;
    QHBoxLayout* fila = busqueda.fila;
    QLineEdit* buscar = busqueda.buscar;
    BotonLegible* boton_buscar = busqueda.boton;
    // The tooltip documents searching by document type and number in addition to the fields named
    // in the placeholder.
    buscar->setToolTip(QStringLiteral("También por tipo y número de documento: «Pasaporte AB123» "
                                      "o «DNI 30111222»."));

    // The register's columns follow the stay's, which the desk reads first.
    ArbolHotel* arbol = v_.crear_tree(area,
                                      {"nombre", "apellido", "dni", "celular", "email",
                                       "habitacion", "llegada", "nacionalidad", "residencia"},
                                      {{"nombre", QStringLiteral("Nombre")},
                                       {"apellido", QStringLiteral("Apellido")},
                                       {"dni", QStringLiteral("DNI / Documento")},
                                       {"celular", QStringLiteral("Celular")},
                                       {"email", QStringLiteral("Email")},
                                       {"habitacion", QStringLiteral("Habitación / situación")},
                                       {"llegada", QStringLiteral("Llegada")},
                                       {"nacionalidad", QStringLiteral("Nacionalidad")},
                                       {"residencia", QStringLiteral("Residencia")}},
                                      {{"nombre", 140},
                                       {"apellido", 150},
                                       {"dni", 150},
                                       {"celular", 135},
                                       {"email", 220},
                                       {"habitacion", 180},
                                       {"llegada", 160},
                                       {"nacionalidad", 130},
                                       {"residencia", 190}},
                                      20);
    // These two tags are the alternating backgrounds that cargar_huespedes assigns to each
    // reservation's group of rows.
    arbol->configurar_tag(QStringLiteral("estadia_a"), QStringLiteral("#202020"));
    arbol->configurar_tag(QStringLiteral("estadia_b"), QStringLiteral("#2d3238"));
    fila->addWidget(boton_exportar(v_.ventana(), fila_w, arbol, QStringLiteral("huespedes.csv")));
    // QPointer lets a late search become a no-op once the page's tree has been destroyed.
    QPointer<ArbolHotel> tabla(arbol);
    const auto recargar = [tabla, buscar] {
        if (tabla)
            cargar_huespedes(tabla, buscar->text());
    };
    recargar();
    conectar_busqueda(buscar, boton_buscar, recargar);
    columna(area)->addStretch(1);
    buscar->setFocus();
}

} // namespace quendal

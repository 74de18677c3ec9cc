// The availability page: which rooms are free for a period and a number of
// people; a result opens the new-reservation form for that room and period.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/campo_digitos.h"
#include "recepcion_ui/tarjeta_cotizacion.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include <exception>

namespace quendal {

namespace {

// Turns a std::string from the hotel service into a QString for labels and object names.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Builds a rounded, colored frame whose stylesheet selector names only this frame's object name,
// so frames created inside it keep their own look; the margins are set on the column layout that
// columna gives for the frame, and the caller adds the frame to a parent itself.
QFrame* panel(QWidget* padre, const char* nombre, const char* color) {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border-radius: 8px; }")
                         .arg(QString::fromUtf8(nombre), QString::fromUtf8(color)));
    columna(f)->setContentsMargins(18, 14, 18, 14);
    return f;
}

// Creates a word-wrapped label and appends it to the parent's column, returning it so callers can
// give it an object name; a null color keeps the style's default text color.
QLabel* texto(QWidget* padre, const QString& t, int size, bool negrita = false,
              const char* color = nullptr) {
    auto* l = new QLabel(t, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(true);
    if (color)
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromUtf8(color)));
    columna(padre)->addWidget(l);
    return l;
}

// Accepts only a non-empty run of ASCII digits, so "12" passes while "", "-3", "+2" and "1.5" fail
// before any number is read.
bool solo_digitos(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Replaces the window's area with two stacked panels, the query and its results; the `consultar`
// closure is the only code that fills the results, and it runs on the search button's click or on
// Enter in the people field.
void RecepcionUI::mostrar_disponibilidad() {
    v_.set_titulo(QStringLiteral("Consultar disponibilidad"));
    v_.limpiar_area();
    QWidget* area = v_.area();

    QFrame* consulta = panel(area, "consultaFrame", "#242424");
    columna(area)->addWidget(consulta);
    texto(consulta, QStringLiteral("Seleccione las fechas y la cantidad de personas"), 18, true);
    auto* campos_w = new QWidget(consulta);
    auto* campos = new QGridLayout(campos_w);
    campos->setContentsMargins(0, 0, 0, 0);
    auto* entrada = new SelectorFecha(campos_w, QStringLiteral("Check-in"), hoy());
    entrada->setObjectName("entradaSelectorFecha");
    // The check-out starts one day after today, so the default query is a one-night stay.
    auto* salida = new SelectorFecha(campos_w, QStringLiteral("Check-out"),
                                     fecha_desde_db(sumar_dias(hoy_db(), 1)));
    salida->setObjectName("salidaSelectorFecha");
    auto* personas_w = new QWidget(campos_w);
    auto* personas_l = new QLabel(QStringLiteral("Cantidad de personas"), personas_w);
    CampoDigitos* personas = ServiciosVentana::_variable_numerica(personas_w, QStringLiteral("1"));
    personas->setObjectName("personasLineEdit");
    columna(personas_w)->setContentsMargins(0, 0, 0, 0);
    columna(personas_w)->addWidget(personas_l);
    columna(personas_w)->addWidget(personas);
    columna(personas_w)->addStretch(1);
    campos->addWidget(entrada, 0, 0, Qt::AlignTop);
    campos->addWidget(salida, 0, 1, Qt::AlignTop);
    campos->addWidget(personas_w, 0, 2, Qt::AlignTop);
    // Equal stretch makes the two date pickers and the people field share the row's width evenly.
    for (int c = 0; c < 3; ++c)
        campos->setColumnStretch(c, 1);
    columna(consulta)->addWidget(campos_w);
    auto* buscar = new BotonLegible(consulta, "compacto",
                                    OpcionesBoton("Buscar disponibilidad").alto(42).ancho(220));
    buscar->setObjectName("buscarDisponibilidadButton");
    // The fixed width stops the column layout from stretching the button across the panel.
    buscar->setFixedWidth(220);
    columna(consulta)->addWidget(buscar);

    QFrame* resultados = panel(area, "resultadosFrame", "#202020");
    columna(area)->addWidget(resultados);
    // The trailing stretch keeps both panels at the top of the area when the results are short.
    columna(area)->addStretch(1);

    // Guarded pointer: if the area is cleared and the results frame deleted while the button's
    // connection still exists, `destino` becomes null and a later search does nothing.
    QPointer<QFrame> destino(resultados);
    const auto consultar = [=, this] {
        if (!destino)
            return;
        // Only widget children are removed, so the frame's layout survives and new labels and
        // cards are appended to the same column; hide takes them off screen at once, while
        // deleteLater waits for the event loop.
        for (QObject* hijo : destino->children())
            if (auto* w = qobject_cast<QWidget*>(hijo)) {
                w->hide();
                w->deleteLater();
            }
        // Any failure, whether validation or service, ends in one error box; the results panel
        // stays empty because it was already cleared.
        try {
            const auto e = entrada->get_fecha();
            const auto s = salida->get_fecha();
            if (!e || !s)
                throw ErrorValidacion("Seleccione las fechas de check-in y check-out.");
            validar_rango(*e, *s);
            const QString p = personas->text();
            // The digit check runs first; "0" then reads as 0 and is refused, and a digit string
            // too large for a 64-bit number also reads as 0 and is refused.
            if (!solo_digitos(p) || p.toLongLong() <= 0)
                throw ErrorValidacion("Ingrese una cantidad de personas válida.");
            const std::int64_t cantidad = p.toLongLong();
            const auto libres =
                HotelService().habitaciones_disponibles(a_db(*e), a_db(*s), cantidad);
            if (libres.empty()) {
                texto(destino, QStringLiteral("No hay habitaciones disponibles para ese período."),
                      18)
                    ->setObjectName("sinDisponiblesLabel");
                return;
            }
            texto(destino, QStringLiteral("Habitaciones disponibles: %1").arg(libres.size()), 18,
                  true)
                ->setObjectName("cantidadLabel");
            texto(destino, QStringLiteral("Seleccione una habitación para reservarla."), 13, false,
                  "#9a9a9a");
            // Each room's quote for the stay, under its card's text.
            const CotizacionesTarjetas cotizaciones(libres, a_db(*e), a_db(*s), cantidad);
            if (!cotizaciones.error().isEmpty())
                texto(destino, cotizaciones.error(), 13, false, "#ef9a9a")
                    ->setObjectName("errorCotizacionLabel");
            auto* grilla_w = new QWidget(destino);
            auto* grilla = new QGridLayout(grilla_w);
            grilla->setContentsMargins(0, 0, 0, 0);
            for (int c = 0; c < 3; ++c)
                grilla->setColumnStretch(c, 1);
            // Cards fill a three-column grid row by row: the fifth card, n = 4, lands at row 1,
            // column 1.
            int n = 0;
            for (const Habitacion& h : libres) {
                auto* b = new BotonLegible(
                    grilla_w, "tarjeta",
                    OpcionesBoton(QStringLiteral("Habitación %1\nPiso %2 · %3\nCapacidad: %4 "
                                                 "personas")
                                      .arg(q(h.numero), q(h.piso), q(h.tipo))
                                      .arg(h.capacidad) +
                                  cotizaciones.linea(h.id))
                        .alto(70)
                        .ancho(280)
                        .colores("#2f5f85", "#3d739d"));
                b->setObjectName(QStringLiteral("tarjeta%1Button").arg(q(h.numero)));
                b->setToolTip(cotizaciones.detalle(h.id));
                // The room id and dates are copied into the click handler because `e` and `s` are
                // locals of this search, gone by the time a card is clicked.
                const std::int64_t id = h.id;
                const Fecha fe = *e;
                const Fecha fs = *s;
                // Using the card as the connection's context drops the handler when the next
                // search deletes the card.
                QObject::connect(b, &QPushButton::clicked, b, [this, id, fe, fs, cantidad] {
                    try {
                        // The chosen room, dates and count prefill the new-reservation form; its
                        // failures surface here as an error box.
                        form_reserva(id, fe, fs, cantidad);
                    } catch (const std::exception& ex) {
                        dialogos().error(nullptr, QStringLiteral("Error"),
                                         QString::fromUtf8(ex.what()));
                    }
                });
                grilla->addWidget(b, n / 3, n % 3);
                ++n;
            }
            columna(destino)->addWidget(grilla_w);
        } catch (const std::exception& ex) {
            dialogos().error(nullptr, QStringLiteral("Error"), QString::fromUtf8(ex.what()));
        }
    };
    // Both triggers use the button as context, so neither fires after the query panel is gone.
    QObject::connect(buscar, &QPushButton::clicked, buscar, consultar);
    QObject::connect(personas, &QLineEdit::returnPressed, buscar, consultar);
}

} // namespace quendal

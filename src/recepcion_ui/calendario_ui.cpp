// The occupancy calendar page: every active room against the coming days.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/aspecto_estado.h"
#include "recepcion_ui/vista_calendario.h"
#include "utils/fechas.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The colour key under the toolbar, with the room map's labels.
QLabel* leyenda(QWidget* padre) {
    // The solid bar marks days of a stay, the low mark a stay that left the day it arrived, and
    // the hatch days the room cannot be sold.
    const QString barra = QStringLiteral("■"), rayado = QStringLiteral("▨"),
                  marca = QStringLiteral("▂");
    // The stay states take their colour and name from color_estado and nombre_estado, so the key
    // matches the cells. "Finalizada" and "Fuera de servicio" use fixed colours written here.
    const struct {
        QString color;
        QString texto;
        QString simbolo;
    } claves[] = {
        {color_estado(estado_dia::OCUPADA), nombre_estado(estado_dia::OCUPADA), barra},
        {color_estado(estado_dia::RESERVADA_HOY), QStringLiteral("Llega hoy o atrasada"), barra},
        {color_estado(estado_dia::RESERVA_CERCANA), nombre_estado(estado_dia::RESERVA_CERCANA),
         barra},
        {color_estado(estado_dia::RESERVADA_FUTURA), nombre_estado(estado_dia::RESERVADA_FUTURA),
         barra},
        {QStringLiteral("#52525b"), QStringLiteral("Finalizada"), barra},
        {VistaCalendario::color_marca(), QStringLiteral("Se fue el día que llegó (sin noche)"),
         marca},
        {QStringLiteral("#8b93a1"), QStringLiteral("Fuera de servicio"), rayado},
        {color_estado(estado_dia::PENDIENTE_REVISION),
         nombre_estado(estado_dia::PENDIENTE_REVISION), rayado},
    };
    // A key wraps between its entries, never inside one.
    QStringList partes;
    // Each text is HTML-escaped and its spaces become &nbsp;. The only breakable space left is the
    // single plain one in the separator at the join below, so wrapping can only happen there.
    for (const auto& c : claves)
        partes << QStringLiteral("<span style='color:%1; font-size:16px;'>%2</span>&nbsp;%3")
                      .arg(c.color, c.simbolo,
                           c.texto.toHtmlEscaped().replace(QLatin1Char(' '),
                                                           QStringLiteral("&nbsp;")));
    auto* l = new QLabel(partes.join(QStringLiteral("&nbsp;&nbsp; &nbsp;&nbsp;")), padre);
    l->setObjectName("leyendaLabel");
    l->setTextFormat(Qt::RichText);
    l->setFont(fuente(12));
    l->setWordWrap(true);
    return l;
}

// Where the page stands: its first day and how many days it shows.
struct EstadoCalendario {
    // Holds a date in the form hoy_db returns, and sumar_dias moves it. The default of 14 matches
    // the combo box's first entry, which is selected when the page opens.
    std::string desde;
    int dias = 14;
};

} // namespace

// Builds the page top to bottom (toolbar, range label, key, calendar, optional out-of-service row,
// hint) and then wires the signals. It shows the data only at the end, with one call to recargar,
// once every widget exists.
void RecepcionUI::mostrar_calendario() {
    v_.set_titulo(QStringLiteral("Calendario de ocupación"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    // Shared because every connected lambda below keeps a copy. Navigation and the day count
    // therefore stay in step after this function returns.
    auto estado = std::make_shared<EstadoCalendario>();
    estado->desde = hoy_db();

    auto* barra_w = new QWidget(area);
    auto* barra = new QHBoxLayout(barra_w);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(8);
    // Captures barra_w and barra by reference, which is only sound because this lambda is called
    // during this function and never stored.
    auto boton = [&](const char* texto, const char* nombre, int ancho) {
        auto* b = new BotonLegible(barra_w, "compacto",
                                   OpcionesBoton(QString::fromUtf8(texto)).alto(36).ancho(ancho));
        b->setObjectName(nombre);
        b->setFixedWidth(ancho);
        barra->addWidget(b);
        return b;
    };
    BotonLegible* anterior = boton("◀ Semana anterior", "semanaAnteriorButton", 170);
    BotonLegible* hoy_b = boton("Hoy", "hoyButton", 70);
    BotonLegible* siguiente = boton("Semana siguiente ▶", "semanaSiguienteButton", 180);
    auto* ir = new SelectorFecha(barra_w, QStringLiteral("Ir a"), hoy());
    ir->setObjectName("irSelectorFecha");
    barra->addWidget(ir);
    auto* dias = new QComboBox(barra_w);
    dias->setObjectName("diasComboBox");
    // The item data is the day count that the combo box's handler copies into estado->dias.
    dias->addItem(QStringLiteral("14 días"), 14);
    dias->addItem(QStringLiteral("30 días"), 30);
    dias->setFont(fuente(13));
    barra->addWidget(dias);
    barra->addStretch(1);
    columna(area)->addWidget(barra_w);

    auto* rango = new QLabel(area);
    rango->setObjectName("rangoLabel");
    rango->setFont(fuente(15, true));
    columna(area)->addWidget(rango);
    columna(area)->addWidget(leyenda(area));

    auto* vista = new VistaCalendario(area);
    vista->setObjectName("calendarioVista");
    vista->setMinimumHeight(360);
    columna(area)->addWidget(vista, 1);
    // Out-of-service periods of the selected cell's room, for who may set them.
    BotonLegible* fuera = nullptr;
    BotonLegible* terminar = nullptr;
    // Without the "revision_editar" permission, fuera and terminar stay null, and the block that
    // connects them is skipped.
    if (v_._puede("revision_editar")) {
        auto* acciones_w = new QWidget(area);
        auto* acciones = new QHBoxLayout(acciones_w);
        acciones->setContentsMargins(0, 0, 0, 0);
        acciones->setSpacing(8);
        fuera = new BotonLegible(acciones_w, "compacto",
                                 OpcionesBoton("Poner fuera de servicio").alto(36).ancho(220));
        fuera->setObjectName("fueraServicioButton");
        fuera->setFixedWidth(220);
        acciones->addWidget(fuera);
        terminar =
            new BotonLegible(acciones_w, "compacto",
                             OpcionesBoton("Terminar fuera de servicio").alto(36).ancho(240));
        terminar->setObjectName("terminarFueraServicioButton");
        terminar->setFixedWidth(240);
        acciones->addWidget(terminar);
        acciones->addStretch(1);
        columna(area)->addWidget(acciones_w);
    }
    auto* pista = new QLabel(
        QStringLiteral("Doble clic o Enter: abre la reserva, o una nueva reserva en un día libre. "
                       "Flechas: mueven el día elegido."),
        area);
    pista->setWordWrap(true);
    pista->setStyleSheet("color: #9a9a9a;");
    columna(area)->addWidget(pista);

    // Guards against the view being deleted, for example by limpiar_area when another page is
    // shown, while a lambda still holds it.
    QPointer<VistaCalendario> v(vista);
    const auto recargar = [v, estado, rango, ir] {
        if (!v)
            return;
        // Reads estado->dias days starting at estado->desde. It passes today's date so the view
        // can colour the cells relative to it.
        v->mostrar(HotelService().calendario_ocupacion(estado->desde, estado->dias), hoy_db());
        // The last day is desde plus dias minus one. With 14 days, the label ends 13 days after
        // the first day shown, not 14.
        rango->setText(QStringLiteral("Del %1 al %2")
                           .arg(q(desde_db(estado->desde)),
                                q(desde_db(sumar_dias(estado->desde, estado->dias - 1)))));
        // Without the blocker, set_fecha would emit fecha_cambiada, which calls ir_a, which calls
        // recargar again.
        const QSignalBlocker quieto(ir);
        ir->set_fecha(fecha_desde_db(estado->desde));
    };
    // estado->desde is changed before reloading. If the reload throws, the new first day is kept
    // and the error box shows mensaje_error.
    const auto ir_a = [this, estado, recargar](const std::string& desde) {
        estado->desde = desde;
        try {
            recargar();
        } catch (const std::exception& e) {
            dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    };
    // Each connection uses vista as its context object, so it is dropped when the view is
    // destroyed with the page.
    QObject::connect(anterior, &QPushButton::clicked, vista,
                     [estado, ir_a] { ir_a(sumar_dias(estado->desde, -7)); });
    QObject::connect(siguiente, &QPushButton::clicked, vista,
                     [estado, ir_a] { ir_a(sumar_dias(estado->desde, 7)); });
    QObject::connect(hoy_b, &QPushButton::clicked, vista, [ir_a] { ir_a(hoy_db()); });
    // An empty result from get_db leaves the page where it is.
    QObject::connect(ir, &SelectorFecha::fecha_cambiada, vista, [ir, ir_a] {
        if (const auto d = ir->get_db())
            ir_a(*d);
    });
    // Changing the length keeps the same first day and reloads from it.
    QObject::connect(dias, &QComboBox::currentIndexChanged, vista, [estado, dias, ir_a] {
        estado->dias = dias->currentData().toInt();
        ir_a(estado->desde);
    });

    if (fuera) {
        // After an out-of-service dialog, the calendar reloads at the same first day.
        const auto volver = [estado, ir_a] { ir_a(estado->desde); };
        // The selected cell's room, or the "Seleccione" warning.
        const auto elegida = [this, v]() -> std::optional<VistaCalendario::Celda> {
            const auto c = v ? v->seleccionada() : std::nullopt;
            if (!c)
                dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                       QStringLiteral("Seleccione un día de una habitación."));
            return c;
        };
        QObject::connect(fuera, &QPushButton::clicked, vista, [this, elegida, volver] {
            if (const auto c = elegida())
                _dialog_fuera_servicio(c->habitacion_id, fecha_desde_db(c->fecha), volver);
        });
        QObject::connect(terminar, &QPushButton::clicked, vista, [this, elegida, volver] {
            if (const auto c = elegida())
                _accion_terminar_fuera_servicio(c->habitacion_id, volver);
        });
    }

    // Order of precedence: a day mark, then the stay's reservation, then an out-of-service block,
    // then the past-day check, and only then the new-reservation form. Any exception from these
    // calls ends in the error box.
    vista->al_activar = [this](const VistaCalendario::Celda& c) {
        try {
            if (c.marca) // the day mark under the pointer
                return ver_reserva(c.marca->id);
            if (c.reserva)
                return ver_reserva(c.reserva->id);
            if (c.bloqueo) {
                dialogos().advertencia(v_.ventana(), QStringLiteral("Fuera de servicio"),
                                       QStringLiteral("La habitación está fuera de servicio ese "
                                                      "día: ") +
                                           q(c.bloqueo->motivo));
                return;
            }
            // Compares the two date strings directly, in the form hoy_db gives.
            if (c.fecha < hoy_db()) {
                dialogos().advertencia(v_.ventana(), QStringLiteral("Fecha pasada"),
                                       QStringLiteral("No se puede reservar con ingreso en un día "
                                                      "que ya pasó."));
                return;
            }
            form_reserva(c.habitacion_id, fecha_desde_db(c.fecha));
        } catch (const std::exception& e) {
            dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    };
    // Runs outside any try block, so an error on the first load leaves this function as an
    // exception.
    recargar();
    // Gives the calendar the keyboard at once, so the arrows and Enter named in the hint work
    // without a click.
    vista->setFocus();
}

} // namespace quendal

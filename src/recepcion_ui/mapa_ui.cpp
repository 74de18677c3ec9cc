// The room map (summary of the day, revision alert, one tile per room by
// floor) and the room's detail window with its desk actions.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/aspecto_estado.h"
#include "utils/fechas.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include <map>
#include <vector>

namespace quendal {

namespace {

// Converts the service's std::string values to QString as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Empty service strings show as "-" in the room and reservation detail text.
QString o_guion(const std::string& s) {
    return s.empty() ? QStringLiteral("-") : q(s);
}

// A label with the app font. A style sheet is applied only when a colour is given.
QLabel* etiqueta(QWidget* padre, const QString& texto, int size, bool negrita = false,
                 const QString& color = {}) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(size, negrita));
    if (!color.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return l;
}

// The style sheet selects by object name, so only the frame gets the dark background and rounded
// corners, not its child widgets. Several floors can share the same name because each sheet is set
// on its own frame.
QFrame* panel_oscuro(QWidget* padre, const QString& nombre) {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: #242424; border-radius: 8px; }").arg(nombre));
    return f;
}

// The lines of a room's tile.
QString texto_tile(const HabitacionHoy& h, bool llegada_hoy) {
    // The tile always starts with the room number and state name, then adds lines that depend on
    // the state code.
    const std::string& codigo = h.estado.codigo;
    QStringList lineas{QStringLiteral("Habitación ") + q(h.habitacion.numero),
                       nombre_estado(codigo)};
    const auto& d = h.estado.datos;
    // The arrival warning appears only for a room pending revision that also has a check-in today.
    // The caller computes that condition.
    if (codigo == estado_dia::PENDIENTE_REVISION && llegada_hoy)
        lineas << QStringLiteral("⚠ LLEGADA HOY");
    if (d && (codigo == estado_dia::OCUPADA || codigo == estado_dia::RESERVADA_HOY))
        lineas << q(d->nombre + " " + d->apellido);
    // Near reservations also count the days left. 1 gives "faltan 1 día", 3 gives "faltan 3 días",
    // and a missing count is read as 0, giving "0 días".
    if (d && (codigo == estado_dia::RESERVA_CERCANA || codigo == estado_dia::RESERVADA_FUTURA)) {
        QString l = QStringLiteral("Ingreso: ") + q(desde_db(d->fecha_entrada));
        if (codigo == estado_dia::RESERVA_CERCANA) {
            const std::int64_t faltan = d->dias_faltan.value_or(0);
            l += QStringLiteral(" · faltan %1 día").arg(faltan);
            if (faltan != 1)
                l += QStringLiteral("s");
        }
        lineas << l;
    }
    return lineas.join('\n');
}

// Builds the six summary cards in a three-column grid with equal column stretch.
void tarjetas_resumen(QWidget* area, const ResumenHoy& r) {
    auto* grilla_w = new QWidget(area);
    auto* grilla = new QGridLayout(grilla_w);
    grilla->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* etiqueta;
        std::int64_t valor;
        const char* nombre;
    } tarjetas[] = {
        {"Habitaciones", r.total, "resumenTotal"},
        {"Disponibles hoy", r.disponibles, "resumenDisponibles"},
        {"Ocupadas", r.ocupadas, "resumenOcupadas"},
        {"Llegadas hoy", r.reservadas_hoy, "resumenLlegadas"},
        {"Reservas próximas", r.proximas, "resumenProximas"},
        {"Pendientes de revisión", r.pendientes_revision, "resumenPendientes"},
    };
    int i = 0;
    for (const auto& t : tarjetas) {
        auto* card = panel_oscuro(grilla_w, QString::fromUtf8(t.nombre) + "Frame");
        auto* col = new QVBoxLayout(card);
        auto* numero = etiqueta(card, QString::number(t.valor), 25, true);
        numero->setObjectName(QString::fromUtf8(t.nombre) + "Label");
        auto* texto = etiqueta(card, QString::fromUtf8(t.etiqueta), 12);
        texto->setWordWrap(true);
        texto->setMaximumWidth(185);
        col->addWidget(numero);
        col->addWidget(texto);
        // The arrivals card is picked by its object name and is the only card with a third line.
        if (std::string_view(t.nombre) == "resumenLlegadas") {
            // Beside the check-ins made today, the arrivals still expected.
            auto* faltan =
                etiqueta(card, QStringLiteral("Por llegar hoy: %1").arg(r.por_llegar_hoy), 12, true,
                         QStringLiteral("#f0c674"));
            faltan->setObjectName("resumenPorLlegarLabel");
            faltan->setWordWrap(true);
            col->addWidget(faltan);
        }
        // The cards fill rows of three. The fourth card, i = 3, lands at row 1, column 0.
        grilla->addWidget(card, i / 3, i % 3);
        ++i;
    }
    for (int c = 0; c < 3; ++c)
        grilla->setColumnStretch(c, 1);
    columna(area)->addWidget(grilla_w);
}

// Adds a highlighted band listing today's arrivals whose rooms are still pending revision. With no
// such arrivals nothing is added.
void alerta_revision(QWidget* area, const std::vector<LlegadaPendienteRevision>& llegadas) {
    if (llegadas.empty())
        return;
    QStringList entradas;
    for (const auto& l : llegadas)
        entradas << QStringLiteral("Hab. ") + q(l.numero) + QStringLiteral(" · ") +
                        q(l.nombre + " " + l.apellido);
    auto* banda = etiqueta(area,
                           QStringLiteral("⚠ %1 habitación(es) PENDIENTES DE REVISIÓN con llegada "
                                          "HOY\n")
                                   .arg(llegadas.size()) +
                               entradas.join(QStringLiteral("  |  ")),
                           14, true);
    banda->setObjectName("alertaRevisionLabel");
    banda->setWordWrap(true);
    banda->setMaximumWidth(800);
    banda->setStyleSheet("background-color: #713d20; padding: 8px; border-radius: 6px;");
    columna(area)->addWidget(banda);
}

} // namespace

// Rebuilds the whole map page from the service on every call. The revision button in the room
// detail calls it again after re-enabling a room.
void RecepcionUI::mostrar_mapa() {
    v_.set_titulo(QStringLiteral("Mapa del hotel"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    const HotelService hotel;

    // Cash alerts appear only to users allowed to open or close the cash box. The second argument
    // tells whether they may open it.
    if (v_._puede("caja_abrir") || v_._puede("caja_cerrar"))
        nav_._mostrar_alertas_caja(area, v_._puede("caja_abrir"));
    tarjetas_resumen(area, hotel.resumen_hoy());
    auto* nota = etiqueta(area,
                          QStringLiteral("Las reservas próximas cambian de estado cuando faltan 3 "
                                         "días o menos para el check-in."),
                          12, false, QStringLiteral("#b8b8b8"));
    nota->setObjectName("notaProximasLabel");
    columna(area)->addWidget(nota);
    alerta_revision(area, hotel.pendientes_revision_con_llegada_hoy());

    // With no rooms, a hint replaces the tiles and the method returns before any floor panels are
    // built.
    const std::vector<HabitacionHoy> habitaciones = hotel.habitaciones_hoy();
    if (habitaciones.empty()) {
        auto* vacio = etiqueta(area,
                               QStringLiteral("Todavía no hay habitaciones cargadas.\nIngresá a "
                                              "'Agregar habitaciones' para crear el mapa del "
                                              "hotel."),
                               18);
        vacio->setObjectName("sinHabitacionesLabel");
        columna(area)->addWidget(vacio);
        columna(area)->addStretch(1);
        return;
    }

    // Windows narrower than 1180 px get three tiles per row, wider ones get four.
    const int por_fila = v_.ventana()->width() < 1180 ? 3 : 4;
    // Estimated tile width for the button's line breaking: the content column
    // less its margins, shared by the tiles of a row.
    const int ancho_tile = std::max(140, (v_.ventana()->width() - 295 - 90) / por_fila - 12);
    const std::string hoy = hoy_db();

    // The map groups rooms by floor, but iterating it would sort floors as strings. pisos instead
    // keeps the order in which floors first appear in habitaciones_hoy, and rooms keep their order
    // within each floor.
    std::vector<std::string> pisos;
    std::map<std::string, std::vector<const HabitacionHoy*>> por_piso;
    for (const auto& h : habitaciones) {
        auto& lista = por_piso[h.habitacion.piso];
        if (lista.empty())
            pisos.push_back(h.habitacion.piso);
        lista.push_back(&h);
    }
    for (const auto& piso : pisos) {
        auto* panel = panel_oscuro(area, QStringLiteral("pisoFrame"));
        panel->setProperty("piso", q(piso));
        auto* col = new QVBoxLayout(panel);
        auto* titulo = etiqueta(panel, QStringLiteral("Piso ") + q(piso), 20, true);
        titulo->setObjectName("pisoLabel");
        col->addWidget(titulo);
        auto* grilla = new QGridLayout;
        col->addLayout(grilla);
        for (int c = 0; c < por_fila; ++c)
            grilla->setColumnStretch(c, 1);
        int i = 0;
        for (const HabitacionHoy* h : por_piso[piso]) {
            bool llegada_hoy = false;
            // The next reservation is fetched only for rooms pending revision, one service call
            // for each such room.
            if (h->estado.codigo == estado_dia::PENDIENTE_REVISION) {
                const auto proxima = hotel.proxima_reserva_habitacion(h->habitacion.id);
                llegada_hoy = proxima && proxima->fecha_entrada == hoy;
            }
            const QString color = color_estado(h->estado.codigo);
            auto* tile = new BotonLegible(panel, "tarjeta",
                                          OpcionesBoton(texto_tile(*h, llegada_hoy))
                                              .alto(88)
                                              .ancho(ancho_tile)
                                              .fuente(13, true)
                                              .colores(color, color));
            tile->setObjectName(QStringLiteral("habitacion%1Button").arg(q(h->habitacion.numero)));
            tile->setProperty("estado", q(h->estado.codigo));
            // The id is copied because h points into habitaciones, a local vector that is gone
            // once this method returns and the tile is clicked later.
            const std::int64_t id = h->habitacion.id;
            QObject::connect(tile, &QPushButton::clicked, tile, [this, id] {
                try {
                    detalle_habitacion(id);
                } catch (const std::exception& e) {
                    dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
                }
            });
            // The tile's grid position comes from its index on the floor. With 4 per row, the
            // sixth tile (i = 5) goes to row 1, column 1.
            grilla->addWidget(tile, i / por_fila, i % por_fila);
            ++i;
        }
        columna(area)->addWidget(panel);
    }
    columna(area)->addStretch(1);
}

namespace {

// Builds the revision text. It warns first if any pending reservation checks in today, then adds
// the open revision's reason, start and notes.
QStringList bloque_revision(const HotelService& hotel, std::int64_t habitacion_id,
                            const std::vector<ReservaPendiente>& pendientes) {
    QStringList t;
    const std::string hoy = hoy_db();
    // The break stops after the first match, so several check-ins today still produce the warning
    // only once.
    for (const auto& p : pendientes)
        if (p.fecha_entrada == hoy) {
            t << QStringLiteral("⚠ ATENCIÓN: ESTA HABITACIÓN TIENE UNA RESERVA CON INGRESO HOY.")
              << QStringLiteral("Debe revisarla y habilitarla antes de realizar el check-in.")
              << QString();
            break;
        }
    // Without a current revision record, only the arrival warning (or nothing) is returned.
    const auto detalle = hotel.detalle_revision_actual(habitacion_id);
    if (!detalle)
        return t;
    t << QStringLiteral("HABITACIÓN PENDIENTE DE REVISIÓN") << QString(32, '=')
      << QStringLiteral("Motivo: ") + q(detalle->motivo)
      << QStringLiteral("Desde: ") + o_guion(momento_desde_db(detalle->creado_en));
    // Notes are trimmed, so notes that are only whitespace count as absent. The message that
    // follows depends on whether any reservations are pending.
    const QString obs = q(detalle->observaciones).trimmed();
    if (!obs.isEmpty())
        t << QString() << QStringLiteral("Observación:") << obs << QString();
    else if (pendientes.empty())
        t << QString()
          << QStringLiteral("La habitación se encuentra pendiente de revisión y no tiene "
                            "reservas pendientes.")
          << QString();
    else
        t << QString() << QStringLiteral("No se cargaron observaciones para esta habitación.")
          << QString();
    return t;
}

// Builds the current stay's text. If the reservation cannot be loaded, the block is empty.
QStringList bloque_ocupada(const HotelService& hotel, std::int64_t reserva_id) {
    QStringList t;
    const auto r = hotel.obtener_reserva(reserva_id);
    if (!r)
        return t;
    t << QStringLiteral("HUÉSPED ALOJADO ACTUALMENTE") << QString(32, '=')
      << QStringLiteral("Titular: ") + q(r->nombre + " " + r->apellido)
      << QStringLiteral("DNI: ") + o_guion(r->dni)
      << QStringLiteral("Celular: ") + o_guion(r->celular)
      << QStringLiteral("Ingreso previsto: ") + q(desde_db(r->fecha_entrada))
      << QStringLiteral("Salida prevista: ") + q(desde_db(r->fecha_salida))
      << QStringLiteral("Cantidad de personas: %1").arg(r->cantidad_personas) << QString()
      << QStringLiteral("Huéspedes registrados:");
    // Each registered guest is marked as holder or companion using es_titular.
    for (const auto& h : hotel.huespedes_de_reserva(reserva_id))
        t << QStringLiteral("- ") + q(h.nombre + " " + h.apellido) +
                 (h.es_titular ? QStringLiteral(" (Titular)") : QStringLiteral(" (Acompañante)"));
    t << QString() << QStringLiteral("Observaciones: ") + o_guion(r->observaciones) << QString();
    return t;
}

// Numbers upcoming reservations from 1. With none, the block is empty so it adds nothing to the
// detail text.
QStringList bloque_pendientes(const std::vector<ReservaPendiente>& pendientes) {
    QStringList t;
    if (pendientes.empty())
        return t;
    t << QStringLiteral("ATENCIÓN: NO ASIGNAR EN LAS FECHAS QUE FIGURAN ABAJO.")
      << QStringLiteral("El programa verifica solapamientos al buscar fechas.") << QString()
      << QStringLiteral("PRÓXIMAS RESERVAS") << QString(32, '=');
    int i = 1;
    for (const auto& p : pendientes) {
        t << QStringLiteral("%1. ").arg(i++) + q(p.nombre + " " + p.apellido)
          << QStringLiteral("   Check-in: ") + q(desde_db(p.fecha_entrada))
          << QStringLiteral("   Check-out: ") + q(desde_db(p.fecha_salida))
          << QStringLiteral("   Personas: %1").arg(p.cantidad_personas)
          << QStringLiteral("   Celular: ") + o_guion(p.celular) << QString();
    }
    return t;
}

} // namespace

// Opens a window for one room. The text is built from blocks chosen by today's state code, a
// balance line is added for occupied rooms, and the buttons depend on state and permissions.
void RecepcionUI::detalle_habitacion(std::int64_t habitacion_id) {
    const HotelService hotel;
    const auto hab = hotel.obtener_habitacion(habitacion_id);
    if (!hab)
        return;
    const EstadoHabitacion estado = hotel.estado_habitacion_hoy(habitacion_id);
    const auto pendientes = hotel.reservas_pendientes_habitacion(habitacion_id);
    const std::string& codigo = estado.codigo;

    QStringList texto;
    // The blocks are appended in this order: revision, current stay, upcoming reservations. Any of
    // them may come back empty.
    if (codigo == estado_dia::PENDIENTE_REVISION)
        texto << bloque_revision(hotel, habitacion_id, pendientes);
    if (codigo == estado_dia::OCUPADA && estado.datos)
        texto << bloque_ocupada(hotel, estado.datos->id);
    texto << bloque_pendientes(pendientes);
    // The "available" line appears only when every block was empty.
    if (texto.isEmpty())
        texto << QStringLiteral("La habitación está disponible y no tiene reservas pendientes.");

    const QString numero = q(hab->numero);
    auto* win = new ToplevelSeguro(v_.ventana(), QStringLiteral("Habitación ") + numero);
    win->setObjectName("detalleHabitacionVentana");
    ajustar_ventana(win, 650, 650);
    auto* col = new QVBoxLayout(win);
    col->setContentsMargins(20, 16, 20, 16);
    col->addWidget(etiqueta(win, QStringLiteral("Habitación ") + numero, 25, true));
    col->addWidget(etiqueta(win,
                            QStringLiteral("Piso %1 · %2 · Capacidad %3 personas")
                                .arg(q(hab->piso), q(hab->tipo))
                                .arg(hab->capacidad),
                            14));
    auto* estado_l =
        etiqueta(win, QStringLiteral("Estado actual: ") + nombre_estado(codigo), 16, true);
    estado_l->setObjectName("estadoLabel");
    col->addWidget(estado_l);
    // What the guest in the room still owes, in sight before the check-out.
    if (codigo == estado_dia::OCUPADA && estado.datos) {
        // A positive balance shows in red. Zero or a negative balance shows in green.
        const std::int64_t saldo = FinanzasService().balance_reserva(estado.datos->id).saldo;
        auto* saldo_l =
            etiqueta(win, QStringLiteral("Saldo pendiente de la estadía: ") + q(pesos(saldo)), 16,
                     true, saldo > 0 ? QStringLiteral("#f87171") : QStringLiteral("#86efac"));
        saldo_l->setObjectName("saldoLabel");
        col->addWidget(saldo_l);
    }
    auto* caja = new QPlainTextEdit(win);
    caja->setObjectName("detalleTextEdit");
    caja->setReadOnly(true);
    caja->setPlainText(texto.join('\n'));
    col->addWidget(caja, 1);

    auto* botones = new QGridLayout;
    col->addLayout(botones);
    int n = 0;
    // The action closures hold a QPointer so they can check whether the window still exists before
    // using it.
    QPointer<ToplevelSeguro> ventana(win);
    // The helper captures by reference, but it runs only during this method. The connected closure
    // keeps only this and the moved action.
    auto boton = [&](const QString& texto_b, const QString& nombre, const QString& color,
                     std::function<void()> accion) {
        OpcionesBoton o(texto_b);
        o.alto(38).ancho(180);
        if (!color.isEmpty())
            o.colores(color, color);
        auto* b = new BotonLegible(win, "compacto", o);
        b->setObjectName(nombre);
        QObject::connect(b, &QPushButton::clicked, b, [this, accion = std::move(accion)] {
            try {
                accion();
            } catch (const std::exception& e) {
                dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
            }
        });
        // Buttons fill a two-column grid in the order they are added.
        botones->addWidget(b, n / 2, n % 2);
        ++n;
    };

    const auto& datos = estado.datos;
    // Check-in and check-out are exclusive and each also needs its own permission. The other
    // buttons are added independently of these.
    if (datos && codigo == estado_dia::RESERVADA_HOY && v_._puede("checkin")) {
        const std::int64_t rid = datos->id;
        boton(QStringLiteral("Realizar check-in"), QStringLiteral("checkinButton"), {},
              [this, rid, ventana] { _accion_checkin(rid, ventana); });
    } else if (datos && codigo == estado_dia::OCUPADA && v_._puede("checkout")) {
        const std::int64_t rid = datos->id;
        boton(QStringLiteral("Realizar check-out"), QStringLiteral("checkoutButton"),
              QStringLiteral("#b33939"), [this, rid, ventana] { _accion_checkout(rid, ventana); });
    }
    // Only these four states offer a new reservation. Occupied rooms and rooms pending revision do
    // not.
    const bool reservable =
        codigo == estado_dia::DISPONIBLE || codigo == estado_dia::RESERVADA_FUTURA ||
        codigo == estado_dia::RESERVA_CERCANA || codigo == estado_dia::RESERVADA_HOY;
    if (reservable && v_._puede("reservas_crear"))
        boton(QStringLiteral("+ Nueva reserva"), QStringLiteral("nuevaReservaButton"),
              QStringLiteral("#216c94"), [this, habitacion_id, ventana] {
                  // The detail window is destroyed, if it still exists, before the reservation
                  // form opens.
                  if (ventana)
                      ventana->destroy();
                  form_reserva(habitacion_id);
              });
    if (codigo == estado_dia::PENDIENTE_REVISION && v_._puede("revision_editar"))
        boton(QStringLiteral("✓ Marcar como revisada / habilitar"),
              QStringLiteral("revisadaButton"), QStringLiteral("#287a47"),
              [this, habitacion_id, numero, ventana] {
                  // Declining the confirmation leaves the revision open and the window in place.
                  if (!dialogos().preguntar_si_no(
                          ventana, QStringLiteral("Habitación revisada"),
                          QStringLiteral("¿Confirmar que la habitación %1 ya fue revisada/limpiada "
                                         "y puede volver a utilizarse?")
                              .arg(numero)))
                      return;
                  // After re-enabling, the window closes and the map is rebuilt so the tile shows
                  // the new state.
                  HotelService().habilitar_revision(habitacion_id);
                  if (ventana)
                      ventana->destroy();
                  nav_.mostrar_mapa();
              });
    boton(QStringLiteral("Cerrar"), QStringLiteral("cerrarButton"), QStringLiteral("#555555"),
          [ventana] {
              if (ventana)
                  ventana->destroy();
          });
    // The window is shown and raised so it appears above the main window.
    win->show();
    win->raise();
}

} // namespace quendal

// The day's checklist page: every item of the end-of-day routine, its rows
// with the action that settles each one, the "Revisado" marks, "Marcar todas
// como no-show", the day sheet and the way on to the closing of today's box.
#include "recepcion_ui/cierre_dia_ui.h"

#include "botones_legibles/boton_legible.h"
#include "botones_legibles/dividir_lineas.h"
#include "cierre_dia/cierre_dia.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "operaciones/operaciones.h"
#include "piezas_ui/aviso_copia.h"
#include "piezas_ui/piezas_finanzas.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace quendal {

namespace {

// Title of the page and of the error box that protegido shows.
const QString TITULO = QStringLiteral("Cierre del día");

// How the page was reached: from the closing of today's box (which it goes
// on to, then to `despues`) or on its own.
struct Continuacion {
    // True only when cierre_dia_antes_de_cerrar opens the page. pagina_cierre_dia leaves this
    // false, caja_id empty and despues unset.
    bool desde_cierre = false;
    std::optional<std::int64_t> caja_id;
    // Passed on to _dialog_cerrar_caja together with caja_id when the user goes on to close the
    // box.
    std::function<void()> despues;
};
using PContinuacion = std::shared_ptr<const Continuacion>;

// Where the keyboard goes back to once the page is drawn again: the button
// pressed, or else the first button of its item.
struct Foco {
    // When item and boton are both empty, devolver_foco leaves the focus alone. A first draw is
    // the case that passes them empty.
    std::optional<ItemCierre> item;
    QString boton;
};

// Declared ahead because the action helpers below redraw the whole page after each change.
void dibujar(ServiciosVentana& v, Navegacion& nav, const PContinuacion& cont,
             const Foco& foco = {});

// "llegadas_vencidas" -> "LlegadasVencidas", for object names.
QString camel(std::string_view codigo) {
    QString r;
    bool mayuscula = true;
    for (const char c : codigo) {
        if (c == '_') {
            mayuscula = true;
            continue;
        }
        r += mayuscula ? QChar(c).toUpper() : QChar(c);
        mayuscula = false;
    }
    return r;
}

struct Colores {
    const char* borde;
    const char* fondo_sello;
    const char* texto_sello;
};

// Picks the item's colours: green for listo and blue for revisado. Abierto, and any value the
// switch does not name, falls through to amber.
Colores colores(EstadoItem e) {
    switch (e) {
    case EstadoItem::listo:
        return {"#22c55e", "#166534", "#dcfce7"};
    case EstadoItem::revisado:
        return {"#38bdf8", "#1e4f6e", "#e0f2fe"};
    case EstadoItem::abierto:
        break;
    }
    return {"#f59e0b", "#92400e", "#fff1d5"};
}

QLabel* etiqueta(QWidget* padre, const QString& texto, int size, bool negrita = false,
                 const QString& nombre = {}) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(true);
    if (!nombre.isEmpty())
        l->setObjectName(nombre);
    return l;
}

// What the actions of one draw need: the window and how the page was reached.
struct Pagina {
    ServiciosVentana& v;
    Navegacion& nav;
    PContinuacion cont;

    // Whether the checklist is still the page shown (a secondary window may
    // close after the user went to another page).
    bool sigue() const {
        // dibujar adds fechaCierreLabel as a direct child of the area on every draw. Any other
        // page clears the area, so the label's absence means the user has left.
        return v.area()->findChild<QLabel*>(QStringLiteral("fechaCierreLabel"),
                                            Qt::FindDirectChildrenOnly) != nullptr;
    }
};
using PPagina = std::shared_ptr<Pagina>;

// Draws the page again with the focus back on `boton` of `item`, always
// (after a dialog that keeps the user in place) or only while the checklist
// is still the page shown (after a window the user may leave open).
std::function<void()> volver(const PPagina& p, ItemCierre item, const QString& boton,
                             bool siempre = true) {
    // siempre=true redraws unconditionally. siempre=false redraws only if sigue() still finds the
    // checklist.
    return [p, item, boton, siempre] {
        if (siempre || p->sigue())
            dibujar(p->v, p->nav, p->cont, {item, boton});
    };
}

// Runs `accion`; an error shows the error box titled "Cierre del día".
void protegido(ServiciosVentana& v, const std::function<void()>& accion) {
    // Only std::exception is caught. Any other thrown type passes through.
    try {
        accion();
    } catch (const std::exception& e) {
        dialogos().error(v.ventana(), TITULO, mensaje_error(e));
    }
}

// A bold button of `px` pixels wide enough to hold `texto` on one line.
OpcionesBoton en_una_linea(const QString& texto, int px, int alto) {
    // Estimates each character's width as 0.59 of the pixel size, kept between 6 and 9. At 13 px
    // that is 7.67 per character, so 8 characters give about 61. It takes the larger of that
    // estimate and the measured width, rounds up, and adds 36 for padding.
    const double estimado = caracteres(texto) * std::clamp(px * 0.59, 6.0, 9.0);
    const double dibujado = QFontMetricsF(fuente(px, true)).horizontalAdvance(texto);
    return OpcionesBoton(texto)
        .ancho(static_cast<int>(std::ceil(std::max(estimado, dibujado))) + 36)
        .alto(alto)
        .fuente(px, true);
}

// Every row button is bold, 13 px and 32 px high, in the default button colours unless others are
// given.
BotonLegible* boton_fila(QWidget* padre, const QString& texto, const QString& nombre,
                         std::function<void()> accion, const QString& color = COLOR_BOTON,
                         const QString& hover = COLOR_BOTON_HOVER) {
    return boton(padre, en_una_linea(texto, 13, 32).colores(color, hover), nombre,
                 std::move(accion));
}

// "Marcar todas como no-show": every arrival of today and earlier still
// RESERVADA, after one question that names them (Enter answers no).
void marcar_todas(const PPagina& p) {
    ServiciosVentana& v = p->v;
    // If either check fails, nothing happens and nothing is redrawn.
    if (!v._autorizar("reservas_no_show") || !v._turno_disponible())
        return;
    // Reads the list again rather than using the drawn one, so the question names the arrivals
    // overdue now. If none are left, it only redraws.
    const ItemLista item = lista_cierre_dia().item(ItemCierre::llegadas_vencidas);
    if (item.filas.empty()) {
        dibujar(v, p->nav, p->cont);
        return;
    }
    const FinanzasService fin;
    std::int64_t pagado = 0;
    QStringList lineas;
    constexpr int MOSTRADAS = 12;
    // Adds up what was paid across every row, but lists at most 12 of them.
    for (const FilaCierre& f : item.filas) {
        pagado = sumar_centavos(pagado, fin.balance_reserva(*f.reserva_id).pagado);
        if (lineas.size() < MOSTRADAS)
            lineas << QStringLiteral("• ") + q(f.texto);
    }
    // For example, 15 rows give 12 bullets and the line "… y 3 más.".
    if (item.filas.size() > MOSTRADAS)
        lineas << QStringLiteral("… y %1 más.").arg(item.filas.size() - MOSTRADAS);
    const QString cuantas =
        item.filas.size() == 1
            ? QStringLiteral("la reserva que no llegó")
            : QStringLiteral("las %1 reservas que no llegaron").arg(item.filas.size());
    const QString cobrado =
        pagado > 0 ? QStringLiteral("Lo cobrado (%1 en total) queda registrado en la cuenta de "
                                    "cada estadía y en la caja: no se devuelve.")
                         .arg(plata(pagado))
                   : QStringLiteral("Ninguna tiene señas ni pagos registrados.");
    // Respuesta::no is the default, so Enter declines. Declining returns without a redraw.
    if (!dialogos().preguntar_si_no(
            v.ventana(), QStringLiteral("Marcar todas como no-show"),
            QStringLiteral("¿Marcar como no-show %1?\n%2\n\nLas habitaciones quedan libres para "
                           "esas fechas. %3")
                .arg(cuantas, lineas.join('\n'), cobrado),
            Respuesta::no))
        return;
    // After the marking, the redraw asks for focus on the mass button. Once no rows remain, that
    // button is not drawn, and devolver_foco falls back to the item's first button.
    marcar_no_shows_vencidos(v.usuario);
    dibujar(v, p->nav, p->cont,
            {ItemCierre::llegadas_vencidas, QStringLiteral("marcarTodasNoShowButton")});
}

// "Hacer copia ahora": a checked copy, the day's one that the computer left
// running since an earlier day did not take at start.
void copia_ahora(const PPagina& p) {
    ServiciosVentana& v = p->v;
    if (!v._autorizar("backup"))
        return;
    // Uses the daily copy reason. The information box appears only when the copy was verified and
    // has a path. The page is redrawn in every case.
    const ResultadoCopia r = copia_automatica_avisando(MotivoCopia::diaria, v.ventana());
    if (r.verificada && r.ruta)
        dialogos().informacion(v.ventana(), QStringLiteral("Copia de seguridad"),
                               QStringLiteral("Copia creada y verificada:\n") +
                                   texto_de_ruta(*r.ruta));
    dibujar(v, p->nav, p->cont, {ItemCierre::copia, QStringLiteral("copiaAhoraButton")});
}

// An error while building the sheet stops here with its own error box. If no application opens the
// file, its path is shown instead.
void imprimir_parte(ServiciosVentana& v) {
    QString ruta;
    try {
        ruta = texto_de_ruta(imprimir_parte_diario());
    } catch (const std::exception& e) {
        dialogos().error(v.ventana(), QStringLiteral("Parte diario"), mensaje_error(e));
        return;
    }
    if (!dialogos().abrir_con_aplicacion(ruta))
        dialogos().informacion(v.ventana(), QStringLiteral("Parte diario"),
                               QStringLiteral("El parte diario está guardado en:\n") + ruta);
}

// The way on to the closing of today's box, once no item is open.
void seguir_al_cierre(const PPagina& p) {
    ServiciosVentana& v = p->v;
    Navegacion& nav = p->nav;
    // Reads the checklist again at the moment of the click, because the drawn page may be stale.
    const ListaCierreDia lista = lista_cierre_dia();
    if (!lista.sin_pendientes()) {
        QStringList abiertos;
        // Remembers the first open item with no button name, so devolver_foco lands on that item's
        // first button after the warning.
        Foco primero;
        for (const ItemLista& i : lista.items)
            if (i.estado == EstadoItem::abierto) {
                abiertos << QStringLiteral("• %1 (%2)").arg(q(i.titulo)).arg(i.cantidad);
                if (!primero.item)
                    primero = {i.item, {}};
            }
        dialogos().advertencia(
            v.ventana(), TITULO,
            QStringLiteral("Antes de cerrar la caja, resolvé con su acción o marcá como "
                           "«Revisado» cada punto pendiente:\n") +
                abiertos.join('\n'));
        dibujar(v, p->nav, p->cont, primero);
        return;
    }
    // Hands over the continuation's box id and despues. On the standalone page, both are empty.
    nav._dialog_cerrar_caja(p->cont->caja_id, p->cont->despues);
}

// The buttons of one row: the actions that settle it, each only for a user
// who may run it.
void acciones_fila(const PPagina& p, ItemCierre item, const FilaCierre& f, QWidget* fila_w,
                   QHBoxLayout* fila) {
    ServiciosVentana& v = p->v;
    // Adds a button only if the user has its permission. Each action runs inside protegido, so its
    // error lands in the checklist's error box.
    const auto agregar = [&](const QString& texto, const char* permiso, const QString& nombre,
                             const std::function<void()>& accion,
                             const QString& color = COLOR_BOTON,
                             const QString& hover = COLOR_BOTON_HOVER) {
        if (!v._puede(permiso))
            return;
        fila->addWidget(boton_fila(
            fila_w, texto, nombre, [&v, accion] { protegido(v, accion); }, color, hover));
    };
    // The reservation id goes into the object names. Reservation 42 gives "checkin42Button", which
    // volver later gives back to devolver_foco.
    const QString n = f.reserva_id ? QString::number(*f.reserva_id) : QString();
    switch (item) {
    case ItemCierre::llegadas_vencidas: {
        const std::int64_t id = *f.reserva_id;
        // Check-in, Cancelar, No-show, Check-out and Cerrar turno or caja redraw in every case.
        // Cambiar fechas and Cobros y saldos pass false, because their windows can stay open while
        // the user moves to another page.
        agregar(QStringLiteral("Check-in"), "checkin", "checkin" + n + "Button", [p, item, id, n] {
            p->nav._accion_checkin(id, volver(p, item, "checkin" + n + "Button"));
        });
        agregar(QStringLiteral("Cambiar fechas"), "reservas_editar", "fechas" + n + "Button",
                [p, item, id, n] {
                    p->nav.form_editar_reserva(id, volver(p, item, "fechas" + n + "Button", false));
                });
        agregar(
            QStringLiteral("Cancelar"), "reservas_cancelar", "cancelar" + n + "Button",
            [p, item, id, n] {
                p->nav._accion_cancelar(id, volver(p, item, "cancelar" + n + "Button"));
            },
            QStringLiteral("#7f1d1d"), QStringLiteral("#991b1b"));
        agregar(
            QStringLiteral("No-show"), "reservas_no_show", "noShow" + n + "Button",
            [p, item, id, n] {
                p->nav._accion_no_show(id, volver(p, item, "noShow" + n + "Button"),
                                       OrigenNoShow::cierre_dia);
            },
            QStringLiteral("#8a4210"), QStringLiteral("#a0521a"));
        break;
    }
    case ItemCierre::salidas_pendientes: {
        const std::int64_t id = *f.reserva_id;
        agregar(
            QStringLiteral("Check-out"), "checkout", "checkout" + n + "Button",
            [p, item, id, n] {
                p->nav._accion_checkout(id, volver(p, item, "checkout" + n + "Button"));
            },
            QStringLiteral("#b33939"), QStringLiteral("#c44a4a"));
        agregar(QStringLiteral("Cambiar fechas"), "reservas_editar", "fechas" + n + "Button",
                [p, item, id, n] {
                    p->nav.form_editar_reserva(id, volver(p, item, "fechas" + n + "Button", false));
                });
        break;
    }
    case ItemCierre::saldos: {
        const std::int64_t id = *f.reserva_id;
        agregar(
            QStringLiteral("Cobros y saldos"), "saldos_ver", "cobros" + n + "Button",
            [p, item, id, n] {
                p->nav.ventana_pagos_reserva(id, nullptr,
                                             volver(p, item, "cobros" + n + "Button", false));
            },
            QStringLiteral("#3c6868"), QStringLiteral("#4a7d7d"));
        break;
    }
    case ItemCierre::turnos_cajas:
        if (f.turno_id) {
            const QString nombre = QStringLiteral("cerrarTurno%1Button").arg(*f.turno_id);
            // The closing dialog takes one's own shift (any, for the owner).
            const auto propio = Operaciones().turno_activo_propio(v.usuario);
            // Cerrar turno appears only on the row of the user's own active shift. Other shifts'
            // rows get Ver turnos instead.
            if (propio && propio->id == *f.turno_id)
                agregar(
                    QStringLiteral("Cerrar turno"), "turnos_cerrar", nombre,
                    [p, item, nombre] { p->nav._dialog_cerrar_turno(volver(p, item, nombre)); },
                    QStringLiteral("#995621"), QStringLiteral("#ad6427"));
            else
                agregar(QStringLiteral("Ver turnos"), "turnos",
                        QStringLiteral("turnos%1Button").arg(*f.turno_id),
                        [p] { p->nav.mostrar_turnos(); });
        } else if (f.caja_id) {
            const std::int64_t caja = *f.caja_id;
            const QString nombre = QStringLiteral("cerrarCaja%1Button").arg(caja);
            agregar(
                QStringLiteral("Cerrar caja"), "caja_cerrar", nombre,
                [p, item, caja, nombre] {
                    p->nav._dialog_cerrar_caja(caja, volver(p, item, nombre));
                },
                QStringLiteral("#a14b20"), QStringLiteral("#b85a2a"));
        }
        break;
    case ItemCierre::habitaciones:
        // value_or(0) only fills the object name when the row carries no room id.
        agregar(QStringLiteral("Ver revisión"), "revision_ver",
                QStringLiteral("revision%1Button").arg(f.habitacion_id.value_or(0)),
                [p] { p->nav.mostrar_fuera_servicio(); });
        break;
    case ItemCierre::facturas:
        agregar(QStringLiteral("Ver facturación"), "facturacion_gestionar",
                QStringLiteral("factura%1Button").arg(f.solicitud_id.value_or(0)),
                [p] { p->nav.mostrar_facturacion(); });
        break;
    case ItemCierre::copia:
        agregar(QStringLiteral("Hacer copia ahora"), "backup", QStringLiteral("copiaAhoraButton"),
                [p] { copia_ahora(p); });
        break;
    }
}

// One item: its state, title and count, its "Revisado" mark and its rows.
void dibujar_item(const PPagina& p, const ItemLista& it, QWidget* area) {
    ServiciosVentana& v = p->v;
    // The camel-cased code names every widget of the item, such as item<nombre>Frame, which
    // devolver_foco searches for by name.
    const QString nombre = camel(codigo_item(it.item));
    const Colores c = colores(it.estado);
    auto* marco = new QFrame(area);
    marco->setObjectName("item" + nombre + "Frame");
    // The style is scoped to this frame's own name, so the child frames and labels do not take its
    // background.
    marco->setStyleSheet(
        QStringLiteral("QFrame#item%1Frame { background-color: #222222; border-radius: 6px; }")
            .arg(nombre));
    // The state's colour in a strip down the left edge.
    auto* lados = new QHBoxLayout(marco);
    lados->setContentsMargins(0, 0, 12, 0);
    lados->setSpacing(12);
    // Its left corners are rounded to match the frame's radius, so the strip fills the frame's
    // left edge.
    auto* franja = new QFrame(marco);
    franja->setFixedWidth(6);
    franja->setStyleSheet(QStringLiteral("background-color: %1; border-top-left-radius: 6px; "
                                         "border-bottom-left-radius: 6px;")
                              .arg(c.borde));
    lados->addWidget(franja);
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 10, 0, 10);
    col->setSpacing(6);
    lados->addLayout(col, 1);

    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(12);
    col->addLayout(cabeza);
    auto* sello = new QLabel(q(std::string(texto_estado(it.estado))).toUpper(), marco);
    sello->setObjectName("estado" + nombre + "Label");
    sello->setFont(fuente(12, true));
    sello->setAlignment(Qt::AlignCenter);
    sello->setMinimumWidth(104);
    sello->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px; "
                       "padding: 4px 8px; }")
            .arg(c.fondo_sello, c.texto_sello));
    cabeza->addWidget(sello, 0, Qt::AlignVCenter);
    auto* titulo = etiqueta(marco, QStringLiteral("%1 (%2)").arg(q(it.titulo)).arg(it.cantidad), 16,
                            true, "titulo" + nombre + "Label");
    cabeza->addWidget(titulo, 1);
    // The mass button appears only on the overdue-arrivals item, only when it has rows, and only
    // for a user who may mark no-shows.
    if (it.item == ItemCierre::llegadas_vencidas && it.cantidad > 0 && v._puede("reservas_no_show"))
        cabeza->addWidget(boton_fila(
                              marco, QStringLiteral("Marcar todas como no-show"),
                              QStringLiteral("marcarTodasNoShowButton"),
                              [p] { protegido(p->v, [p] { marcar_todas(p); }); },
                              QStringLiteral("#8a4210"), QStringLiteral("#a0521a")),
                          0, Qt::AlignVCenter);
    // Marking an item as reviewed removes this button on the redraw. The focus then falls back to
    // the item's first remaining button.
    if (it.estado == EstadoItem::abierto) {
        const ItemCierre item = it.item;
        const QString boton_revisado = "revisado" + nombre + "Button";
        cabeza->addWidget(boton_fila(
                              marco, QStringLiteral("Revisado"), boton_revisado,
                              [p, item, boton_revisado] {
                                  // The reference capture is sound because protegido runs this
                                  // inner lambda before returning.
                                  protegido(p->v, [&] {
                                      marcar_revisado(item, p->v.usuario);
                                      dibujar(p->v, p->nav, p->cont, {item, boton_revisado});
                                  });
                              },
                              QStringLiteral("#2f5d7a"), QStringLiteral("#3b7196")),
                          0, Qt::AlignVCenter);
    }

    if (it.revision) {
        QString t = QStringLiteral("Revisado por %1 el %2 (pendientes entonces: %3).")
                        .arg(q(it.revision->usuario), q(momento_desde_db(it.revision->revisado_en)))
                        .arg(it.revision->cantidad);
        // An item still open despite having a review means rows appeared after that review.
        if (it.estado == EstadoItem::abierto)
            t += QStringLiteral(" Desde entonces aparecieron más: volvé a revisarlo.");
        auto* l = etiqueta(marco, t, 13, false, "revision" + nombre + "Label");
        l->setStyleSheet(QStringLiteral("color: #9fc7e0;"));
        col->addWidget(l);
    }

    for (const FilaCierre& f : it.filas) {
        auto* fila_w = new QWidget(marco);
        fila_w->setObjectName("fila" + nombre);
        auto* fila = new QHBoxLayout(fila_w);
        fila->setContentsMargins(0, 2, 0, 2);
        fila->setSpacing(8);
        auto* l = etiqueta(fila_w, q(f.texto), 14);
        // Rows of an open item are drawn brighter than those of a listo or revisado item.
        l->setStyleSheet(it.estado == EstadoItem::abierto ? QStringLiteral("color: #f2f2f2;")
                                                          : QStringLiteral("color: #c8c8c8;"));
        fila->addWidget(l, 1);
        acciones_fila(p, it.item, f, fila_w, fila);
        col->addWidget(fila_w);
    }
    columna(area)->addWidget(marco);
}

// The button named in `foco`, or else the first button of its item or of
// the items after it, takes the focus and is scrolled into sight.
void devolver_foco(ServiciosVentana& v, const Foco& foco) {
    // Nothing to do when no focus was asked for, as on the first draw.
    if (foco.boton.isEmpty() && !foco.item)
        return;
    QWidget* area = v.area();
    QPushButton* b = foco.boton.isEmpty() ? nullptr : area->findChild<QPushButton*>(foco.boton);
    if (!b && foco.item) {
        const QString suyo =
            QStringLiteral("item") + camel(codigo_item(*foco.item)) + QStringLiteral("Frame");
        bool desde_aqui = false;
        // Starts at the item's own frame and takes the first button of it or of a later frame
        // among the area's direct children. Item frames are direct children of the area, so this
        // search can find them.
        for (auto* marco : area->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            desde_aqui = desde_aqui || marco->objectName() == suyo;
            if (desde_aqui && (b = marco->findChild<QPushButton*>()))
                break;
        }
    }
    // Falls back to any button on the page when neither the name nor the item led to one.
    if (!b)
        b = area->findChild<QPushButton*>();
    if (!b)
        return;
    b->setFocus(Qt::OtherFocusReason);
    QPointer<QPushButton> guardado(b);
    // Deferred to the event loop, after the new layout has sizes. The QPointer covers the button
    // being destroyed in between, for example by another redraw.
    QTimer::singleShot(0, b, [guardado] {
        if (!guardado)
            return;
        for (QWidget* w = guardado->parentWidget(); w; w = w->parentWidget())
            if (auto* s = qobject_cast<QScrollArea*>(w)) {
                // Uses the nearest scroll-area ancestor and keeps a 20 px and 40 px margin around
                // the button.
                s->ensureWidgetVisible(guardado, 20, 40);
                break;
            }
    });
}

void dibujar(ServiciosVentana& v, Navegacion& nav, const PContinuacion& cont, const Foco& foco) {
    // The list is read before the area is cleared. If this call throws, the page on screen is left
    // as it was.
    const ListaCierreDia lista = lista_cierre_dia();
    v.set_titulo(TITULO);
    v.limpiar_area();
    QWidget* area = v.area();
    auto p = std::make_shared<Pagina>(Pagina{v, nav, cont});

    // This label is the first widget of every draw, and Pagina::sigue looks for its name. The time
    // shown is the five characters at position 11 of calculada_en.
    columna(area)->addWidget(
        etiqueta(area,
                 QStringLiteral("Día %1 · lista leída a las %2")
                     .arg(fecha_visible(lista.fecha), q(lista.calculada_en.substr(11, 5))),
                 15, false, QStringLiteral("fechaCierreLabel")));
    if (cont->desde_cierre) {
        auto* aviso = new QFrame(area);
        aviso->setObjectName("avisoCierreFrame");
        aviso->setStyleSheet(QStringLiteral(
            "QFrame#avisoCierreFrame { background-color: #664020; border-radius: 10px; }"));
        auto* c = new QVBoxLayout(aviso);
        c->setContentsMargins(16, 10, 16, 10);
        auto* l = etiqueta(aviso,
                           QStringLiteral("Antes de cerrar la caja de hoy, resolvé cada punto "
                                          "pendiente con su acción o marcalo como «Revisado». "
                                          "La lista no impide el cierre: sólo pide que se mire "
                                          "cada punto."),
                           14, true, QStringLiteral("avisoCierreLabel"));
        l->setStyleSheet(QStringLiteral("color: #fff1d5;"));
        c->addWidget(l);
        columna(area)->addWidget(aviso);
    } else {
        auto* l = etiqueta(area,
                           QStringLiteral("Cada punto abierto se resuelve con su acción o se "
                                          "marca como «Revisado». La lista no impide cerrar la "
                                          "caja."),
                           13, false, QStringLiteral("ayudaCierreLabel"));
        l->setStyleSheet(QStringLiteral("color: #b8b8b8;"));
        columna(area)->addWidget(l);
    }

    // The total counts only open items. Revisado and listo both count as settled.
    int abiertos = 0;
    for (const ItemLista& i : lista.items)
        abiertos += i.estado == EstadoItem::abierto ? 1 : 0;
    const QString resumen =
        abiertos == 0   ? QStringLiteral("✔ Nada pendiente: el día está listo para cerrar.")
        : abiertos == 1 ? QStringLiteral("Queda 1 punto pendiente.")
                        : QStringLiteral("Quedan %1 puntos pendientes.").arg(abiertos);
    auto* resumen_l = etiqueta(area, resumen, 18, true, QStringLiteral("resumenCierreLabel"));
    resumen_l->setStyleSheet(abiertos == 0 ? QStringLiteral("color: #86efac;")
                                           : QStringLiteral("color: #fbbf24;"));
    columna(area)->addWidget(resumen_l);

    auto* barra = fila(area);
    const std::optional<Caja> hoy = FinanzasService().caja_hoy();
    // The close button appears only when today's box exists, is "ABIERTA", and the user may close
    // it. Its wording depends on how the page was reached.
    if (hoy && hoy->estado == "ABIERTA" && v._puede("caja_cerrar"))
        en_fila(barra, boton(barra,
                             en_una_linea(cont->desde_cierre
                                              ? QStringLiteral("CONTINUAR CON EL CIERRE DE CAJA")
                                              : QStringLiteral("CERRAR LA CAJA DE HOY"),
                                          13, 42)
                                 .colores("#a14b20", "#7f3a18"),
                             QStringLiteral("cerrarCajaHoyButton"),
                             [p] { protegido(p->v, [p] { seguir_al_cierre(p); }); }));
    // Captures v by reference, unlike the other buttons, which share the Pagina.
    en_fila(
        barra,
        boton(barra,
              en_una_linea(QStringLiteral("IMPRIMIR PARTE"), 13, 42).colores("#475569", "#566379"),
              QStringLiteral("imprimirParteButton"), [&v] { imprimir_parte(v); }));
    en_fila(barra,
            boton(barra,
                  en_una_linea(QStringLiteral("ACTUALIZAR"), 13, 42).colores("#515151", "#636363"),
                  QStringLiteral("actualizarButton"), [p] {
                      protegido(p->v, [p] {
                          dibujar(p->v, p->nav, p->cont, {{}, QStringLiteral("actualizarButton")});
                      });
                  }));

    for (const ItemLista& it : lista.items)
        dibujar_item(p, it, area);
    columna(area)->addStretch(1);
    devolver_foco(v, foco);
}

} // namespace

// Opens the checklist on its own, with a default continuation: not from a closing, no box id, and
// nothing to run afterwards.
void pagina_cierre_dia(ServiciosVentana& v, Navegacion& nav) {
    dibujar(v, nav, std::make_shared<const Continuacion>());
}

bool cierre_dia_antes_de_cerrar(ServiciosVentana& v, Navegacion& nav,
                                std::optional<std::int64_t> caja_id,
                                const std::function<void()>& despues) {
    // Uses the given box when there is an id, and today's box otherwise.
    const FinanzasService fin;
    const std::optional<Caja> caja = caja_id ? fin.caja_por_id(*caja_id) : fin.caja_hoy();
    // Returns false without drawing anything when the box is missing, not "ABIERTA", or dated
    // other than today.
    if (!caja || caja->estado != "ABIERTA" || caja->fecha != hoy_db())
        return false;
    // Also returns false when nothing is pending. The page is shown only when it has something to
    // ask for.
    if (lista_cierre_dia().sin_pendientes())
        return false;
    // Stores the resolved box id even when caja_id was empty, so seguir_al_cierre later closes
    // that same box.
    dibujar(v, nav, std::make_shared<const Continuacion>(Continuacion{true, caja->id, despues}));
    return true;
}

} // namespace quendal

// The reservation list, the desk's working list, and the edit form.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/busqueda_diferida.h"
#include "piezas_ui/campo_digitos.h"
#include "piezas_ui/exportar_lista.h"
#include "recepcion_ui/propuesta_tarifa.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/selector_fecha.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <exception>
#include <functional>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Refills the table from scratch: it clears it, then adds one row per reservation that matches the
// "closed" flag and the search term. Each row is keyed by the reservation id, which is what
// `seleccion()` and `ArbolHotel::iid` later give back. The seven cells follow the column keys
// given to `crear_tree` in `mostrar_reservas`, and both lists must change together. The
// `LoteFilas` object stays alive for the whole insertion loop.
void cargar_reservas(ArbolHotel* arbol, bool cerradas, const QString& termino) {
    arbol->clear();
    const LoteFilas lote(arbol);
    for (const auto& r : HotelService().listar_reservas(cerradas, termino.toStdString()))
        arbol->insertar(QString::number(r.id),
                        {q(r.habitacion), q(r.nombre + " " + r.apellido),
                         q(desde_db(r.fecha_entrada)), q(desde_db(r.fecha_salida)),
                         celda_numero(r.cantidad_personas), q(r.estado), q(r.celular)});
}

// A label in the page's font, 13 points and not bold by default. Unlike the label helper in the
// revision page, it is not added to any layout.
QLabel* etiqueta(QWidget* padre, const QString& texto, int size = 13, bool negrita = false) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(size, negrita));
    return l;
}

} // namespace

// Builds the reservations page in the window's area: a search row with the closed toggle and
// export button, the table, and a grid of action buttons placed above the table. Every reload of
// the table goes through `recargar`, whether it comes from the first load, a search or the toggle.
void RecepcionUI::mostrar_reservas() {
    v_.set_titulo(QStringLiteral("Reservas"));
    v_.limpiar_area();
    QWidget* area = v_.area();

    // `fila_busqueda` returns the row widget, its layout, the search edit and its button. The
    // checkbox is inserted at index 1, right after the row's first widget.
    const FilaBusqueda busqueda = fila_busqueda(
        area, QStringLiteral("Buscar por huésped, DNI, celular o habitación"), 380, 90);
    QWidget* fila_w = busqueda.fila_w;
    QHBoxLayout* fila = busqueda.fila;
    QLineEdit* buscar = busqueda.buscar;
    BotonLegible* boton_buscar = busqueda.boton;
    auto* cerradas = new QCheckBox(QStringLiteral("Incluir cerradas"), fila_w);
    cerradas->setObjectName("incluirCerradasCheckBox");
    fila->insertWidget(1, cerradas);

    ArbolHotel* arbol = v_.crear_tree(
        area, {"habitacion", "huesped", "entrada", "salida", "personas", "estado", "celular"},
        {{"habitacion", QStringLiteral("Habitación")},
         {"huesped", QStringLiteral("Huésped")},
         {"entrada", QStringLiteral("Check-in previsto")},
         {"salida", QStringLiteral("Check-out previsto")},
         {"personas", QStringLiteral("Personas")},
         {"estado", QStringLiteral("Estado")},
         {"celular", QStringLiteral("Celular")}},
        {{"habitacion", 110},
         {"huesped", 230},
         {"entrada", 150},
         {"salida", 155},
         {"personas", 90},
         {"estado", 115},
         {"celular", 150}},
        20);
    // Declares the people column numeric, which matches the `celda_numero` cells that
    // `cargar_reservas` puts in it.
    arbol->tipar({"personas"}, TipoColumna::numero);
    // Inserting at `count() - 1` puts the export button just before whatever ends the row at this
    // moment.
    fila->insertWidget(fila->count() - 1,
                       boton_exportar(v_.ventana(), fila_w, arbol, QStringLiteral("reservas.csv")));
    // Once the table is deleted, for example by a later `limpiar_area`, the guarded pointer reads
    // null, so `recargar` and `elegida` do nothing instead of touching a dead widget.
    QPointer<ArbolHotel> tabla(arbol);
    const auto recargar = [tabla, buscar, cerradas] {
        if (tabla)
            cargar_reservas(tabla, cerradas->isChecked(), buscar->text());
    };
    recargar();
    // The search edit, the search button and the toggle all run the same reload. The toggle's
    // connection uses the table as context, so the connection ends when the table is deleted.
    conectar_busqueda(buscar, boton_buscar, recargar);
    QObject::connect(cerradas, &QCheckBox::toggled, arbol, recargar);

    // The selected reservation, or the "Seleccione" warning and nothing.
    const auto elegida = [this, tabla]() -> std::optional<std::int64_t> {
        // With no table or no selected row it warns and yields nullopt. Every action that receives
        // this value must accept nullopt, and `form_editar_reserva`, for one, returns at once when
        // it gets it.
        const auto sel = tabla ? tabla->seleccion() : std::nullopt;
        if (!sel) {
            dialogos().advertencia(v_.ventana(), QStringLiteral("Seleccione"),
                                   QStringLiteral("Seleccione una reserva."));
            return std::nullopt;
        }
        return sel->toLongLong();
    };
    // A double click opens the clicked row's reservation directly, so it never goes through the
    // selection warning. Any exception is shown as an error dialog.
    QObject::connect(
        arbol, &QTreeWidget::itemDoubleClicked, arbol, [this](QTreeWidgetItem* item, int) {
            try {
                ver_reserva(ArbolHotel::iid(item).toLongLong());
            } catch (const std::exception& e) {
                dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
            }
        });

    // One button of the action grid. The colour is passed as both of the button's colours, and
    // `permiso` is checked before the button is created.
    struct Accion {
        const char* texto;
        const char* color;
        const char* permiso;
        const char* nombre;
        std::function<void()> correr;
    };
    // The array's order is the order in the grid. Buttons the user lacks permission for are
    // skipped, so the ones that remain close up.
    const Accion acciones[] = {
        {"+ NUEVA RESERVA", "#1f6aa5", "reservas_crear", "nuevaReservaButton",
         [this] { form_reserva(); }},
        {"VER DETALLE", "#1f6aa5", "reservas_ver", "verDetalleButton",
         [this, elegida] { ver_reserva(elegida()); }},
        {"COBROS Y SALDOS", "#3c6868", "saldos_ver", "cobrosButton",
         [this, elegida] {
             // Without an available shift this returns before looking at the selection, so no
             // "Seleccione" warning appears in that case.
             if (!v_._turno_disponible())
                 return;
             if (const auto id = elegida())
                 nav_.ventana_pagos_reserva(*id);
         }},
        {"EDITAR", "#1f6aa5", "reservas_editar", "editarButton",
         [this, elegida] { form_editar_reserva(elegida()); }},
        {"CAMBIAR HABITACIÓN", "#3b6894", "reservas_cambio", "cambiarHabitacionButton",
         [this, elegida] { nav_._dialog_cambiar_habitacion(elegida()); }},
        {"CHECK-IN", "#1f6aa5", "checkin", "checkinButton",
         [this, elegida] { _accion_checkin(elegida()); }},
        {"CHECK-OUT", "#b33939", "checkout", "checkoutButton",
         [this, elegida] { _accion_checkout(elegida()); }},
        {"CANCELAR RESERVA", "#7f1d1d", "reservas_cancelar", "cancelarButton",
         [this, elegida] { _accion_cancelar(elegida()); }},
        {"MARCAR NO-SHOW", "#8a4210", "reservas_no_show", "noShowButton",
         [this, elegida] { _accion_no_show(elegida()); }},
        {"TICKET COMÚN (NO FISCAL)", "#475569", "ticket", "ticketButton",
         [this, elegida] { _abrir_ticket(elegida()); }},
        {"SOLICITAR FACTURA C", "#466b56", "facturacion_solicitar", "facturaButton",
         [this, tabla] {
             // The dialog lets the user pick any stay: no selection, no warning.
             const auto sel = tabla ? tabla->seleccion() : std::nullopt;
             // The optional row id is passed on as it is. An empty selection becomes nullopt
             // rather than an early return.
             nav_._dialog_solicitud_factura(sel ? std::optional(sel->toLongLong()) : std::nullopt);
         }},
    };
    auto* botones_w = new QWidget(area);
    auto* grilla = new QGridLayout(botones_w);
    grilla->setContentsMargins(0, 0, 0, 4);
    int n = 0;
    for (const auto& a : acciones) {
        // `n` counts only the buttons actually created, so hidden actions leave no gaps in the
        // grid.
        if (!v_._puede(a.permiso))
            continue;
        auto* b = new BotonLegible(botones_w, "compacto",
                                   OpcionesBoton(QString::fromUtf8(a.texto))
                                       .alto(38)
                                       .ancho(170)
                                       .fuente(13, true)
                                       .colores(a.color, a.color));
        b->setObjectName(a.nombre);
        b->setMinimumWidth(170);
        // Each click runs the action inside a try block, so an exception becomes an error dialog
        // instead of escaping the Qt slot. The action is copied into the lambda because the array
        // `acciones` is a local of this function.
        QObject::connect(b, &QPushButton::clicked, b, [this, correr = a.correr] {
            try {
                correr();
            } catch (const std::exception& e) {
                dialogos().error(v_.ventana(), QStringLiteral("Error"), mensaje_error(e));
            }
        });
        // Three buttons per row: for example, the fifth button created (n = 4) goes to row 1,
        // column 1.
        grilla->addWidget(b, n / 3, n % 3, Qt::AlignLeft);
        ++n;
    }
    // Column 3 is empty, and its stretch takes up the extra width so the three button columns stay
    // packed to the left.
    grilla->setColumnStretch(3, 1);
    // Above the table, in sight without scrolling on the desk's 1366x768.
    columna(area)->insertWidget(columna(area)->indexOf(arbol->parentWidget()), botones_w);
    // The trailing stretch keeps the page's content at the top of the area.
    columna(area)->addStretch(1);
}

// Opens a non-modal edit window for one reservation. It returns silently without the permission,
// without an id, or when the reservation no longer exists. On save it validates the input, writes
// the update, closes the window, then calls `volver` if one was given or otherwise reloads the
// reservation list.
void RecepcionUI::form_editar_reserva(std::optional<std::int64_t> reserva_id,
                                      std::function<void()> volver) {
    if (!v_._autorizar("reservas_editar") || !reserva_id)
        return;
    const HotelService hotel;
    const auto r = hotel.obtener_reserva(*reserva_id);
    if (!r)
        return;
    // This list is copied into the save lambda. Its indexes line up with `textos`, so the index of
    // the combo's text picks the room id.
    const auto habitaciones = hotel.listar_habitaciones();

    auto* win = new ToplevelSeguro(v_.ventana(), QStringLiteral("Editar reserva"));
    win->setObjectName("editarReservaVentana");
    ajustar_ventana(win, 590, 590);
    auto* col = new QVBoxLayout(win);
    col->setContentsMargins(20, 16, 20, 16);
    col->addWidget(etiqueta(win, QStringLiteral("Editar reserva"), 22, true));

    col->addWidget(etiqueta(win, QStringLiteral("Habitación")));
    auto* combo = new QComboBox(win);
    combo->setObjectName("habitacionComboBox");
    combo->setEditable(true);
    QStringList textos;
    // If the reservation's room is not in the list, `actual` stays 0 and the first room is
    // preselected.
    int actual = 0;
    for (const auto& h : habitaciones) {
        if (h.id == r->habitacion_id)
            actual = static_cast<int>(textos.size());
        textos << QStringLiteral("Habitación %1 | Piso %2").arg(q(h.numero), q(h.piso));
    }
    combo->addItems(textos);
    // An empty list selects nothing (index -1), and saving then fails with the "Elija una de las
    // habitaciones" error.
    combo->setCurrentIndex(textos.isEmpty() ? -1 : actual);
    col->addWidget(combo);

    auto* fechas = new QHBoxLayout;
    auto* entrada =
        new SelectorFecha(win, QStringLiteral("Check-in"), fecha_desde_db(r->fecha_entrada));
    entrada->setObjectName("entradaSelectorFecha");
    auto* salida =
        new SelectorFecha(win, QStringLiteral("Check-out"), fecha_desde_db(r->fecha_salida));
    salida->setObjectName("salidaSelectorFecha");
    fechas->addWidget(entrada);
    fechas->addWidget(salida);
    col->addLayout(fechas);

    col->addWidget(etiqueta(win, QStringLiteral("Cantidad de personas")));
    CampoDigitos* personas =
        ServiciosVentana::_variable_numerica(win, QString::number(r->cantidad_personas));
    personas->setObjectName("personasLineEdit");
    col->addWidget(personas);
    col->addWidget(etiqueta(win, QStringLiteral("Observaciones")));
    auto* obs = new QPlainTextEdit(win);
    obs->setObjectName("observacionesTextEdit");
    obs->setPlainText(q(r->observaciones));
    col->addWidget(obs, 1);

    auto* guardar =
        new BotonLegible(win, "compacto", OpcionesBoton("Guardar cambios").alto(38).ancho(200));
    guardar->setObjectName("guardarButton");
    col->addWidget(guardar, 0, Qt::AlignRight);
    win->set_accion_principal(guardar);

    QPointer<ToplevelSeguro> ventana(win);
    const std::int64_t id = r->id;
    // The capture copies the widget pointers, `textos`, `habitaciones` and the reservation `r` by
    // value. Because the window is the connection's context, the slot ends with the window.
    QObject::connect(guardar, &QPushButton::clicked, win, [=, this] {
        try {
            const auto e = entrada->get_fecha();
            const auto s = salida->get_fecha();
            // The checks run in order: both dates, the date range, the number of people, then the
            // room. The first failure throws `ErrorValidacion`, the catch below shows it, and the
            // window stays open.
            if (!e || !s)
                throw ErrorValidacion("Seleccione las fechas de check-in y check-out.");
            validar_rango(*e, *s);
            const QString p = personas->text();
            // `toLongLong` yields 0 for text it cannot read, so a value that overflows is rejected
            // here just like "0".
            if (p.isEmpty() || p.toLongLong() <= 0)
                throw ErrorValidacion("Ingrese una cantidad de personas válida.");
            // The trimmed text must equal a list entry exactly. "Habitación 12 | Piso 1 " with a
            // trailing space matches, while a partial "12" gives -1.
            const auto i = textos.indexOf(combo->currentText().trimmed());
            if (i < 0)
                throw ErrorValidacion("Elija una de las habitaciones de la lista.");
            const std::int64_t hab = habitaciones[static_cast<std::size_t>(i)].id;
            // The quote is computed from the stored reservation together with the new room, dates
            // and number of people, and it is sent along with the update.
            HotelService().actualizar_reserva(
                id, hab, a_db(*e), a_db(*s), p.toLongLong(), obs->toPlainText().toStdString(),
                cotizacion_al_editar(*r, hab, a_db(*e), a_db(*s), p.toLongLong()));
            // The window is destroyed before navigating, so the next page is not built with this
            // window still open.
            if (ventana)
                ventana->destroy();
            if (volver)
                volver();
            else
                nav_.mostrar_reservas();
        } catch (const std::exception& ex) {
            // The error dialog's parent is the guarded window, which is null if the window has
            // already gone.
            dialogos().error(ventana, QStringLiteral("Error"), mensaje_error(ex));
        }
    });
    win->show();
    win->raise();
}

} // namespace quendal

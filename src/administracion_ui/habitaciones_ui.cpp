// The rooms page: the searchable table of active rooms, the room form and
// the removal (or deactivation) of a room.
#include "administracion_ui/administracion_ui.h"
#include "piezas_ui/exportar_lista.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "database/conexion.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/busqueda_diferida.h"
#include "piezas_ui/campo_digitos.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <string_view>

namespace quendal {

namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Each refill clears the tree and lists the rooms matching the term. habitacion_elegida later
// reads the selection back with toLongLong, and volver_a_la_vista matches rows by column 0 against
// the room number.
void cargar_habitaciones(ArbolHotel* arbol, const QString& termino) {
    arbol->clear();
    for (const auto& h : HotelService().listar_habitaciones(termino.toStdString()))
        arbol->insertar(QString::number(h.id), {q(h.numero), q(h.piso), q(h.tipo),
                                                celda_numero(h.capacidad), q(h.observaciones)});
}

// When an existing edit is passed in e, that edit is reused instead of a new one being created.
// This lets the numeric-only capacity field get the same label, placeholder, object name and
// height as the plain fields.
QLineEdit* campo(QWidget* padre, QBoxLayout* col, const QString& etiqueta,
                 const QString& placeholder, const char* nombre, QLineEdit* e = nullptr) {
    auto* l = new QLabel(etiqueta, padre);
    l->setFont(fuente(14));
    col->addWidget(l);
    if (!e)
        e = new QLineEdit(padre);
    e->setPlaceholderText(placeholder);
    e->setObjectName(nombre);
    e->setMinimumHeight(34);
    col->addWidget(e);
    return e;
}

// Where the user was on the rooms list: its search and its scroll, and the
// page's own scroll.
struct VistaHabitaciones {
    // Stays false unless the captured page really was the rooms list; volver_a_la_vista is skipped
    // when it is false.
    bool en_la_lista = false;
    QString busqueda;
    // Scroll position of the table's own vertical bar.
    int tabla = 0;
    // Scroll position of the window's outer "areaScroll" area; stays 0 when there is none.
    int pagina = 0;
};

// The page is recognised by its title, which must match the one set in
// _mostrar_habitaciones_admin. If the title differs or the table or search box is missing, the
// default state comes back with an empty search.
VistaHabitaciones vista_habitaciones(ServiciosVentana& v) {
    VistaHabitaciones r;
    auto* tabla = v.area()->findChild<ArbolHotel*>();
    auto* buscar = v.area()->findChild<QLineEdit*>("buscarLineEdit");
    if (v.titulo() != QStringLiteral("Agregar habitaciones") || !tabla || !buscar)
        return r;
    r.en_la_lista = true;
    r.busqueda = buscar->text();
    r.tabla = tabla->verticalScrollBar()->value();
    if (auto* s = v.ventana()->findChild<QScrollArea*>("areaScroll"))
        r.pagina = s->verticalScrollBar()->value();
    return r;
}

// Back where the user was, with the room `numero` chosen, once the rebuilt
// page has been laid out.
void volver_a_la_vista(ServiciosVentana& v, const VistaHabitaciones& antes, const QString& numero) {
    // The table is guarded because it is used again in a deferred call, and another page change
    // could destroy it first. The loop does not stop at the first match, so if several rows share
    // the number, the last one stays current.
    QPointer<ArbolHotel> tabla(v.area()->findChild<ArbolHotel*>());
    if (!tabla)
        return;
    for (int i = 0; i < tabla->topLevelItemCount(); ++i)
        if (tabla->topLevelItem(i)->text(0) == numero)
            tabla->setCurrentItem(tabla->topLevelItem(i));
    QPointer<QScrollArea> s(v.ventana()->findChild<QScrollArea*>("areaScroll"));
    // The scroll restore waits for the event loop, after the rebuilt page has been laid out;
    // setting the values now could be clamped to a range the new layout has not yet reached.
    // doItemsLayout brings the tree's scroll range up to date before its value is set.
    QTimer::singleShot(0, tabla, [tabla, s, antes] {
        if (!tabla)
            return;
        tabla->doItemsLayout();
        tabla->verticalScrollBar()->setValue(antes.tabla);
        if (s)
            s->verticalScrollBar()->setValue(antes.pagina);
    });
}

// The room id of the selected row, or the "Seleccione" warning and nothing.
std::optional<std::int64_t> habitacion_elegida(const ArbolHotel* tabla) {
    // A null table is treated the same as no selection: the warning appears and no id is returned.
    const auto sel = tabla ? tabla->seleccion() : std::nullopt;
    if (!sel) {
        dialogos().advertencia(nullptr, QStringLiteral("Seleccione"),
                               QStringLiteral("Seleccione una habitación."));
        return std::nullopt;
    }
    return sel->toLongLong();
}

} // namespace

void AdministracionUI::mostrar_habitaciones() {
    _mostrar_habitaciones_admin();
}

// Each call rebuilds the whole page from scratch: title, cleared area, search row, table and
// buttons. The title is what vista_habitaciones checks later.
void AdministracionUI::_mostrar_habitaciones_admin(const QString& termino) {
    v_.set_titulo(QStringLiteral("Agregar habitaciones"));
    v_.limpiar_area();
    QWidget* area = v_.area();

    const FilaBusqueda busqueda =
        fila_busqueda(area, QStringLiteral("Buscar por habitación, piso, tipo u observación"), 430);
    QWidget* fila_w = busqueda.fila_w;
    QHBoxLayout* fila = busqueda.fila;
    QLineEdit* buscar = busqueda.buscar;
    BotonLegible* boton_buscar = busqueda.boton;

    ArbolHotel* arbol = v_.crear_tree(
        area, {"numero", "piso", "tipo", "capacidad", "observaciones"},
        {{"numero", QStringLiteral("Habitación")},
         {"piso", QStringLiteral("Piso")},
         {"tipo", QStringLiteral("Tipo")},
         {"capacidad", QStringLiteral("Capacidad de personas")},
         {"observaciones", QStringLiteral("Observaciones")}},
        {{"numero", 120}, {"piso", 90}, {"tipo", 190}, {"capacidad", 200}, {"observaciones", 360}},
        20);
    arbol->tipar({"capacidad"}, TipoColumna::numero);
    fila->addWidget(
        boton_exportar(v_.ventana(), fila_w, arbol, QStringLiteral("habitaciones.csv")));
    buscar->setText(termino); // before the search is connected: no second reload
    // The search reload and the double-click act on the table only while it still exists.
    QPointer<ArbolHotel> tabla(arbol);
    const auto recargar = [tabla, buscar] {
        if (tabla)
            cargar_habitaciones(tabla, buscar->text());
    };
    // The first fill runs before the search is connected, so this load happens exactly once.
    recargar();
    conectar_busqueda(buscar, boton_buscar, recargar);
    // Activating a row, for example by double-click or Enter, opens the same edit form as the
    // "Editar habitación" button, with the same permission check.
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol,
                     [this, tabla] { editar_habitacion(tabla); });

    // Wraps each button action so that an exception from the service ends in an error dialog
    // instead of escaping the slot.
    const auto proteger = [](const std::function<void()>& accion) {
        return [accion] {
            try {
                accion();
            } catch (const std::exception& e) {
                dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
            }
        };
    };
    auto* botones_w = new QWidget(area);
    auto* botones = new QVBoxLayout(botones_w);
    botones->setContentsMargins(0, 0, 0, 4);
    auto* fila1 = new QHBoxLayout;
    botones->addLayout(fila1);
    // Only the add button depends on the permission up front. The other buttons are always built,
    // and each checks its permission when clicked.
    if (v_._puede("habitaciones_editar")) {
        auto* agregar = new BotonLegible(
            botones_w, "compacto",
            OpcionesBoton("+ AGREGAR HABITACIÓN").alto(50).ancho(220).fuente(15, true));
        agregar->setObjectName("agregarHabitacionButton");
        agregar->setFixedWidth(220);
        QObject::connect(agregar, &QPushButton::clicked, agregar,
                         proteger([this] { nueva_habitacion(); }));
        fila1->addWidget(agregar);
    }
    auto* editar = new BotonLegible(botones_w, "compacto",
                                    OpcionesBoton("Editar habitación").alto(44).ancho(180));
    editar->setObjectName("editarHabitacionButton");
    editar->setFixedWidth(180);
    QObject::connect(editar, &QPushButton::clicked, editar,
                     proteger([this, tabla] { editar_habitacion(tabla); }));
    fila1->addWidget(editar);
    fila1->addStretch(1);
    auto* eliminar = new BotonLegible(
        botones_w, "compacto",
        OpcionesBoton("Eliminar habitación").alto(44).ancho(190).colores("#9b2c2c", "#b83232"));
    eliminar->setObjectName("eliminarHabitacionButton");
    eliminar->setFixedWidth(190);
    QObject::connect(eliminar, &QPushButton::clicked, eliminar,
                     proteger([this, tabla] { eliminar_habitacion(tabla); }));
    // Out-of-service periods of the selected room (gate `revision_editar`).
    auto* fila2 = new QHBoxLayout;
    botones->addLayout(fila2);
    // The delete button is created with the first row but placed at the start of the second row,
    // beside the out-of-service buttons.
    fila2->addWidget(eliminar);
    auto* fuera = new BotonLegible(botones_w, "compacto",
                                   OpcionesBoton("Poner fuera de servicio").alto(44).ancho(220));
    fuera->setObjectName("fueraServicioButton");
    fuera->setFixedWidth(220);
    QObject::connect(fuera, &QPushButton::clicked, fuera, proteger([this, tabla] {
                         // The out-of-service actions are gated by "revision_editar", not
                         // "habitaciones_editar", and pass the chosen room id on to the navigation
                         // dialogs.
                         if (!v_._autorizar("revision_editar"))
                             return;
                         if (const auto id = habitacion_elegida(tabla))
                             nav_._dialog_fuera_servicio(*id);
                     }));
    fila2->addWidget(fuera);
    auto* terminar = new BotonLegible(
        botones_w, "compacto", OpcionesBoton("Terminar fuera de servicio").alto(44).ancho(240));
    terminar->setObjectName("terminarFueraServicioButton");
    terminar->setFixedWidth(240);
    QObject::connect(terminar, &QPushButton::clicked, terminar, proteger([this, tabla] {
                         if (!v_._autorizar("revision_editar"))
                             return;
                         if (const auto id = habitacion_elegida(tabla))
                             nav_._accion_terminar_fuera_servicio(*id);
                     }));
    fila2->addWidget(terminar);
    fila2->addStretch(1);
    // Above the table, in sight without scrolling on the desk's 1366x768.
    columna(area)->insertWidget(columna(area)->indexOf(arbol->parentWidget()), botones_w);
    // The closing stretch keeps the search row, buttons and table packed at the top.
    columna(area)->addStretch(1);
    buscar->setFocus();
}

void AdministracionUI::nueva_habitacion() {
    // When _mostrar_ventana_ya_abierta reports an open window under NUEVA_HABITACION, no second
    // form is built; form_habitacion registers the new form under that same key.
    if (!v_._autorizar("habitaciones_editar") || v_._mostrar_ventana_ya_abierta(NUEVA_HABITACION))
        return;
    form_habitacion();
}

void AdministracionUI::editar_habitacion(ArbolHotel* tabla) {
    // The form checks the permission again, because form_habitacion is also reached from
    // nueva_habitacion.
    if (!v_._autorizar("habitaciones_editar"))
        return;
    if (const auto id = habitacion_elegida(tabla))
        form_habitacion(*id);
}

// With an id, it edits an existing room and returns silently if the room no longer exists; an
// occupied room gets a warning instead of the form. Without an id, it builds a new-room form. Only
// the new-room window is registered as unique, so cerrar stays empty for edit windows.
void AdministracionUI::form_habitacion(std::optional<std::int64_t> habitacion_id) {
    if (!v_._autorizar("habitaciones_editar"))
        return;
    std::optional<Habitacion> hab;
    if (habitacion_id) {
        const HotelService hotel;
        hab = hotel.obtener_habitacion(*habitacion_id);
        if (!hab)
            return;
        if (hotel.habitacion_ocupada(*habitacion_id)) {
            dialogos().advertencia(nullptr, QStringLiteral("Habitación ocupada"),
                                   QStringLiteral("La habitación se encuentra ocupada y no puede "
                                                  "modificarse hasta realizar el check-out."));
            return;
        }
    }
    const QString titulo =
        hab ? QStringLiteral("Editar habitación") : QStringLiteral("Nueva habitación");
    auto* win = new ToplevelSeguro(v_.ventana(), titulo);
    win->setObjectName(hab ? "editarHabitacionVentana" : "nuevaHabitacionVentana");
    ajustar_ventana(win, 540, 650);
    const QSize pantalla = tamano_pantalla(win);
    // The minimum size gives way on small screens: on 1366x768 it is min(520, 1276) by min(550,
    // 633) = 520x550, and on 1024x600 it drops to 520x465.
    win->setMinimumSize(std::min(520, pantalla.width() - 90),
                        std::min(550, pantalla.height() - 135));
    std::function<void()> cerrar;
    if (!hab)
        cerrar = v_._registrar_ventana_unica(NUEVA_HABITACION, win);
    QPointer<ToplevelSeguro> ventana(win);

    auto* col = new QVBoxLayout(win);
    col->setContentsMargins(24, 18, 24, 18);
    auto* encabezado = new QLabel(titulo, win);
    encabezado->setFont(fuente(22, true));
    col->addWidget(encabezado);
    QLineEdit* numero = campo(win, col, QStringLiteral("Número de habitación"),
                              QStringLiteral("Ej.: 101"), "numeroLineEdit");
    QLineEdit* piso =
        campo(win, col, QStringLiteral("Piso"), QStringLiteral("Ej.: 1"), "pisoLineEdit");
    QLineEdit* tipo = campo(win, col, QStringLiteral("Tipo"), QStringLiteral("Ej.: Monoambiente"),
                            "tipoLineEdit");
    QLineEdit* capacidad =
        campo(win, col, QStringLiteral("Capacidad de personas"), QStringLiteral("Solo números"),
              "capacidadLineEdit", ServiciosVentana::_variable_numerica(win));
    auto* l_obs = new QLabel(QStringLiteral("Observaciones"), win);
    l_obs->setFont(fuente(14));
    col->addWidget(l_obs);
    auto* obs = new QPlainTextEdit(win);
    obs->setObjectName("observacionesTextEdit");
    obs->setTabChangesFocus(true);
    obs->setMinimumHeight(90);
    // Stretch factor 1 hands the spare height to the observations box.
    col->addWidget(obs, 1);
    if (hab) {
        numero->setText(q(hab->numero));
        piso->setText(q(hab->piso));
        tipo->setText(q(hab->tipo));
        capacidad->setText(QString::number(hab->capacidad));
        obs->setPlainText(q(hab->observaciones));
    }
    auto* guardar =
        new BotonLegible(win, "compacto", OpcionesBoton("Guardar habitación").alto(44).ancho(210));
    guardar->setObjectName("guardarButton");
    guardar->setFixedWidth(210);
    col->addWidget(guardar, 0, Qt::AlignRight);

    // The optional id is copied so the lambda owns it. [=] also copies the field pointers, cerrar
    // and the guarded window pointer.
    const auto id = habitacion_id;
    const auto guardar_accion = [=, this] {
        try {
            // All values go to the service as raw text, capacity included. Any error shows a
            // dialog and returns before anything is closed, so the form stays open for correction.
            HotelService().guardar_habitacion(
                numero->text().toStdString(), piso->text().toStdString(),
                tipo->text().toStdString(), capacidad->text().toStdString(),
                obs->toPlainText().toStdString(), id);
        } catch (const ErrorIntegridad& e) {
            // The only unique rule a room form can break is the number's.
            const bool duplicada = std::string_view(e.what()).find("UNIQUE") != std::string::npos;
            dialogos().error(nullptr, QStringLiteral("Error"),
                             duplicada ? QStringLiteral("Ya existe una habitación con ese número.")
                                       : mensaje_error(e));
            return;
        } catch (const std::exception& e) {
            dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
            return;
        }
        // The list's state and the typed number are read before the window is closed and the page
        // rebuilt. _mostrar_habitaciones_admin clears the area, which would lose the scroll
        // positions.
        const VistaHabitaciones antes = vista_habitaciones(v_);
        const QString guardada = numero->text().trimmed();
        // The new-room window closes through the function returned when it was registered; an edit
        // window is destroyed through its guarded pointer, if it still exists.
        if (cerrar)
            cerrar();
        else if (ventana)
            ventana->destroy();
        // The rooms page is rebuilt even if another page was showing. In that case the captured
        // search is empty and no selection or scroll is restored.
        _mostrar_habitaciones_admin(antes.busqueda);
        if (antes.en_la_lista)
            volver_a_la_vista(v_, antes, guardada);
    };
    // Using win as context drops the connections together with the window. Enter saves from the
    // four single-line fields but not from the observations box.
    QObject::connect(guardar, &QPushButton::clicked, win, guardar_accion);
    win->set_accion_principal(guardar);
    for (QLineEdit* e : {numero, piso, tipo, capacidad})
        QObject::connect(e, &QLineEdit::returnPressed, win, guardar_accion);
    win->show();
    win->raise();
    numero->setFocus();
}

void AdministracionUI::eliminar_habitacion(ArbolHotel* tabla) {
    if (!v_._autorizar("habitaciones_editar"))
        return;
    // Runs in order: permission, selection, room still present, not occupied, then confirmation.
    // The confirmation defaults to Respuesta::no.
    const auto id = habitacion_elegida(tabla);
    if (!id)
        return;
    const HotelService hotel;
    const auto hab = hotel.obtener_habitacion(*id);
    if (!hab)
        return;
    if (hotel.habitacion_ocupada(*id)) {
        dialogos().advertencia(
            nullptr, QStringLiteral("Habitación ocupada"),
            QStringLiteral("La habitación está ocupada. No se puede eliminar ni desactivar."));
        return;
    }
    // Says which of the two will happen, by the service's own rule.
    const QString pregunta =
        hotel.habitacion_con_historial(*id)
            ? QStringLiteral("Se desactivará la habitación %1: deja de ofrecerse y de verse en "
                             "el mapa y las listas, y su historial se conserva.\n\n¿Desactivar "
                             "la habitación %1?")
            : QStringLiteral("Se eliminará la habitación %1: nunca tuvo reservas, así que no "
                             "hay historial que conservar.\n\n¿Eliminar la habitación %1?");
    // QString::arg fills every %1, so the room number appears in both sentences of the question.
    if (!dialogos().preguntar_si_no(nullptr, QStringLiteral("Confirmar"),
                                    pregunta.arg(q(hab->numero)), Respuesta::no))
        return;
    try {
        hotel.eliminar_habitacion(*id);
    } catch (const ErrorIntegridad& e) {
        // Other records (revision, out of service, shift notes) refer to it.
        const bool referida = std::string_view(e.what()).find("FOREIGN KEY") != std::string::npos;
        // A foreign-key failure gets a message naming the room, followed by the raw error text as
        // technical detail. Other integrity errors go through mensaje_error.
        dialogos().error(nullptr, QStringLiteral("Error"),
                         referida ? QStringLiteral("La habitación %1 no puede eliminarse: tiene "
                                                   "registros de revisión, de fuera de servicio o "
                                                   "de novedades de turno.\n\nDetalle técnico: ")
                                            .arg(q(hab->numero)) +
                                        QString::fromUtf8(e.what())
                                  : mensaje_error(e));
        return;
    } catch (const std::exception& e) {
        dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
        return;
    }
    // After a removal, the page is rebuilt without a search term, and the earlier scroll is not
    // restored.
    _mostrar_habitaciones_admin();
}

} // namespace quendal

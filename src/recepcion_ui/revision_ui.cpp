// The rooms pending revision: the list, putting a room into revision and
// releasing it.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "botones_legibles/boton_legible.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/bloques_dialogo.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "utils/texto.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <exception>
#include <memory>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The rows' room ids, kept beside the table (a row remembers its room).
constexpr int ROL_HABITACION = Qt::UserRole + 1;

// Makes a word-wrapped label in the page's font, 14 points by default, and appends it to `col` as
// part of creating it.
QLabel* etiqueta(QWidget* padre, QBoxLayout* col, const QString& texto, int size = 14,
                 bool negrita = false) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(size, negrita));
    l->setWordWrap(true);
    col->addWidget(l);
    return l;
}

} // namespace

// Builds the page of rooms pending revision: a hint, the action buttons above the table, and the
// table itself. The whole page is rebuilt after each change, whether a room is released here or
// saved from the form, so the table always reflects the service.
void RecepcionUI::mostrar_fuera_servicio() {
    v_.set_titulo(QStringLiteral("Habitaciones pendientes de revisión"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    auto* aviso = texto_pagina(area,
                               QStringLiteral("Use este estado para habitaciones que necesitan "
                                              "limpieza, control o revisión antes de volver a "
                                              "utilizarse."),
                               14);
    aviso->setStyleSheet(QStringLiteral("color: #9a9a9a;"));

    ArbolHotel* arbol =
        v_.crear_tree(area, {"habitacion", "piso", "motivo", "desde"},
                      {{"habitacion", QStringLiteral("Habitación")},
                       {"piso", QStringLiteral("Piso")},
                       {"motivo", QStringLiteral("Motivo")},
                       {"desde", QStringLiteral("Pendiente desde")}},
                      {{"habitacion", 130}, {"piso", 90}, {"motivo", 470}, {"desde", 180}}, 20);
    // The row key combines the entry's origin and id as "rev_<origen>_<id>", so entries with equal
    // ids from different origins stay distinct. Because that key is not a room id, the room id is
    // stored on column 0 under `ROL_HABITACION`. An empty creation time shows as "-".
    for (const auto& p : HotelService().listar_pendientes_revision()) {
        auto* fila = arbol->insertar(
            QStringLiteral("rev_%1_%2").arg(q(p.origen)).arg(p.id),
            {q(p.numero), q(p.piso), q(p.motivo),
             p.creado_en.empty() ? QStringLiteral("-") : q(momento_desde_db(p.creado_en))});
        fila->setData(0, ROL_HABITACION, QVariant::fromValue<qlonglong>(p.habitacion_id));
    }
    QPointer<ArbolHotel> tabla(arbol);

    // Wraps an action so that any exception it throws becomes an error dialog with no parent,
    // instead of escaping the Qt slot.
    const auto proteger = [](std::function<void()> accion) {
        return [accion = std::move(accion)] {
            try {
                accion();
            } catch (const std::exception& e) {
                dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
            }
        };
    };
    // The actions go above the table, in sight without scrolling on the desk's
    // 1366x768.
    auto* botones_w = new QWidget(area);
    auto* botones = new QHBoxLayout(botones_w);
    botones->setContentsMargins(0, 0, 0, 4);
    botones->setSpacing(10);
    // The buttons row is inserted at the index of the table's parent in the area's column, which
    // pushes the table below it.
    columna(area)->insertWidget(columna(area)->indexOf(arbol->parentWidget()), botones_w);
    auto* poner = new BotonLegible(
        botones_w, "compacto",
        OpcionesBoton("+ PONER EN PENDIENTE DE REVISIÓN").alto(48).ancho(270).fuente(14, true));
    poner->setObjectName("ponerRevisionButton");
    poner->setMinimumWidth(270);
    QObject::connect(poner, &QPushButton::clicked, poner,
                     proteger([this] { form_fuera_servicio(); }));
    botones->addWidget(poner);
    auto* habilitar = new BotonLegible(botones_w, "compacto",
                                       OpcionesBoton("✓ Marcar como revisada / habilitar")
                                           .alto(44)
                                           .ancho(300)
                                           .colores("#287a47", "#287a47"));
    habilitar->setObjectName("habilitarButton");
    habilitar->setMinimumWidth(300);
    // Releases the first selected room. The permission is checked at click time. A room that no
    // longer exists is ignored without a message, and nothing changes unless the user confirms.
    // `tabla` is a guarded pointer because the page can be rebuilt while this lambda is still
    // connected.
    const auto liberar = proteger([this, tabla] {
        if (!v_._autorizar("revision_editar"))
            return;
        const auto items = tabla ? tabla->selectedItems() : QList<QTreeWidgetItem*>{};
        if (items.isEmpty()) {
            dialogos().advertencia(nullptr, QStringLiteral("Seleccione"),
                                   QStringLiteral("Seleccione una habitación."));
            return;
        }
        // Only the first selected row is used, even when several are selected.
        const std::int64_t hab_id = items.front()->data(0, ROL_HABITACION).toLongLong();
        const HotelService hotel;
        const auto hab = hotel.obtener_habitacion(hab_id);
        if (!hab)
            return;
        if (!dialogos().preguntar_si_no(
                nullptr, QStringLiteral("Habitación revisada"),
                QStringLiteral("¿Confirmar que la habitación %1 ya fue revisada/limpiada y puede "
                               "volver a utilizarse?")
                    .arg(q(hab->numero))))
            return;
        hotel.habilitar_revision(hab_id);
        // The rebuild deletes this table and these buttons, so nothing after this line may use
        // them.
        mostrar_fuera_servicio();
    });
    QObject::connect(habilitar, &QPushButton::clicked, habilitar, liberar);
    // Activating a row runs the same release path as the button, with the same permission check
    // and confirmation.
    QObject::connect(arbol, &QTreeWidget::itemActivated, habilitar, liberar);
    botones->addWidget(habilitar);
    botones->addStretch(1);
    columna(area)->addStretch(1);
}

// Opens the form that puts a room into revision. It returns early without the permission, or when
// `_mostrar_ventana_ya_abierta` reports that a `FUERA_SERVICIO` window is already open. No window
// opens when there is no candidate room.
void RecepcionUI::form_fuera_servicio() {
    if (!v_._autorizar("revision_editar") || v_._mostrar_ventana_ya_abierta(FUERA_SERVICIO))
        return;
    const HotelService hotel;
    std::vector<Habitacion> candidatas;
    // The candidates are the rooms that are neither occupied nor already pending revision, moved
    // out of the list returned by the service.
    for (auto& h : hotel.listar_habitaciones())
        if (!hotel.habitacion_ocupada(h.id) && !hotel.esta_pendiente_revision(h.id))
            candidatas.push_back(std::move(h));
    if (candidatas.empty()) {
        dialogos().advertencia(
            nullptr, QStringLiteral("Sin habitaciones disponibles"),
            QStringLiteral("No hay habitaciones libres para poner en pendiente de revisión."));
        return;
    }
    auto* win = new ToplevelSeguro(v_.ventana(), QStringLiteral("Pendiente de revisión"));
    win->setObjectName("fueraServicioVentana");
    ajustar_ventana(win, 560, 500);
    // The window is registered as the single `FUERA_SERVICIO` window. The returned `cerrar` closes
    // it, and it is called only after a successful save.
    const std::function<void()> cerrar = v_._registrar_ventana_unica(FUERA_SERVICIO, win);
    auto* col = new QVBoxLayout(win);
    col->setContentsMargins(22, 18, 22, 18);
    etiqueta(win, col, QStringLiteral("Poner habitación en pendiente de revisión"), 21, true);
    etiqueta(win, col, QStringLiteral("Habitación"));
    auto* combo = new QComboBox(win);
    combo->setObjectName("habitacionComboBox");
    combo->setEditable(true);
    // The room ids sit in a shared vector parallel to `textos`, so both copies of the save lambda
    // read the same ids by index.
    auto ids = std::make_shared<std::vector<std::int64_t>>();
    QStringList textos;
    for (const auto& h : candidatas) {
        textos << QStringLiteral("Habitación %1 | Piso %2").arg(q(h.numero), q(h.piso));
        ids->push_back(h.id);
    }
    combo->addItems(textos);
    // Index 0 is always valid here, because the empty case returned earlier.
    combo->setCurrentIndex(0);
    col->addWidget(combo);
    etiqueta(win, col, QStringLiteral("Motivo"));
    auto* motivo = new QLineEdit(win);
    motivo->setObjectName("motivoLineEdit");
    motivo->setPlaceholderText(
        QStringLiteral("Ej.: limpieza, mantenimiento, control de habitación..."));
    col->addWidget(motivo);
    etiqueta(win, col, QStringLiteral("Observaciones"));
    auto* obs = new QPlainTextEdit(win);
    obs->setObjectName("observacionesTextEdit");
    // With this set, Tab moves focus out of the notes field instead of inserting a tab character.
    obs->setTabChangesFocus(true);
    col->addWidget(obs, 1);
    auto* guardar = new BotonLegible(win, "compacto", OpcionesBoton("Guardar").alto(42).ancho(160));
    guardar->setObjectName("guardarButton");
    guardar->setFixedWidth(160);
    col->addWidget(guardar, 0, Qt::AlignRight);

    // Saves the chosen room. A text that matches no entry throws, and the catch shows the error
    // and returns, leaving the window open. Only a successful path closes the window and rebuilds
    // the list page.
    const auto guardar_accion = [=, this] {
        try {
            const auto i = textos.indexOf(combo->currentText().trimmed());
            if (i < 0)
                throw ErrorValidacion("Seleccione una habitación de la lista.");
            const std::int64_t hab_id = (*ids)[static_cast<std::size_t>(i)];
            const HotelService servicio;
            // Pending status is checked again at save time. If the room became pending meanwhile,
            // nothing is written, but the window still closes and the page reloads.
            if (!servicio.esta_pendiente_revision(hab_id)) {
                // A reason that is blank after trimming is replaced by "Pendiente de revisión".
                std::string m = recortar(motivo->text().toStdString());
                if (m.empty())
                    m = "Pendiente de revisión";
                servicio.poner_pendiente_revision(hab_id, m, obs->toPlainText().toStdString());
            }
        } catch (const std::exception& e) {
            dialogos().error(nullptr, QStringLiteral("Error"), mensaje_error(e));
            return;
        }
        cerrar();
        mostrar_fuera_servicio();
    };
    QObject::connect(guardar, &QPushButton::clicked, win, guardar_accion);
    win->set_accion_principal(guardar);
    // Pressing Enter in the reason field saves, just like the button.
    QObject::connect(motivo, &QLineEdit::returnPressed, win, guardar_accion);
    win->show();
    win->raise();
    // Focus starts on the room combo, so typing goes straight into the room choice.
    combo->setFocus();
}

} // namespace quendal

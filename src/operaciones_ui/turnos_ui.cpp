// The shifts page: opening one's shift on today's cash box, its notes, its
// closing with the report and its mail, and the list of shifts.
#include "operaciones_ui/operaciones_ui.h"

#include "botones_legibles/boton_legible.h"
#include "correo_hotel/correo_hotel.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campos_operaciones.h"
#include "piezas_ui/exportar_lista.h"
#include "piezas_ui/piezas_operaciones.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace quendal {

namespace {

// The choices of the novelty dialog's type combo, in display order; the chosen label is passed to
// agregar_novedad as text, so renaming an entry changes what new notes store.
const QStringList CATEGORIAS_NOVEDAD{QStringLiteral("Recepción"),     QStringLiteral("Habitación"),
                                     QStringLiteral("Mantenimiento"), QStringLiteral("Limpieza"),
                                     QStringLiteral("Caja"),          QStringLiteral("Otros")};

// A multi-line text box `alto` high, appended to `padre`'s column.
QPlainTextEdit* texto_largo(QWidget* padre, int alto, const QString& nombre) {
    auto* t = new QPlainTextEdit(padre);
    t->setObjectName(nombre);
    t->setFixedHeight(alto);
    // Tab moves to the next field instead of inserting a tab character, so keyboard users can
    // leave the box.
    t->setTabChangesFocus(true);
    // The box goes after whatever was already added to padre's column, so the order of calls
    // decides where it appears.
    columna(padre)->addWidget(t);
    return t;
}

// A stored moment as shown (day/month/year and its time), or "-" when empty.
QString momento(const std::optional<std::string>& m) {
    // A missing optional and an empty string both show "-", so momento_desde_db is only given
    // non-empty text.
    return m && !m->empty() ? q(momento_desde_db(*m)) : QStringLiteral("-");
}

QString texto_plano(const QPlainTextEdit* t) {
    // Trimmed, so text that is only spaces or blank lines becomes empty before it is stored.
    return t->toPlainText().trimmed();
}

// The selected shift of the table, or the validation error.
std::int64_t turno_elegido(const QPointer<ArbolHotel>& tabla) {
    // A QPointer becomes null once the table is deleted, and that case gives the same validation
    // error as a table with no row selected.
    const auto sel = tabla ? tabla->seleccion() : std::nullopt;
    if (!sel)
        throw ErrorValidacion("Seleccione un turno de la tabla.");
    // The row id is the shift id written as text when the row was inserted, so converting it back
    // gives the shift id.
    return sel->toLongLong();
}

} // namespace

void OperacionesUI::mostrar_turnos() {
    v_.set_titulo(QStringLiteral("Turnos e informe de novedades"));
    // The page is rebuilt from scratch on every call, including the calls made after opening,
    // noting, closing or mailing; without clearing, those widgets would stack below the old ones.
    v_.limpiar_area();
    QWidget* area = v_.area();
    const std::optional<Usuario> usuario(v_.usuario);

    const auto propio = ops_.turno_activo_propio(usuario);
    // A shift of the user's own wins; otherwise abierto holds any other open shift, which selects
    // the middle branch below.
    const auto abierto = propio ? propio : ops_.turno_activo();

    v_._finance_texto(area,
                      QStringLiteral("Cada turno pertenece a una caja diaria. Al finalizarlo se "
                                     "genera su informe de movimientos y novedades."),
                      13);
    QHBoxLayout* botones = fila_botones(area);
    QLabel* estado = nullptr;
    if (propio) {
        estado = v_._finance_texto(area,
                                   QStringLiteral("TURNO ABIERTO: ") + q(propio->responsable) +
                                       QStringLiteral(" · ") + momento(propio->inicio),
                                   18);
        // Each button needs its own permission; with neither, the row keeps only its stretch and
        // is hidden further down.
        if (v_._puede("turnos_novedades"))
            boton_accion(botones, QStringLiteral("+ Registrar novedad"), "novedadButton", 205, 38,
                         [this] { _dialog_novedad(); });
        if (v_._puede("turnos_cerrar"))
            boton_accion(
                botones, QStringLiteral("Cerrar turno e informar"), "cerrarTurnoButton", 230, 38,
                [this] { _dialog_cerrar_turno(); }, QStringLiteral("#995621"));
    } else if (abierto) {
        estado = v_._finance_texto(area,
                                   QStringLiteral("Ya hay un turno abierto por otro responsable. "
                                                  "Consulte con administración antes de comenzar."),
                                   15);
    } else {
        // With no shift open at all, the step offered depends on today's cash box: none yet means
        // open the box, open means open a shift, and anything else means no shift can start.
        const auto caja = FinanzasService().caja_hoy();
        if (!caja) {
            estado = v_._finance_texto(
                area,
                QStringLiteral("Antes de empezar tu turno, abrí la caja de hoy. Podés hacerlo sin "
                               "que esté presente el administrador."),
                15);
            boton_accion(botones, QStringLiteral("ABRIR CAJA DE HOY"), "abrirCajaButton", 205, 38,
                         [this] { nav_._dialog_abrir_caja(); });
        } else if (caja->estado != "ABIERTA") {
            estado = v_._finance_texto(
                area,
                QStringLiteral(
                    "La caja de hoy ya fue cerrada. No se pueden iniciar nuevos turnos."),
                15);
        } else {
            estado = v_._finance_texto(
                area, QStringLiteral("No tenés un turno abierto. Abrí tu turno para empezar."), 15);
            boton_accion(botones, QStringLiteral("ABRIR TURNO"), "abrirTurnoButton", 190, 38,
                         [this] { _dialog_abrir_turno(); });
        }
    }
    // Every branch above sets estado, so it is not null here.
    estado->setObjectName("estadoTurnoLabel");
    if (botones->count() == 1) // only the stretch: no button row to show
        botones->parentWidget()->hide();

    // Without this permission the heading changes, and the PDF and email buttons below are not
    // added; which rows appear still comes from turnos_visibles.
    const bool historico = v_._puede("turnos_historico");
    QLabel* encabezado = v_._finance_texto(
        area,
        historico ? QStringLiteral("Turnos registrados")
                  : QStringLiteral("Mi turno activo (sin acceso a cierres anteriores)"),
        17);
    encabezado->setObjectName("encabezadoTurnosLabel");

    ArbolHotel* arbol =
        v_.crear_tree(area, {"caja", "responsable", "inicio", "fin", "estado", "email"},
                      {{"caja", QStringLiteral("Fecha caja")},
                       {"responsable", QStringLiteral("Responsable")},
                       {"inicio", QStringLiteral("Inicio")},
                       {"fin", QStringLiteral("Cierre")},
                       {"estado", QStringLiteral("Estado")},
                       {"email", QStringLiteral("Email enviado")}},
                      {{"caja", 105},
                       {"responsable", 175},
                       {"inicio", 165},
                       {"fin", 165},
                       {"estado", 95},
                       {"email", 165}},
                      8);
    arbol->setObjectName("turnosTree");
    poner_exportar(v_.ventana(), arbol, QStringLiteral("turnos.csv"));
    // Each row's id is the shift id, which turno_elegido and the activation handler read back.
    for (const Turno& t : ops_.turnos_visibles(usuario))
        arbol->insertar(QString::number(t.id),
                        {q(desde_db(t.fecha_caja)), q(t.responsable), momento(t.inicio),
                         momento(t.fin), q(t.estado), momento(t.email_enviado)});
    // The buttons capture this guarded pointer rather than the raw one, so a click after the table
    // is gone reaches turno_elegido's null case.
    QPointer<ArbolHotel> tabla(arbol);
    // Enter or a double click on a row shows that shift's figures.
    QObject::connect(arbol, &QTreeWidget::itemActivated, arbol, [this](QTreeWidgetItem* fila, int) {
        ver_turno(ArbolHotel::iid(fila).toLongLong());
    });

    QHBoxLayout* acciones = fila_botones(area);
    boton_accion(acciones, QStringLiteral("Ver resumen y movimientos"), "resumenTurnoButton", 250,
                 38, [this, tabla] {
                     // id is set inside the guarded call, and ver_turno runs only when con_error
                     // reports that the call completed, so the initial 0 is never passed on.
                     std::int64_t id = 0;
                     if (con_error(v_.ventana(), QStringLiteral("Turno"),
                                   [&] { id = turno_elegido(tabla); }))
                         ver_turno(id);
                 });
    if (historico) {
        boton_accion(acciones, QStringLiteral("Ver PDF del turno"), "verPdfButton", 205, 38,
                     [this, tabla] {
                         con_error(v_.ventana(), QStringLiteral("PDF"), [&] {
                             const std::int64_t id = turno_elegido(tabla);
                             // The permission check comes before generating the PDF, so a shift
                             // the user may not consult raises an error that con_error reports,
                             // and no file is produced.
                             ops_.validar_consulta_turno(id, v_.usuario);
                             const QString ruta = texto_de_ruta(ops_.pdf_turno(id));
                             // When no application opens the file, its path is shown so the user
                             // can find it.
                             if (!dialogos().abrir_con_aplicacion(ruta))
                                 dialogos().informacion(v_.ventana(), QStringLiteral("PDF"), ruta);
                         });
                     });
        if (v_._puede("email_reenvio"))
            boton_accion(
                acciones, QStringLiteral("Enviar email / reintentar"), "enviarEmailButton", 230, 38,
                [this, tabla] {
                    // enviado is true only when selection, permission check and sending all
                    // completed without an exception.
                    const bool enviado = con_error(v_.ventana(), QStringLiteral("Correo"), [&] {
                        const std::int64_t id = turno_elegido(tabla);
                        ops_.validar_consulta_turno(id, v_.usuario);
                        email_turno(id);
                    });
                    if (!enviado)
                        return;
                    dialogos().informacion(v_.ventana(), QStringLiteral("Correo"),
                                           QStringLiteral("El informe fue enviado por email."));
                    // Rebuilding the page refreshes the "Email enviado" column with the new time.
                    mostrar_turnos();
                });
    }
    columna(area)->addStretch(1);
}

void OperacionesUI::_dialog_abrir_turno() {
    if (!v_._autorizar("turnos"))
        return;
    // Any open shift blocks a new one, not only the user's own, matching the page's rule of a
    // single open shift.
    if (ops_.turno_activo()) {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Turno"),
                               QStringLiteral("Ya hay un turno abierto."));
        return;
    }
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Abrir turno"), 390);
    d.win->setObjectName("abrirTurnoDialogo");
    QLineEdit* responsable =
        entrada(d.cuerpo, QStringLiteral("Responsable del turno"), q(v_.usuario.nombre));
    responsable->setObjectName("responsableLineEdit");
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("El turno comienza ahora. Los movimientos posteriores se "
                                     "asociarán a este turno."),
                      13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    BotonLegible* abrir =
        v_._finance_button(d.pie, QStringLiteral("Abrir turno"), [this, win, responsable] {
            v_._finance_guardar(
                win,
                [this, responsable] {
                    ops_.abrir_turno(responsable->text().toStdString(), v_.usuario.id);
                },
                [this] { mostrar_turnos(); });
        });
    // Enter in the name field clicks the open button.
    QObject::connect(responsable, &QLineEdit::returnPressed, abrir, &QPushButton::click);
    responsable->setFocus();
    // Selecting the prefilled name lets typing replace it at once.
    responsable->selectAll();
}

OpcionesHabitacion OperacionesUI::_habitaciones_para_combo() const {
    // The first entry is "Sin habitación" with no id, so combo index 0 maps to no room and index i
    // maps to the i-th listed room; for example, index 2 gives the second room's id.
    OpcionesHabitacion r{{QStringLiteral("Sin habitación"), std::nullopt}};
    for (const Habitacion& h : HotelService().listar_habitaciones())
        r.append({QStringLiteral("Hab. ") + q(h.numero), h.id});
    return r;
}

void OperacionesUI::_dialog_novedad() {
    if (!v_._autorizar("turnos_novedades"))
        return;
    // Notes go only to the user's own active shift, not to one opened by someone else.
    if (!ops_.turno_activo_propio(v_.usuario)) {
        dialogos().advertencia(
            v_.ventana(), QStringLiteral("Turno"),
            QStringLiteral("Sólo podés registrar novedades en tu turno activo."));
        return;
    }
    // The list is built once and copied into the button's handler, so combo indexes keep matching
    // their ids even if rooms change while the dialog is open.
    const OpcionesHabitacion habitaciones = _habitaciones_para_combo();
    QStringList etiquetas;
    for (const auto& [etiqueta, id] : habitaciones)
        etiquetas << etiqueta;

    const DialogoModal d = v_._finance_dialog(QStringLiteral("Novedad del turno"), 510);
    d.win->setObjectName("novedadDialogo");
    QComboBox* tipo = opcion(d.cuerpo, QStringLiteral("Tipo de novedad"), CATEGORIAS_NOVEDAD);
    tipo->setObjectName("tipoComboBox");
    QComboBox* habitacion =
        opcion(d.cuerpo, QStringLiteral("Habitación relacionada (opcional)"), etiquetas);
    habitacion->setObjectName("habitacionComboBox");
    columna(d.cuerpo)->addSpacing(8);
    v_._finance_texto(d.cuerpo, QStringLiteral("Descripción de la novedad"), 13);
    QPlainTextEdit* detalle = texto_largo(d.cuerpo, 130, "detalleTextEdit");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    v_._finance_button(
        d.pie, QStringLiteral("Registrar novedad"),
        [this, win, tipo, habitacion, detalle, habitaciones] {
            v_._finance_guardar(
                win,
                [this, tipo, habitacion, detalle, habitaciones] {
                    // QList::value returns a default pair for an index out of range (such as -1
                    // with nothing selected), whose id is empty, the same as "Sin habitación".
                    const auto id = habitaciones.value(habitacion->currentIndex()).second;
                    ops_.agregar_novedad(tipo->currentText().toStdString(),
                                         texto_plano(detalle).toStdString(), id, v_.usuario);
                },
                [this] { mostrar_turnos(); });
        });
    tipo->setFocus();
}

// volver, when given, replaces the default refresh of this page after a successful close.
void OperacionesUI::_dialog_cerrar_turno(std::function<void()> volver) {
    if (!v_._autorizar("turnos_cerrar"))
        return;
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Cerrar turno e informar"), 560);
    d.win->setObjectName("cerrarTurnoDialogo");
    const auto turno = ops_.turno_activo_propio(v_.usuario);
    // Without an own active shift, the dialog already built is destroyed and nothing more happens.
    if (!turno) {
        d.win->destroy();
        return;
    }
    // The figures are read once when the dialog opens and do not change while it stays open.
    const ResumenTurno resumen = ops_.resumen_turno(turno->id);
    v_._finance_texto(d.cuerpo,
                      QStringLiteral("Turno: ") + q(turno->responsable) +
                          QStringLiteral("\nIngresos: ") + q(pesos(resumen.ingresos)) +
                          QStringLiteral("\nEgresos: ") + q(pesos(resumen.egresos)),
                      17)
        ->setObjectName("resumenLabel");
    v_._finance_texto(
        d.cuerpo,
        QStringLiteral("Novedades generales del turno (puede escribir varios renglones):"), 14);
    QPlainTextEdit* novedades = texto_largo(d.cuerpo, 160, "novedadesTextEdit");
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    // Captures by copy, including volver, since the handler runs after this method has returned.
    v_._finance_button(d.pie, QStringLiteral("Cerrar y generar PDF"), [=, this] {
        // Answering no leaves the dialog open with its text intact.
        if (!dialogos().preguntar_si_no(
                win, QStringLiteral("Cerrar turno"),
                QStringLiteral("¿Finalizar este turno y generar su informe?")))
            return;
        std::int64_t id = 0;
        QString ruta;
        // cerrado is true only when both the close and the PDF path were obtained without an
        // exception; otherwise con_error shows the error over the dialog and nothing below runs.
        const bool cerrado = con_error(win, QStringLiteral("Turno"), [&] {
            id = ops_.cerrar_turno(texto_plano(novedades).toStdString(), v_.usuario);
            ruta = texto_de_ruta(ops_.pdf_turno(id));
        });
        if (!cerrado)
            return;
        // The dialog is destroyed before the messages below, which are therefore parented to the
        // main window.
        win->destroy();
        if (!dialogos().abrir_con_aplicacion(ruta))
            dialogos().informacion(v_.ventana(), QStringLiteral("PDF"), ruta);
        // Mail is attempted only when SMTP is configured; a failed send does not undo the close,
        // it only warns that the report can be sent again with the Turnos page's email button.
        if (smtp_configurado()) {
            try {
                email_turno(id);
                dialogos().informacion(
                    v_.ventana(), QStringLiteral("Turno finalizado"),
                    QStringLiteral("Se guardó el PDF y el informe del turno se envió por email."));
            } catch (const std::exception& e) {
                dialogos().advertencia(
                    v_.ventana(), QStringLiteral("Correo pendiente"),
                    QStringLiteral("El turno fue cerrado y el PDF se guardó:\n") + ruta +
                        QStringLiteral("\n\nNo se pudo enviar el email: ") + mensaje_error(e) +
                        QStringLiteral("\nPodés reintentarlo desde Turnos."));
            }
        } else {
            dialogos().informacion(
                v_.ventana(), QStringLiteral("Turno finalizado"),
                QStringLiteral("Se guardó el PDF. Configure el correo para enviarlo "
                               "automáticamente."));
        }
        // Either the caller's follow-up or this page's rebuild runs after every successful close,
        // whatever happened with the mail.
        if (volver)
            volver();
        else
            mostrar_turnos();
    });
    novedades->setFocus();
}

void OperacionesUI::ver_turno(std::int64_t turno_id) {
    Turno t;
    // The permission check both validates access and returns the shift; on failure, no window is
    // opened and no summary is read.
    if (!con_error(v_.ventana(), QStringLiteral("Turno"),
                   [&] { t = ops_.validar_consulta_turno(turno_id, v_.usuario); }))
        return;
    const ResumenTurno resumen = ops_.resumen_turno(turno_id);

    // Each call opens a new window, so several shifts can be viewed side by side.
    auto* win = new ToplevelSeguro(v_.ventana(), QStringLiteral("Turno N° %1").arg(turno_id));
    win->setObjectName("resumenTurnoVentana");
    ajustar_ventana(win, 900, 680);
    auto* col = new QVBoxLayout(win);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(8);

    QStringList cabecera{
        QStringLiteral("Responsable: ") + q(t.responsable) + QStringLiteral(" · Caja del ") +
            q(desde_db(t.fecha_caja)) + QStringLiteral(" · ") + q(t.estado),
        QStringLiteral("Inicio: ") + momento(t.inicio) + QStringLiteral(" · Cierre: ") +
            momento(t.fin),
        QStringLiteral("Ingresos: ") + q(pesos(resumen.ingresos)) + QStringLiteral(" · Egresos: ") +
            q(pesos(resumen.egresos)) + QStringLiteral(" · Neto: ") +
            q(pesos(resumen.ingresos - resumen.egresos))};
    // One indented line for each type and method group of the summary breakdown.
    for (const DesgloseTurno& g : resumen.desglose)
        cabecera << QStringLiteral("   ") + q(g.tipo) + QStringLiteral(" - ") + q(g.metodo) +
                        QStringLiteral(": ") + q(pesos(g.total));
    texto_pagina(win, cabecera.join('\n'), 14)->setObjectName("resumenLabel");

    texto_pagina(win, QStringLiteral("Movimientos del turno"), 16);
    ArbolHotel* movimientos =
        v_.crear_tree(win, {"fecha", "tipo", "metodo", "importe", "categoria", "descripcion"},
                      {{"fecha", QStringLiteral("Fecha y hora")},
                       {"tipo", QStringLiteral("Tipo")},
                       {"metodo", QStringLiteral("Medio")},
                       {"importe", QStringLiteral("Importe")},
                       {"categoria", QStringLiteral("Categoría")},
                       {"descripcion", QStringLiteral("Descripción")}},
                      {{"fecha", 160},
                       {"tipo", 90},
                       {"metodo", 120},
                       {"importe", 130},
                       {"categoria", 130},
                       {"descripcion", 230}},
                      6);
    movimientos->setObjectName("movimientosTree");
    for (const Movimiento& m : ops_.movimientos_turno(turno_id))
        movimientos->insertar(QString::number(m.id),
                              {momento(m.fecha_hora), q(m.tipo), q(m.metodo),
                               q(pesos(m.importe_centavos)), q(m.categoria), q(m.descripcion)});

    texto_pagina(win, QStringLiteral("Novedades"), 16);
    ArbolHotel* notas =
        v_.crear_tree(win, {"creado", "tipo", "habitacion", "detalle"},
                      {{"creado", QStringLiteral("Fecha y hora")},
                       {"tipo", QStringLiteral("Tipo")},
                       {"habitacion", QStringLiteral("Hab.")},
                       {"detalle", QStringLiteral("Detalle")}},
                      {{"creado", 160}, {"tipo", 130}, {"habitacion", 80}, {"detalle", 480}}, 4);
    notas->setObjectName("novedadesTree");
    for (const NovedadTurno& n : ops_.novedades(turno_id))
        notas->insertar(QString::number(n.id),
                        {momento(n.creado_en), q(n.categoria),
                         n.habitacion.empty() ? QStringLiteral("-") : q(n.habitacion),
                         q(n.detalle).replace('\n', ' ')});
    // The general notes line is added only when the shift has some.
    if (!t.novedades.empty())
        texto_pagina(win, QStringLiteral("Novedades generales: ") + q(t.novedades), 14)
            ->setObjectName("novedadesGeneralesLabel");
    win->show();
    win->raise();
    // Focus goes to the movements table so the keyboard can scroll it immediately.
    movimientos->setFocus();
}

} // namespace quendal

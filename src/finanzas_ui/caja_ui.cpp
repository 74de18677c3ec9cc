// The cash page (full and own-shift forms), its warnings, the opening,
// movement and closing dialogs and the closing report action.
#include "finanzas_ui/finanzas_ui.h"

#include "correo_hotel/correo_hotel.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "operaciones/configuracion.h"
#include "operaciones/operaciones.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/aviso_copia.h"
#include "piezas_ui/campos_finanzas.h"
#include "piezas_ui/exportar_lista.h"
#include "piezas_ui/piezas_finanzas.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <vector>

namespace quendal {

namespace {

// A rounded warning panel with its bold text and one button under it.
void panel_alerta(QWidget* contenedor, const QString& nombre, const QString& fondo,
                  const QString& color, const QString& mensaje, BotonLegible* accion) {
    // The frame's object name is the style-sheet selector, so the background and radius apply to
    // the panel only and not to its label or button. The button is reparented into the panel
    // before it is laid out.
    auto* panel = new QFrame(contenedor);
    panel->setObjectName(nombre);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border-radius: 10px; }")
                             .arg(nombre, fondo));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    auto* l = new QLabel(mensaje, panel);
    l->setFont(fuente(14, true));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    l->setWordWrap(true);
    l->setObjectName(nombre + "Label");
    col->addWidget(l);
    accion->setParent(panel);
    col->addWidget(accion, 0, Qt::AlignLeft);
    columna(contenedor)->addWidget(panel);
}

// Hours and minutes of a stored moment.
QString hora(const std::string& fecha_hora) {
    // Takes characters 11 to 15, which are HH:MM when the stored text has the form "AAAA-MM-DD
    // HH:MM:SS". For example, "AAAA-MM-DD 14:05:33" gives "14:05". Shorter text gives a shorter or
    // empty result.
    return q(fecha_hora).mid(11, 5);
}

// The owner's check box for closing by a blind count, saved when it changes.
void casilla_conteo_a_ciegas(QWidget* area, QWidget* padre_errores) {
    auto* casilla = new QCheckBox(QStringLiteral("Conteo a ciegas al cerrar la caja (el efectivo "
                                                 "esperado se muestra después de contar)"),
                                  area);
    casilla->setObjectName("conteoCiegasCheckBox");
    casilla->setFont(fuente(13));
    casilla->setChecked(conteo_a_ciegas());
    // If saving fails, the error is shown and the box is set back. The QSignalBlocker stops that
    // revert from emitting toggled and calling the save again.
    QObject::connect(casilla, &QCheckBox::toggled, casilla, [casilla, padre_errores](bool activo) {
        try {
            fijar_conteo_a_ciegas(activo);
        } catch (const std::exception& e) {
            dialogos().error(padre_errores, QStringLiteral("Caja"), mensaje_error(e));
            const QSignalBlocker sin_senal(casilla);
            casilla->setChecked(!activo);
        }
    });
    columna(area)->addWidget(casilla);
}

// Shown with its sign ("+" income, "−" expense), kept as a signed amount.
Celda importe_con_signo(const Movimiento& m) {
    // Any type other than INGRESO counts as an expense. The cell keeps a signed value, so an
    // EGRESO of 1500 cents is -1500, while its text puts "+" or U+2212 before the stored amount.
    const bool ingreso = m.tipo == "INGRESO";
    return celda_importe(ingreso ? m.importe_centavos : -m.importe_centavos,
                         (ingreso ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                             plata(m.importe_centavos));
}

// Rows are keyed by movement id and appear in the order of `movs`. `importe` is typed as an amount
// column, export writes movimientos_caja.csv, and `concepto` takes the spare width. `anchos` and
// `altura` go straight to crear_tree.
ArbolHotel* tabla_movimientos(ServiciosVentana& v, const std::vector<Movimiento>& movs,
                              const QHash<QString, int>& anchos, int altura) {
    ArbolHotel* arbol =
        v.crear_tree(v.area(), {"hora", "tipo", "categoria", "concepto", "metodo", "importe"},
                     {{"hora", "Hora"},
                      {"tipo", "Tipo"},
                      {"categoria", "Categoría"},
                      {"concepto", "Concepto"},
                      {"metodo", "Forma de pago"},
                      {"importe", "Importe"}},
                     anchos, altura);
    arbol->setObjectName("movimientosTree");
    arbol->tipar({"importe"}, TipoColumna::importe);
    poner_exportar(v.ventana(), arbol, QStringLiteral("movimientos_caja.csv"));
    columna_elastica(arbol, "concepto");
    for (const auto& m : movs)
        arbol->insertar(QString::number(m.id),
                        {hora(m.fecha_hora), q(m.tipo), q(m.categoria), q(m.descripcion),
                         q(m.metodo), importe_con_signo(m)});
    return arbol;
}

// Button options shared by this page: the given size with a 13-point bold font.
OpcionesBoton opciones(const char* text, int ancho, int alto) {
    return OpcionesBoton(text).ancho(ancho).alto(alto).fuente(13, true);
}

} // namespace

// The owner alone sees the panel for earlier boxes. Its day and button come from the first box
// that cajas_abiertas_anteriores returns, and the button opens the closing dialog for that box's
// id. The opening reminder appears only when `avisar_apertura` is set and there is no box for
// today.
void FinanzasUI::_mostrar_alertas_caja(QWidget* contenedor, bool avisar_apertura) {
    const FinanzasService fin;
    if (v_.es_admin) {
        const std::vector<Caja> viejas = fin.cajas_abiertas_anteriores();
        if (!viejas.empty()) {
            const QString dia = fecha_visible(viejas.front().fecha);
            const std::int64_t id = viejas.front().id;
            panel_alerta(contenedor, "alertaCajasAnterioresFrame", "#664020", "#fff1d5",
                         QStringLiteral("⚠ Hay %1 caja(s) de días anteriores sin cerrar. La más "
                                        "antigua es del %2. Cerrala para generar el PDF de sus "
                                        "movimientos.")
                             .arg(viejas.size())
                             .arg(dia),
                         boton(contenedor,
                               OpcionesBoton(QStringLiteral("CERRAR CAJA DEL ") + dia)
                                   .ancho(235)
                                   .alto(38)
                                   .fuente(13, true),
                               "cerrarCajaAnteriorButton",
                               [this, id] { nav_._dialog_cerrar_caja(id); }));
        }
    }
    if (avisar_apertura && !fin.caja_hoy())
        panel_alerta(contenedor, "alertaAbrirCajaFrame", "#6b4c1e", "#fff2d4",
                     QStringLiteral("⚠ LA CAJA DE HOY AÚN NO FUE ABIERTA. Por favor, abrí la caja "
                                    "para registrar cobros y gastos."),
                     boton(contenedor, opciones("ABRIR CAJA DE HOY", 195, 38), "abrirCajaHoyButton",
                           [this] { nav_._dialog_abrir_caja(); }));
}

// Rebuilds the whole area on every call; ACTUALIZAR and the dialogs come back here through
// nav_.mostrar_caja. It passes false for the opening reminder because the page shows its own
// no-box message and button.
void FinanzasUI::mostrar_caja_completa() {
    v_.set_titulo(QStringLiteral("Caja diaria"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    _mostrar_alertas_caja(area, false);

    const FinanzasService fin;
    const std::optional<Caja> caja = fin.caja_hoy();
    // Without a box for today, the page offers only opening the box and, for the owner, the
    // blind-count option; no summary is read.
    if (!caja) {
        texto(area,
              QStringLiteral("No hay una caja creada para el día de hoy. Abra la caja para cobrar "
                             "señas, check-ins o pagar gastos."),
              16, false, "sinCajaLabel")
            ->setMaximumWidth(780);
        auto* f = fila(area);
        en_fila(f, boton(f, OpcionesBoton("ABRIR CAJA").alto(48).ancho(190).fuente(15, true),
                         "abrirCajaButton", [this] { nav_._dialog_abrir_caja(); }));
        if (v_.es_admin)
            casilla_conteo_a_ciegas(area, v_.ventana());
        columna(area)->addStretch(1);
        return;
    }

    const ResumenCaja r = fin.resumen_caja(caja->id);
    texto(area, QStringLiteral("Caja %1  ·  %2").arg(fecha_visible(caja->fecha), q(caja->estado)),
          20, true, "cajaEncabezadoLabel");

    auto* grilla_w = new QWidget(area);
    auto* grilla = new QGridLayout(grilla_w);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setSpacing(10);
    const struct {
        const char* titulo;
        std::int64_t valor;
        const char* nombre;
    } tarjetas[] = {
        {"Fondo inicial", caja->fondo_inicial_centavos, "fondo"},
        {"Ingresos", r.ingresos, "ingresos"},
        {"Egresos", r.egresos, "egresos"},
        {"Efectivo esperado", r.efectivo_esperado, "efectivoEsperado"},
        {"Transferencias recibidas", r.transferencias_ingresos, "transferenciasRecibidas"},
        {"Transferencias enviadas", r.transferencias_egresos, "transferenciasEnviadas"},
    };
    // Six cards, three per row: card i goes to row i / 3, column i % 3. So "Efectivo esperado" (i
    // = 3) starts the second row at column 0.
    int i = 0;
    for (const auto& t : tarjetas) {
        grilla->addWidget(tarjeta(grilla_w, QString::fromUtf8(t.titulo), plata(t.valor),
                                  QString::fromUtf8(t.nombre)),
                          i / 3, i % 3);
        ++i;
    }
    // Equal stretch makes the three card columns share the width evenly.
    for (int c = 0; c < 3; ++c)
        grilla->setColumnStretch(c, 1);
    columna(area)->addWidget(grilla_w);

    const std::int64_t caja_id = caja->id;
    const bool abierta = caja->estado == "ABIERTA";
    // The no-shift warning shows only while the box is open, the only time movements can be added.
    if (abierta && !Operaciones().turno_activo()) {
        auto* aviso = fila(area);
        auto* l = new QLabel(QStringLiteral("Aviso: No hay turno abierto. Los movimientos irán a "
                                            "caja, pero no figurarán en un informe de turno hasta "
                                            "que lo abra."),
                             aviso);
        l->setObjectName("sinTurnoLabel");
        l->setFont(fuente(13));
        l->setWordWrap(true);
        l->setStyleSheet("color: #ffd79a;");
        en_fila(aviso, l);
        // Casts the row's layout to QHBoxLayout so the label takes the spare width and the button
        // keeps its size.
        static_cast<QHBoxLayout*>(aviso->layout())->setStretchFactor(l, 1);
        en_fila(aviso, boton(aviso, opciones("ABRIR TURNO", 155, 37), "abrirTurnoButton",
                             [this] { nav_.mostrar_turnos(); }));
    }
    auto* barra = fila(area);
    // An open box shows the movement and closing buttons, each one only with its permission; the
    // movement dialog opens with EGRESO preselected. A closed box shows the counted cash (0 if it
    // is missing), the difference or a dash when the summary has none, and the closing PDF.
    if (abierta) {
        if (v_._puede("caja_movimientos"))
            en_fila(barra, boton(barra, opciones("+ INGRESO / EGRESO", 205, 42), "movimientoButton",
                                 [this] { nav_._dialog_movimiento(QStringLiteral("EGRESO")); }));
        if (v_._puede("caja_cerrar"))
            en_fila(barra, boton(barra,
                                 OpcionesBoton("CERRAR CAJA")
                                     .alto(42)
                                     .ancho(165)
                                     .fuente(13, true)
                                     .colores("#a14b20", "#7f3a18"),
                                 "cerrarCajaButton",
                                 [this, caja_id] { nav_._dialog_cerrar_caja(caja_id); }));
    } else {
        auto* l =
            new QLabel(QStringLiteral("Efectivo contado: %1 | Diferencia: %2")
                           .arg(plata(caja->efectivo_contado_centavos.value_or(0)),
                                r.diferencia ? plata(*r.diferencia) : QStringLiteral("\u2014")),
                       barra);
        l->setObjectName("contadoLabel");
        l->setFont(fuente(15, true));
        en_fila(barra, l);
        en_fila(barra, boton(barra, opciones("VER PDF DEL CIERRE", 210, 42), "verPdfButton",
                             [this, caja_id] { _pdf_caja(caja_id); }));
    }
    // The day's checklist before the closing, and the day sheet.
    en_fila(barra, boton(barra,
                         OpcionesBoton("CIERRE DEL DÍA")
                             .alto(42)
                             .ancho(170)
                             .fuente(13, true)
                             .colores("#2f5d7a", "#3b7196"),
                         "cierreDiaButton", [this] { nav_.mostrar_cierre_dia(); }));
    en_fila(barra, boton(barra,
                         OpcionesBoton("ACTUALIZAR")
                             .alto(42)
                             .ancho(140)
                             .fuente(13, true)
                             .colores("#515151", "#636363"),
                         "actualizarButton", [this] { nav_.mostrar_caja(); }));
    // How the box is counted is the owner's rule.
    if (v_.es_admin)
        casilla_conteo_a_ciegas(area, v_.ventana());

    // Reversed so the newest movement is listed first, which relies on the service returning them
    // oldest first.
    std::vector<Movimiento> movs = fin.movimientos(caja_id);
    std::reverse(movs.begin(), movs.end()); // latest first
    tabla_movimientos(v_, movs,
                      {{"hora", 80},
                       {"tipo", 95},
                       {"categoria", 155},
                       {"concepto", 310},
                       {"metodo", 130},
                       {"importe", 145}},
                      16);
    columna(area)->addStretch(1);
}

// Each guard returns early: with no box it offers to open one, with a closed box there are no
// actions, and with no active shift of this user it sends them to the shifts page. The movement
// list therefore appears only for this user's active shift on today's open box.
void FinanzasUI::mostrar_caja_turno() {
    v_.set_titulo(QStringLiteral("Caja de hoy y movimientos de mi turno"));
    v_.limpiar_area();
    QWidget* area = v_.area();
    const std::optional<Caja> caja = FinanzasService().caja_hoy();
    if (!caja) {
        texto(area,
              QStringLiteral("La caja de hoy aún no fue abierta. Podés abrirla desde acá y luego "
                             "iniciar tu turno."),
              16, false, "sinCajaLabel")
            ->setMaximumWidth(780);
        auto* f = fila(area);
        en_fila(f, boton(f, opciones("ABRIR CAJA DE HOY", 205, 38), "abrirCajaButton",
                         [this] { nav_._dialog_abrir_caja(); }));
        columna(area)->addStretch(1);
        return;
    }
    if (caja->estado != "ABIERTA") {
        texto(area,
              QStringLiteral("La caja de hoy está cerrada. No se pueden registrar nuevos "
                             "movimientos. Los cierres históricos están reservados al "
                             "administrador."),
              15, false, "cajaCerradaLabel")
            ->setMaximumWidth(780);
        columna(area)->addStretch(1);
        return;
    }
    const Operaciones ops;
    const std::optional<Turno> turno = ops.turno_activo_propio(v_.usuario);
    if (!turno) {
        texto(area,
              QStringLiteral("La caja está abierta. Para registrar operaciones, abrí primero tu "
                             "turno. No podés consultar cajas o turnos anteriores."),
              15, false, "sinTurnoLabel")
            ->setMaximumWidth(780);
        auto* f = fila(area);
        en_fila(f, boton(f, opciones("IR A MI TURNO", 190, 38), "irATurnoButton",
                         [this] { nav_.mostrar_turnos(); }));
        columna(area)->addStretch(1);
        return;
    }
    // The totals come from the shift summary, not the box summary, so they count only this shift's
    // movements.
    const ResumenTurno resumen = ops.resumen_turno(turno->id);
    texto(area,
          QStringLiteral("Turno en curso: %1 · %2")
              .arg(q(turno->responsable), q(momento_desde_db(turno->inicio))),
          18, true, "turnoEncabezadoLabel");
    texto(area,
          QStringLiteral("Ingresos: %1   Egresos: %2")
              .arg(plata(resumen.ingresos), plata(resumen.egresos)),
          16, false, "turnoTotalesLabel");
    auto* f = fila(area);
    en_fila(f, boton(f, opciones("+ Registrar ingreso o egreso", 265, 38), "movimientoButton",
                     [this] { nav_._dialog_movimiento(QStringLiteral("EGRESO")); }));
    en_fila(f, boton(f, opciones("CIERRE DEL DÍA", 170, 38).colores("#2f5d7a", "#3b7196"),
                     "cierreDiaButton", [this] { nav_.mostrar_cierre_dia(); }));
    tabla_movimientos(v_, ops.movimientos_turno(turno->id),
                      {{"hora", 90},
                       {"tipo", 100},
                       {"categoria", 170},
                       {"concepto", 290},
                       {"metodo", 155},
                       {"importe", 150}},
                      20);
    columna(area)->addStretch(1);
}

void FinanzasUI::_dialog_abrir_caja() {
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Abrir caja"), 490);
    d.win->setObjectName("abrirCajaDialogo");
    texto(d.cuerpo, QStringLiteral("Inicio de jornada"), 21, true);
    QLineEdit* fondo = _campo(d.cuerpo, QStringLiteral("Fondo inicial EN EFECTIVO ($)"),
                              QStringLiteral("0"), {}, true);
    fondo->setObjectName("fondoLineEdit");
    texto(d.cuerpo,
          QStringLiteral("El fondo inicial no es un ingreso. Se sumará únicamente al efectivo "
                         "esperado al cierre."),
          13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    // The fund is passed as raw text; abrir_caja does the parsing. On success the cash page is
    // rebuilt. The field starts as "0" and selected, so typing replaces it, and Enter triggers the
    // same action.
    auto* accion = v_._finance_button(d.pie, QStringLiteral("Abrir caja"), [this, win, fondo] {
        v_._finance_guardar(
            win, [fondo] { FinanzasService().abrir_caja(fondo->text().toStdString()); },
            [this] { nav_.mostrar_caja(); });
    });
    enter_acciona(win, accion);
    fondo->setFocus();
    fondo->selectAll();
}

void FinanzasUI::_dialog_movimiento(const QString& tipo) {
    const DialogoModal d = v_._finance_dialog(QStringLiteral("Nuevo movimiento de caja"), 610);
    d.win->setObjectName("movimientoDialogo");
    QComboBox* tipo_c = _combo(d.cuerpo, QStringLiteral("Tipo de movimiento"),
                               {QStringLiteral("INGRESO"), QStringLiteral("EGRESO")});
    tipo_c->setObjectName("tipoComboBox");
    // `tipo` only preselects the combo; the user can still change it. The fields are read as text
    // only when the button is pressed, and registrar_movimiento does the parsing.
    tipo_c->setCurrentText(tipo);
    QLineEdit* categoria = _campo(d.cuerpo, QStringLiteral("Categoría"), {},
                                  QStringLiteral("Ej.: servicios, lavandería, otros ingresos"));
    categoria->setObjectName("categoriaLineEdit");
    QLineEdit* descripcion = _campo(d.cuerpo, QStringLiteral("Descripción / concepto"));
    descripcion->setObjectName("descripcionLineEdit");
    QLineEdit* importe = _campo(d.cuerpo, QStringLiteral("Importe ($)"), {}, {}, true);
    importe->setObjectName("importeLineEdit");
    QComboBox* metodo = _combo(d.cuerpo, QStringLiteral("Método de pago"), metodos_pago());
    metodo->setObjectName("metodoComboBox");
    texto(d.cuerpo,
          QStringLiteral("Para cobrar habitaciones usá el detalle de su reserva; así el pago "
                         "queda asociado al huésped."),
          13);
    columna(d.cuerpo)->addStretch(1);
    ToplevelSeguro* win = d.win;
    auto* accion = v_._finance_button(d.pie, QStringLiteral("Guardar movimiento"), [=, this] {
        v_._finance_guardar(
            win,
            [=] {
                FinanzasService().registrar_movimiento(
                    tipo_c->currentText().toStdString(), categoria->text().toStdString(),
                    descripcion->text().toStdString(), importe->text().toStdString(),
                    metodo->currentText().toStdString());
            },
            [this] { nav_.mostrar_caja(); });
    });
    enter_acciona(win, accion);
    tipo_c->setFocus();
}

void FinanzasUI::_dialog_cerrar_caja(std::optional<std::int64_t> caja_id,
                                     std::function<void()> despues) {
    const FinanzasService fin;
    // With an id, that box is closed, which may be from an earlier day; without one, today's box.
    // A box that is not found or not ABIERTA gets a warning and no dialog.
    const std::optional<Caja> caja = caja_id ? fin.caja_por_id(*caja_id) : fin.caja_hoy();
    if (!caja || caja->estado != "ABIERTA") {
        dialogos().advertencia(v_.ventana(), QStringLiteral("Caja"),
                               QStringLiteral("No hay una caja abierta para cerrar."));
        return;
    }
    const ResumenCaja r = fin.resumen_caja(caja->id);
    // A plain string comparison stands for a date comparison, which holds while both use the
    // stored zero-padded year-month-day form.
    const bool atrasada = caja->fecha < hoy_db();
    const QString dia = fecha_visible(caja->fecha);

    const DialogoModal d = v_._finance_dialog(QStringLiteral("Cerrar caja del ") + dia, 555);
    d.win->setObjectName("cerrarCajaDialogo");
    const std::int64_t esperado = r.efectivo_esperado;
    const bool a_ciegas = conteo_a_ciegas();
    texto(d.cuerpo, QStringLiteral("FECHA DE LA CAJA: ") + dia, 19, true, "fechaCajaLabel");
    QLabel* esperado_l = texto(d.cuerpo, QStringLiteral("EFECTIVO ESPERADO: ") + plata(esperado),
                               19, true, "esperadoLabel");
    if (atrasada)
        texto(d.cuerpo,
              QStringLiteral("Esta caja quedó abierta de un día anterior. El cierre registrará la "
                             "fecha y hora reales de hoy, pero el PDF incluirá únicamente los "
                             "movimientos de la fecha de esa caja."),
              13, false, "cajaAtrasadaLabel")
            ->setStyleSheet("color: #ffd79a;");
    QLabel* ciegas_l = nullptr;
    if (a_ciegas)
        ciegas_l = texto(d.cuerpo,
                         QStringLiteral("Conteo a ciegas: contá el efectivo y escribí el importe. "
                                        "El efectivo esperado y la diferencia se muestran después "
                                        "de ingresar el conteo."),
                         13, false, "conteoCiegasLabel");
    // A blind count starts empty; otherwise the field holds the expected cash.
    QLineEdit* contado = _campo(
        d.cuerpo, QStringLiteral("Efectivo contado en la caja ($) — verificar importe"),
        a_ciegas ? QString() : q(importe_editable(std::max<std::int64_t>(0, esperado))), {}, true);
    contado->setObjectName("contadoLineEdit");
    QLabel* diferencia_l = texto(d.cuerpo, {}, 16, true, "diferenciaLabel");
    QLineEdit* nota = _campo(d.cuerpo, QStringLiteral("Observaciones (opcional)"));
    nota->setObjectName("observacionesLineEdit");
    texto(d.cuerpo,
          QStringLiteral("Revisá el efectivo contado. Una vez cerrado no se podrán modificar los "
                         "movimientos de esta caja."),
          13);
    columna(d.cuerpo)->addStretch(1);

    // The difference follows the count as it is typed.
    const auto mostrar_diferencia = [contado, diferencia_l, esperado] {
        try {
            const std::int64_t dif =
                restar_centavos(centavos(contado->text().toStdString()), esperado);
            diferencia_l->setText(QStringLiteral("Diferencia: ") + plata(dif));
            diferencia_l->setStyleSheet(dif == 0 ? QStringLiteral("color: #86efac;")
                                                 : QStringLiteral("color: #f87171;"));
        } catch (const std::exception&) {
            diferencia_l->setText(QStringLiteral("Diferencia: \u2014"));
            diferencia_l->setStyleSheet({});
        }
    };
    // Called once so the label matches the pre-filled value before any edit.
    mostrar_diferencia();
    QObject::connect(contado, &QLineEdit::textChanged, diferencia_l, mostrar_diferencia);
    // A blind count shows the expected cash once a count has been entered.
    const auto revelar = [contado, esperado_l, diferencia_l, ciegas_l] {
        if (contado->text().trimmed().isEmpty())
            return;
        esperado_l->show();
        diferencia_l->show();
        if (ciegas_l)
            ciegas_l->hide();
    };
    if (a_ciegas) {
        esperado_l->hide();
        diferencia_l->hide();
        QObject::connect(contado, &QLineEdit::editingFinished, diferencia_l, revelar);
    }

    ToplevelSeguro* win = d.win;
    const std::int64_t id = caja->id;
    auto* accion = v_._finance_button(
        d.pie, QStringLiteral("Confirmar cierre y generar PDF"),
        [this, win, id, dia, contado, nota, esperado, a_ciegas, revelar,
         despues = std::move(despues)] {
            std::int64_t contado_c = 0;
            std::int64_t diferencia = 0;
            try {
                // Blank text would count as 0, so a blind count must be typed explicitly rather
                // than closing with no cash. An invalid count leaves the dialog open.
                if (a_ciegas && contado->text().trimmed().isEmpty())
                    throw ErrorValidacion("Ingresá el efectivo contado antes de cerrar la caja.");
                contado_c = centavos(contado->text().toStdString());
                diferencia = restar_centavos(contado_c, esperado);
            } catch (const std::exception& e) {
                dialogos().error(win, QStringLiteral("Error"), mensaje_error(e));
                return;
            }
            // Reveals the expected amount even when Enter was pressed without leaving the field.
            revelar();
            // Closing is for good: Enter answers no.
            if (!dialogos().preguntar_si_no(
                    win, QStringLiteral("Confirmar cierre"),
                    QStringLiteral("Efectivo esperado: %1\nEfectivo contado: %2\nDiferencia: "
                                   "%3\n\n¿Confirmar el cierre definitivo de la caja del %4?")
                        .arg(plata(esperado), plata(contado_c), plata(diferencia), dia),
                    Respuesta::no))
                return;
            try {
                // If the close fails, the dialog stays open so the count or note can be corrected.
                FinanzasService().cerrar_caja(contado_c, nota->text().toStdString(), id);
            } catch (const std::exception& e) {
                dialogos().error(win, QStringLiteral("Error"), mensaje_error(e));
                return;
            }
            // Everything below runs after the dialog is gone: keep copies.
            const auto seguir = despues;
            // The page is rebuilt before the PDF opens and before the email step. The email is
            // tried only with SMTP configured, and a failure there only warns, since the box is
            // already closed.
            win->destroy();
            nav_.mostrar_caja();
            _pdf_caja(id);
            if (smtp_configurado()) {
                try {
                    email_caja(id);
                    dialogos().informacion(v_.ventana(), QStringLiteral("Correo de cierre"),
                                           QStringLiteral("La caja se cerró, su PDF fue guardado "
                                                          "y el cierre se envió por email."));
                } catch (const std::exception& e) {
                    dialogos().advertencia(
                        v_.ventana(), QStringLiteral("Email de cierre pendiente"),
                        QStringLiteral("La caja se cerró y su PDF fue guardado, pero el correo no "
                                       "pudo enviarse.\nPodés reintentarlo desde Cierres e "
                                       "informes.\n\n") +
                            mensaje_error(e));
                }
            }
            // A checked copy of the day's closed books.
            copia_automatica_avisando(MotivoCopia::cierre, v_.ventana());
            if (seguir)
                seguir();
        });
    enter_acciona(win, accion);
    contado->setFocus();
    contado->selectAll();
}

void FinanzasUI::_pdf_caja(std::int64_t caja_id) {
    QString ruta;
    try {
        // A failed PDF creation shows its error and opens nothing. If no application opens the
        // file, its saved path is shown instead.
        ruta = texto_de_ruta(FinanzasService().crear_pdf_cierre(caja_id));
    } catch (const std::exception& e) {
        dialogos().error(v_.ventana(), QStringLiteral("PDF"), mensaje_error(e));
        return;
    }
    if (!dialogos().abrir_con_aplicacion(ruta))
        dialogos().advertencia(v_.ventana(), QStringLiteral("PDF del cierre"),
                               QStringLiteral("El PDF está guardado en:\n") + ruta +
                                   QStringLiteral("\n\nNo se pudo abrir automáticamente: no hay "
                                                  "una aplicación que abra archivos PDF."));
}

} // namespace quendal

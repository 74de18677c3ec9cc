/*
 * Builds the rates-and-seasons page and its two modal editors. `pagina_tarifas` reads one
 * `TablaTarifas` snapshot and shares it with every action. It fills one table of base rates, which
 * also lists the types in use that have no rate, and one table of seasons with a column per room
 * type. Buttons and row activation open `dialogo_tarifa` or `dialogo_temporada`, delete a row, or
 * export the snapshot to CSV. The dialogs parse their fields only when saved, through
 * `_finance_guardar`, and both saves and deletes end in `mostrar_de_nuevo`, which rebuilds the
 * page so a fresh snapshot is read.
 */
#include "administracion_ui/tarifas_ui.h"

#include "administracion_ui/administracion_ui.h"

#include "botones_legibles/boton_legible.h"
#include "campos_numericos/entrada_importe.h"
#include "finanzas/importes.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/campo_digitos.h"
#include "piezas_ui/campos_finanzas.h"
#include "piezas_ui/piezas_finanzas.h"
#include "tarifas/csv_tarifas.h"
#include "tarifas/tarifas.h"
#include "utils/errores.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"
#include "ventanas_seguras/selector_fecha.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace quendal {

namespace {

// The page again, behind its gate, after a change.
void mostrar_de_nuevo(ServiciosVentana& v) {
    // The page is rebuilt only when `_autorizar` with the page's key returns true; otherwise
    // nothing is redrawn here.
    if (v._autorizar("tarifas_config"))
        pagina_tarifas(v);
}

// Trimmed text of a field as a `std::string`, used for the season's name.
std::string t(const QLineEdit* e) {
    return e->text().trimmed().toStdString();
}

QString nombre_tarifa(const TarifaBase& t) {
    // A rate with `tipo` set belongs to a type; any other is shown by its room: "Tipo Doble" or
    // "Habitación 101".
    return t.tipo ? QStringLiteral("Tipo ") + q(*t.tipo)
                  : QStringLiteral("Habitación ") + q(t.habitacion);
}

// "del tipo Doble", "de la habitación 101".
QString de_tarifa(const TarifaBase& t) {
    return t.tipo ? QStringLiteral("del tipo ") + q(*t.tipo)
                  : QStringLiteral("de la habitación ") + q(t.habitacion);
}

// What a season does to the rate of `tipo`: its own rate, the percentage
// ("+15 %", "−10 %") or "Tarifa base" for a type it does not name.
QString tarifa_de_temporada(const Temporada& t, const std::string& tipo) {
    // A percentage season shows its percentage for every type, whatever `tipo` is. The sign is
    // chosen apart from `std::abs`, so −10 becomes "−" + "10" + " %", 15 becomes "+15 %", and 0
    // becomes "+0 %".
    if (t.porcentaje) {
        const QString signo = *t.porcentaje < 0 ? QStringLiteral("−") : QStringLiteral("+");
        return signo + QString::number(std::abs(*t.porcentaje)) + QStringLiteral(" %");
    }
    // The first own rate that names the type is shown as a peso amount.
    for (const TarifaTemporada& x : t.tarifas)
        if (x.tipo == tipo)
            return q(pesos(x.noche_centavos));
    return QStringLiteral("Tarifa base");
}

// Section heading appended to `padre`'s column; the label is returned even though callers here
// ignore it.
QLabel* titulo_seccion(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(18, true));
    columna(padre)->addWidget(l);
    return l;
}

// Returned so a caller can name the note, as the note about unrated types is named
// `sinTarifaLabel`.
QLabel* nota(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setStyleSheet("color: #9a9a9a;");
    columna(padre)->addWidget(l);
    return l;
}

BotonLegible* boton(QWidget* padre, QHBoxLayout* fila, const char* texto, const char* nombre,
                    int ancho, const char* color = nullptr, const char* hover = nullptr) {
    // Buttons are always 40 high; colours are set only when `color` is given, so the plain buttons
    // keep the default look.
    OpcionesBoton o = OpcionesBoton(texto).alto(40).ancho(ancho);
    if (color)
        o.colores(color, hover);
    auto* b = new BotonLegible(padre, "compacto", o);
    b->setObjectName(nombre);
    fila->addWidget(b);
    return b;
}

// A label above a field, appended to `padre`'s column.
void etiqueta(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setFont(fuente(13));
    l->setWordWrap(true);
    columna(padre)->addSpacing(4);
    columna(padre)->addWidget(l);
}

std::optional<std::int64_t> importe_opcional(const QLineEdit* e) {
    // An empty or blank field means "no amount", so weekend and per-type amounts can be left out;
    // any other text goes to `centavos`.
    if (e->text().trimmed().isEmpty())
        return std::nullopt;
    return centavos(e->text().toStdString());
}

std::int64_t entero(const QLineEdit* e, const char* mensaje) {
    bool ok = false;
    // Any text that is not a whole number throws `ErrorValidacion` with the caller's message, so
    // "12" gives 12 while "" or "1.5" throws.
    const long long n = e->text().trimmed().toLongLong(&ok);
    if (!ok)
        throw ErrorValidacion(mensaje);
    return n;
}

QString archivo_csv(ServiciosVentana& v, const QString& sugerido) {
    QString ruta = dialogos().archivo_para_guardar(v.ventana(), QStringLiteral("Exportar"),
                                                   sugerido, QStringLiteral("Archivo CSV (*.csv)"));
    // Same rule as the report files: "tarifas" becomes "tarifas.csv", while "x.CSV" is kept.
    if (!ruta.isEmpty() && !ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".csv");
    return ruta;
}

// --- The rate of a type or of a room -----------------------------------------

// `previa`: the rate being changed; `tipo`: a type chosen in advance (a type
// in use that has no rate yet); `de_habitacion`: a new room's own rate.
void dialogo_tarifa(ServiciosVentana& v, const TablaTarifas& tabla,
                    const std::optional<TarifaBase>& previa, const std::optional<std::string>& tipo,
                    bool de_habitacion) {
    // An edit keeps the kind of the rate being changed, a room rate when it has a `habitacion_id`;
    // a new rate takes the caller's flag.
    const bool por_habitacion = previa ? previa->habitacion_id.has_value() : de_habitacion;
    const QString titulo = previa           ? QStringLiteral("Tarifa ") + de_tarifa(*previa)
                           : por_habitacion ? QStringLiteral("Tarifa propia de una habitación")
                                            : QStringLiteral("Tarifa de un tipo de habitación");
    const DialogoModal d = v._finance_dialog(titulo, 600, 560);
    d.win->setObjectName("tarifaDialogo");
    auto* encabezado = new QLabel(titulo, d.cuerpo);
    encabezado->setFont(fuente(20, true));
    encabezado->setWordWrap(true);
    columna(d.cuerpo)->addWidget(encabezado);

    QComboBox* tipos = nullptr;
    QComboBox* habitaciones = nullptr;
    // An edit shows the target as fixed text, so it can't be changed. A new room rate picks a
    // room, with its id stored as item data. A new type rate uses an editable combo, so a type not
    // yet in any room can be typed.
    if (previa) {
        v._finance_texto(d.cuerpo, nombre_tarifa(*previa), 15);
    } else if (por_habitacion) {
        etiqueta(d.cuerpo, QStringLiteral("Habitación (su tarifa reemplaza la de su tipo)"));
        habitaciones = new QComboBox(d.cuerpo);
        habitaciones->setObjectName("habitacionComboBox");
        habitaciones->setMinimumHeight(34);
        for (const Habitacion& h : HotelService().listar_habitaciones())
            habitaciones->addItem(QStringLiteral("Habitación %1 | Piso %2 · %3")
                                      .arg(q(h.numero), q(h.piso), q(h.tipo)),
                                  QVariant::fromValue<qlonglong>(h.id));
        columna(d.cuerpo)->addWidget(habitaciones);
    } else {
        etiqueta(d.cuerpo, QStringLiteral("Tipo de habitación (como figura en las habitaciones)"));
        tipos = new QComboBox(d.cuerpo);
        tipos->setObjectName("tipoComboBox");
        tipos->setEditable(true);
        tipos->setMinimumHeight(34);
        for (const std::string& x : tabla.tipos_en_uso)
            tipos->addItem(q(x));
        // Set when the dialog is opened from a "tipo:" row, so that type comes preselected.
        if (tipo)
            tipos->setCurrentText(q(*tipo));
        columna(d.cuerpo)->addWidget(tipos);
    }
    etiqueta(d.cuerpo, QStringLiteral("Personas incluidas en la tarifa"));
    CampoDigitos* personas = ServiciosVentana::_variable_numerica(
        d.cuerpo, QString::number(previa ? previa->personas_base : 2));
    personas->setObjectName("personasBaseLineEdit");
    personas->setMinimumHeight(34);
    columna(d.cuerpo)->addWidget(personas);
    QLineEdit* noche = _campo(d.cuerpo, QStringLiteral("Tarifa por noche ($)"),
                              previa ? q(importe_editable(previa->noche_centavos)) : QString(),
                              QStringLiteral("Ej.: 48000"), true);
    noche->setObjectName("nocheLineEdit");
    QLineEdit* extra =
        _campo(d.cuerpo, QStringLiteral("Por cada persona extra, por noche ($)"),
               previa ? q(importe_editable(previa->persona_extra_centavos)) : QStringLiteral("0"),
               QStringLiteral("Ej.: 10000"), true);
    extra->setObjectName("personaExtraLineEdit");
    QLineEdit* fin_semana = _campo(
        d.cuerpo,
        QStringLiteral("Noches de viernes y sábado ($); vacío: la misma tarifa por noche"),
        previa && previa->fin_semana_centavos ? q(importe_editable(*previa->fin_semana_centavos))
                                              : QString(),
        QStringLiteral("Ej.: 55000"), true);
    fin_semana->setObjectName("finSemanaLineEdit");
    columna(d.cuerpo)->addStretch(1);

    // Kept as a pointer copy because `d` is local and the button's lambda outlives this function.
    ToplevelSeguro* win = d.win;
    // `[=]` copies `previa`, the table behind the `tabla` reference and the field pointers, so the
    // lambda keeps working after the dialog function returns.
    auto* accion = v._finance_button(d.pie, QStringLiteral("Guardar tarifa"), [=, &v] {
        TarifaBase nueva;
        // The target comes from the rate being edited, or from the selected room's id, or from the
        // trimmed type text. With no rooms listed, the index is −1 and `nueva` stays without a
        // target.
        if (previa) {
            nueva.tipo = previa->tipo;
            nueva.habitacion_id = previa->habitacion_id;
        } else if (habitaciones) {
            if (habitaciones->currentIndex() >= 0)
                nueva.habitacion_id = habitaciones->currentData().toLongLong();
        } else {
            nueva.tipo = tipos->currentText().trimmed().toStdString();
        }
        // A new rate for a type or room that has one already replaces it: asked first.
        if (!previa) {
            // Type rates match on equal type. Room rates match only when the existing rate has a
            // room id, so a type rate's empty id never matches.
            const auto existente =
                std::find_if(tabla.tarifas.begin(), tabla.tarifas.end(), [&](const TarifaBase& x) {
                    return nueva.tipo ? x.tipo == nueva.tipo
                                      : x.habitacion_id && x.habitacion_id == nueva.habitacion_id;
                });
            if (existente != tabla.tarifas.end() &&
                !dialogos().preguntar_si_no(
                    win, QStringLiteral("Tarifa existente"),
                    nombre_tarifa(*existente) +
                        QStringLiteral(" ya tiene tarifa. ¿Reemplazarla por la nueva?"),
                    Respuesta::no))
                return;
        }
        // Fields are parsed inside the first callback, so a bad number throws `ErrorValidacion`
        // there; the second callback rebuilds the page.
        v._finance_guardar(
            win,
            [=, &v] {
                TarifaBase r = nueva;
                // Read from the fields at save time, not when the dialog opened.
                r.personas_base = entero(personas, "Indique cuántas personas incluye la tarifa.");
                r.noche_centavos = centavos(noche->text().toStdString());
                r.persona_extra_centavos = centavos(extra->text().toStdString());
                // An empty weekend amount is stored as no amount, which the table shows as "La de
                // la noche".
                r.fin_semana_centavos = importe_opcional(fin_semana);
                guardar_tarifa(r, v.usuario);
            },
            [&v] { mostrar_de_nuevo(v); });
    });
    accion->setObjectName("guardarButton");
    // Enter presses the save button.
    enter_acciona(win, accion);
    // Focus goes to the type combo when there is one, otherwise to the nightly amount.
    if (tipos)
        tipos->setFocus();
    else
        noche->setFocus();
}

// --- A season ---------------------------------------------------------------

void dialogo_temporada(ServiciosVentana& v, const TablaTarifas& tabla,
                       const std::optional<Temporada>& previa) {
    const QString titulo =
        previa ? QStringLiteral("Editar temporada") : QStringLiteral("Nueva temporada");
    const DialogoModal d = v._finance_dialog(titulo, 680, 620);
    d.win->setObjectName("temporadaDialogo");
    auto* encabezado = new QLabel(titulo, d.cuerpo);
    encabezado->setFont(fuente(20, true));
    columna(d.cuerpo)->addWidget(encabezado);

    QLineEdit* nombre =
        _campo(d.cuerpo, QStringLiteral("Nombre"), previa ? q(previa->nombre) : QString(),
               QStringLiteral("Ej.: Temporada alta, Vacaciones de invierno"));
    nombre->setObjectName("nombreLineEdit");
    auto* fechas_w = new QWidget(d.cuerpo);
    auto* fechas = new QHBoxLayout(fechas_w);
    fechas->setContentsMargins(0, 6, 0, 0);
    // A dates field starts empty for a new season, or with the stored date converted by
    // `fecha_desde_db`.
    auto* desde = new SelectorFecha(
        fechas_w, QStringLiteral("Primera noche"),
        previa ? std::optional(fecha_desde_db(previa->fecha_desde)) : std::nullopt, true);
    desde->setObjectName("desdeSelectorFecha");
    auto* hasta = new SelectorFecha(
        fechas_w, QStringLiteral("Última noche (incluida)"),
        previa ? std::optional(fecha_desde_db(previa->fecha_hasta)) : std::nullopt, true);
    hasta->setObjectName("hastaSelectorFecha");
    fechas->addWidget(desde);
    fechas->addWidget(hasta);
    columna(d.cuerpo)->addWidget(fechas_w);

    auto* numeros_w = new QWidget(d.cuerpo);
    // Two labels over two fields in equal-width columns: priority on the left, minimum nights on
    // the right.
    auto* numeros = new QGridLayout(numeros_w);
    numeros->setContentsMargins(0, 6, 0, 0);
    auto* l_prioridad =
        new QLabel(QStringLiteral("Prioridad (manda la mayor donde se superponen)"), numeros_w);
    l_prioridad->setWordWrap(true);
    CampoDigitos* prioridad = ServiciosVentana::_variable_numerica(
        numeros_w, QString::number(previa ? previa->prioridad : 0));
    prioridad->setObjectName("prioridadLineEdit");
    auto* l_minimo =
        new QLabel(QStringLiteral("Mínimo de noches (0: sin mínimo; sólo se avisa)"), numeros_w);
    l_minimo->setWordWrap(true);
    CampoDigitos* minimo = ServiciosVentana::_variable_numerica(
        numeros_w, QString::number(previa ? previa->minimo_noches : 0));
    minimo->setObjectName("minimoNochesLineEdit");
    for (QLineEdit* e : {static_cast<QLineEdit*>(prioridad), static_cast<QLineEdit*>(minimo)})
        e->setMinimumHeight(34);
    numeros->addWidget(l_prioridad, 0, 0);
    numeros->addWidget(l_minimo, 0, 1);
    numeros->addWidget(prioridad, 1, 0);
    numeros->addWidget(minimo, 1, 1);
    numeros->setColumnStretch(0, 1);
    numeros->setColumnStretch(1, 1);
    columna(d.cuerpo)->addWidget(numeros_w);

    QComboBox* forma = _combo(d.cuerpo, QStringLiteral("Tarifa de la temporada"),
                              {QStringLiteral("Tarifa propia por tipo de habitación"),
                               QStringLiteral("Porcentaje sobre la tarifa base")});
    forma->setObjectName("formaComboBox");

    // Own rates: one amount per type; an empty one leaves that type at its base rate.
    auto* por_tipo = new QWidget(d.cuerpo);
    por_tipo->setObjectName("porTipoWidget");
    columna(por_tipo)->setContentsMargins(0, 0, 0, 0);
    nota(por_tipo, QStringLiteral("Tarifa por noche de cada tipo durante la temporada. Deje vacío "
                                  "un tipo para que conserve su tarifa base."));
    // Types named by the edited season but no longer in use are added, because the save rebuilds
    // `tarifas` only from these fields and would otherwise drop their amounts.
    std::vector<std::string> lista_tipos = tabla.tipos_en_uso;
    if (previa)
        for (const TarifaTemporada& x : previa->tarifas)
            if (std::find(lista_tipos.begin(), lista_tipos.end(), x.tipo) == lista_tipos.end())
                lista_tipos.push_back(x.tipo);
    // Shared so the save lambda's copies see the same list of type and field pairs filled here.
    auto campos_tipo = std::make_shared<std::vector<std::pair<std::string, QLineEdit*>>>();
    auto* grilla_w = new QWidget(por_tipo);
    auto* grilla = new QGridLayout(grilla_w);
    grilla->setContentsMargins(0, 0, 0, 0);
    int fila = 0;
    for (const std::string& x : lista_tipos) {
        auto* l = new QLabel(q(x), grilla_w);
        l->setFont(fuente(13));
        QString valor;
        // Prefills the type's own amount when the edited season has one; when none matches, the
        // field stays empty and shows "Tarifa base".
        if (previa)
            for (const TarifaTemporada& y : previa->tarifas)
                if (y.tipo == x)
                    valor = q(importe_editable(y.noche_centavos));
        QLineEdit* e = entrada_importe(grilla_w, valor, QStringLiteral("Tarifa base"));
        e->setObjectName(QStringLiteral("tarifa_%1LineEdit").arg(q(x)));
        e->setMinimumHeight(32);
        grilla->addWidget(l, fila, 0);
        grilla->addWidget(e, fila, 1);
        ++fila;
        campos_tipo->emplace_back(x, e);
    }
    grilla->setColumnStretch(1, 1);
    columna(por_tipo)->addWidget(grilla_w);
    // With no types at all, the own-rate form has no fields and shows only this note.
    if (lista_tipos.empty())
        nota(por_tipo, QStringLiteral("Todavía no hay habitaciones cargadas."));
    columna(d.cuerpo)->addWidget(por_tipo);

    auto* por_ciento = new QWidget(d.cuerpo);
    por_ciento->setObjectName("porcentajeWidget");
    columna(por_ciento)->setContentsMargins(0, 0, 0, 0);
    QLineEdit* porcentaje =
        _campo(por_ciento, QStringLiteral("Porcentaje sobre la tarifa base (negativo: descuento)"),
               previa && previa->porcentaje ? QString::number(*previa->porcentaje) : QString(),
               QStringLiteral("Ej.: 20 o -10"));
    porcentaje->setObjectName("porcentajeLineEdit");
    // While typing, the field accepts integers from −99 to 10000.
    porcentaje->setValidator(new QIntValidator(-99, 10000, porcentaje));
    nota(por_ciento, QStringLiteral("Se aplica a la tarifa de cada noche (también la de fin de "
                                    "semana) y a la de cada persona extra, de todos los tipos."));
    columna(d.cuerpo)->addWidget(por_ciento);
    const auto ver_forma = [forma, por_tipo, por_ciento] {
        por_tipo->setVisible(forma->currentIndex() == 0);
        por_ciento->setVisible(forma->currentIndex() == 1);
    };
    // An edited percentage season opens on the percentage form; every other season opens on own
    // rates.
    forma->setCurrentIndex(previa && previa->porcentaje ? 1 : 0);
    ver_forma();
    // `por_tipo` as context ends the connection when the form goes.
    QObject::connect(forma, &QComboBox::currentIndexChanged, por_tipo, ver_forma);
    nota(d.cuerpo, QStringLiteral("Dos temporadas de la misma prioridad no pueden superponerse. "
                                  "Cambiar las tarifas no cambia las reservas ya guardadas."));
    columna(d.cuerpo)->addStretch(1);

    ToplevelSeguro* win = d.win;
    // 0 for a new season, otherwise the edited season's id, copied so the lambda needs no
    // `previa`.
    const std::int64_t id = previa ? previa->id : 0;
    auto* accion = v._finance_button(d.pie, QStringLiteral("Guardar temporada"), [=, &v] {
        v._finance_guardar(
            win,
            [=, &v] {
                Temporada r;
                r.id = id;
                r.nombre = t(nombre);
                const auto fd = desde->get_db();
                const auto fh = hasta->get_db();
                // Both nights are required; `get_db` gives nothing while a date is unset.
                if (!fd || !fh)
                    throw ErrorValidacion("Indique la primera y la última noche de la temporada.");
                r.fecha_desde = *fd;
                r.fecha_hasta = *fh;
                r.prioridad = entero(prioridad, "Indique la prioridad de la temporada.");
                // An empty minimum means 0, while an empty priority throws through `entero`.
                r.minimo_noches =
                    minimo->text().isEmpty() ? 0 : entero(minimo, "Mínimo de noches inválido.");
                // Only the chosen form is saved. In percentage mode the per-type fields are
                // ignored, and an empty percentage leaves `porcentaje` unset. In own-rate mode
                // only non-empty amounts are kept, so an empty type stays at its base rate.
                if (forma->currentIndex() == 1) {
                    if (!porcentaje->text().trimmed().isEmpty())
                        r.porcentaje = entero(porcentaje, "El porcentaje debe ser un número "
                                                          "entero, por ejemplo 20 o -10.");
                } else {
                    for (const auto& [tipo, e] : *campos_tipo)
                        if (const auto c = importe_opcional(e))
                            r.tarifas.push_back({tipo, *c});
                }
                guardar_temporada(r, v.usuario);
            },
            [&v] { mostrar_de_nuevo(v); });
    });
    accion->setObjectName("guardarButton");
    enter_acciona(win, accion);
    nombre->setFocus();
}

} // namespace

void pagina_tarifas(ServiciosVentana& v) {
    v.set_titulo(QStringLiteral("Tarifas y temporadas"));
    v.limpiar_area();
    QWidget* area = v.area();
    // One snapshot shared as a const `shared_ptr` by every lambda below; after any change the page
    // is rebuilt rather than this table updated.
    const auto tabla = std::make_shared<const TablaTarifas>(leer_tarifas(v.usuario));

    auto* cabecera_w = new QWidget(area);
    auto* cabecera = new QHBoxLayout(cabecera_w);
    cabecera->setContentsMargins(0, 0, 0, 0);
    auto* intro = new QLabel(
        QStringLiteral("Con estas tarifas el formulario de reserva propone el total de la "
                       "estadía. El total acordado es el que se guarda en cada reserva: cambiar "
                       "las tarifas no cambia las reservas ya guardadas."),
        cabecera_w);
    intro->setWordWrap(true);
    intro->setStyleSheet("color: #9a9a9a;");
    cabecera->addWidget(intro, 1);
    auto* exportar = new BotonLegible(
        cabecera_w, "compacto", OpcionesBoton("Exportar").ancho(110).colores("#3c6868", "#4a7d7d"));
    exportar->setObjectName("exportarButton");
    exportar->setToolTip(QStringLiteral("Guarda las tarifas y las temporadas en un archivo CSV"));
    cabecera->addWidget(exportar, 0, Qt::AlignTop);
    columna(area)->addWidget(cabecera_w);

    // --- Nightly rates ---
    titulo_seccion(area, QStringLiteral("Tarifas por noche"));
    auto* botones_t_w = new QWidget(area);
    auto* botones_t = new QHBoxLayout(botones_t_w);
    botones_t->setContentsMargins(0, 0, 0, 0);
    BotonLegible* nueva_tipo =
        boton(botones_t_w, botones_t, "+ Tarifa de un tipo", "nuevaTarifaTipoButton", 190);
    BotonLegible* nueva_hab = boton(botones_t_w, botones_t, "+ Tarifa propia de una habitación",
                                    "nuevaTarifaHabitacionButton", 300);
    BotonLegible* editar_t =
        boton(botones_t_w, botones_t, "Editar tarifa", "editarTarifaButton", 150);
    BotonLegible* eliminar_t = boton(botones_t_w, botones_t, "Eliminar tarifa",
                                     "eliminarTarifaButton", 160, "#9b2c2c", "#b83232");
    botones_t->addStretch(1);
    columna(area)->addWidget(botones_t_w);

    // The types in use without a rate are listed too, so the owner sees what
    // the desk cannot quote.
    std::set<std::string> con_tarifa;
    // Only type rates count here: a room's own rate does not give its type a rate.
    for (const TarifaBase& x : tabla->tarifas)
        if (x.tipo)
            con_tarifa.insert(*x.tipo);
    std::vector<std::string> sin_tarifa;
    for (const std::string& x : tabla->tipos_en_uso)
        if (!con_tarifa.contains(x))
            sin_tarifa.push_back(x);
    // Visible rows are the rates plus the unrated types, kept between 3 and 7: 10 rows show 7, and
    // 1 row shows 3.
    const int filas_t = static_cast<int>(tabla->tarifas.size() + sin_tarifa.size());
    ArbolHotel* tarifas = v.crear_tree(
        area, {"tarifa", "personas", "noche", "extra", "fin_semana"},
        {{"tarifa", QStringLiteral("Tarifa de")},
         {"personas", QStringLiteral("Personas incluidas")},
         {"noche", QStringLiteral("Noche")},
         {"extra", QStringLiteral("Persona extra")},
         {"fin_semana", QStringLiteral("Viernes y sábado")}},
        {{"tarifa", 260}, {"personas", 170}, {"noche", 150}, {"extra", 150}, {"fin_semana", 170}},
        std::clamp(filas_t, 3, 7));
    tarifas->setObjectName("tarifasTree");
    tarifas->tipar({"noche", "extra", "fin_semana"}, TipoColumna::importe);
    tarifas->tipar({"personas"}, TipoColumna::numero);
    tarifas->configurar_tag("sin_tarifa", "#4a3b1a", "#ffe2a8");
    for (const TarifaBase& x : tabla->tarifas) {
        // Rate rows are keyed "t<id>" and unrated types "tipo:<type>"; `buscar_tarifa` and
        // `editar_tarifa` tell them apart by these keys.
        QTreeWidgetItem* f = tarifas->insertar(
            QStringLiteral("t%1").arg(x.id),
            {nombre_tarifa(x), celda_numero(x.personas_base), celda_importe(x.noche_centavos),
             celda_importe(x.persona_extra_centavos),
             x.fin_semana_centavos ? celda_importe(*x.fin_semana_centavos)
                                   : Celda(QStringLiteral("La de la noche"))});
        f->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (const std::string& x : sin_tarifa) {
        QTreeWidgetItem* f = tarifas->insertar(
            QStringLiteral("tipo:") + q(x),
            QStringList{QStringLiteral("Tipo ") + q(x), {}, QStringLiteral("Sin tarifa"), {}, {}});
        f->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        tarifas->etiquetar(f, QStringLiteral("sin_tarifa"));
    }
    if (!sin_tarifa.empty())
        nota(area, QStringLiteral("Los tipos marcados no tienen tarifa: al reservar esas "
                                  "habitaciones el total se escribe a mano. Elija uno y presione "
                                  "«Editar tarifa» para cargarla."))
            ->setObjectName("sinTarifaLabel");

    // --- Seasons ---
    titulo_seccion(area, QStringLiteral("Temporadas"));
    auto* botones_s_w = new QWidget(area);
    auto* botones_s = new QHBoxLayout(botones_s_w);
    botones_s->setContentsMargins(0, 0, 0, 0);
    BotonLegible* nueva_s =
        boton(botones_s_w, botones_s, "+ Nueva temporada", "nuevaTemporadaButton", 190);
    BotonLegible* editar_s =
        boton(botones_s_w, botones_s, "Editar temporada", "editarTemporadaButton", 170);
    BotonLegible* eliminar_s = boton(botones_s_w, botones_s, "Eliminar temporada",
                                     "eliminarTemporadaButton", 180, "#9b2c2c", "#b83232");
    botones_s->addStretch(1);
    columna(area)->addWidget(botones_s_w);
    // One column per room type: what each season does to its rate.
    std::set<std::string> tipos_temporadas(tabla->tipos_en_uso.begin(), tabla->tipos_en_uso.end());
    for (const Temporada& x : tabla->temporadas)
        for (const TarifaTemporada& y : x.tarifas)
            tipos_temporadas.insert(y.tipo);
    // The season's own columns first; the types' after them, each as wide as
    // its widest amount (a hotel with many types scrolls them sideways).
    QStringList claves{"nombre", "noches", "prioridad", "minimo"};
    QHash<QString, QString> encabezados{{"nombre", QStringLiteral("Temporada")},
                                        {"noches", QStringLiteral("Noches")},
                                        {"prioridad", QStringLiteral("Prioridad")},
                                        {"minimo", QStringLiteral("Mín. de noches")}};
    QHash<QString, int> anchos{
        {"nombre", 190}, {"noches", 195}, {"prioridad", 90}, {"minimo", 120}};
    int n_tipo = 0;
    for (const std::string& x : tipos_temporadas) {
        // Column keys are numbered "tipo_0", "tipo_1"… rather than built from the type, since only
        // position links a key to its cells.
        const QString clave = QStringLiteral("tipo_%1").arg(n_tipo++);
        claves << clave;
        encabezados.insert(clave, q(x));
        anchos.insert(clave, 100);
    }
    // A row more when the types make the table scroll sideways: its bar
    // takes the place of a row.
    const int filas_s = static_cast<int>(tabla->temporadas.size()) + (n_tipo > 3 ? 1 : 0);
    ArbolHotel* temporadas =
        v.crear_tree(area, claves, encabezados, anchos, std::clamp(filas_s, 3, 8));
    temporadas->setObjectName("temporadasTree");
    for (const Temporada& x : tabla->temporadas) {
        QStringList celdas{
            q(x.nombre),
            q(desde_db(x.fecha_desde)) + QStringLiteral(" al ") + q(desde_db(x.fecha_hasta)),
            QString::number(x.prioridad),
            x.minimo_noches > 0 ? QString::number(x.minimo_noches) : QStringLiteral("—")};
        for (const std::string& tipo : tipos_temporadas)
            celdas << tarifa_de_temporada(x, tipo);
        QTreeWidgetItem* f = temporadas->insertar(QString::number(x.id), celdas);
        f->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        // Columns 0–3 are the season's own, so the type columns start at 4; "Tarifa base" cells
        // are greyed.
        for (int c = 4; c < 4 + n_tipo; ++c)
            if (f->text(c) == QStringLiteral("Tarifa base"))
                f->setForeground(c, QColor("#9a9a9a"));
    }
    for (int c = 4; c < 4 + n_tipo; ++c) {
        // Each type column keeps its requested 100 unless its contents plus 16 are wider.
        const int pedido = temporadas->columnWidth(c);
        temporadas->resizeColumnToContents(c);
        temporadas->setColumnWidth(c, std::max(pedido, temporadas->columnWidth(c) + 16));
    }
    nota(area,
         QStringLiteral("Una temporada cubre las noches de su primera a su última noche, ambas "
                        "incluidas. Donde dos se superponen manda la de mayor prioridad (a igual "
                        "prioridad no pueden superponerse). Una temporada con tarifa propia sólo "
                        "cambia los tipos que nombra. El mínimo de noches se avisa al cotizar, no "
                        "impide reservar."));
    columna(area)->addStretch(1);

    // --- Actions ---
    QPointer<ArbolHotel> arbol_t(tarifas);
    QPointer<ArbolHotel> arbol_s(temporadas);
    // Wraps an action so that any `std::exception` it throws is shown as an error dialog instead
    // of escaping the slot.
    const auto proteger = [&v](std::function<void()> accion) {
        return [&v, accion = std::move(accion)] {
            try {
                accion();
            } catch (const std::exception& e) {
                dialogos().error(v.ventana(), QStringLiteral("Error"), mensaje_error(e));
            }
        };
    };
    // Warns when nothing is selected and returns the selected row's key, which may be a "t" or a
    // "tipo:" key.
    const auto tarifa_elegida = [tabla, arbol_t]() -> std::optional<QString> {
        const auto sel = arbol_t ? arbol_t->seleccion() : std::nullopt;
        if (!sel)
            dialogos().advertencia(nullptr, QStringLiteral("Seleccione"),
                                   QStringLiteral("Seleccione una tarifa."));
        return sel;
    };
    // Only "t<id>" keys can match, so a "tipo:" row gives nothing.
    const auto buscar_tarifa = [tabla](const QString& iid) -> std::optional<TarifaBase> {
        for (const TarifaBase& x : tabla->tarifas)
            if (QStringLiteral("t%1").arg(x.id) == iid)
                return x;
        return std::nullopt;
    };
    const auto temporada_elegida = [tabla, arbol_s]() -> std::optional<Temporada> {
        const auto sel = arbol_s ? arbol_s->seleccion() : std::nullopt;
        if (!sel) {
            dialogos().advertencia(nullptr, QStringLiteral("Seleccione"),
                                   QStringLiteral("Seleccione una temporada."));
            return std::nullopt;
        }
        // Season rows are keyed by the plain numeric id, so the key is compared after
        // `toLongLong`.
        for (const Temporada& x : tabla->temporadas)
            if (x.id == sel->toLongLong())
                return x;
        return std::nullopt;
    };
    const auto editar_tarifa = [&v, tabla, tarifa_elegida, buscar_tarifa] {
        const auto sel = tarifa_elegida();
        if (!sel)
            return;
        // An unrated type opens a new type rate with that type preselected; `mid(5)` drops the
        // five characters of "tipo:".
        if (sel->startsWith(QStringLiteral("tipo:")))
            dialogo_tarifa(v, *tabla, std::nullopt, sel->mid(5).toStdString(), false);
        else if (const auto x = buscar_tarifa(*sel))
            dialogo_tarifa(v, *tabla, x, std::nullopt, false);
    };
    const auto editar_temporada = [&v, tabla, temporada_elegida] {
        if (const auto x = temporada_elegida())
            dialogo_temporada(v, *tabla, x);
    };

    // Each connection uses its own widget as context, so it ends when the page is cleared.
    QObject::connect(nueva_tipo, &QPushButton::clicked, nueva_tipo, proteger([&v, tabla] {
                         dialogo_tarifa(v, *tabla, std::nullopt, std::nullopt, false);
                     }));
    QObject::connect(nueva_hab, &QPushButton::clicked, nueva_hab, proteger([&v, tabla] {
                         dialogo_tarifa(v, *tabla, std::nullopt, std::nullopt, true);
                     }));
    QObject::connect(editar_t, &QPushButton::clicked, editar_t, proteger(editar_tarifa));
    // Activating a row edits it, the same as the "Editar tarifa" button.
    QObject::connect(tarifas, &QTreeWidget::itemActivated, tarifas, proteger(editar_tarifa));
    QObject::connect(
        eliminar_t, &QPushButton::clicked, eliminar_t,
        proteger([&v, tarifa_elegida, buscar_tarifa] {
            const auto sel = tarifa_elegida();
            if (!sel)
                return;
            const auto x = buscar_tarifa(*sel);
            // A "tipo:" row has no stored rate, so deleting it only warns.
            if (!x) {
                dialogos().advertencia(nullptr, QStringLiteral("Sin tarifa"),
                                       QStringLiteral("Ese tipo no tiene tarifa que eliminar."));
                return;
            }
            if (!dialogos().preguntar_si_no(
                    v.ventana(), QStringLiteral("Eliminar tarifa"),
                    QStringLiteral("¿Eliminar la tarifa %1?\n\nLas reservas ya guardadas "
                                   "conservan su total.")
                        .arg(de_tarifa(*x)),
                    Respuesta::no))
                return;
            // The page is rebuilt only after the delete returns; an exception from it goes to
            // `proteger`'s dialog instead.
            eliminar_tarifa(x->id, v.usuario);
            mostrar_de_nuevo(v);
        }));
    QObject::connect(nueva_s, &QPushButton::clicked, nueva_s,
                     proteger([&v, tabla] { dialogo_temporada(v, *tabla, std::nullopt); }));
    QObject::connect(editar_s, &QPushButton::clicked, editar_s, proteger(editar_temporada));
    QObject::connect(temporadas, &QTreeWidget::itemActivated, temporadas,
                     proteger(editar_temporada));
    QObject::connect(eliminar_s, &QPushButton::clicked, eliminar_s,
                     proteger([&v, temporada_elegida] {
                         const auto x = temporada_elegida();
                         if (!x)
                             return;
                         if (!dialogos().preguntar_si_no(
                                 v.ventana(), QStringLiteral("Eliminar temporada"),
                                 QStringLiteral("¿Eliminar la temporada «%1»?\n\nLas reservas ya "
                                                "guardadas conservan su total.")
                                     .arg(q(x->nombre)),
                                 Respuesta::no))
                             return;
                         eliminar_temporada(x->id, v.usuario);
                         mostrar_de_nuevo(v);
                     }));
    QObject::connect(exportar, &QPushButton::clicked, exportar, proteger([&v, tabla] {
                         const QString ruta = archivo_csv(v, QStringLiteral("tarifas.csv"));
                         if (ruta.isEmpty())
                             return;
                         // Exports the snapshot read when the page was built, not a fresh read.
                         escribir_csv(ruta_de_texto(ruta), csv_tarifas(*tabla));
                         dialogos().informacion(v.ventana(), QStringLiteral("Exportar"),
                                                QStringLiteral("Archivo guardado en:\n") + ruta);
                     }));
}

// Calls `pagina_tarifas` directly; unlike `mostrar_de_nuevo`, it checks no `_autorizar` here.
void AdministracionUI::mostrar_tarifas() {
    pagina_tarifas(v_);
}

} // namespace quendal

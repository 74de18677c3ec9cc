/*
 * Builds the monthly occupancy survey page: a month and year bar with PDF and CSV export, a header
 * line, and tabs for totals, residence, day-by-day figures, rule checks and hotel closures. One
 * reload closure asks encuesta_mes for the chosen month and refills every tab; it runs once at
 * start, on each month or year change, and after each closure added or removed in the closures
 * tab. The last survey loaded is kept in a shared optional that both exports read, and it is
 * emptied when a load fails so the exports then do nothing. Closures can be added or removed only
 * by the administrator.
 */
#include "administracion_ui/encuesta_ocupacion_ui.h"

#include "administracion_ui/administracion_ui.h"
#include "administracion_ui/tablas_informe.h"

#include "botones_legibles/boton_legible.h"
#include "estadisticas/cierres_hotel.h"
#include "estadisticas/encuesta.h"
#include "estadisticas/informe_cifras.h"
#include "estadisticas/informe_encuesta.h"
#include "piezas_ui/arbol_hotel.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"
#include "ventanas_seguras/selector_fecha.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace quendal {

namespace {

// Shorthand turning a std::string into a QString, read as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Page title, also the caption of the error shown when a month fails to load.
constexpr const char* TITULO = "Encuesta de ocupación";

// Suggested export file name without extension; %04d-%02d pads the year to four digits and the
// month to two, so month 3 is written 03 and the names of one year sort by month.
std::string nombre_archivo(const EncuestaMes& m) {
    char t[32];
    std::snprintf(t, sizeof t, "%04d-%02d", m.anio, m.mes);
    return std::string("encuesta_ocupacion_") + t;
}

// Grey, word-wrapped note that adds itself to the parent's column layout and is returned so the
// caller can show or hide it.
QLabel* nota(QWidget* padre, const QString& texto, const char* nombre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setFont(fuente(12));
    l->setStyleSheet("color: #9a9a9a;");
    columna(padre)->addWidget(l);
    return l;
}

// Compact button 36 high and, unless another width is given, 150 wide, added to the given row.
BotonLegible* boton(QWidget* padre, QBoxLayout* fila, const char* texto, const char* nombre,
                    int ancho = 150) {
    auto* b = new BotonLegible(padre, "compacto",
                               OpcionesBoton(QString::fromUtf8(texto)).alto(36).ancho(ancho));
    b->setObjectName(nombre);
    fila->addWidget(b);
    return b;
}

// The hotel's closed ranges: the list, and for the owner a small form.
void pestania_cierres(ServiciosVentana& v, QWidget* pagina, const std::function<void()>& recargar) {
    // Fills the closures tab; recargar is the survey's reload, run after each change because
    // closures change which days count as open.
    nota(pagina,
         QStringLiteral("Días en que todo el hotel estuvo o estará cerrado (ambos extremos "
                        "incluidos): ninguna habitación está disponible y no cuentan como días "
                        "abiertos. Un cierre que toca un mes terminado ya no se agrega ni se "
                        "quita."),
         "cierresNotaLabel");
    ArbolHotel* lista = v.crear_tree(pagina, {"desde", "hasta", "motivo"},
                                     {{"desde", QStringLiteral("Desde")},
                                      {"hasta", QStringLiteral("Hasta")},
                                      {"motivo", QStringLiteral("Motivo")}},
                                     {{"desde", 130}, {"hasta", 130}, {"motivo", 420}}, 5);
    lista->setObjectName("cierresTree");
    // Rebuilds the list from listar_cierres_hotel; each row's id is the closure's id as text,
    // turned back into a number with toLongLong on removal.
    const auto cargar = [lista] {
        lista->clear();
        for (const CierreHotel& c : listar_cierres_hotel())
            lista->insertar(QString::number(c.id),
                            {q(desde_db(c.fecha_desde)), q(desde_db(c.fecha_hasta)), q(c.motivo)});
    };
    cargar();
    // For a non-administrator the list is read-only: a note takes the form's place and no buttons
    // are connected.
    if (!v.es_admin) {
        nota(pagina, QStringLiteral("Sólo el administrador agrega o quita cierres."),
             "soloAdminLabel");
        return;
    }
    auto* fila_w = new QWidget(pagina);
    auto* fila = new QHBoxLayout(fila_w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    // Both ends start on today, which under the inclusive rule in the note above is a one-day
    // closure.
    auto* desde = new SelectorFecha(fila_w, QStringLiteral("Desde"), hoy());
    desde->setObjectName("cierreDesdeSelector");
    auto* hasta = new SelectorFecha(fila_w, QStringLiteral("Hasta"), hoy());
    hasta->setObjectName("cierreHastaSelector");
    auto* motivo = new QLineEdit(fila_w);
    motivo->setObjectName("cierreMotivoLineEdit");
    motivo->setPlaceholderText(QStringLiteral("Motivo (opcional)"));
    motivo->setMinimumWidth(220);
    fila->addWidget(desde);
    fila->addWidget(hasta);
    fila->addWidget(motivo, 1);
    BotonLegible* agregar = boton(fila_w, fila, "Agregar cierre", "agregarCierreButton", 160);
    BotonLegible* quitar = boton(fila_w, fila, "Quitar cierre", "quitarCierreButton", 160);
    columna(pagina)->addWidget(fila_w);

    // Connected with the list as context, so the connection ends when the list is destroyed; v is
    // captured by reference and must outlive the page.
    QObject::connect(
        agregar, &QPushButton::clicked, lista, [&v, desde, hasta, motivo, cargar, recargar] {
            try {
                // A selector without a date is passed as empty text rather than stopped here; a
                // rejection comes back as an exception and is shown, leaving the form as typed.
                agregar_cierre_hotel(v.usuario, desde->get_db().value_or(""),
                                     hasta->get_db().value_or(""), motivo->text().toStdString());
            } catch (const std::exception& e) {
                dialogos().error(v.ventana(), QStringLiteral("Cierres del hotel"),
                                 mensaje_error(e));
                return;
            }
            // Only after a successful add are the reason cleared and both the list and the survey
            // reloaded.
            motivo->clear();
            cargar();
            recargar();
        });
    QObject::connect(quitar, &QPushButton::clicked, lista, [&v, lista, cargar, recargar] {
        // With nothing selected a warning is shown; otherwise the removal is confirmed before it
        // is attempted.
        const auto sel = lista->seleccion();
        if (!sel) {
            dialogos().advertencia(v.ventana(), QStringLiteral("Cierres del hotel"),
                                   QStringLiteral("Seleccione un cierre de la lista."));
            return;
        }
        if (!dialogos().preguntar_si_no(v.ventana(), QStringLiteral("Cierres del hotel"),
                                        QStringLiteral("¿Quitar el cierre seleccionado?")))
            return;
        try {
            // A failure is shown and nothing is reloaded; success reloads both the list and the
            // survey.
            eliminar_cierre_hotel(v.usuario, sel->toLongLong());
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Cierres del hotel"), mensaje_error(e));
            return;
        }
        cargar();
        recargar();
    });
}

} // namespace

void pagina_encuesta_ocupacion(ServiciosVentana& v, Navegacion& nav) {
    v.set_titulo(QString::fromUtf8(TITULO));
    v.limpiar_area();
    QWidget* area = v.area();
    const Fecha hoy_f = hoy();
    // Last survey loaded, shared by the reload and both export closures; it is empty until a load
    // succeeds and is emptied when one fails.
    auto estado = std::make_shared<std::optional<EncuestaMes>>();

    // The month shown: the last finished one.
    int anio_inicial = static_cast<int>(hoy_f.year());
    // One month back from today: month 1 gives 0, which becomes month 12 of the year before.
    int mes_inicial = static_cast<int>(static_cast<unsigned>(hoy_f.month())) - 1;
    if (mes_inicial == 0) {
        mes_inicial = 12;
        --anio_inicial;
    }
    auto* barra_w = new QWidget(area);
    auto* barra = new QHBoxLayout(barra_w);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(8);
    auto* etiqueta_periodo = new QLabel(QStringLiteral("Mes"), barra_w);
    etiqueta_periodo->setFont(fuente(13));
    auto* mes = new QComboBox(barra_w);
    mes->setObjectName("mesComboBox");
    mes->setFont(fuente(13));
    for (int m = 1; m <= 12; ++m)
        mes->addItem(q(nombre_mes(m)), m);
    // Index 0 holds month 1, so the index is the month minus one; each item's data carries the
    // month number the reload reads.
    mes->setCurrentIndex(mes_inicial - 1);
    auto* anio = new QSpinBox(barra_w);
    anio->setObjectName("anioSpinBox");
    anio->setFont(fuente(13));
    // The spin box clamps to 2000–2100, so a starting year outside that range shows as the nearest
    // end.
    anio->setRange(2000, 2100);
    anio->setValue(anio_inicial);
    barra->addWidget(etiqueta_periodo);
    barra->addWidget(mes);
    barra->addWidget(anio);
    barra->addSpacing(16);
    BotonLegible* pdf = boton(barra_w, barra, "Guardar PDF", "pdfButton");
    BotonLegible* csv = boton(barra_w, barra, "Guardar CSV", "csvButton");
    barra->addStretch(1);
    columna(area)->addWidget(barra_w);

    auto* encabezado = new QLabel(area);
    encabezado->setObjectName("encabezadoLabel");
    encabezado->setFont(fuente(15, true));
    encabezado->setWordWrap(true);
    columna(area)->addWidget(encabezado);

    auto* pestanias = new QTabWidget(area);
    pestanias->setObjectName("encuestaTabWidget");
    pestanias->setFont(fuente(12));
    columna(area)->addWidget(pestanias, 1);

    // The totals, and the residence table on a page of its own (its names
    // are long: "Tierra del Fuego, Antártida e Islas del Atlántico Sur").
    auto* resumen = new QWidget(pestanias);
    ArbolHotel* totales =
        v.crear_tree(resumen, {"concepto", "valor"},
                     {{"concepto", QStringLiteral("Concepto")}, {"valor", QStringLiteral("Valor")}},
                     {{"concepto", 420}, {"valor", 200}}, 13);
    totales->setObjectName("totalesTree");
    pestanias->addTab(resumen, QStringLiteral("Resumen"));

    auto* por_residencia = new QWidget(pestanias);
    ArbolHotel* residencias =
        v.crear_tree(por_residencia, {"residencia", "lugar", "viajeros", "pernoctaciones", "media"},
                     {{"residencia", QStringLiteral("Residencia")},
                      {"lugar", QStringLiteral("Lugar")},
                      {"viajeros", QStringLiteral("Viajeros")},
                      {"pernoctaciones", QStringLiteral("Pernoctaciones")},
                      {"media", QStringLiteral("Estadía media (noches)")}},
                     {{"residencia", 400},
                      {"lugar", 100},
                      {"viajeros", 100},
                      {"pernoctaciones", 140},
                      {"media", 190}},
                     13);
    residencias->setObjectName("residenciasTree");
    nota(por_residencia,
         QStringLiteral("Residentes en la Argentina por provincia, luego no residentes por país "
                        "de residencia (no por nacionalidad). Viajeros: llegados en el mes; "
                        "pernoctaciones: noches del mes por persona; estadía media = "
                        "pernoctaciones ÷ viajeros."),
         "residenciasNotaLabel");
    pestanias->addTab(por_residencia, QStringLiteral("Por residencia"));

    auto* por_dia = new QWidget(pestanias);
    ArbolHotel* dias = v.crear_tree(
        por_dia,
        {"fecha", "hab_disp", "hab_ocup", "plazas", "pernoctaciones", "llegadas", "salidas"},
        {{"fecha", QStringLiteral("Fecha")},
         {"hab_disp", QStringLiteral("Hab. disponibles")},
         {"hab_ocup", QStringLiteral("Hab. ocupadas")},
         {"plazas", QStringLiteral("Plazas disponibles")},
         {"pernoctaciones", QStringLiteral("Pernoctaciones")},
         {"llegadas", QStringLiteral("Llegadas")},
         {"salidas", QStringLiteral("Salidas")}},
        {{"fecha", 110}}, 13);
    dias->setObjectName("diasTree");
    nota(por_dia,
         QStringLiteral("Cada noche, en la habitación en que se durmió. Llegadas y salidas "
                        "cuentan personas: las pernoctaciones de un día son las del día anterior "
                        "más las llegadas menos las salidas."),
         "diasNotaLabel");
    pestanias->addTab(por_dia, QStringLiteral("Día por día"));

    auto* controles = new QWidget(pestanias);
    auto* sin_infracciones = nota(
        controles,
        QStringLiteral("Se cumplen todas las reglas: pernoctaciones de cada día = las del día "
                       "anterior + llegadas − salidas; habitaciones ocupadas dentro de las "
                       "disponibles, y ocupadas sólo con personas; residencia de cada viajero."),
        "sinInfraccionesLabel");
    ArbolHotel* infracciones =
        v.crear_tree(controles, {"regla", "fecha", "detalle", "reserva"},
                     {{"regla", QStringLiteral("Regla")},
                      {"fecha", QStringLiteral("Fecha")},
                      {"detalle", QStringLiteral("Detalle")},
                      {"reserva", QStringLiteral("Reserva")}},
                     {{"regla", 230}, {"fecha", 100}, {"detalle", 510}, {"reserva", 90}}, 10);
    infracciones->setObjectName("infraccionesTree");
    auto* controles_pie = new QWidget(controles);
    auto* controles_fila = new QHBoxLayout(controles_pie);
    controles_fila->setContentsMargins(0, 0, 0, 0);
    BotonLegible* ver = boton(controles_pie, controles_fila, "Ver reserva", "verReservaButton");
    controles_fila->addStretch(1);
    columna(controles)->addWidget(controles_pie);
    pestanias->addTab(controles, QStringLiteral("Controles"));

    auto* cierres = new QWidget(pestanias);
    pestanias->addTab(cierres, QStringLiteral("Cierres del hotel"));

    // Guard so a reload that reaches a torn-down page does nothing.
    QPointer<QTabWidget> vivo(pestanias);
    const auto cargar = [&v, estado, mes, anio, vivo, encabezado, totales, residencias, dias,
                         infracciones, sin_infracciones, controles] {
        if (!vivo)
            return;
        // On failure the shared survey is emptied, so the exports do nothing, while the tabs keep
        // the contents of the last month that loaded.
        try {
            *estado = encuesta_mes(v.usuario, anio->value(), mes->currentData().toInt());
        } catch (const std::exception& e) {
            estado->reset();
            dialogos().error(v.ventana(), QString::fromUtf8(TITULO), mensaje_error(e));
            return;
        }
        const EncuestaMes& m = **estado;
        // Header with hotel, period, rooms, places and open days out of the entries in dias; with
        // 31 entries and dias_abierto 28 it ends with abierto 28 de 31 días.
        encabezado->setText(
            q(m.hotel + " · " + periodo_encuesta(m) + " · " + std::to_string(m.habitaciones) +
              " habitaciones · " + std::to_string(m.plazas) + " plazas · abierto " +
              std::to_string(m.dias_abierto) + " de " + std::to_string(m.dias.size()) + " días"));
        llenar_tabla_informe(totales, filas_encuesta(m), 1);
        llenar_tabla_informe(residencias, filas_residencias(m), 1);
        llenar_tabla_informe(dias, filas_dias_encuesta(m), 1);
        // One row per reservation of each infraction: an infraction naming three reservations
        // gives three rows, each with the reservation number as id so Ver reserva can open it; an
        // empty date leaves the cell blank.
        infracciones->clear();
        for (const InfraccionEncuesta& i : m.infracciones)
            for (const std::int64_t r : i.reservas) {
                auto* item = infracciones->insertar(
                    QString::number(r), {q(i.regla), q(i.fecha.empty() ? "" : desde_db(i.fecha)),
                                         q(i.detalle), QString::number(r)});
                item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
                item->setTextAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
                item->setToolTip(2, q(i.detalle));
            }
        // The tree's parent is shown only when there are infractions and the all-clear note only
        // when there are none; the tab title counts infractions, not rows, so the three-row
        // example above reads Controles (1).
        infracciones->parentWidget()->setVisible(!m.infracciones.empty());
        sin_infracciones->setVisible(m.infracciones.empty());
        vivo->setTabText(vivo->indexOf(controles),
                         m.infracciones.empty()
                             ? QStringLiteral("Controles")
                             : QStringLiteral("Controles (%1)").arg(m.infracciones.size()));
    };
    // The closures tab receives this reload so that changes there refresh the survey.
    pestania_cierres(v, cierres, cargar);
    // The first load runs before the signals are connected, so setting the starting month and year
    // above triggered no loads.
    cargar();
    QObject::connect(mes, &QComboBox::currentIndexChanged, pestanias, cargar);
    QObject::connect(anio, &QSpinBox::valueChanged, pestanias, cargar);

    // Opens the reservation whose number is the selected row's id; with no selection nothing
    // happens.
    const auto abrir = [&nav, infracciones] {
        if (const auto sel = infracciones->seleccion())
            nav.ver_reserva(sel->toLongLong());
    };
    QObject::connect(ver, &QPushButton::clicked, infracciones, abrir);
    QObject::connect(infracciones, &QTreeWidget::itemActivated, infracciones, abrir);

    // Exports the last survey loaded; with none loaded, or when the file dialog is cancelled and
    // returns an empty path, nothing is written, and errors while drawing are shown in a dialog.
    QObject::connect(pdf, &QPushButton::clicked, pestanias, [&v, estado] {
        if (!*estado)
            return;
        const QString ruta =
            elegir_archivo_informe(v, q(nombre_archivo(**estado) + ".pdf"),
                                   QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral(".pdf"));
        if (ruta.isEmpty())
            return;
        try {
            dibujar_informe_encuesta(**estado, ruta_de_texto(ruta));
            dialogos().informacion(v.ventana(), QStringLiteral("Guardar informe"),
                                   QStringLiteral("Informe guardado en:\n") + ruta);
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    });
    // Same flow as the PDF export, writing the rows from csv_encuesta through escribir_csv.
    QObject::connect(csv, &QPushButton::clicked, pestanias, [&v, estado] {
        if (!*estado)
            return;
        const QString ruta =
            elegir_archivo_informe(v, q(nombre_archivo(**estado) + ".csv"),
                                   QStringLiteral("Archivo CSV (*.csv)"), QStringLiteral(".csv"));
        if (ruta.isEmpty())
            return;
        try {
            escribir_csv(ruta_de_texto(ruta), csv_encuesta(**estado));
            dialogos().informacion(v.ventana(), QStringLiteral("Guardar informe"),
                                   QStringLiteral("Archivo guardado en:\n") + ruta);
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    });
}

// Entry point from the main window, building the page with this object's window services and
// navigation.
void AdministracionUI::mostrar_encuesta_ocupacion() {
    pagina_encuesta_ocupacion(v_, nav_);
}

} // namespace quendal

/*
 * Builds the "Ocupación e ingresos" page: a month/year selector, an occupancy bar chart, a table
 * of figures, a per-month table for whole years, an explanatory note, and PDF and CSV export. A
 * single shared PeriodoElegido carries the period and figures. The cargar lambda fills it from
 * EstadisticasService and redraws the chart and tables. The two export handlers read from it, so
 * they write what the last load stored. Changing the month or the year triggers a new load.
 */
#include "administracion_ui/ocupacion_ingresos_ui.h"

#include "administracion_ui/administracion_ui.h"
#include "administracion_ui/tablas_informe.h"

#include "administracion_ui/grafico_barras.h"
#include "botones_legibles/boton_legible.h"
#include "estadisticas/estadisticas.h"
#include "estadisticas/informe_cifras.h"
#include "piezas_ui/arbol_hotel.h"
#include "utils/fechas.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// What the page shows now: a month, or a whole year.
struct PeriodoElegido {
    int anio = 0;
    // Month 1–12, matching the combo's item data; 0 is the whole-year item.
    int mes = 0; // 0: the whole year
    CifrasPeriodo cifras;
    // Set only for a whole year and reset for a month, so the exports receive a null pointer in
    // month mode.
    std::optional<CifrasAnio> del_anio;

    // A month gives the month's name followed by the year; a whole year gives "Año " followed by
    // the year.
    std::string periodo() const {
        return (mes ? nombre_mes(mes) + " " : std::string("Año ")) + std::to_string(anio);
    }
    // Zero-padded: month 3 gives "ocupacion_" plus the four-digit year, a hyphen and "03"; a whole
    // year drops the month. Years from the spin box (2000–2100) fit the 16-byte buffer.
    std::string nombre_archivo() const {
        char t[16];
        if (mes)
            std::snprintf(t, sizeof t, "%04d-%02d", anio, mes);
        else
            std::snprintf(t, sizeof t, "%04d", anio);
        return std::string("ocupacion_") + t;
    }
};

} // namespace

void pagina_ocupacion_ingresos(ServiciosVentana& v) {
    v.set_titulo(QStringLiteral("Ocupación e ingresos"));
    v.limpiar_area();
    QWidget* area = v.area();
    const Fecha hoy_f = hoy();
    // Shared so the state outlives this function and is reached by cargar and by both export
    // handlers.
    auto estado = std::make_shared<PeriodoElegido>();

    auto* barra_w = new QWidget(area);
    auto* barra = new QHBoxLayout(barra_w);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(8);
    auto* mes = new QComboBox(barra_w);
    mes->setObjectName("mesComboBox");
    mes->setFont(fuente(13));
    // Item index equals the month number because index 0 is the whole-year item. So
    // setCurrentIndex(hoy_f.month()) picks the current month: month 5 selects index 5, whose data
    // is 5.
    mes->addItem(QStringLiteral("Año completo"), 0);
    for (int m = 1; m <= 12; ++m)
        mes->addItem(q(nombre_mes(m)), m);
    mes->setCurrentIndex(static_cast<int>(static_cast<unsigned>(hoy_f.month())));
    auto* anio = new QSpinBox(barra_w);
    anio->setObjectName("anioSpinBox");
    anio->setFont(fuente(13));
    anio->setRange(2000, 2100);
    anio->setValue(static_cast<int>(hoy_f.year()));
    auto* etiqueta_periodo = new QLabel(QStringLiteral("Período"), barra_w);
    etiqueta_periodo->setFont(fuente(13));
    barra->addWidget(etiqueta_periodo);
    barra->addWidget(mes);
    barra->addWidget(anio);
    barra->addSpacing(16);
    auto boton = [&](const char* texto, const char* nombre) {
        auto* b = new BotonLegible(barra_w, "compacto",
                                   OpcionesBoton(QString::fromUtf8(texto)).alto(36).ancho(150));
        b->setObjectName(nombre);
        b->setFixedWidth(150);
        barra->addWidget(b);
        return b;
    };
    BotonLegible* pdf = boton("Guardar PDF", "pdfButton");
    BotonLegible* csv = boton("Guardar CSV", "csvButton");
    barra->addStretch(1);
    columna(area)->addWidget(barra_w);

    auto* grafico = new GraficoBarras(area);
    grafico->setObjectName("ocupacionGrafico");
    columna(area)->addWidget(grafico);

    ArbolHotel* cifras =
        v.crear_tree(area, {"concepto", "valor"},
                     {{"concepto", QStringLiteral("Concepto")}, {"valor", QStringLiteral("Valor")}},
                     {{"concepto", 380}, {"valor", 200}}, 17);
    cifras->setObjectName("cifrasTree");
    ArbolHotel* meses =
        v.crear_tree(area,
                     {"mes", "disponibles", "vendidas", "ocupacion", "adr", "revpar", "ingresos",
                      "llegadas", "cancelaciones", "no_shows"},
                     {{"mes", QStringLiteral("Mes")},
                      {"disponibles", QStringLiteral("Noches disp.")},
                      {"vendidas", QStringLiteral("Noches vend.")},
                      {"ocupacion", QStringLiteral("Ocupación")},
                      {"adr", QStringLiteral("ADR")},
                      {"revpar", QStringLiteral("RevPAR")},
                      {"ingresos", QStringLiteral("Ingresos estadías")},
                      {"llegadas", QStringLiteral("Llegadas")},
                      {"cancelaciones", QStringLiteral("Cancel.")},
                      {"no_shows", QStringLiteral("No-shows")}},
                     {{"mes", 100},
                      {"disponibles", 105},
                      {"vendidas", 105},
                      {"ocupacion", 95},
                      {"adr", 110},
                      {"revpar", 100},
                      {"ingresos", 140},
                      {"llegadas", 80},
                      {"cancelaciones", 75},
                      {"no_shows", 80}},
                     13);
    meses->setObjectName("mesesTree");
    // The per-month tree's container is kept so the whole block can be hidden in month mode.
    QWidget* contenedor_meses = meses->parentWidget();

    auto* nota = new QLabel(
        QStringLiteral("Cada habitación cuenta las noches en que estuvo en la lista; cada noche "
                       "vendida cuenta en la habitación en que se durmió, y un período fuera de "
                       "servicio, hasta el día en que se habilitó la habitación. Lo que se haga "
                       "después no cambia las cifras de un mes cerrado. "
                       "Cada estadía reparte su total en partes iguales "
                       "entre sus noches, en centavos enteros (los centavos que sobran van a las "
                       "primeras noches). ADR = ingresos por estadías ÷ noches vendidas; RevPAR = "
                       "ingresos por estadías ÷ noches disponibles; ambos redondeados al centavo. "
                       "Cobrado en caja: ingresos de la caja diaria por método de pago."),
        area);
    nota->setObjectName("notaLabel");
    nota->setWordWrap(true);
    nota->setStyleSheet("color: #9a9a9a;");
    columna(area)->addWidget(nota);
    columna(area)->addStretch(1);

    QPointer<GraficoBarras> g(grafico);
    // v is captured by reference, so it must outlive the page's widgets. Only the chart is checked
    // before use.
    const auto cargar = [&v, estado, mes, anio, g, cifras, meses, contenedor_meses] {
        if (!g)
            return;
        try {
            estado->anio = anio->value();
            estado->mes = mes->currentData().toInt();
            const EstadisticasService servicio;
            std::vector<GraficoBarras::Barra> barras;
            // Month mode: one bar per day, labelled with the day number, with a tooltip giving the
            // date, the percentage and sold of available nights. The per-month table is not
            // refilled here, only hidden.
            if (estado->mes) {
                estado->cifras = servicio.cifras_mes(estado->anio, estado->mes);
                estado->del_anio.reset();
                for (const auto& d : estado->cifras.dias)
                    barras.push_back(
                        {QString::number(static_cast<unsigned>(fecha_desde_db(d.fecha).day())),
                         d.ocupacion_bp,
                         q(desde_db(d.fecha) + ": " + porcentaje_texto(d.ocupacion_bp) + " (" +
                           std::to_string(d.noches_vendidas) + " de " +
                           std::to_string(d.noches_disponibles) + " noches)")});
                g->mostrar(QStringLiteral("Ocupación por día · ") + q(estado->periodo()),
                           std::move(barras));
            } else {
                // Year mode: the figures become the year's total, so the figures table and the
                // exports show that total. Each bar is labelled with the first three characters of
                // its month's name.
                estado->del_anio = servicio.cifras_anio(estado->anio);
                estado->cifras = estado->del_anio->total;
                for (std::size_t i = 0; i < estado->del_anio->meses.size(); ++i) {
                    const auto& m = estado->del_anio->meses[i];
                    const std::string nombre = nombre_mes(static_cast<int>(i) + 1);
                    barras.push_back({q(nombre.substr(0, 3)), m.ocupacion_bp,
                                      q(nombre + ": " + porcentaje_texto(m.ocupacion_bp))});
                }
                g->mostrar(QStringLiteral("Ocupación por mes · ") + q(estado->periodo()),
                           std::move(barras));
                llenar_tabla_informe(meses, filas_meses(*estado->del_anio), 1);
            }
            // The per-month table shows only for a whole year.
            contenedor_meses->setVisible(estado->mes == 0);
            llenar_tabla_informe(cifras, filas_cifras(estado->cifras), 0);
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    };
    cargar();
    // Using the chart as context drops these connections when the page's widgets are destroyed.
    QObject::connect(mes, &QComboBox::currentIndexChanged, grafico, cargar);
    QObject::connect(anio, &QSpinBox::valueChanged, grafico, cargar);

    // An empty path means the file dialog was left without a choice. The yearly breakdown goes to
    // the PDF only when the period is a whole year.
    QObject::connect(pdf, &QPushButton::clicked, grafico, [&v, estado] {
        const QString ruta =
            elegir_archivo_informe(v, q(estado->nombre_archivo() + ".pdf"),
                                   QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral(".pdf"));
        if (ruta.isEmpty())
            return;
        try {
            dibujar_informe_cifras(estado->periodo(), estado->cifras,
                                   estado->del_anio ? &*estado->del_anio : nullptr,
                                   ruta_de_texto(ruta));
            dialogos().informacion(v.ventana(), QStringLiteral("Guardar informe"),
                                   QStringLiteral("Informe guardado en:\n") + ruta);
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    });
    // Same flow as the PDF, with the same period and the same yearly breakdown, written as CSV.
    QObject::connect(csv, &QPushButton::clicked, grafico, [&v, estado] {
        const QString ruta =
            elegir_archivo_informe(v, q(estado->nombre_archivo() + ".csv"),
                                   QStringLiteral("Archivo CSV (*.csv)"), QStringLiteral(".csv"));
        if (ruta.isEmpty())
            return;
        try {
            escribir_csv(ruta_de_texto(ruta),
                         csv_cifras(estado->periodo(), estado->cifras,
                                    estado->del_anio ? &*estado->del_anio : nullptr));
            dialogos().informacion(v.ventana(), QStringLiteral("Guardar informe"),
                                   QStringLiteral("Archivo guardado en:\n") + ruta);
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Error"), mensaje_error(e));
        }
    });
}

void AdministracionUI::mostrar_ocupacion_ingresos() {
    pagina_ocupacion_ingresos(v_);
}

} // namespace quendal

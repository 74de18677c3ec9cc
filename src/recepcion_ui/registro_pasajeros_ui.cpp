/*
 * Builds the guest register page: two date selectors, a query button, a count line, and a table
 * with one row per person who checked in during the period, plus PDF and CSV export of what is
 * shown. cargar reads both dates, calls registro_pasajeros, stores the rows and the period in a
 * RegistroMostrado shared with the export handlers, and fills the table through llenar. It runs
 * once while the page is built and again on every query or date change. The exports act only while
 * cargado is true, so a failed query leaves them inert.
 */
#include "recepcion_ui/registro_pasajeros_ui.h"

#include "recepcion_ui/recepcion_ui.h"

#include "botones_legibles/boton_legible.h"
#include "piezas_ui/arbol_hotel.h"
#include "recepcion_ui/mas_datos_ui.h"
#include "registro/registro_pasajeros.h"
#include "utils/csv.h"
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

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// What the page shows: the period asked and its persons.
struct RegistroMostrado {
    std::string desde;
    std::string hasta;
    std::vector<PasajeroRegistro> filas;
    // True only after a query succeeded; both export buttons do nothing while it is false.
    bool cargado = false;

    // Names the file after the period in database form: desde D, hasta H and ".pdf" give
    // registro_pasajeros_D_H.pdf.
    QString nombre_archivo(const char* extension) const {
        return q("registro_pasajeros_" + desde + "_" + hasta + extension);
    }
};

QString elegir_archivo(ServiciosVentana& v, const QString& sugerido, const QString& filtro,
                       const QString& extension) {
    QString ruta = dialogos().archivo_para_guardar(
        v.ventana(), QStringLiteral("Registro de pasajeros"), sugerido, filtro);
    // An empty path (a cancelled dialog) is returned as is; otherwise the extension is added when
    // missing, ignoring case.
    if (!ruta.isEmpty() && !ruta.endsWith(extension, Qt::CaseInsensitive))
        ruta += extension;
    return ruta;
}

// The document in a cell: type and number ("Pasaporte AB123456"); the
// issuing country goes in the cell's tip with the rest.
QString documento_corto(const PasajeroRegistro& p) {
    // Gives the type alone, the number alone, or both joined by one space; with neither, the cell
    // is empty.
    QString texto = q(p.tipo_documento);
    if (!p.dni.empty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral(" ")) + q(p.dni);
    return texto;
}

// Copies only the three residence fields into an otherwise default DatosRegistro for
// residencia_corta.
DatosRegistro residencia_de(const PasajeroRegistro& p) {
    DatosRegistro d;
    d.pais_residencia = p.pais_residencia;
    d.provincia_residencia = p.provincia_residencia;
    d.localidad_residencia = p.localidad_residencia;
    return d;
}

void llenar(ArbolHotel* tabla, const std::vector<PasajeroRegistro>& filas) {
    tabla->clear();
    // Shading alternates per reservation: otra starts true and flips on each new reserva_id, so
    // the first stay is estadia_a. Reservations 5, 5, 7, 9 give a, a, b, a; the rows of one
    // reservation share a shade only if they arrive together.
    std::optional<std::int64_t> anterior;
    bool otra = true;
    for (const auto& p : filas) {
        if (p.reserva_id != anterior)
            otra = !otra;
        anterior = p.reserva_id;
        const QStringList valores = {
            q(desde_db(p.fecha_entrada)),    q(p.habitacion),
            q(p.apellido + ", " + p.nombre), documento_corto(p),
            nombre_de_pais(p.nacionalidad),  residencia_corta(residencia_de(p)),
            q(desde_db(p.fecha_nacimiento)), q(desde_db(p.fecha_salida))};
        QTreeWidgetItem* fila =
            tabla->insertar(QStringLiteral("%1-%2").arg(p.reserva_id).arg(p.huesped_id), valores);
        // Pointed at, a cell tells its whole text.
        QStringList enteros = valores;
        // The tips swap in the full document and residence texts for columns 3 and 5, which the
        // cells show shortened.
        enteros[3] = q(documento_texto(p));
        enteros[5] = q(residencia_texto(p));
        for (int c = 0; c < enteros.size(); ++c)
            fila->setToolTip(c, enteros[c]);
        tabla->etiquetar(fila, otra ? QStringLiteral("estadia_b") : QStringLiteral("estadia_a"));
    }
}

} // namespace

void pagina_registro_pasajeros(ServiciosVentana& v) {
    v.set_titulo(QStringLiteral("Registro de pasajeros"));
    v.limpiar_area();
    QWidget* area = v.area();
    auto estado = std::make_shared<RegistroMostrado>();

    auto* barra_w = new QWidget(area);
    auto* barra = new QHBoxLayout(barra_w);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(10);
    const Fecha hoy_f = hoy();
    // The period starts from the first of the current month through today.
    auto* desde = new SelectorFecha(barra_w, QStringLiteral("Ingresos desde"),
                                    Fecha{hoy_f.year(), hoy_f.month(), std::chrono::day{1}});
    desde->setObjectName("desdeSelectorFecha");
    desde->setFixedWidth(200);
    auto* hasta = new SelectorFecha(barra_w, QStringLiteral("hasta"), hoy_f);
    hasta->setObjectName("hastaSelectorFecha");
    hasta->setFixedWidth(200);
    barra->addWidget(desde);
    barra->addWidget(hasta);
    // The lambda captures the locals by reference and is called only here, while the page is being
    // built.
    auto boton = [&](const char* texto, const char* nombre, int ancho) {
        auto* b = new BotonLegible(barra_w, "compacto",
                                   OpcionesBoton(QString::fromUtf8(texto)).alto(36).ancho(ancho));
        b->setObjectName(nombre);
        barra->addWidget(b, 0, Qt::AlignBottom);
        return b;
    };
    BotonLegible* consultar = boton("Consultar", "consultarButton", 120);
    barra->addStretch(1);
    BotonLegible* pdf = boton("Guardar PDF", "pdfButton", 140);
    BotonLegible* csv = boton("Guardar CSV", "csvButton", 140);
    columna(area)->addWidget(barra_w);

    auto* total = new QLabel(area);
    total->setObjectName("totalLabel");
    total->setFont(fuente(15, true));
    total->setWordWrap(true);
    columna(area)->addWidget(total);

    ArbolHotel* tabla = v.crear_tree(area,
                                     {"entrada", "habitacion", "huesped", "documento",
                                      "nacionalidad", "residencia", "nacimiento", "salida"},
                                     {{"entrada", QStringLiteral("Entrada")},
                                      {"habitacion", QStringLiteral("Hab.")},
                                      {"huesped", QStringLiteral("Pasajero")},
                                      {"documento", QStringLiteral("Documento")},
                                      {"nacionalidad", QStringLiteral("Nacionalidad")},
                                      {"residencia", QStringLiteral("Residencia")},
                                      {"nacimiento", QStringLiteral("Nacimiento")},
                                      {"salida", QStringLiteral("Salida")}},
                                     {{"entrada", 88},
                                      {"habitacion", 70},
                                      {"huesped", 140},
                                      {"documento", 178},
                                      {"nacionalidad", 108},
                                      {"residencia", 160},
                                      {"nacimiento", 98},
                                      {"salida", 88}},
                                     18);
    tabla->setObjectName("registroTree");
    tabla->configurar_tag(QStringLiteral("estadia_a"), QStringLiteral("#202020"));
    tabla->configurar_tag(QStringLiteral("estadia_b"), QStringLiteral("#2d3238"));

    auto* nota = new QLabel(
        QStringLiteral("Una fila por persona (titulares y acompañantes) de cada estadía que hizo "
                       "el check-in en el período, en orden de llegada. La salida es la real o, "
                       "si todavía no se fue, la prevista. Esta página sólo consulta: no cambia "
                       "ningún dato."),
        area);
    nota->setObjectName("notaLabel");
    nota->setWordWrap(true);
    nota->setStyleSheet("color: #9a9a9a;");
    columna(area)->addWidget(nota);
    columna(area)->addStretch(1);

    QPointer<ArbolHotel> t(tabla);
    // t is a QPointer, so a call made after the table is gone returns without touching it.
    const auto cargar = [&v, estado, desde, hasta, t, total] {
        if (!t)
            return;
        try {
            const auto d = desde->get_db();
            const auto h = hasta->get_db();
            // Both dates are required; a missing one takes the same error path as a failed query.
            if (!d || !h)
                throw ErrorValidacion("Indique las dos fechas del período.");
            // The state is written only after registro_pasajeros returns, so a throwing query
            // never leaves a half-updated period.
            estado->filas = registro_pasajeros(v.usuario, *d, *h);
            estado->desde = *d;
            estado->hasta = *h;
            estado->cargado = true;
        } catch (const std::exception& e) {
            // On failure the page empties, and with cargado false neither export writes rows of an
            // earlier period.
            estado->filas.clear();
            estado->cargado = false;
            t->clear();
            total->setText({});
            dialogos().error(v.ventana(), QStringLiteral("Registro de pasajeros"),
                             mensaje_error(e));
            return;
        }
        llenar(t, estado->filas);
        const auto n = estado->filas.size();
        // 0, 1 and more each have their own wording; 3 gives "3 personas ingresaron en el
        // período.".
        total->setText(n == 0   ? QStringLiteral("Nadie hizo el check-in en el período.")
                       : n == 1 ? QStringLiteral("1 persona ingresó en el período.")
                                : QStringLiteral("%1 personas ingresaron en el período.").arg(n));
    };
    cargar();
    // tabla is the context object, so these connections end when the table is destroyed; each date
    // change reloads at once.
    QObject::connect(consultar, &QPushButton::clicked, tabla, cargar);
    QObject::connect(desde, &SelectorFecha::fecha_cambiada, tabla, cargar);
    QObject::connect(hasta, &SelectorFecha::fecha_cambiada, tabla, cargar);

    // The files hold the period the page shows.
    QObject::connect(pdf, &QPushButton::clicked, tabla, [&v, estado] {
        if (!estado->cargado)
            return;
        const QString ruta =
            elegir_archivo(v, estado->nombre_archivo(".pdf"),
                           QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral(".pdf"));
        if (ruta.isEmpty())
            return;
        try {
            dibujar_registro_pasajeros(estado->filas, estado->desde, estado->hasta,
                                       ruta_de_texto(ruta));
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Registro de pasajeros"),
                             mensaje_error(e));
            return;
        }
        // When no application opens the PDF, the saved path is shown instead.
        if (!dialogos().abrir_con_aplicacion(ruta))
            dialogos().informacion(v.ventana(), QStringLiteral("Registro de pasajeros"),
                                   QStringLiteral("Registro guardado en:\n") + ruta);
    });
    QObject::connect(csv, &QPushButton::clicked, tabla, [&v, estado] {
        if (!estado->cargado)
            return;
        const QString ruta =
            elegir_archivo(v, estado->nombre_archivo(".csv"), QStringLiteral("Archivo CSV (*.csv)"),
                           QStringLiteral(".csv"));
        if (ruta.isEmpty())
            return;
        try {
            // Writes the rows kept in estado, the same ones the table shows, without querying
            // again.
            escribir_csv(ruta_de_texto(ruta), csv_registro_pasajeros(estado->filas));
        } catch (const std::exception& e) {
            dialogos().error(v.ventana(), QStringLiteral("Registro de pasajeros"),
                             mensaje_error(e));
            return;
        }
        dialogos().informacion(v.ventana(), QStringLiteral("Registro de pasajeros"),
                               QStringLiteral("Archivo guardado en:\n") + ruta);
    });
}

void RecepcionUI::mostrar_registro_pasajeros() {
    pagina_registro_pasajeros(v_);
}

} // namespace quendal

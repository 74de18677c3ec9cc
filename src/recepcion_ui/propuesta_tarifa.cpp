/*
 * Shows, under the booking form's total field, the rate quote for the room, dates and persons the
 * form holds now, and offers it as the total. actualizar reads the form through leer_, quotes with
 * cotizar and keeps the result in cotizacion_. It hands a text to proponer, which writes the field
 * only while it is empty or still holds propuesta_, and to mostrar, which sets the labels, the
 * tooltip and the Ver noches button. ver_noches opens a night-by-night table built from a copy of
 * the kept quote, with CSV export. acordada and cotizacion_al_editar give the quote a saved
 * reservation keeps.
 */
#include "recepcion_ui/propuesta_tarifa.h"

#include "botones_legibles/boton_legible.h"
#include "finanzas/importes.h"
#include "piezas_ui/arbol_hotel.h"
#include "piezas_ui/bloques_dialogo.h"
#include "tarifas/csv_tarifas.h"
#include "utils/errores.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace quendal {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString qp(std::int64_t centavos) {
    return q(pesos(centavos));
}

// "Vie 03/01/2025".
QString noche_mostrada(const std::string& fecha_db) {
    const Fecha f = fecha_desde_db(fecha_db);
    // iso_encoding numbers Monday as 1 through Sunday as 7, so DIAS is indexed from Monday at 0;
    // the day name is followed by the date in display form.
    const unsigned iso = std::chrono::weekday(std::chrono::sys_days(f)).iso_encoding();
    return QString::fromUtf8(DIAS[iso - 1]) + ' ' + q(desde_db(fecha_db));
}

// Accepts only non-empty strings of ASCII digits, so signs, spaces and decimal points make the
// person count invalid before toLongLong runs.
bool solo_digitos(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool alguna_con_tarifa(const Cotizacion& c) {
    for (const NocheCotizada& n : c.noches)
        if (n.con_tarifa)
            return true;
    return false;
}

// Singular only for exactly one: 1 gives "1 noche", while 0 and 3 give "0 noches" and "3 noches".
QString noches(std::size_t n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" noche") : QStringLiteral(" noches"));
}

} // namespace

QString noches_de_cotizacion(const Cotizacion& c) {
    QStringList lineas;
    for (const NocheCotizada& n : c.noches) {
        QString l = noche_mostrada(n.fecha) + QStringLiteral(" · ");
        // A night without a rate has no origin or amounts to show, so its line ends here.
        if (!n.con_tarifa) {
            lineas << l + QStringLiteral("sin tarifa");
            continue;
        }
        l += q(n.origen) + QStringLiteral(" · ") + qp(n.tarifa_centavos);
        // The extra-persons part appears only with at least one extra person, worded in singular
        // or plural.
        if (n.personas_extra > 0)
            l += QStringLiteral(" + %1 %2 %3")
                     .arg(n.personas_extra)
                     .arg(n.personas_extra == 1 ? QStringLiteral("persona extra")
                                                : QStringLiteral("personas extra"))
                     .arg(qp(n.extra_centavos));
        lineas << l;
    }
    return lineas.join('\n');
}

PropuestaTarifa::PropuestaTarifa(QWidget* padre, QLineEdit* total,
                                 std::function<DatosPropuesta()> leer)
    : QFrame(padre), total_(total), leer_(std::move(leer)) {
    setObjectName("propuestaTarifaFrame");
    // The object-name selector keeps the background and rounded corners on this frame alone, so
    // they do not cascade to the child labels and button.
    setStyleSheet("QFrame#propuestaTarifaFrame { background-color: #202830; border-radius: 6px; }");
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(10, 6, 10, 6);
    fila->setSpacing(10);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    texto_ = new QLabel(this);
    texto_->setObjectName("propuestaLabel");
    texto_->setFont(fuente(13, true));
    texto_->setWordWrap(true);
    detalle_ = new QLabel(this);
    detalle_->setObjectName("detallePropuestaLabel");
    detalle_->setFont(fuente(12));
    detalle_->setWordWrap(true);
    detalle_->setStyleSheet("color: #b8c4cf;");
    textos->addWidget(texto_);
    textos->addWidget(detalle_);
    fila->addLayout(textos, 1);
    noches_ = new BotonLegible(
        this, "compacto",
        OpcionesBoton("Ver noches").alto(32).ancho(110).colores("#3c5368", "#4a6680"));
    noches_->setObjectName("verNochesButton");
    noches_->setFixedWidth(110);
    fila->addWidget(noches_, 0, Qt::AlignVCenter);
    connect(noches_, &QPushButton::clicked, this, [this] { ver_noches(); });
    // Runs once during construction, so leer_ must already be able to read the form; the frame
    // starts with either a quote or the prompt.
    actualizar();
}

void PropuestaTarifa::mostrar(const QString& texto, const QString& detalle, const QString& color) {
    texto_->setText(texto);
    texto_->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    detalle_->setText(detalle);
    detalle_->setVisible(!detalle.isEmpty());
    // The button and the tooltips follow cotizacion_, so it must be set or reset before mostrar is
    // called; a quote with no nights hides the button.
    noches_->setVisible(cotizacion_ && !cotizacion_->noches.empty());
    const QString tip = cotizacion_ ? noches_de_cotizacion(*cotizacion_) : QString();
    texto_->setToolTip(tip);
    detalle_->setToolTip(tip);
}

void PropuestaTarifa::proponer(const QString& texto) {
    // A blank field, or one still equal to the last proposal, is overwritten; a hand-typed total
    // is not. With propuesta_ "A" and the user having typed "B", a new proposal leaves "B", and
    // proponer({}) clears the field only while it still holds "A".
    if (total_->text().trimmed().isEmpty() || total_->text() == propuesta_) {
        total_->setText(texto);
        propuesta_ = texto;
    }
}

void PropuestaTarifa::actualizar() {
    // Cleared first so that every early return below leaves no stale quote for mostrar, ver_noches
    // or acordada.
    cotizacion_.reset();
    const DatosPropuesta d = leer_();
    // Rejects a missing room or date, a person count that is not a positive whole number
    // (toLongLong gives 0 for a value too large, which fails <= 0), and a departure not after the
    // arrival. A one-night stay therefore needs salida one day after entrada.
    if (!d.habitacion_id || !d.entrada || !d.salida || !solo_digitos(d.personas) ||
        d.personas.toLongLong() <= 0 || *d.salida <= *d.entrada) {
        proponer({});
        mostrar(QStringLiteral("Elija una habitación y las fechas para ver la tarifa propuesta."),
                {}, QStringLiteral("#9a9a9a"));
        return;
    }
    // An exception from cotizar leaves cotizacion_ empty because the assignment never happens; its
    // message goes in the detail line.
    try {
        cotizacion_ =
            cotizar(*d.habitacion_id, a_db(*d.entrada), a_db(*d.salida), d.personas.toLongLong());
    } catch (const std::exception& e) {
        proponer({});
        mostrar(QStringLiteral("No se pudo calcular la tarifa propuesta."), mensaje_error(e),
                QStringLiteral("#ef9a9a"));
        return;
    }
    const Cotizacion& c = *cotizacion_;
    // The quote is kept even with no rated night, so the button and the tooltip still list each
    // night as without a rate.
    if (!alguna_con_tarifa(c)) {
        proponer({});
        mostrar(QStringLiteral("La habitación no tiene tarifa cargada: escriba el total acordado."),
                {}, QStringLiteral("#9a9a9a"));
        return;
    }
    QString detalle = q(resumen_cotizacion(c));
    for (const std::string& aviso : c.avisos)
        detalle += QStringLiteral("\n⚠ ") + q(aviso);
    // An incomplete quote still shows its summary and warnings but proposes nothing, so a field
    // that held the previous proposal is cleared for the user to type the total.
    if (!c.completa) {
        proponer({});
        mostrar(QStringLiteral("Tarifa incompleta: ") + q(mensaje_incompleta(c)) +
                    QStringLiteral(" Escriba el total acordado."),
                detalle, QStringLiteral("#f0c36d"));
        return;
    }
    // Only a complete quote fills the field, in editable form, while the label shows the formatted
    // amount and the night count.
    proponer(q(importe_editable(c.total_centavos)));
    mostrar(QStringLiteral("Tarifa propuesta: %1 por %2")
                .arg(qp(c.total_centavos), noches(c.noches.size())),
            detalle, QStringLiteral("#8fd19e"));
}

std::optional<CotizacionAcordada> PropuestaTarifa::acordada(std::int64_t habitacion_id,
                                                            const std::string& entrada,
                                                            const std::string& salida,
                                                            std::int64_t personas) const {
    // Reuses the quote on screen only when the room, both database-form dates and the persons all
    // match. Otherwise it quotes again, so a save never keeps a quote for a different stay.
    if (cotizacion_ && cotizacion_->habitacion_id == habitacion_id &&
        cotizacion_->fecha_entrada == entrada && cotizacion_->fecha_salida == salida &&
        cotizacion_->cantidad_personas == personas)
        return cotizacion_acordada(*cotizacion_);
    try {
        return cotizacion_acordada(cotizar(habitacion_id, entrada, salida, personas));
    } catch (const ErrorValidacion&) {
        return std::nullopt; // no quote to keep; the agreed total is still saved
    }
}

std::optional<CotizacionAcordada>
cotizacion_al_editar(const Reserva& antes, std::int64_t habitacion_id, const std::string& entrada,
                     const std::string& salida, std::int64_t personas) {
    // An unchanged stay yields nothing, so the reservation's kept quote is not replaced; only a
    // change of room, dates or persons quotes again.
    if (antes.habitacion_id == habitacion_id && antes.fecha_entrada == entrada &&
        antes.fecha_salida == salida && antes.cantidad_personas == personas)
        return std::nullopt;
    try {
        return cotizacion_acordada(cotizar(habitacion_id, entrada, salida, personas));
    } catch (const ErrorValidacion&) {
        return std::nullopt;
    }
}

void PropuestaTarifa::ver_noches() {
    if (!cotizacion_)
        return;
    // Copied so that the window and its export lambda keep this quote even if actualizar later
    // replaces cotizacion_.
    const Cotizacion c = *cotizacion_;
    // Rows are the night count clamped to 3..12, and the height is 240 plus 31 per row, clamped to
    // 430..640. 2 nights give 3 rows and 333, raised to 430; 10 nights give 550; 20 nights give 12
    // rows and 612.
    const int filas = std::min<int>(12, std::max<int>(3, static_cast<int>(c.noches.size())));
    const DialogoModal d = dialogo_modal(window(), QStringLiteral("Tarifa por noche"),
                                         std::clamp(240 + filas * 31, 430, 640), 820);
    d.win->setObjectName("nochesVentana");
    texto_pagina(d.cuerpo,
                 QStringLiteral("Del %1 al %2 · %3 persona(s)")
                     .arg(q(desde_db(c.fecha_entrada)), q(desde_db(c.fecha_salida)))
                     .arg(c.cantidad_personas),
                 15);
    ArbolHotel* tabla =
        crear_tree(d.cuerpo, {"noche", "origen", "tarifa", "personas", "extra", "total"},
                   {{"noche", QStringLiteral("Noche")},
                    {"origen", QStringLiteral("Tarifa aplicada")},
                    {"tarifa", QStringLiteral("Tarifa")},
                    {"personas", QStringLiteral("Pers. extra")},
                    {"extra", QStringLiteral("Extra")},
                    {"total", QStringLiteral("Total noche")}},
                   {{"noche", 135},
                    {"origen", 160},
                    {"tarifa", 105},
                    {"personas", 90},
                    {"extra", 100},
                    {"total", 115}},
                   filas);
    tabla->setObjectName("nochesTree");
    tabla->tipar({"tarifa", "extra", "total"}, TipoColumna::importe);
    tabla->tipar({"personas"}, TipoColumna::numero);
    int i = 0;
    for (const NocheCotizada& n : c.noches) {
        // Row ids are the night's position (0, 1, 2, ...), so each is unique in the table.
        const QString iid = QString::number(i++);
        if (!n.con_tarifa) {
            tabla->insertar(
                iid,
                QStringList{noche_mostrada(n.fecha), QStringLiteral("Sin tarifa"), {}, {}, {}, {}});
            continue;
        }
        tabla->insertar(iid, {noche_mostrada(n.fecha), q(n.origen),
                              celda_importe(n.tarifa_centavos), celda_numero(n.personas_extra),
                              celda_importe(n.extra_centavos), celda_importe(n.total_centavos)});
    }
    // As wide as the longest season's name; as high as its rows (at most 12).
    const int pedido = tabla->columnWidth(1);
    tabla->resizeColumnToContents(1);
    tabla->setColumnWidth(1, std::max(pedido, tabla->columnWidth(1) + 16));
    tabla->setMaximumHeight(tabla->minimumHeight());
    // The wording tells that an incomplete quote's total covers only the nights that have a rate.
    QLabel* total = texto_pagina(d.cuerpo,
                                 (c.completa ? QStringLiteral("Total: ")
                                             : QStringLiteral("Total de las noches con tarifa: ")) +
                                     qp(c.total_centavos),
                                 16);
    total->setObjectName("totalNochesLabel");
    total->setFont(fuente(16, true));
    if (!c.completa)
        texto_pagina(d.cuerpo, q(mensaje_incompleta(c)), 14)->setStyleSheet("color: #f0c36d;");
    for (const std::string& aviso : c.avisos)
        texto_pagina(d.cuerpo, QStringLiteral("⚠ ") + q(aviso), 14)
            ->setStyleSheet("color: #f0c36d;");
    columna(d.cuerpo)->addStretch(1);
    // Guarded pointer: the close button does nothing once the window is gone.
    QPointer<ToplevelSeguro> win(d.win);
    BotonLegible* exportar = boton_pie(d.pie, QStringLiteral("Exportar CSV"), [win, c] {
        QString ruta = dialogos().archivo_para_guardar(
            win, QStringLiteral("Exportar"),
            QStringLiteral("tarifa_%1_%2.csv").arg(q(c.fecha_entrada), q(c.fecha_salida)),
            QStringLiteral("Archivo CSV (*.csv)"));
        if (ruta.isEmpty())
            return;
        // The extension is added only when missing, ignoring case: "tarifa" becomes "tarifa.csv",
        // while "tarifa.CSV" stays as chosen.
        if (!ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            ruta += QStringLiteral(".csv");
        // A failed write shows the error and skips the confirmation that names the saved path.
        try {
            escribir_csv(ruta_de_texto(ruta), csv_cotizacion(c));
        } catch (const std::exception& e) {
            dialogos().error(win, QStringLiteral("Error"), mensaje_error(e));
            return;
        }
        dialogos().informacion(win, QStringLiteral("Exportar"),
                               QStringLiteral("Archivo guardado en:\n") + ruta);
    });
    exportar->setObjectName("exportarButton");
    BotonLegible* cerrar = boton_pie(d.pie, QStringLiteral("Cerrar"), [win] {
        if (win)
            win->destroy();
    });
    cerrar->setObjectName("cerrarButton");
    d.win->set_accion_principal(cerrar);
}

} // namespace quendal

/*
 * Builds the pieces every form shares. dialogo_modal creates the window, a scrollable body and a
 * footer whose stretch sits first; boton_pie then appends buttons to that footer and makes the
 * first one the window's Enter action, texto_pagina appends wrapped text to a body, and
 * guardar_dialogo runs a form's save, closing the window only when it succeeds.
 */
#include "piezas_ui/bloques_dialogo.h"

#include "botones_legibles/boton_legible.h"
#include "botones_legibles/dividir_lineas.h"
#include "piezas_ui/etiqueta_envuelta.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <exception>

namespace quendal {

DialogoModal dialogo_modal(QWidget* padre, const QString& titulo, int alto, int ancho) {
    auto* win = new ToplevelSeguro(padre, titulo);
    win->setObjectName("dialogoModal");
    ajustar_ventana(win, ancho, alto);
    // The minimum size follows the screen so that a small screen still fits it: on 1366 by 768 it
    // is 500 by 430, and on 540 by 500 it drops to 450 by 365.
    const QSize pantalla = tamano_pantalla(win);
    win->setMinimumSize(std::min(500, pantalla.width() - 90),
                        std::min(430, pantalla.height() - 135));

    auto* raiz = new QVBoxLayout(win);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* scroll = new QScrollArea(win);
    // Resizable, so the body is stretched to the scroll area's size and scrolls only when its
    // contents need more room.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setObjectName("cuerpoDialogo");
    auto* columna_cuerpo = new QVBoxLayout(cuerpo);
    columna_cuerpo->setContentsMargins(22, 18, 22, 18);
    columna_cuerpo->setSpacing(6);
    scroll->setWidget(cuerpo);

    auto* pie = new QFrame(win);
    pie->setObjectName("pieDialogo");
    pie->setStyleSheet(
        "QFrame#pieDialogo { background-color: #242424; border-top: 1px solid #333333; }");
    auto* fila = new QHBoxLayout(pie);
    fila->setContentsMargins(16, 10, 16, 10);
    // The stretch goes in before any button, so every button added later lands at the right.
    fila->addStretch(1);

    // Stretch factor 1 gives the body all the spare height; the footer keeps its own height at the
    // bottom.
    raiz->addWidget(scroll, 1);
    raiz->addWidget(pie);

    win->setWindowModality(Qt::ApplicationModal);
    win->show();
    win->raise();
    win->activateWindow();
    return {win, cuerpo, pie};
}

bool guardar_dialogo(ToplevelSeguro* win, const std::function<void()>& accion,
                     const std::function<void()>& volver) {
    try {
        accion();
    } catch (const std::exception& e) {
        dialogos().error(win, QStringLiteral("Validación"), mensaje_error(e));
        return false;
    }
    // Reached only when accion returned normally; volver then runs after the window is gone.
    win->destroy();
    if (volver)
        volver();
    return true;
}

BotonLegible* boton_pie(QWidget* pie, const QString& text, std::function<void()> callback) {
    // For a count of 7 this gives 89, raised to 150; for 25 it gives 251, cut to 245.
    const int ancho = std::clamp(caracteres(text) * 9 + 26, 150, 245);
    auto* b = new BotonLegible(pie, "compacto", OpcionesBoton(text).alto(38).ancho(ancho));
    b->setObjectName("accionButton");
    QObject::connect(b, &QPushButton::clicked, b, [callback = std::move(callback)] {
        if (callback)
            callback();
    });
    columna(pie)->addWidget(b);
    // The first action of the footer is what Enter runs.
    if (auto* win = qobject_cast<ToplevelSeguro*>(pie->window()); win && !win->accion_principal())
        win->set_accion_principal(b);
    return b;
}

QLabel* texto_pagina(QWidget* parent, const QString& texto, int size) {
    auto* l = new EtiquetaEnvuelta(texto, parent);
    l->setFont(fuente(size));
    l->setWordWrap(true);
    l->setMaximumWidth(780);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columna(parent)->addWidget(l);
    return l;
}

} // namespace quendal

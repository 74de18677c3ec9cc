/*
 * Placeholders for screens not built yet: either a page in the main area or an information box,
 * both showing TEXTO_NO_DISPONIBLE.
 */
#include "main/pagina_pendiente.h"

#include "finanzas_ui/bloques_dialogo.h"
#include "main/quendal.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/estilo.h"

#include <QBoxLayout>
#include <QLabel>

namespace quendal {

void pagina_no_disponible(Quendal& ventana, const QString& titulo) {
    ventana.set_titulo(titulo);
    ventana.limpiar_area();
    // The constant holds accented characters as UTF-8, so it is decoded with fromUtf8.
    texto_pagina(ventana.area(), QString::fromUtf8(TEXTO_NO_DISPONIBLE), 16)
        ->setObjectName("noDisponibleLabel");
    columna(ventana.area())->addStretch(1);
}

void dialogo_no_disponible(Quendal& ventana, const QString& titulo, QWidget* padre) {
    // With no padre, the box is placed over the main window.
    dialogos().informacion(padre ? padre : &ventana, titulo,
                           QString::fromUtf8(TEXTO_NO_DISPONIBLE));
}

} // namespace quendal

/*
 * Writes a stay's registration card and opens the resulting file with the system's PDF
 * application, naming the saved path when it cannot be opened.
 */
#include "recepcion_ui/ficha_registro_ui.h"

#include "registro/ficha_registro.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/ruta_texto.h"

#include <exception>

namespace quendal {

void abrir_ficha_registro(QWidget* padre, std::int64_t reserva_id) {
    QString ruta;
    try {
        ruta = texto_de_ruta(emitir_ficha_registro(reserva_id));
    } catch (const std::exception& e) {
        dialogos().error(padre, QStringLiteral("Ficha de registro"), mensaje_error(e));
        // Nothing is opened when writing the card failed.
        return;
    }
    if (!dialogos().abrir_con_aplicacion(ruta))
        dialogos().advertencia(padre, QStringLiteral("Ficha de registro"),
                               QStringLiteral("La ficha está guardada en:\n") + ruta +
                                   QStringLiteral("\n\nNo se pudo abrir automáticamente: no hay "
                                                  "una aplicación que abra archivos PDF."));
}

} // namespace quendal

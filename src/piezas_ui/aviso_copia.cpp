#include "piezas_ui/aviso_copia.h"

#include "ventanas_seguras/dialogos.h"

#include <QStringList>

namespace quendal {

ResultadoCopia copia_automatica_avisando(MotivoCopia motivo, QWidget* padre) {
    ResultadoCopia r = copia_automatica(motivo);
    if (!r.avisos.empty()) {
        QStringList textos;
        for (const std::string& a : r.avisos)
            textos << QString::fromStdString(a);
        dialogos().error(padre, QStringLiteral("Copia de seguridad"), textos.join("\n\n"));
    }
    return r;
}

} // namespace quendal

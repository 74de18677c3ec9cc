/*
 * Caches QLabel's height for each width, keyed on a snapshot of everything else that shapes the
 * text.
 */
#include "piezas_ui/etiqueta_envuelta.h"

namespace quendal {

EtiquetaEnvuelta::EtiquetaEnvuelta(const QString& texto, QWidget* padre) : QLabel(texto, padre) {}

EtiquetaEnvuelta::Forma EtiquetaEnvuelta::forma() const {
    return {text(),      font(),      wordWrap(), margin(), indent(), contentsMargins(),
            alignment(), textFormat()};
}

int EtiquetaEnvuelta::heightForWidth(int ancho) const {
    Forma ahora = forma();
    // Any change in text, font, wrap, margins, alignment or format drops every cached height
    // before the lookup.
    if (!(ahora == medida_)) {
        medida_ = std::move(ahora);
        altos_.clear();
    }
    const auto it = altos_.constFind(ancho);
    if (it != altos_.constEnd())
        return *it;
    const int alto = QLabel::heightForWidth(ancho);
    altos_.insert(ancho, alto);
    return alto;
}

} // namespace quendal

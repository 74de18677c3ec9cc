#include "ventanas_seguras/mensaje_error.h"

#include "database/conexion.h"

namespace quendal {

QString mensaje_error(const std::exception& e) {
    return QString::fromStdString(texto_error(e));
}

} // namespace quendal

#include "ventanas_seguras/mensaje_error.h"

#include "database/conexion.h"

namespace quendal {

QString mensaje_error(const std::exception& e) {
    const QString original = QString::fromUtf8(e.what());
    const auto* base = dynamic_cast<const ErrorBaseDatos*>(&e);
    if (!base)
        return original;
    // SQLite's own words are English: they never reach the user alone.
    const std::string causa = causa_error_base(base->codigo());
    return QString::fromUtf8(causa) + QStringLiteral("\n\nDetalle técnico: ") + original;
}

} // namespace quendal

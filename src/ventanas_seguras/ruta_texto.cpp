#include "ventanas_seguras/ruta_texto.h"

#include <QByteArray>

#include <string>

namespace quendal {

// Through UTF-8 held as char8_t: the path converts it to the system's wide
// form on Windows and keeps the bytes as they are elsewhere.
std::filesystem::path ruta_de_texto(const QString& texto) {
    const QByteArray u = texto.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(u.constData()),
                                               static_cast<std::size_t>(u.size())));
}

QString texto_de_ruta(const std::filesystem::path& ruta) {
    const std::u8string u = ruta.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(u.data()),
                             static_cast<qsizetype>(u.size()));
}

} // namespace quendal

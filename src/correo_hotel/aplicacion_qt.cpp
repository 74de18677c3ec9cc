#include "correo_hotel/aplicacion_qt.h"

#include <QCoreApplication>

namespace quendal {

void asegurar_aplicacion_qt() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char nombre[] = "quendal";
    static char* argv[] = {nombre, nullptr};
    // Kept for the whole run: Qt objects may refer to it until the end.
    static QCoreApplication* aplicacion = new QCoreApplication(argc, argv);
    (void)aplicacion;
}

} // namespace quendal

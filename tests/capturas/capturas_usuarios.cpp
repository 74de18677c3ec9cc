// Saves pictures of the users page, the create-employee dialog, the
// permission editor and the page of database copies (while a copy is being
// checked, and after) as PNG files in the folder given as the only
// argument. Run it under a real X server:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/tests/capturas_usuarios docs/screenshots
#include "administracion_ui/administracion_ui.h"
#include "arranque/arranque.h"
#include "copias/copias.h"
#include "database/copia_base.h"
#include "database/database.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "recepcion_ui/recepcion_ui.h"
#include "seguridad/usuarios.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

#include <fstream>
#include <iostream>
#include <latch>
#include <thread>

#include "capturas/captura.h"

namespace {

using quendal::capturas::guardar;
using quendal::capturas::ventana;
using namespace std::chrono;

void fijar_momento(const quendal::Fecha& f, int hora) {
    const auto t = system_clock::time_point(sys_days{f} + hours{hora});
    quendal::fijar_reloj([t] { return t; });
}

} // namespace

int main(int argc, char** argv) {
    fijar_momento(year{2024} / 6 / 1, 9);
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const auto ana = quendal::pruebas::crear_empleado(duenio, "ana.gomez");
    quendal::actualizar_usuario(ana.id, duenio, std::nullopt, std::string("Ana Gómez"));
    const auto bruno = quendal::pruebas::crear_empleado(
        duenio, "bruno",
        std::set<std::string>{"mapa", "reservas_ver", "checkin", "checkout", "caja_ver", "turnos",
                              "historial"});
    quendal::actualizar_usuario(bruno.id, duenio, false, std::string("Bruno Díaz"));
    quendal::pruebas::crear_empleado(duenio, "carla.noche");

    // Copies over three weeks: daily ones, one after a closing, one that failed its check.
    for (unsigned d = 1; d <= 20; ++d) {
        fijar_momento(year{2024} / 6 / day{d}, 8);
        quendal::copia_automatica(quendal::MotivoCopia::diaria);
    }
    fijar_momento(year{2024} / 6 / 19, 22);
    quendal::copia_automatica(quendal::MotivoCopia::cierre);
    fijar_momento(year{2024} / 6 / 20, 22);
    quendal::fijar_gancho_copia([](const std::filesystem::path& temporal) {
        std::fstream f(temporal, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(4096);
        f.write("\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5", 8);
    });
    quendal::copia_automatica(quendal::MotivoCopia::cierre);
    quendal::fijar_gancho_copia({});
    // One taken on demand and never checked: the page checks it after it
    // shows, held here until the first picture is taken.
    fijar_momento(year{2024} / 6 / 20, 23);
    quendal::backup_database_sin_reemplazar();
    std::latch paso(1);
    const auto principal = std::this_thread::get_id();
    quendal::fijar_gancho_revision([&paso, principal] {
        if (std::this_thread::get_id() != principal)
            paso.wait();
    });

    bool ok = true;
    quendal::Quendal v(duenio);
    v.resize(1366, 768);
    v.mostrar_usuarios();
    if (auto* t = v.area()->findChild<QTreeWidget*>("usuariosTree"))
        t->setCurrentItem(t->topLevelItem(0));
    ok &= guardar(v, carpeta, "usuarios.png");
    v.administracion_ui()._dialog_crear_empleado();
    if (auto* d = ventana("crearEmpleadoDialogo")) {
        ok &= guardar(*d, carpeta, "crear_empleado.png");
        d->destroy();
    }
    if (auto* t = v.area()->findChild<QTreeWidget*>("usuariosTree")) {
        t->setCurrentItem(t->topLevelItem(0));
        emit t->itemActivated(t->topLevelItem(0), 0);
    }
    if (auto* d = ventana("permisosDialogo")) {
        ok &= guardar(*d, carpeta, "permisos_empleado.png");
        d->destroy();
    }
    v.mostrar_copias();
    ok &= guardar(v, carpeta, "copias_seguridad_verificando.png");
    paso.count_down();
    for (int i = 0;
         i < 100 && v.area()->findChild<QTreeWidget*>("copiasTree")->topLevelItem(0)->text(3) ==
                        QStringLiteral("Verificando…");
         ++i)
        quendal::capturas::esperar(50);
    ok &= guardar(v, carpeta, "copias_seguridad.png");
    v.destruir();
    quendal::fijar_gancho_revision({});
    return ok ? 0 : 1;
}

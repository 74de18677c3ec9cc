// Saves pictures of the login window (first use and normal) and of the main
// window of an administrator and of an employee, as PNG files in the folder
// given as the only argument. Run it under a real X server (xvfb-run) so the
// pictures use the installed fonts.
#include "arranque/arranque.h"
#include "database/copia_base.h"
#include "inicio_sesion/ventana_inicio_sesion.h"
#include "main/apariencia.h"
#include "main/quendal.h"
#include "piezas_ui/aviso_copia.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "ventanas_seguras/calendario_popup.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>

#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <iostream>

#include "capturas/captura.h"

namespace {

// The main screens are hidden again after each capture.
bool guardar(QWidget& w, const QString& carpeta, const QString& nombre) {
    return quendal::capturas::guardar(w, carpeta, nombre, true);
}

} // namespace

int main(int argc, char** argv) {
    const quendal::capturas::InicioCapturas inicio(argc, argv);
    if (!inicio.valido())
        return 2;
    const QString& carpeta = inicio.carpeta();
    bool ok = true;
    {
        quendal::VentanaInicioSesion primer_uso;
        primer_uso.findChild<QLineEdit*>("nombreLineEdit")->setText("Marta Gómez");
        primer_uso.findChild<QLineEdit*>("usuarioLineEdit")->setText("marta");
        primer_uso.findChild<QLineEdit*>("claveLineEdit")->setText("una clave");
        ok &= guardar(primer_uso, carpeta, "inicio_primer_uso.png");
    }
    {
        // The first start of the day: the copy's note under the form, while
        // the copy is held until the picture is taken.
        std::atomic<bool> soltar{false};
        quendal::fijar_gancho_copia([&](const std::filesystem::path&) {
            while (!soltar)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        quendal::CopiaEnSegundoPlano copia(quendal::MotivoCopia::diaria);
        quendal::VentanaInicioSesion primer_uso;
        primer_uso.acompanar_copia(copia);
        primer_uso.findChild<QLineEdit*>("nombreLineEdit")->setText("Marta Gómez");
        ok &= guardar(primer_uso, carpeta, "inicio_con_copia_del_dia.png");
        soltar = true;
        copia.esperar();
        quendal::fijar_gancho_copia({});
    }
    const quendal::Usuario duenio = quendal::pruebas::crear_duenio();
    const quendal::Usuario empleado = quendal::pruebas::crear_empleado(duenio, "lucia");
    {
        quendal::VentanaInicioSesion ingreso;
        ingreso.findChild<QLineEdit*>("usuarioLineEdit")->setText("lucia");
        ok &= guardar(ingreso, carpeta, "inicio_sesion.png");
    }
    {
        quendal::Quendal ventana(duenio);
        ventana.resize(1400, 840);
        ok &= guardar(ventana, carpeta, "principal_administrador.png");
        ventana.show();
        ventana._dialog_cambiar_clave();
        if (auto* d = ventana.findChild<quendal::ToplevelSeguro*>("cambiarClaveDialogo"))
            ok &= guardar(*d, carpeta, "dialogo_cambiar_clave.png");
        auto* calendario = new quendal::CalendarioPopup(&ventana, std::nullopt, {});
        ok &= guardar(*calendario, carpeta, "calendario.png");
        ventana.destruir();
    }
    {
        quendal::Quendal ventana(empleado);
        ventana.resize(1400, 840);
        ok &= guardar(ventana, carpeta, "principal_empleado.png");
        ventana.destruir();
    }
    return ok ? 0 : 1;
}

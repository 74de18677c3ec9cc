#include "main/programa.h"

#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "inicio_sesion/ventana_inicio_sesion.h"
#include "main/quendal.h"
#include "main/recepcion_ui.h"
#include "rutas/rutas.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace quendal;
using pruebas::CarpetaTemporal;
using pruebas::DialogosGuion;
namespace fs = std::filesystem;

// Watches the screens while the program runs: runs an action on the first
// visible top-level widget of a type, once, and ends the event loops if the
// sequence takes too long, so no test hangs. Everything stops with it.
class Vigia {
public:
    Vigia() {
        limite_.setSingleShot(true);
        QObject::connect(&limite_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        limite_.start(60000);
    }

    template <class W> void cuando_aparezca(std::function<void(W&)> accion) {
        auto* t = new QTimer(&dueno_);
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, accion] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<W*>(w); v && v->isVisible()) {
                    t->stop();
                    accion(*v);
                    return;
                }
        });
        t->start();
    }

private:
    QObject dueno_;
    QTimer limite_;
};

int ejecutar(const fs::path& base) {
    return ejecutar_quendal(*qobject_cast<QApplication*>(QCoreApplication::instance()), base);
}

TEST(Programa, una_carpeta_que_no_se_puede_escribir_avisa_y_termina_sin_tocar_la_base) {
    CarpetaTemporal tmp;
    std::ofstream(tmp.ruta() / "data") << "archivo, no carpeta";
    DialogosGuion dialogos;
    std::stringstream errores;
    auto* antes = std::cerr.rdbuf(errores.rdbuf());
    const int estado = ejecutar(tmp.ruta());
    std::cerr.rdbuf(antes);
    EXPECT_EQ(estado, 1);
    ASSERT_EQ(dialogos.mostrados().size(), 1u);
    const auto& caja = dialogos.mostrados().front();
    EXPECT_EQ(caja.tipo, "error");
    EXPECT_EQ(caja.titulo, "Quendal - Error de carpeta");
    EXPECT_EQ(caja.padre, nullptr);
    EXPECT_EQ(caja.texto.rfind("No se pueden crear o escribir los datos del hotel junto al "
                               "programa.\n\nUbicación: " +
                                   tmp.ruta().string(),
                               0),
              0u)
        << caja.texto;
    EXPECT_EQ(errores.str(), caja.texto + "\n");
    EXPECT_FALSE(fs::exists(tmp.ruta() / "backups"));
    EXPECT_FALSE(fs::is_directory(tmp.ruta() / "data"));
}

TEST(Programa,
     cerrar_el_ingreso_termina_normalmente_con_las_tablas_listas_y_sin_ventana_principal) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    bool hubo_principal = false;
    Vigia vigia;
    vigia.cuando_aparezca<VentanaInicioSesion>([](VentanaInicioSesion& v) {
        EXPECT_TRUE(v.primer_uso());
        v.close();
    });
    vigia.cuando_aparezca<Quendal>([&](Quendal& q) {
        hubo_principal = true;
        q.destruir();
    });
    EXPECT_EQ(ejecutar(tmp.ruta()), 0);
    EXPECT_FALSE(hubo_principal);
    EXPECT_TRUE(fs::exists(tmp.ruta() / "data" / "hotel.db"));
    EXPECT_TRUE(dialogos.mostrados().empty());
}

TEST(Programa, el_ingreso_abre_la_ventana_principal_y_cerrarla_termina_el_programa) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    std::string titulo;
    Vigia vigia;
    vigia.cuando_aparezca<VentanaInicioSesion>([](VentanaInicioSesion& v) {
        v.findChild<QLineEdit*>("nombreLineEdit")->setText("Marta");
        v.findChild<QLineEdit*>("usuarioLineEdit")->setText("marta");
        v.findChild<QLineEdit*>("claveLineEdit")->setText(pruebas::CLAVE_PRUEBA);
        v.findChild<QLineEdit*>("repetirLineEdit")->setText(pruebas::CLAVE_PRUEBA);
        v.ingresar();
    });
    vigia.cuando_aparezca<Quendal>([&](Quendal& q) {
        titulo = q.windowTitle().toStdString();
        q.close(); // no cash box today: nothing to ask
    });
    EXPECT_EQ(ejecutar(tmp.ruta()), 0);
    EXPECT_EQ(titulo, "Orvessa - Quendal — Marta");
    EXPECT_TRUE(dialogos.mostrados().empty());
}

} // namespace

namespace {

// The first day of a new hotel: the owner is created at the login, the rooms
// through their form, the day's box is opened and a stay is booked.
TEST(Programa, el_primer_dia_de_un_hotel_nuevo_de_punta_a_punta) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    std::int64_t reservas = -1;
    QStringList baldosas;
    Vigia vigia;
    vigia.cuando_aparezca<VentanaInicioSesion>([](VentanaInicioSesion& v) {
        v.findChild<QLineEdit*>("nombreLineEdit")->setText("Marta");
        v.findChild<QLineEdit*>("usuarioLineEdit")->setText("marta");
        v.findChild<QLineEdit*>("claveLineEdit")->setText(pruebas::CLAVE_PRUEBA);
        v.findChild<QLineEdit*>("repetirLineEdit")->setText(pruebas::CLAVE_PRUEBA);
        v.ingresar();
    });
    vigia.cuando_aparezca<Quendal>([&](Quendal& q) {
        const auto pulsar = [](QWidget* w, const char* nombre) {
            if (auto* b = w ? w->findChild<QPushButton*>(nombre) : nullptr)
                b->click();
            pruebas::procesar_eventos();
        };
        const auto abierta = [](const char* nombre) -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == nombre && sigue_abierta(w))
                    return w;
            return nullptr;
        };
        q.mostrar_habitaciones();
        for (const auto& [numero, piso] : {std::pair{"101", "1"}, {"102", "1"}, {"201", "2"}}) {
            pulsar(q.area(), "agregarHabitacionButton");
            QWidget* w = abierta("nuevaHabitacionVentana");
            if (!w)
                break;
            w->findChild<QLineEdit*>("numeroLineEdit")->setText(numero);
            w->findChild<QLineEdit*>("pisoLineEdit")->setText(piso);
            w->findChild<QLineEdit*>("capacidadLineEdit")->setText("2");
            pulsar(w, "guardarButton");
        }
        // The day's box (its dialog is not part of the desk's screens yet).
        FinanzasService().abrir_caja(0);
        q.recepcion_ui().form_reserva();
        if (QWidget* w = abierta("nuevaReservaVentana")) {
            w->findChild<QLineEdit*>("nombreLineEdit")->setText("Ana");
            w->findChild<QLineEdit*>("apellidoLineEdit")->setText("Pérez");
            w->findChild<QLineEdit*>("totalLineEdit")->setText("120000");
            pulsar(w, "buscarButton");
            pulsar(w, "tarjeta102Button");
            pulsar(w, "guardarButton");
        }
        reservas = static_cast<std::int64_t>(HotelService().listar_reservas().size());
        q.mostrar_mapa();
        for (auto* b : q.area()->findChildren<QPushButton*>())
            if (b->objectName().startsWith("habitacion") && b->objectName().endsWith("Button"))
                baldosas << b->objectName();
        q.destruir();
    });
    EXPECT_EQ(ejecutar(tmp.ruta()), 0);
    EXPECT_EQ(reservas, 1);
    EXPECT_EQ(baldosas,
              (QStringList{"habitacion101Button", "habitacion102Button", "habitacion201Button"}));
    EXPECT_EQ(dialogos.mostrados(),
              (std::vector<pruebas::Mostrado>{
                  {"informacion", "Reserva", "Reserva creada correctamente."}}));
}

} // namespace

/*
 * Runs the whole program through `ejecutar_quendal` on a temporary folder and checks its exit
 * status, the boxes shown and the files left behind. `DialogosGuion` records every box and can
 * give scripted answers. `Vigia` drives the screens from timers inside the program's own event
 * loop, and its 60-second limit ends any run that never finishes. The clock and the copy hook are
 * process-wide settings, so a test that changes them resets them before it returns.
 */
#include "main/programa.h"

#include "copias/copias.h"
#include "database/copia_base.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "inicio_sesion/ventana_inicio_sesion.h"
#include "main/quendal.h"
#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "recepcion_ui/recepcion_ui.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios.h"
#include "soporte/archivo.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"
#include "utils/fechas.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using quendal::pruebas::leer_bytes;

using namespace quendal;
using pruebas::CarpetaTemporal;
using pruebas::DialogosGuion;
namespace fs = std::filesystem;

// Watches the screens while the program runs: runs an action on the first
// visible top-level widget of a type, once, and ends the event loops if the
// sequence takes too long, so no test hangs. Everything stops with it.
class Vigia {
public:
    // The limit is set when the `Vigia` is built, so it covers the whole `ejecutar` call that
    // follows. Exit status 99 makes a stuck run show up as a failed status check.
    Vigia() {
        limite_.setSingleShot(true);
        QObject::connect(&limite_, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        limite_.start(60000);
    }

    // Polls the top-level widgets every 10 ms. The timer is stopped before `accion` runs, so the
    // action fires at most once, even if it runs the event loop again or opens more windows. To
    // react to a later window of the same type, call this again, as the logout test does from
    // inside an action.
    template <class W> void cuando_aparezca(std::function<void(W&)> accion) {
        // Parented to `dueno_`, so every polling timer is deleted along with the `Vigia`.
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

// Requires the running application to be a `QApplication`; otherwise the cast yields null and the
// dereference fails.
int ejecutar(const fs::path& base) {
    return ejecutar_quendal(*qobject_cast<QApplication*>(QCoreApplication::instance()), base);
}

TEST(Programa, una_carpeta_que_no_se_puede_escribir_avisa_y_termina_sin_tocar_la_base) {
    CarpetaTemporal tmp;
    // A plain file named `data` sits where the program expects its data folder, so the folder can
    // be neither created nor written.
    std::ofstream(tmp.ruta() / "data") << "archivo, no carpeta";
    DialogosGuion dialogos;
    std::stringstream errores;
    // Standard error is captured so the test can check that the same message also goes there. The
    // old buffer is put back right after the run, before any assertion can return.
    auto* antes = std::cerr.rdbuf(errores.rdbuf());
    const int estado = ejecutar(tmp.ruta());
    std::cerr.rdbuf(antes);
    EXPECT_EQ(estado, 1);
    ASSERT_EQ(dialogos.mostrados().size(), 1u);
    const auto& caja = dialogos.mostrados().front();
    EXPECT_EQ(caja.tipo, "error");
    EXPECT_EQ(caja.titulo, "Quendal - Error de carpeta");
    EXPECT_EQ(caja.padre, nullptr);
    // `rfind(prefix, 0) == 0` checks only that the text starts with the prefix; whatever the
    // program appends after the location is not checked.
    EXPECT_EQ(caja.texto.rfind("No se pueden crear o escribir los datos del hotel junto al "
                               "programa.\n\nUbicación: " +
                                   tmp.ruta().string(),
                               0),
              0u)
        << caja.texto;
    EXPECT_EQ(errores.str(), caja.texto + "\n");
    EXPECT_FALSE(fs::exists(tmp.ruta() / "backups"));
    // The file is still a file: the program did not replace it with a folder.
    EXPECT_FALSE(fs::is_directory(tmp.ruta() / "data"));
}

TEST(Programa, una_base_danada_avisa_con_el_archivo_y_la_causa_y_no_la_toca) {
    CarpetaTemporal tmp;
    fs::create_directories(tmp.ruta() / "data");
    const fs::path base = tmp.ruta() / "data" / "hotel.db";
    std::string basura;
    // Fills the database file with 4096 bytes from a fixed formula, so the file is not a valid
    // database and its exact contents can be compared afterwards.
    for (int i = 0; i < 4096; ++i)
        basura += static_cast<char>((i * 37 + 11) % 256);
    std::ofstream(base, std::ios::binary) << basura;
    DialogosGuion dialogos;
    std::stringstream errores;
    auto* antes = std::cerr.rdbuf(errores.rdbuf());
    const int estado = ejecutar(tmp.ruta());
    std::cerr.rdbuf(antes);
    EXPECT_EQ(estado, 1);
    ASSERT_EQ(dialogos.mostrados().size(), 1u);
    const auto& caja = dialogos.mostrados().front();
    EXPECT_EQ(caja.tipo, "error");
    EXPECT_EQ(caja.titulo, "Quendal - Error de base de datos");
    EXPECT_EQ(caja.padre, nullptr);
    EXPECT_EQ(caja.texto.rfind(
                  "No se pudo preparar la base de datos del hotel.\n\nArchivo: " + base.string() +
                      "\n\nEl archivo de la base de datos está dañado o no es una "
                      "base de datos.\n\nDetalle técnico: ",
                  0),
              0u)
        << caja.texto;
    EXPECT_EQ(errores.str(), caja.texto + "\n");
    // Never touched, never copied.
    EXPECT_EQ(leer_bytes(base), basura);
    // The backups folder exists but stays empty, so no copy was made of the damaged file.
    EXPECT_TRUE(fs::is_empty(tmp.ruta() / "backups"));
    // The data folder still holds exactly one entry, the damaged file, with no side files created
    // next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.ruta() / "data"), fs::directory_iterator()),
              1);
}

TEST(Programa,
     cerrar_el_ingreso_termina_normalmente_con_las_tablas_listas_y_sin_ventana_principal) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    bool hubo_principal = false;
    Vigia vigia;
    // Closing the first-use login window without logging in must end the program with status 0.
    vigia.cuando_aparezca<VentanaInicioSesion>([](VentanaInicioSesion& v) {
        EXPECT_TRUE(v.primer_uso());
        v.close();
    });
    // This action only fires if a main window appears, which the test expects never to happen;
    // `destruir` keeps such a run from hanging.
    vigia.cuando_aparezca<Quendal>([&](Quendal& q) {
        hubo_principal = true;
        q.destruir();
    });
    EXPECT_EQ(ejecutar(tmp.ruta()), 0);
    EXPECT_FALSE(hubo_principal);
    // The database is created even though nobody logged in.
    EXPECT_TRUE(fs::exists(tmp.ruta() / "data" / "hotel.db"));
    EXPECT_TRUE(dialogos.mostrados().empty());
}

TEST(Programa, el_ingreso_abre_la_ventana_principal_y_cerrarla_termina_el_programa) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    std::string titulo;
    Vigia vigia;
    // A first use asks for a name and a repeated password, which creates the owner's account.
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

TEST(Programa, el_primer_inicio_de_cada_dia_copia_la_base_y_avisa_si_la_copia_falla) {
    using namespace std::chrono;
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    // Each call is one program start with the clock fixed at 09:00 on the given day of the month.
    // It closes the login window at once and returns that start's daily copies, each marked good
    // or bad by `verificada()`.
    auto iniciar_el = [&](unsigned d) {
        const auto t = system_clock::time_point(sys_days{year{2024} / 6 / day{d}} + hours{9});
        fijar_reloj([t] { return t; });
        Vigia vigia;
        vigia.cuando_aparezca<VentanaInicioSesion>([](VentanaInicioSesion& v) { v.close(); });
        EXPECT_EQ(ejecutar(tmp.ruta()), 0);
        std::vector<std::string> diarias;
        for (const CopiaGuardada& c : listar_copias())
            if (c.motivo == MOTIVO_DIARIA)
                diarias.push_back(c.fecha + (c.verificada() ? " buena" : " mala"));
        return diarias;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(iniciar_el(3), V{"2024-06-03 09:00:00 buena"});
    // A second start on the same day adds no daily copy.
    EXPECT_EQ(iniciar_el(3), V{"2024-06-03 09:00:00 buena"}); // once a day
    EXPECT_TRUE(dialogos.mostrados().empty());
    // From here on, the hook overwrites the start of each temporary copy, so the copy fails its
    // integrity check.
    fijar_gancho_copia([](const fs::path& temporal) {
        std::fstream f(temporal, std::ios::binary | std::ios::in | std::ios::out);
        f.write("no es una base", 14);
    });
    // The list puts the newest copy first: the failed copy of day 4, then the good one of day 3.
    EXPECT_EQ(iniciar_el(4), (V{"2024-06-04 09:00:00 mala", "2024-06-03 09:00:00 buena"}));
    // Hook and clock are reset before the `ASSERT_EQ` below, so a failed check cannot leave them
    // set for later tests.
    fijar_gancho_copia({});
    restablecer_reloj();
    ASSERT_EQ(dialogos.mostrados().size(), 1u);
    EXPECT_EQ(dialogos.mostrados()[0].tipo, "error");
    EXPECT_EQ(dialogos.mostrados()[0].titulo, "Copia de seguridad");
    EXPECT_NE(dialogos.mostrados()[0].texto.find("no pasó la verificación de integridad"),
              std::string::npos)
        << dialogos.mostrados()[0].texto;
}

// The day's copy starts once the login window is on screen, runs off the
// window's thread while a note says so, and its result is reported as it
// ends; the window answers meanwhile.
TEST(Programa, la_copia_del_dia_corre_detras_de_la_ventana_de_ingreso_con_una_nota) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    std::atomic<bool> copiando{false}, soltar{false};
    std::thread::id hilo_de_la_copia;
    const std::thread::id hilo_de_la_ventana = std::this_thread::get_id();
    // Copies made on the window's thread are let through untouched. Only the background daily copy
    // is held, for up to 2000 × 5 ms = 10 s, until the steps set `soltar`, and then it is
    // corrupted.
    fijar_gancho_copia([&](const fs::path& temporal) {
        if (std::this_thread::get_id() == hilo_de_la_ventana)
            return; // the copies before the tables' first changes, at start
        hilo_de_la_copia = std::this_thread::get_id();
        copiando = true;
        for (int i = 0; i < 2000 && !soltar; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The copy fails its check: the box must still come.
        std::fstream f(temporal, std::ios::binary | std::ios::in | std::ios::out);
        f.write("no es una base", 14);
    });
    // The starting values are the opposite of what passes (a note after the copy, 99 boxes), so a
    // step that never runs fails its check.
    bool nota_mientras = false, nota_despues = true, respondia = false;
    std::size_t cajas_mientras = 99;
    std::vector<std::string> diarias;
    // Polled by a timer of its own (the event loop keeps running between
    // steps): while the copy is held, then once the note is gone.
    QTimer pasos;
    pasos.setInterval(5);
    // `QPointer` becomes null if the login window is deleted, so a late tick does not touch a
    // destroyed window.
    QPointer<VentanaInicioSesion> ventana;
    QObject::connect(&pasos, &QTimer::timeout, [&] {
        if (!ventana)
            return;
        auto* nota = ventana->findChild<QLabel*>("copiaDiariaLabel");
        // First phase: once the copy is held, record whether the note is visible and how many
        // boxes have shown, check that the window still accepts typing, then release the copy.
        if (!soltar) {
            if (!copiando)
                return;
            nota_mientras = nota && nota->isVisible();
            cajas_mientras = dialogos.mostrados().size();
            // The window takes typing while the copy is held.
            auto* usuario = ventana->findChild<QLineEdit*>("usuarioLineEdit");
            usuario->setText("marta");
            pruebas::procesar_eventos();
            respondia = usuario->text() == "marta";
            soltar = true;
            return;
        }
        // Second phase: wait for the note to hide, which ends the copy. Then record the daily
        // copies and close the window, which ends the program.
        if (nota && nota->isVisible())
            return;
        pasos.stop();
        nota_despues = nota && nota->isVisible();
        for (const CopiaGuardada& c : listar_copias())
            if (c.motivo == MOTIVO_DIARIA)
                diarias.push_back(c.verificada() ? "buena" : "mala");
        ventana->close();
    });
    Vigia vigia;
    vigia.cuando_aparezca<VentanaInicioSesion>([&](VentanaInicioSesion& v) {
        ventana = &v;
        pasos.start();
    });
    EXPECT_EQ(ejecutar(tmp.ruta()), 0);
    fijar_gancho_copia({});
    EXPECT_TRUE(nota_mientras);
    EXPECT_TRUE(respondia);
    EXPECT_EQ(cajas_mientras, 0u);
    EXPECT_FALSE(nota_despues);
    EXPECT_NE(hilo_de_la_copia, hilo_de_la_ventana);
    // One daily copy, recorded as bad: this run's held copy, which the hook broke.
    EXPECT_EQ(diarias, std::vector<std::string>{"mala"});
    ASSERT_EQ(dialogos.mostrados().size(), 1u);
    EXPECT_EQ(dialogos.mostrados()[0].titulo, "Copia de seguridad");
    EXPECT_NE(dialogos.mostrados()[0].texto.find("no pasó la verificación de integridad"),
              std::string::npos);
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
        // Clicks the named button if it exists; when the widget or button is missing it does
        // nothing but still processes events.
        const auto pulsar = [](QWidget* w, const char* nombre) {
            if (auto* b = w ? w->findChild<QPushButton*>(nombre) : nullptr)
                b->click();
            pruebas::procesar_eventos();
        };
        // Finds an open top-level window by object name; `sigue_abierta` leaves out windows that
        // are already closing.
        const auto abierta = [](const char* nombre) -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == nombre && sigue_abierta(w))
                    return w;
            return nullptr;
        };
        q.mostrar_habitaciones();
        // Adds three rooms through their form. If the form does not open, the loop stops and the
        // tile check below fails.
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
        // Fills the booking form, searches, picks room 102's card and saves; this should show
        // exactly one information box.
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
        // Collects the map's room tiles by name (`habitacion…Button`) in the order `findChildren`
        // returns them.
        for (auto* b : q.area()->findChildren<QPushButton*>())
            if (b->objectName().startsWith("habitacion") && b->objectName().endsWith("Button"))
                baldosas << b->objectName();
        // The main window ends the run itself, since this test sets up no later step.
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

namespace {

// Sidebar buttons of a main window, by name, in their order.
QStringList barra_lateral(const Quendal& q) {
    // Empty if the window has no `navegacion` widget.
    QStringList r;
    if (auto* lista = q.findChild<QWidget*>("navegacion"))
        for (auto* b : lista->findChildren<QPushButton*>())
            r << b->objectName();
    return r;
}

// At a change of shift the owner logs out (leaving today's box open) and an
// employee logs in: the sidebar is hers, the phone panel still serves, and
// closing her window ends the program and the panel.
TEST(Programa, cerrar_sesion_vuelve_al_ingreso_y_el_siguiente_usuario_entra_con_su_barra) {
    CarpetaTemporal tmp;
    DialogosGuion dialogos;
    QStringList barra_duenia, barra_empleada;
    QString quien;
    bool panel_tras_cancelar = false, panel_en_el_segundo_ingreso = false,
         panel_con_la_empleada = false, sigue_tras_cancelar = false;
    int ingresos = 0;
    Vigia vigia;
    // Sets a field only if it exists, so the same login action works on the first-use form and on
    // a plain login form.
    const auto llenar = [](VentanaInicioSesion& v, const char* campo, const QString& texto) {
        if (auto* e = v.findChild<QLineEdit*>(campo))
            e->setText(texto);
    };
    vigia.cuando_aparezca<VentanaInicioSesion>([&](VentanaInicioSesion& v) {
        ++ingresos;
        llenar(v, "nombreLineEdit", "Marta");
        llenar(v, "usuarioLineEdit", "marta");
        llenar(v, "claveLineEdit", pruebas::CLAVE_PRUEBA);
        llenar(v, "repetirLineEdit", pruebas::CLAVE_PRUEBA);
        v.ingresar();
    });
    vigia.cuando_aparezca<Quendal>([&](Quendal& q) {
        barra_duenia = barra_lateral(q);
        // The employee account, the panel password, a panel server on port 0 and today's open box
        // are all created inside the owner's session.
        crear_usuario("ana", "Ana Gómez", pruebas::CLAVE_PRUEBA, ROL_EMPLEADO, q.usuario);
        configurar_clave("clave-del-panel-12");
        crear_servidor("127.0.0.1", 0);
        FinanzasService().abrir_caja(std::int64_t{0});
        auto* salir = q.findChild<QPushButton*>("cerrarSesionButton");
        ASSERT_NE(salir, nullptr);
        // Cancel keeps the owner in.
        dialogos.responder(Respuesta::cancelar);
        salir->click();
        sigue_tras_cancelar = q.isVisible() && !q.sesion_cerrada();
        panel_tras_cancelar = servidor_iniciado();
        // The next login, then the employee's window.
        vigia.cuando_aparezca<VentanaInicioSesion>([&](VentanaInicioSesion& v) {
            ++ingresos;
            panel_en_el_segundo_ingreso = servidor_iniciado();
            EXPECT_FALSE(v.primer_uso());
            llenar(v, "usuarioLineEdit", "ana");
            llenar(v, "claveLineEdit", pruebas::CLAVE_PRUEBA);
            v.ingresar();
        });
        vigia.cuando_aparezca<Quendal>([&](Quendal& q2) {
            barra_empleada = barra_lateral(q2);
            quien = q2.findChild<QLabel*>("usuarioLabel")->text();
            panel_con_la_empleada = servidor_iniciado();
            q2.close(); // she may not close the box: nothing to ask
        });
        // Leave the box open and log out.
        dialogos.responder(Respuesta::no);
        salir->click();
    });
    EXPECT_EQ(ejecutar(tmp.ruta()), 0);
    EXPECT_EQ(ingresos, 2);
    EXPECT_TRUE(sigue_tras_cancelar);
    EXPECT_TRUE(panel_tras_cancelar);
    EXPECT_TRUE(panel_en_el_segundo_ingreso);
    EXPECT_TRUE(panel_con_la_empleada);
    // The panel kept serving across the logout and the second login, and stops only when the
    // program ends.
    EXPECT_FALSE(servidor_iniciado()); // the program's end stops it
    EXPECT_TRUE(barra_duenia.contains("usuariosButton"));
    EXPECT_FALSE(barra_empleada.isEmpty());
    EXPECT_FALSE(barra_empleada.contains("usuariosButton"));
    EXPECT_NE(barra_empleada, barra_duenia);
    EXPECT_EQ(quien, "Ana Gómez · EMPLEADO");
    // Two boxes: the box question at the cancelled logout and again at the real one. The
    // employee's close asks nothing.
    ASSERT_EQ(dialogos.mostrados().size(), 2u); // the box question, asked twice
    for (const auto& m : dialogos.mostrados()) {
        EXPECT_EQ(m.tipo, "si_no_cancelar");
        EXPECT_EQ(m.titulo, "Caja del día aún abierta");
    }
    // The box the owner left open is still open after the program ends.
    EXPECT_EQ(FinanzasService().caja_hoy()->estado, "ABIERTA");
}

} // namespace

// The owner's page of database copies and the automatic copy's warnings.
#include "administracion_ui/copias_ui.h"
#include "copias/copias.h"
#include "piezas_ui/aviso_copia.h"
#include "soporte/recepcion_prueba.h"

#include "botones_legibles/boton_legible.h"
#include "database/copia_base.h"
#include "database/database.h"
#include "rutas/rutas.h"
#include "utils/errores.h"

#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <fstream>
#include <latch>
#include <thread>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;
namespace fs = std::filesystem;

// Reads every guest name in id order through a read block; the restore tests compare this list
// before and after a restore to tell whose data the live base now holds.
std::vector<std::string> huespedes() {
    return bloque_lectura([](ClosingConnection& c) {
        std::vector<std::string> r;
        for (const auto& f : c.consultar("SELECT nombre FROM huespedes ORDER BY id"))
            r.push_back(f.texto("nombre"));
        return r;
    });
}

// Each call adds one guest to the live base, so a copy taken before it and restored afterwards
// drops that guest again.
void agregar_huesped(const char* nombre) {
    bloque([&](ClosingConnection& c) {
        c.insertar("INSERT INTO huespedes (nombre, apellido) VALUES (?, 'Prueba')", {nombre});
    });
}

// Every copy made while it lives gets its second page overwritten.
struct CopiasDanadas {
    // The hook gets the copy's temporary file and rewrites 12 bytes starting at offset 4096; the
    // copy is checked after the hook runs, so `verificada` comes back false.
    CopiasDanadas() {
        fijar_gancho_copia([](const fs::path& temporal) {
            std::fstream f(temporal, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(4096);
            f.write("\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5\xA5", 12);
        });
    }
    // Clearing the hook when the scope ends lets the daily copy made right after pass its check
    // with no dialog.
    ~CopiasDanadas() { fijar_gancho_copia({}); }
};

// Holds every check of a copy made off the window's thread until opened; the
// checks made on the window's thread pass.
class Compuerta {
public:
    // The constructing thread is taken as the window's thread, so the gate must be built on the
    // test's main thread.
    Compuerta() : principal_(std::this_thread::get_id()) {}
    // Checks on the main thread return at once; any other thread counts itself as held and blocks
    // on the latch until abrir().
    void cerrar() {
        fijar_gancho_revision([this] {
            if (std::this_thread::get_id() == principal_)
                return;
            ++retenidas_;
            paso_.wait();
        });
    }
    void abrir() {
        // The exchange lets only the first call count the latch down from 1 to 0. The test's own
        // call and AbrirAlSalir's later one therefore never drive it below zero, which std::latch
        // does not allow.
        if (!abierta_.exchange(true))
            paso_.count_down();
    }
    // Counts every check that entered the gate off the main thread, including those already
    // released, so it tells how many background checks ran at all.
    int retenidas() const { return retenidas_; }

private:
    std::thread::id principal_;
    std::latch paso_{1};
    std::atomic<bool> abierta_{false};
    std::atomic<int> retenidas_{0};
};

// Opens the gate as the test ends, before its window waits for the check.
struct AbrirAlSalir {
    // Declared after the window in each test, so it is destroyed first and the held check is
    // released before the window's destructor waits for it.
    Compuerta& compuerta;
    ~AbrirAlSalir() { compuerta.abrir(); }
};

// A copy of the live database taken now, without record (never checked);
// with `danada`, 4,000 bytes of its content overwritten.
fs::path copia_sin_revisar(bool danada) {
    // The copy gets no record, so the page lists it as still to be checked.
    const fs::path copia = backup_database_sin_reemplazar();
    if (danada) {
        std::fstream f(copia, std::ios::binary | std::ios::in | std::ios::out);
        // The write starts at 40 × 4096 + 100 = 163,940 bytes. Only callers that ran
        // rellenar_base() first damage a copy, because a small base would not reach that far.
        f.seekp(40 * 4096 + 100);
        f.write(std::string(4000, '\xA5').data(), 4000);
    }
    return copia;
}

// Three hundred rows, each with 512 random bytes written as 1,024 hex characters. That is about
// 300 KB of text, which makes the file long enough for the writes at offset 163,940.
void rellenar_base() {
    bloque([](ClosingConnection& c) {
        for (int i = 0; i < 300; ++i)
            c.insertar("INSERT INTO huespedes (nombre, apellido, observaciones) "
                       "VALUES ('Relleno', 'Prueba', hex(randomblob(512)))");
    });
}

class PaginaCopias : public pruebas::Recepcion {
protected:
    // The reopen hook only counts. A successful restore shows up as reaperturas_ == 1, and the
    // test keeps running in place of the program reopening.
    void SetUp() override {
        Recepcion::SetUp();
        fijar_reapertura([this](Navegacion&) { ++reaperturas_; });
    }
    // Every hook a test may set is cleared before the base fixture's teardown, so none carries
    // into the next test.
    void TearDown() override {
        fijar_reapertura({});
        fijar_gancho_restauracion({});
        fijar_gancho_revision({});
        Recepcion::TearDown();
    }
    // Column 3 holds each copy's check state; true while any row still shows the pending text.
    static bool verificando(QTreeWidget* t) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(3) == "Verificando…")
                return true;
        return false;
    }
    // The page as it shows at once, its checks still running.
    static QTreeWidget* abrir_sin_esperar(Quendal& v) {
        // One round of events is enough for the page and its tree to exist; the result is null
        // when the page was not shown, for example for a user without access.
        v.findChild<BotonLegible*>("copiasButton")->click();
        procesar_eventos();
        return v.area()->findChild<QTreeWidget*>("copiasTree");
    }
    // The page once every copy's check has come.
    static QTreeWidget* abrir(Quendal& v) {
        // Waits up to the 20000 limit for every row to leave the pending state. The EXPECT records
        // a failure but still returns the tree, so the caller's own checks run.
        QTreeWidget* t = abrir_sin_esperar(v);
        if (t) {
            EXPECT_TRUE(pruebas::esperar_hasta([t] { return !verificando(t); }, 20000));
        }
        return t;
    }
    // Joins columns 0, 2 and 3 (date, reason, check state) with " | "; column 1 is left out of the
    // comparison.
    static QStringList filas(QTreeWidget* t) {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList celdas;
            for (int c : {0, 2, 3})
                celdas << t->topLevelItem(i)->text(c);
            r << celdas.join(" | ");
        }
        return r;
    }
    int reaperturas_ = 0;
};

// The automatic copy with damage shows its error at once; the clean daily copy shows nothing. The
// page later lists all three copies newest first with their recorded results.
TEST_F(PaginaCopias, la_copia_danada_se_avisa_al_momento_y_la_lista_la_marca) {
    agregar_huesped("Antes");
    {
        CopiasDanadas danadas;
        const ResultadoCopia r = copia_automatica_avisando(MotivoCopia::cierre);
        ASSERT_TRUE(r.ruta);
        EXPECT_FALSE(r.verificada);
    }
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].tipo, "error");
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Copia de seguridad");
    EXPECT_NE(dialogos_.mostrados()[0].texto.find("no pasó la verificación de integridad"),
              std::string::npos);
    // Forgetting the first dialog makes the emptiness check below cover only the daily copy.
    dialogos_.olvidar();
    EXPECT_TRUE(copia_automatica_avisando(MotivoCopia::diaria).verificada);
    EXPECT_TRUE(dialogos_.mostrados().empty());
    // On demand, an hour later: not checked until the page checks it.
    const auto una = std::chrono::system_clock::time_point(
        std::chrono::sys_days{Fecha{std::chrono::year{2024} / 6 / 20}} + std::chrono::hours{13});
    // Moving the clock an hour ahead gives the on-demand copy a later name than the two automatic
    // ones, so it heads the list.
    fijar_reloj([una] { return una; });
    backup_database();

    Quendal v(duenio_);
    QTreeWidget* t = abrir(v);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(v.titulo(), "Copias de seguridad");
    EXPECT_EQ(filas(t), (QStringList{
                            "20/06/2024 13:00:00 | Antes de un cambio o a pedido | Verificada",
                            "20/06/2024 12:00:00 | Automática del día | Verificada",
                            "20/06/2024 12:00:00 | Después de un cierre de caja | "
                            "FALLÓ la verificación",
                        }));
}

// Restoring needs a selected row and a "Sí" answer; a failure before the rename leaves the base
// and does not reopen; success reopens once with the copy's guests.
TEST_F(PaginaCopias, restaurar_pide_confirmacion_trae_la_copia_y_reabre) {
    agregar_huesped("Antes");
    ASSERT_TRUE(copia_automatica(MotivoCopia::cierre).verificada);
    agregar_huesped("Después");
    Quendal v(duenio_);
    QTreeWidget* t = abrir(v);
    // Only the closing copy exists, so the tree has exactly one row.
    ASSERT_EQ(t->topLevelItemCount(), 1);

    // With no row selected, only the selection warning appears and no question is asked.
    pulsar(v.area(), "restaurarButton");
    EXPECT_EQ(dialogos_.mostrados(),
              (std::vector<Mostrado>{{"advertencia", "Copias", "Seleccioná una copia."}}));
    t->setCurrentItem(t->topLevelItem(0));

    // "No": nothing changes.
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::no);
    pulsar(v.area(), "restaurarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 1u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Restaurar copia");
    EXPECT_EQ(dialogos_.mostrados()[0].predeterminada, Respuesta::no); // Enter keeps the base
    EXPECT_EQ(huespedes(), (std::vector<std::string>{"Antes", "Después"}));

    // A failure before the rename: the box says so and the file stays.
    dialogos_.olvidar();
    // The hook throws inside the restore. The error box adds "La base actual quedó como estaba."
    // to the thrown text, and the hook is cleared right after so the next attempt runs normally.
    fijar_gancho_restauracion([] { throw ErrorValidacion("Falla simulada."); });
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "restaurarButton");
    fijar_gancho_restauracion({});
    // Two dialogs: the confirmation question, then the error.
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    EXPECT_EQ(dialogos_.mostrados()[1],
              (Mostrado{"error", "Error", "Falla simulada.\n\nLa base actual quedó como estaba."}));
    EXPECT_EQ(reaperturas_, 0);
    EXPECT_EQ(huespedes(), (std::vector<std::string>{"Antes", "Después"}));

    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "restaurarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    const Mostrado& hecho = dialogos_.mostrados()[1];
    EXPECT_EQ(hecho.tipo, "informacion");
    EXPECT_EQ(hecho.titulo, "Copia restaurada");
    EXPECT_NE(hecho.texto.find("Quendal se vuelve a abrir ahora con la base restaurada."),
              std::string::npos)
        << hecho.texto;
    // Success calls the reopen hook exactly once and the base holds only the guest added before
    // the copy.
    EXPECT_EQ(reaperturas_, 1);
    EXPECT_EQ(huespedes(), (std::vector<std::string>{"Antes"}));
}

// Even with the "backup" permission an employee sees no button, and both the page and
// restaurar_copia throw ErrorPermiso. The owner-only rule holds below the interface as well.
TEST_F(PaginaCopias, solo_el_duenio_ve_y_abre_las_copias) {
    const Usuario ana =
        pruebas::crear_empleado(duenio_, "ana", std::set<std::string>{"backup", "mapa"});
    Quendal ve(ana);
    EXPECT_EQ(ve.findChild<BotonLegible*>("copiasButton"), nullptr);
    EXPECT_THROW(ve.mostrar_copias(), ErrorPermiso);
    EXPECT_THROW(restaurar_copia(backup_database(), ana), ErrorPermiso);
}

// Each case writes the field, presses save, and expects exactly one dialog and the folder value
// then stored.
TEST_F(PaginaCopias, la_segunda_carpeta_se_guarda_desde_la_pagina) {
    Quendal v(duenio_);
    abrir(v);
    pruebas::CarpetaTemporal usb;
    auto* campo = v.area()->findChild<QLineEdit*>("carpetaExtraLineEdit");
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(), "");
    struct Caso {
        QString texto;
        Mostrado esperado;
        std::string guardada;
    };
    // A path inside the temporary folder that is never created: it is saved but reported as
    // missing.
    const std::string falta = (usb.ruta() / "no-esta").string();
    const Caso casos[] = {
        {QString::fromStdString(usb.ruta().string()),
         {"informacion", "Segunda carpeta",
          "Cada copia buena se escribirá también en: " + usb.ruta().string()},
         usb.ruta().string()},
        {QString::fromStdString(falta),
         {"advertencia", "Segunda carpeta",
          "Carpeta guardada, pero ahora no se encuentra: " + falta +
              ". Las copias se harán igual en backups."},
         falta},
        {"usb", {"error", "Validación", "Indique la ruta completa de la segunda carpeta."}, falta},
        {"", {"informacion", "Segunda carpeta", "Las copias se guardan sólo en backups."}, ""},
    };
    // The cases run in order on one page. The relative "usb" is refused and the stored value stays
    // the missing path from the case before; the empty text clears the setting.
    for (const Caso& c : casos) {
        dialogos_.olvidar();
        campo->setText(c.texto);
        pulsar(v.area(), "guardarCarpetaButton");
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{c.esperado});
        EXPECT_EQ(carpeta_copias_extra(), c.guardada);
    }
}

TEST_F(PaginaCopias, una_copia_ajena_se_lista_como_no_valida_y_una_base_danada_se_aparta) {
    rellenar_base();
    ASSERT_TRUE(copia_automatica(MotivoCopia::cierre).verificada);
    // The empty file carries a copy-style name, so the list shows its date and time but marks it
    // invalid, with the reason in the tooltip.
    std::ofstream(BACKUP_DIR() / "hotel_2024-06-19_10-00-00.db"); // empty: no copy at all
    // 4,000 bytes of the live file overwritten.
    cerrar_conexiones_de_lectura();
    {
        // Read connections were closed first, so this write reaches the live file's bytes at the
        // same offset used for copies.
        std::fstream f(DB_PATH(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(40 * 4096 + 100);
        f.write(std::string(4000, '\xA5').data(), 4000);
    }

    Quendal v(duenio_);
    QTreeWidget* t = abrir(v);
    ASSERT_EQ(filas(t), (QStringList{
                            "20/06/2024 12:00:00 | Después de un cierre de caja | Verificada",
                            "19/06/2024 10:00:00 | Antes de un cambio o a pedido | No es una "
                            "copia válida",
                        }));
    EXPECT_EQ(t->topLevelItem(1)->toolTip(3),
              "El archivo está vacío: no es una copia de la base del hotel.");

    // The empty file is refused; the good copy restores over the damaged file.
    t->setCurrentItem(t->topLevelItem(1));
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "restaurarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    EXPECT_EQ(dialogos_.mostrados()[1],
              (Mostrado{"error", "Error",
                        "La copia elegida no es una copia válida de la base del hotel. El archivo "
                        "está vacío: no es una copia de la base del hotel. No se restauró nada: "
                        "elija otra copia de la lista.\n\nLa base actual quedó como estaba."}));
    dialogos_.olvidar();
    // The good copy restores over the damaged live file, which is set aside under a name built
    // from the restored copy's time plus a suffix.
    t->setCurrentItem(t->topLevelItem(0));
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "restaurarButton");
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    const Mostrado& hecho = dialogos_.mostrados()[1];
    EXPECT_EQ(hecho.tipo, "advertencia");
    EXPECT_EQ(hecho.titulo, "Copia restaurada");
    const fs::path aparte = BACKUP_DIR() / "hotel_2024-06-20_12-00-00_antes_de_restaurar_danada.db";
    // rfind(prefix, 0) returns 0 only when the text starts with that prefix, so this checks the
    // message's opening and leaves the technical detail after it free.
    EXPECT_EQ(hecho.texto.rfind("Se restauró la copia del 20/06/2024 12:00:00.\n\nLa base que se "
                                "reemplazó estaba dañada: no pasó la verificación de integridad. "
                                "Se la guardó tal cual estaba, byte por byte, en:\n" +
                                    aparte.string() + "\n",
                                0),
              0u)
        << hecho.texto;
    EXPECT_NE(hecho.texto.find("\n\nDetalle técnico: "), std::string::npos) << hecho.texto;
    EXPECT_TRUE(fs::exists(aparte));
    EXPECT_EQ(reaperturas_, 1);
    // All 300 filler rows are back, taken from the copy made before the damage.
    EXPECT_EQ(huespedes().size(), 300u);
}

// Both copies are unchecked and share one second; the second gets "_02" and sorts first. The gate
// holds background checks, so the page must show first with pending rows.
TEST_F(PaginaCopias, la_pagina_se_muestra_antes_de_verificar_y_cada_fila_cambia_con_su_resultado) {
    rellenar_base();
    copia_sin_revisar(true);                         // 12:00:00, damaged
    const fs::path buena = copia_sin_revisar(false); // 12:00:00 "_02": newest, checked first
    Compuerta compuerta;
    compuerta.cerrar();
    Quendal v(duenio_);
    const AbrirAlSalir abre{compuerta};

    QTreeWidget* t = abrir_sin_esperar(v);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(filas(t), (QStringList{
                            "20/06/2024 12:00:00 | Antes de un cambio o a pedido | Verificando…",
                            "20/06/2024 12:00:00 | Antes de un cambio o a pedido | Verificando…",
                        }))
        << filas(t).join("\n").toStdString();
    // Waiting for one held check proves a background check has started while both rows are still
    // pending.
    EXPECT_TRUE(pruebas::esperar_hasta([&] { return compuerta.retenidas() == 1; }));
    // Pending rows show the state in italics and no background colour.
    EXPECT_TRUE(t->topLevelItem(0)->font(3).italic());
    EXPECT_EQ(t->topLevelItem(1)->background(0).style(), Qt::NoBrush);

    compuerta.abrir();
    ASSERT_TRUE(pruebas::esperar_hasta([t] { return !verificando(t); }, 20000));
    EXPECT_EQ(filas(t), (QStringList{
                            "20/06/2024 12:00:00 | Antes de un cambio o a pedido | Verificada",
                            "20/06/2024 12:00:00 | Antes de un cambio o a pedido | FALLÓ la "
                            "verificación",
                        }));
    // The row's iid is the copy's path, confirming the good copy sorts first.
    EXPECT_EQ(ArbolHotel::iid(t->topLevelItem(0)), QString::fromStdString(buena.string()));
    EXPECT_EQ(t->topLevelItem(0)->background(0).style(), Qt::NoBrush);
    EXPECT_FALSE(t->topLevelItem(0)->font(3).italic());
    EXPECT_EQ(t->topLevelItem(0)->toolTip(3), "");
    // A failed copy colours all four columns of its row.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(t->topLevelItem(1)->background(c).color(), QColor("#5c1f1f")) << c;
    // The check's own words, as the record keeps them.
    EXPECT_TRUE(t->topLevelItem(1)->toolTip(3).contains("dañad"))
        << t->topLevelItem(1)->toolTip(3).toStdString();
    // Both results recorded: the next opening needs no check.
    for (const CopiaGuardada& c : listar_copias())
        EXPECT_FALSE(c.por_revisar()) << c.ruta;
    // Checks run by the page show no dialog; only the automatic copy announces a failure.
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

TEST_F(PaginaCopias, dejar_la_pagina_o_cerrar_la_ventana_mientras_verifica) {
    copia_sin_revisar(false);
    Compuerta compuerta;
    compuerta.cerrar();
    {
        Quendal v(duenio_);
        const AbrirAlSalir abre{compuerta};
        // A QPointer turns null once the page's tree is deleted, which shows that leaving the page
        // removes it.
        QPointer<QTreeWidget> t = abrir_sin_esperar(v);
        ASSERT_TRUE(t);
        ASSERT_TRUE(pruebas::esperar_hasta([&] { return compuerta.retenidas() == 1; }));
        // Another page, then back while the check still runs: the copy is not
        // checked twice.
        v.findChild<BotonLegible*>("mapaButton")->click();
        procesar_eventos();
        EXPECT_FALSE(t);
        // Coming back while the check is held shows the row pending again without starting a
        // second check.
        QTreeWidget* otra = abrir_sin_esperar(v);
        ASSERT_NE(otra, nullptr);
        EXPECT_TRUE(verificando(otra));
        v.findChild<BotonLegible*>("mapaButton")->click();
        procesar_eventos();

        compuerta.abrir();
        // The page is gone, so the wait follows the copy's record rather than the tree.
        ASSERT_TRUE(
            pruebas::esperar_hasta([] { return !listar_copias().front().por_revisar(); }, 20000));
        procesar_eventos(50);
        // Still one held check after the gate opened and events ran: neither return to the page
        // started another check.
        EXPECT_EQ(compuerta.retenidas(), 1);
        EXPECT_EQ(filas(abrir_sin_esperar(v)),
                  QStringList{"20/06/2024 12:00:00 | Antes de un cambio o a pedido | Verificada"});
    }

    // The window goes while a check is held: it waits for it, and the check
    // ends on live data (its record is written).
    const fs::path otra = copia_sin_revisar(false);
    Compuerta segunda;
    segunda.cerrar();
    // The thread and the second gate outlive the inner block, because the thread opens the gate
    // while the main thread is inside v.destruir().
    std::thread abridor;
    {
        Quendal v(duenio_);
        const AbrirAlSalir abre{segunda};
        ASSERT_NE(abrir_sin_esperar(v), nullptr);
        ASSERT_TRUE(pruebas::esperar_hasta([&] { return segunda.retenidas() == 1; }));
        // The 200 ms delay means destruir() is already waiting on the held check when the gate
        // opens.
        abridor = std::thread([&segunda] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            segunda.abrir();
        });
        v.destruir();
    }
    abridor.join();
    for (const CopiaGuardada& c : listar_copias())
        EXPECT_FALSE(c.por_revisar()) << c.ruta;
    // The check released during destruction still wrote its record file.
    EXPECT_TRUE(fs::exists(ruta_registro(otra)));
}

// Restoring a copy still waiting in the queue checks it first on the window's thread (the gate
// lets that check pass). The question then shows the failure, the restore refuses, and the held
// check of the newer copy stays pending.
TEST_F(PaginaCopias, restaurar_una_copia_que_espera_su_verificacion_la_verifica_antes) {
    rellenar_base();
    const fs::path danada = copia_sin_revisar(true); // queued behind the newer one
    copia_sin_revisar(false);                        // held in the check
    Compuerta compuerta;
    compuerta.cerrar();
    Quendal v(duenio_);
    const AbrirAlSalir abre{compuerta};
    QTreeWidget* t = abrir_sin_esperar(v);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(pruebas::esperar_hasta([&] { return compuerta.retenidas() == 1; }));
    ASSERT_EQ(ArbolHotel::iid(t->topLevelItem(1)), QString::fromStdString(danada.string()));

    t->setCurrentItem(t->topLevelItem(1));
    QString estado_al_preguntar;
    // Records the selected row's state at the moment the confirmation question appears.
    dialogos_.al_mostrar([&](const Mostrado& m) {
        if (m.titulo == "Restaurar copia")
            estado_al_preguntar = t->topLevelItem(1)->text(3);
    });
    dialogos_.responder(Respuesta::si);
    pulsar(v.area(), "restaurarButton");
    // Checked before the question, on this thread; the restore refuses it.
    EXPECT_EQ(estado_al_preguntar, "FALLÓ la verificación");
    ASSERT_EQ(dialogos_.mostrados().size(), 2u);
    EXPECT_EQ(dialogos_.mostrados()[0].titulo, "Restaurar copia");
    EXPECT_EQ(dialogos_.mostrados()[1].tipo, "error");
    EXPECT_NE(dialogos_.mostrados()[1].texto.find("La base actual quedó como estaba."),
              std::string::npos);
    EXPECT_EQ(reaperturas_, 0);
    EXPECT_EQ(t->topLevelItem(0)->text(3), "Verificando…"); // still held
    compuerta.abrir();
    EXPECT_TRUE(pruebas::esperar_hasta([t] { return !verificando(t); }, 20000));
    // Still one held check: the damaged copy, already checked for the restore, is not checked
    // again in the background once the gate opens.
    EXPECT_EQ(compuerta.retenidas(), 1);
}

} // namespace

/*
 * Exercises the reservations list and page switching of the Quendal main window, always through
 * widgets found by object name. Each test fills the hotel with the fixture helpers habitacion and
 * reservar, builds a window for a user, opens a page and then reads the ArbolHotel rows, the
 * recorded dialogs in dialogos_ or the scroll area. Typing into the search field only starts a
 * pause, so a search test must call esperar_busqueda after setText. A returnPressed signal applies
 * the search at once. The PaginaNueva group checks that a newly opened page starts at the top of
 * the scroll area.
 */
#include "soporte/recepcion_prueba.h"

#include "database/database.h"
#include "piezas_ui/arbol_hotel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;

class ListaReservas : public pruebas::Recepcion {
protected:
    // Collects column 0 of every top-level row of the first ArbolHotel in the page area, in
    // display order. It dereferences the tree without a null check, so callers must open a list
    // page first.
    static QStringList habitaciones_listadas(const Quendal& v) {
        auto* arbol = v.area()->findChild<ArbolHotel*>();
        QStringList r;
        for (int i = 0; i < arbol->topLevelItemCount(); ++i)
            r << arbol->topLevelItem(i)->text(0);
        return r;
    }
};

TEST_F(ListaReservas, la_busqueda_y_las_cerradas_filtran_la_lista) {
    const auto h110 = habitacion("110");
    const auto h20 = habitacion("20");
    const auto h30 = habitacion("30");
    reservar(h110, 5, 6, "Ana Pérez");
    reservar(h20, 3, 4, "Bruno Castro");
    // The cancelled booking is a closed one, so it is listed only while the include-closed box is
    // checked.
    const auto cancelada = reservar(h30, 1, 2, "Carla Gómez");
    hotel_.cancelar_reserva(cancelada);
    Quendal v(duenio_);
    v.mostrar_reservas();
    ASSERT_EQ(v.titulo(), "Reservas");
    auto* arbol = v.area()->findChild<ArbolHotel*>();
    ASSERT_NE(arbol, nullptr);
    EXPECT_EQ(arbol->topLevelItem(0)->text(1), "Ana Pérez");
    EXPECT_EQ(arbol->topLevelItem(0)->text(2), "25/06/2024");
    EXPECT_EQ(arbol->topLevelItem(0)->text(5), "RESERVADA");
    struct Caso {
        const char* termino;
        bool cerradas;
        QStringList habitaciones;
    };
    // Each case gives the search term, the include-closed state and the rooms expected in order.
    // "11" matches the room number 110 but not 20, "cast" matches a surname regardless of case,
    // and "Gómez" matches only the cancelled booking, so it lists nothing until closed bookings
    // are included.
    const Caso casos[] = {
        {"", false, {"110", "20"}}, {"", true, {"110", "20", "30"}},
        {"11", false, {"110"}},     {"cast", false, {"20"}},
        {"Gómez", false, {}},       {"Gómez", true, {"30"}},
    };
    auto* buscar = v.area()->findChild<QLineEdit*>("buscarLineEdit");
    auto* cerradas = v.area()->findChild<QCheckBox*>("incluirCerradasCheckBox");
    // The box is set before the text, and esperar_busqueda lets the delayed search run, so the
    // list reflects both inputs of the case.
    for (const auto& c : casos) {
        cerradas->setChecked(c.cerradas);
        buscar->setText(c.termino);
        esperar_busqueda(v.area());
        // The term and flag are streamed so that a failing case names itself.
        EXPECT_EQ(habitaciones_listadas(v), c.habitaciones) << c.termino << c.cerradas;
    }
}

TEST_F(ListaReservas, lo_tecleado_recarga_tras_una_pausa_y_enter_al_instante) {
    reservar(habitacion("110"), 5, 6, "Ana García");
    reservar(habitacion("20"), 3, 4, "Bruno Castro");
    Quendal v(duenio_);
    v.mostrar_reservas();
    auto* campo = v.area()->findChild<QLineEdit*>("buscarLineEdit");
    // Four setText calls in a row stand for four keystrokes, and each one restarts the pause.
    for (const char* tecla : {"g", "ga", "gar", "garc"})
        campo->setText(tecla);
    // Keys typed in a row leave the list as it was until the pause ends (no
    // event is processed here, so the pause cannot have ended).
    EXPECT_EQ(habitaciones_listadas(v), (QStringList{"110", "20"}));
    esperar_busqueda(v.area());
    // Only the guest in room 110 matches "garc", so one row remains once the pause has run.
    EXPECT_EQ(habitaciones_listadas(v), QStringList{"110"});
    campo->setText("CAST");
    // No esperar_busqueda here: Enter must reload synchronously, and the stopped busquedaTimer
    // shows that no delayed reload is still pending.
    emit campo->returnPressed();
    EXPECT_EQ(habitaciones_listadas(v), QStringList{"20"});
    EXPECT_FALSE(v.area()->findChild<QTimer*>("busquedaTimer")->isActive());
}

// No search field takes more than a search keeps, and a search that fails
// tells why in Spanish instead of leaving the error to the event loop.
TEST_F(ListaReservas, cada_campo_de_busqueda_tiene_un_largo_maximo_y_sus_errores_se_explican) {
    reservar(habitacion("110"), 5, 6, "Ana Pérez");
    Quendal v(duenio_);
    QString euros;
    // 17000 euro signs are far beyond the limit. Each one is a single QChar, so a size of 100
    // means exactly 100 characters were kept.
    for (int i = 0; i < 17000; ++i)
        euros += QStringLiteral("€");
    // Every page that has a search must name its field buscarLineEdit, or the ASSERT below stops
    // the loop.
    const std::vector<std::pair<const char*, std::function<void()>>> paginas = {
        {"reservas", [&] { v.mostrar_reservas(); }},
        {"huéspedes", [&] { v.mostrar_huespedes(); }},
        {"habitaciones", [&] { v.mostrar_habitaciones(); }},
        {"historial", [&] { v.mostrar_historial(); }},
        {"proveedores", [&] { v.mostrar_proveedores(); }},
    };
    for (const auto& [nombre, mostrar] : paginas) {
        SCOPED_TRACE(nombre);
        mostrar();
        auto* campo = v.area()->findChild<QLineEdit*>("buscarLineEdit");
        ASSERT_NE(campo, nullptr);
        EXPECT_EQ(campo->maxLength(), 100);
        campo->setText(euros); // as a paste does
        EXPECT_EQ(campo->text().size(), 100);
        // The cut keeps the beginning of the pasted text, not some other part.
        EXPECT_TRUE(euros.startsWith(campo->text()));
        emit campo->returnPressed();
        // Events are processed so that an error raised later by the search would still be recorded
        // as a dialog before the check below.
        procesar_eventos();
    }
    EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{});

    // A database that fails under the search.
    v.mostrar_historial();
    // The history search reads this table, so dropping it makes the next search fail inside the
    // database.
    bloque([](ClosingConnection& c) { c.ejecutar_script("DROP TABLE reservas_historial_fts"); });
    auto* campo = v.area()->findChild<QLineEdit*>("buscarLineEdit");
    campo->setText("pérez");
    emit campo->returnPressed();
    procesar_eventos();
    ASSERT_EQ(dialogos_.de_tipo("error").size(), 1u);
    const std::string texto = dialogos_.de_tipo("error").front().texto;
    // rfind with position 0 returns 0 only when the text starts with the fixed Spanish prefix; the
    // technical detail that follows may vary.
    EXPECT_EQ(
        texto.rfind("La base de datos no pudo completar la operación.\n\nDetalle técnico: ", 0), 0u)
        << texto;
}

TEST_F(ListaReservas, una_accion_sin_seleccion_avisa_y_no_abre_nada) {
    reservar(habitacion("101"), 0, 2, "Ana Pérez");
    Quendal v(duenio_);
    v.mostrar_reservas();
    for (const char* boton :
         {"verDetalleButton", "checkinButton", "cancelarButton", "editarButton", "ticketButton"}) {
        // Clearing the recorded dialogs before each button makes every button's warning be checked
        // on its own.
        dialogos_.olvidar();
        pulsar(v.area(), boton);
        EXPECT_EQ(dialogos_.mostrados(),
                  (std::vector<Mostrado>{{"advertencia", "Seleccione", "Seleccione una reserva."}}))
            << boton;
    }
    // Neither the detail window nor the check-in dialog may open without a selection.
    EXPECT_EQ(ventana("detalleReservaVentana"), nullptr);
    EXPECT_EQ(ventana("checkinDialogo"), nullptr);
}

TEST_F(ListaReservas, los_botones_siguen_los_permisos_del_usuario) {
    const Usuario e = pruebas::crear_empleado(
        duenio_, "ana", std::set<std::string>{"reservas_ver", "checkin", "ticket"});
    Quendal v(e);
    v.mostrar_reservas();
    QStringList nombres;
    // The search and export buttons are left out because every user who can see the list gets
    // them, so they say nothing about permissions.
    for (auto* b : v.area()->findChildren<QPushButton*>())
        if (b->objectName() != "buscarButton" && b->objectName() != "exportarButton")
            nombres << b->objectName();
    // Cancel and edit are missing because the employee holds neither permission; the order is the
    // order in which the page creates its buttons.
    EXPECT_EQ(nombres, (QStringList{"verDetalleButton", "checkinButton", "ticketButton"}));
    // Whoever sees the list may take it to a spreadsheet.
    EXPECT_NE(v.area()->findChild<QPushButton*>("exportarButton"), nullptr);
}

TEST_F(ListaReservas, el_formulario_de_edicion_cambia_habitacion_personas_y_observaciones) {
    const auto h1 = habitacion("101");
    habitacion("102");
    const auto r = reservar(h1, 1, 3, "Ana Pérez");
    Quendal v(duenio_);
    // The edit form is opened directly by reservation id, without passing through the list.
    v.recepcion_ui().form_editar_reserva(r);
    auto* w = ventana("editarReservaVentana");
    ASSERT_NE(w, nullptr);
    auto* combo = w->findChild<QComboBox*>("habitacionComboBox");
    EXPECT_EQ(combo->currentText(), "Habitación 101 | Piso 1");
    auto* personas = w->findChild<QLineEdit*>("personasLineEdit");
    EXPECT_EQ(personas->text(), "1");

    struct Caso {
        const char* habitacion;
        const char* personas;
        const char* error;
    };
    // Two cases give an invalid number of people: zero and empty. The third types a room text that
    // the editable combo does not list.
    const Caso casos[] = {
        {"Habitación 102 | Piso 1", "0", "Ingrese una cantidad de personas válida."},
        {"Habitación 102 | Piso 1", "", "Ingrese una cantidad de personas válida."},
        {"Habitación 999", "2", "Elija una de las habitaciones de la lista."},
    };
    for (const auto& c : casos) {
        dialogos_.olvidar();
        combo->setCurrentText(c.habitacion);
        personas->setText(c.personas);
        pulsar(w, "guardarButton");
        EXPECT_EQ(dialogos_.mostrados(), (std::vector<Mostrado>{{"error", "Error", c.error}}));
        // After every rejected save the reservation is still on its first room.
        EXPECT_EQ(hotel_.obtener_reserva(r)->habitacion_id, h1);
    }
    combo->setCurrentText("Habitación 102 | Piso 1");
    personas->setText("2");
    w->findChild<QPlainTextEdit*>("observacionesTextEdit")->setPlainText("Cuna");
    dialogos_.olvidar();
    // A valid save shows no dialog, closes the form and returns to the Reservas page. The entry
    // date keeps the value it was booked with.
    pulsar(w, "guardarButton");
    EXPECT_TRUE(dialogos_.mostrados().empty());
    const auto guardada = hotel_.obtener_reserva(r);
    EXPECT_EQ(guardada->habitacion, "102");
    EXPECT_EQ(guardada->cantidad_personas, 2);
    EXPECT_EQ(guardada->observaciones, "Cuna");
    EXPECT_EQ(guardada->fecha_entrada, dia(1));
    EXPECT_EQ(ventana("editarReservaVentana"), nullptr);
    EXPECT_EQ(v.titulo(), "Reservas");
}

} // namespace

namespace {

using namespace quendal;
using pruebas::procesar_eventos;

class PaginaNueva : public pruebas::Recepcion {};

TEST_F(PaginaNueva, cada_pagina_empieza_arriba_aunque_la_anterior_estuviera_bajada) {
    // Enough rooms for a map taller than the window, and a reservation.
    for (int piso = 1; piso <= 6; ++piso)
        for (int n = 1; n <= 6; ++n)
            habitacion(std::to_string(piso * 100 + n), std::to_string(piso));
    // The booking gives the Reservas page a row to list.
    reservar(hotel_.listar_habitaciones().front().id, 0, 2, "Ana Pérez");
    Quendal v(duenio_);
    // The window is sized and shown so that the layout gives the scroll bars real ranges.
    v.resize(1366, 768);
    v.show();
    auto* scroll = v.findChild<QScrollArea*>("areaScroll");
    ASSERT_NE(scroll, nullptr);
    struct Paso {
        const char* titulo;
        std::function<void()> abrir;
    };
    // Going to the map and back, and opening Reservas a second time, covers both a change of page
    // and a reopening of the same page.
    const std::vector<Paso> pasos{
        {"Reservas", [&] { v.mostrar_reservas(); }},
        {"Mapa del hotel", [&] { v.mostrar_mapa(); }},
        {"Reservas", [&] { v.mostrar_reservas(); }},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.titulo);
        // The page before is scrolled all the way down.
        procesar_eventos();
        QScrollBar* barra = scroll->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 0);
        barra->setValue(barra->maximum());
        p.abrir();
        procesar_eventos();
        EXPECT_EQ(v.titulo(), p.titulo);
        // A maximum above zero means a value of 0 is a real reset, not merely a page too short to
        // scroll.
        EXPECT_GT(barra->maximum(), 0); // the new page could be shown scrolled
        EXPECT_EQ(barra->value(), 0);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    }
}

} // namespace

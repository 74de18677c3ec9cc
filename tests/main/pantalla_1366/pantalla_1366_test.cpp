// The desk's screen, 1366x768: the main window opens maximised, every page's
// main actions are in sight without scrolling and the sidebar reaches every
// entry. This program runs on an offscreen screen of exactly that size.
#include "soporte/recepcion_prueba.h"

#include "operaciones/operaciones.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace quendal;
using pruebas::procesar_eventos;

// What a maximised window on Windows loses below and above the page: the
// taskbar (40) and the title bar (31).
constexpr int MARGEN_WINDOWS = 71;

class Pantalla1366 : public pruebas::Recepcion {
protected:
    void SetUp() override {
        Recepcion::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    }

    // The page area's scroll and its visible part.
    static QScrollArea* scroll(const Quendal& v) { return v.findChild<QScrollArea*>("areaScroll"); }
    // Why `nombre` is not whole in sight in the page with the page at its
    // top, with room left for the taskbar and the title bar; empty when it is.
    static std::string fuera_de_vista(const Quendal& v, const char* nombre) {
        auto* b = v.area()->findChild<QPushButton*>(nombre);
        if (!b)
            return std::string(nombre) + " no está en la página";
        if (!b->isVisibleTo(v.area()))
            return std::string(nombre) + " está oculto";
        QScrollArea* s = scroll(v);
        if (const int y = s->verticalScrollBar()->value(); y != 0) {
            const QWidget* foco = QApplication::focusWidget();
            return "la página empieza bajada " + std::to_string(y) + " (foco en " +
                   (foco ? foco->objectName().toStdString() + " " + foco->metaObject()->className()
                         : std::string("nada")) +
                   ")";
        }
        QWidget* vista = s->viewport();
        const QRect r(b->mapTo(vista, QPoint(0, 0)), b->size());
        if (!vista->rect().contains(r) || r.bottom() > vista->height() - MARGEN_WINDOWS)
            return std::string(nombre) + " queda en y=" + std::to_string(r.bottom()) +
                   " de una vista de " + std::to_string(vista->height());
        return {};
    }
};

TEST_F(Pantalla1366, la_ventana_principal_se_abre_maximizada) {
    Quendal v(duenio_);
    v.mostrar_ventana();
    procesar_eventos();
    EXPECT_TRUE(v.isMaximized());
    EXPECT_EQ(v.frameGeometry().size(), QSize(1366, 768));
}

TEST_F(Pantalla1366, la_accion_principal_de_cada_pagina_se_ve_sin_desplazar) {
    Quendal v(duenio_);
    v.mostrar_ventana();
    procesar_eventos();
    struct Pagina {
        const char* titulo;
        std::function<void()> preparar; // the state of the hotel the page needs
        void (Quendal::*abrir)();
        std::vector<const char*> botones;
    };
    Operaciones ops;
    std::int64_t h101 = 0;
    const std::vector<Pagina> paginas{
        // With no rooms and no box yet.
        {"Mapa del hotel", [] {}, &Quendal::mostrar_mapa, {"abrirCajaHoyButton"}},
        {"Agregar habitaciones",
         [] {},
         &Quendal::mostrar_habitaciones,
         {"agregarHabitacionButton", "editarHabitacionButton", "eliminarHabitacionButton"}},
        {"Caja diaria", [] {}, &Quendal::mostrar_caja, {"abrirCajaButton"}},
        // A working day.
        {"Reservas",
         [&] {
             h101 = habitacion("101");
             finanzas_.abrir_caja(0);
             for (int i = 0; i < 25; ++i)
                 reservar(h101, 3 * i, 3 * i + 2, "Huésped N" + std::to_string(i));
         },
         &Quendal::mostrar_reservas,
         {"nuevaReservaButton", "verDetalleButton", "cobrosButton", "editarButton",
          "cambiarHabitacionButton", "checkinButton", "checkoutButton", "cancelarButton",
          "noShowButton", "ticketButton", "facturaButton"}},
        {"Calendario", [] {}, &Quendal::mostrar_calendario, {"hoyButton"}},
        {"Disponibilidad", [] {}, &Quendal::mostrar_disponibilidad, {"buscarDisponibilidadButton"}},
        {"Pendientes de revisión",
         [] {},
         &Quendal::mostrar_fuera_servicio,
         {"ponerRevisionButton", "habilitarButton"}},
        {"Historial", [] {}, &Quendal::mostrar_historial, {"verDetalleButton"}},
        {"Caja diaria abierta",
         [] {},
         &Quendal::mostrar_caja,
         {"movimientoButton", "cerrarCajaButton", "cierreDiaButton"}},
        // Today's arrival has not come and no copy was taken: the first item is open.
        {"Cierre del día",
         [] {},
         &Quendal::mostrar_cierre_dia,
         {"cerrarCajaHoyButton", "imprimirParteButton", "actualizarButton",
          "revisadoLlegadasVencidasButton"}},
        {"Compras", [] {}, &Quendal::mostrar_compras, {"nuevaCompraButton", "pagarCompraButton"}},
        {"Proveedores", [] {}, &Quendal::mostrar_proveedores, {"agregarProveedorButton"}},
        {"Cuentas pendientes",
         [] {},
         &Quendal::mostrar_pendientes_financieros,
         {"cobrarReservaButton"}},
        {"Cierres", [] {}, &Quendal::mostrar_cierres_financieros, {"verPdfButton"}},
        {"Ocupación e ingresos", [] {}, &Quendal::mostrar_ocupacion_ingresos, {"pdfButton"}},
        {"Encuesta de ocupación",
         [] {},
         &Quendal::mostrar_encuesta_ocupacion,
         {"pdfButton", "csvButton"}},
        {"Tarifas",
         [] {},
         &Quendal::mostrar_tarifas,
         {"exportarButton", "nuevaTarifaTipoButton", "editarTarifaButton", "nuevaTemporadaButton",
          "editarTemporadaButton", "eliminarTemporadaButton"}},
        {"Turnos sin turno", [] {}, &Quendal::mostrar_turnos, {"abrirTurnoButton", "verPdfButton"}},
        {"Turnos con turno",
         [&] { ops.abrir_turno("Marta"); },
         &Quendal::mostrar_turnos,
         {"novedadButton", "cerrarTurnoButton", "verPdfButton", "enviarEmailButton"}},
        {"Correo",
         [] {},
         &Quendal::mostrar_correo_hotel,
         {"guardarDestinatariosButton", "correoPruebaButton"}},
        {"Facturación",
         [] {},
         &Quendal::mostrar_facturacion,
         {"solicitarFacturaButton", "datosFiscalesButton", "registrarFacturaButton",
          "anularSolicitudButton", "pdfSolicitudButton", "exportarPendientesButton",
          "exportarPeriodoButton"}},
        {"Panel",
         [] {},
         &Quendal::mostrar_panel_movil,
         {"guardarClaveButton", "iniciarPanelButton", "detenerPanelButton"}},
        {"Usuarios",
         [] {},
         &Quendal::mostrar_usuarios,
         {"crearEmpleadoButton", "permisosButton", "restablecerButton"}},
        {"Copias", [] {}, &Quendal::mostrar_copias, {"restaurarButton"}},
    };
    for (const Pagina& p : paginas) {
        SCOPED_TRACE(p.titulo);
        p.preparar();
        (v.*p.abrir)();
        procesar_eventos();
        for (const char* b : p.botones)
            EXPECT_EQ(fuera_de_vista(v, b), "");
    }
}

TEST_F(Pantalla1366, la_barra_lateral_lleva_a_todas_las_entradas_del_duenio) {
    Quendal v(duenio_);
    v.mostrar_ventana();
    procesar_eventos();
    auto* s = v.findChild<QScrollArea*>("navegacionScroll");
    ASSERT_NE(s, nullptr);
    const auto botones = s->widget()->findChildren<QPushButton*>();
    EXPECT_EQ(botones.size(),
              24); // the rates, the register, its settings and the survey among them
    // Those that do not fit are reached by scrolling the list.
    for (QPushButton* b : botones) {
        s->ensureWidgetVisible(b, 0, 0);
        procesar_eventos();
        const QRect r(b->mapTo(s->viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(s->viewport()->rect().contains(r)) << b->objectName().toStdString();
    }
    // The foot stays in the window.
    for (const char* nombre :
         {"usuarioLabel", "cambiarClaveButton", "cerrarSesionButton", "backupButton"}) {
        auto* w = v.findChild<QWidget*>(nombre);
        ASSERT_NE(w, nullptr) << nombre;
        const QRect r(w->mapTo(&v, QPoint(0, 0)), w->size());
        EXPECT_TRUE(v.rect().contains(r)) << nombre;
    }
}

// After saving a room the list stays where the user was: the search, the
// table's scroll and the selection (the saved room).
TEST_F(Pantalla1366, guardar_una_habitacion_deja_la_lista_donde_estaba) {
    for (int i = 1; i <= 40; ++i)
        habitacion(std::to_string(100 + i));
    Quendal v(duenio_);
    v.mostrar_ventana();
    procesar_eventos();
    v.mostrar_habitaciones();
    procesar_eventos();
    auto* tabla = v.area()->findChild<QTreeWidget*>();
    ASSERT_NE(tabla, nullptr);
    ASSERT_EQ(tabla->topLevelItemCount(), 40);
    QTreeWidgetItem* fila = tabla->topLevelItem(30);
    tabla->setCurrentItem(fila);
    tabla->scrollToItem(fila);
    procesar_eventos();
    const int desplazada = tabla->verticalScrollBar()->value();
    ASSERT_GT(desplazada, 0);
    ASSERT_EQ(fila->text(0), "131");

    pulsar(v.area(), "editarHabitacionButton");
    QWidget* w = ventana("editarHabitacionVentana");
    ASSERT_NE(w, nullptr);
    w->findChild<QLineEdit*>("tipoLineEdit")->setText("Suite");
    pulsar(w, "guardarButton");
    EXPECT_EQ(ventana("editarHabitacionVentana"), nullptr);
    EXPECT_TRUE(dialogos_.mostrados().empty());

    tabla = v.area()->findChild<QTreeWidget*>();
    ASSERT_NE(tabla, nullptr);
    ASSERT_NE(tabla->currentItem(), nullptr);
    EXPECT_EQ(tabla->currentItem()->text(0), "131");
    EXPECT_EQ(tabla->currentItem()->text(2), "Suite");
    EXPECT_TRUE(tabla->currentItem()->isSelected());
    EXPECT_EQ(tabla->verticalScrollBar()->value(), desplazada);

    // With a search typed, the search stays too.
    buscar(v.area(), "13");
    ASSERT_EQ(tabla->topLevelItemCount(), 11); // 113 and 130 to 139
    tabla->setCurrentItem(tabla->topLevelItem(1));
    const QString elegida = tabla->currentItem()->text(0);
    pulsar(v.area(), "editarHabitacionButton");
    w = ventana("editarHabitacionVentana");
    ASSERT_NE(w, nullptr);
    pulsar(w, "guardarButton");
    tabla = v.area()->findChild<QTreeWidget*>();
    EXPECT_EQ(v.area()->findChild<QLineEdit*>("buscarLineEdit")->text(), "13");
    EXPECT_EQ(tabla->topLevelItemCount(), 11);
    ASSERT_NE(tabla->currentItem(), nullptr);
    EXPECT_EQ(tabla->currentItem()->text(0), elegida);

    // A new room: the list shows it chosen.
    pulsar(v.area(), "agregarHabitacionButton");
    w = ventana("nuevaHabitacionVentana");
    ASSERT_NE(w, nullptr);
    w->findChild<QLineEdit*>("numeroLineEdit")->setText("1301");
    w->findChild<QLineEdit*>("pisoLineEdit")->setText("13");
    w->findChild<QLineEdit*>("capacidadLineEdit")->setText("2");
    pulsar(w, "guardarButton");
    tabla = v.area()->findChild<QTreeWidget*>();
    ASSERT_NE(tabla->currentItem(), nullptr);
    EXPECT_EQ(tabla->currentItem()->text(0), "1301");
}

} // namespace

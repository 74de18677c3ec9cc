// The desk by keyboard: every window opens with the cursor in its first field,
// Tab follows the reading order, Enter runs the main action (also from the
// action button), notes leave on Tab, and Escape on typed data asks first.
// Keys are real key events sent to the widget that holds the focus.
#include "main/teclado_prueba.h"
#include "soporte/recepcion_prueba.h"

#include "cierre_dia/cierre_dia.h"
#include "finanzas_ui/finanzas_ui.h"
#include "operaciones/operaciones.h"
#include "operaciones_ui/operaciones_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {

using namespace quendal;
using pruebas::Mostrado;
using pruebas::procesar_eventos;
using namespace pruebas;

class Teclado : public pruebas::Recepcion {
protected:
    // The names of the widgets Tab visits from the focus, `n` presses.
    static std::vector<std::string> recorrido(int n, bool atras = false) {
        std::vector<std::string> r;
        for (int i = 0; i < n; ++i) {
            tecla(Qt::Key_Tab, atras ? Qt::ShiftModifier : Qt::NoModifier);
            r.push_back(nombre_foco());
        }
        return r;
    }
    static const Mostrado* ultima_pregunta(const pruebas::DialogosGuion& d) {
        const auto& m = d.mostrados();
        for (auto it = m.rbegin(); it != m.rend(); ++it)
            if (it->tipo == "si_no")
                return &*it;
        return nullptr;
    }
};

TEST_F(Teclado, cada_ventana_abre_con_el_cursor_en_su_primer_campo_y_lo_tecleado_llega) {
    const auto h = habitacion("101");
    const auto llega = reservar(h, 0, 2, "Ana Pérez", 100000);
    Operaciones ops;
    struct Caso {
        const char* ventana;
        const char* primer_campo;
        const char* tecleado; // typed into the focus; empty for a choice list
        std::function<void(Quendal&)> abrir;
    };
    const Caso casos[] = {
        {"abrirCajaDialogo", "fondoLineEdit", "7", [](Quendal& v) { v._dialog_abrir_caja(); }},
        {"abrirTurnoDialogo", "responsableLineEdit", "Ana",
         [this](Quendal& v) {
             finanzas_.abrir_caja(std::int64_t{0});
             v.operaciones_ui()._dialog_abrir_turno();
         }},
        {"movimientoDialogo", "tipoComboBox", "", [](Quendal& v) { v._dialog_movimiento(); }},
        {"checkinDialogo", "importeLineEdit", "7",
         [llega](Quendal& v) { v.recepcion_ui()._accion_checkin(llega); }},
        // The payments window chooses the payment's amount, not the first field.
        {"pagosReservaDialogo", "cobroLineEdit", "7",
         [llega](Quendal& v) { v.ventana_pagos_reserva(llega); }},
        // The day's checklist reviewed point by point: the closing opens at once.
        {"cerrarCajaDialogo", "contadoLineEdit", "7",
         [this](Quendal& v) {
             for (ItemCierre i : ITEMS_CIERRE)
                 marcar_revisado(i, duenio_);
             v._dialog_cerrar_caja();
         }},
        {"novedadDialogo", "tipoComboBox", "",
         [&ops, this](Quendal& v) {
             ops.abrir_turno("Ana", duenio_.id);
             v.operaciones_ui()._dialog_novedad();
         }},
        {"cerrarTurnoDialogo", "novedadesTextEdit", "Sin novedad",
         [](Quendal& v) { v.operaciones_ui()._dialog_cerrar_turno(); }},
        {"cambiarClaveDialogo", "actualLineEdit", "x",
         [](Quendal& v) { v._dialog_cambiar_clave(); }},
        {"nuevaReservaVentana", "nombreLineEdit", "Carla",
         [](Quendal& v) { v.recepcion_ui().form_reserva(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ventana);
        Quendal v(duenio_);
        v.show();
        procesar_eventos();
        c.abrir(v);
        procesar_eventos();
        QWidget* w = ventana(c.ventana);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(foco() ? foco()->window() : nullptr, w);
        EXPECT_EQ(nombre_foco(), c.primer_campo);
        if (*c.tecleado) {
            teclear(QString::fromUtf8(c.tecleado));
            QString texto;
            if (auto* e = qobject_cast<QLineEdit*>(foco()))
                texto = e->text();
            else if (auto* t = qobject_cast<QPlainTextEdit*>(foco()))
                texto = t->toPlainText();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.tecleado))) << texto.toStdString();
        }
        static_cast<ToplevelSeguro*>(w)->destroy();
        procesar_eventos();
    }
}

TEST_F(Teclado, tab_recorre_el_formulario_en_orden_de_lectura_y_vuelve_con_mayusculas) {
    habitacion("101");
    Quendal v(duenio_);
    v.show();
    v.recepcion_ui().form_reserva();
    procesar_eventos();
    ASSERT_EQ(nombre_foco(), "nombreLineEdit");
    const std::vector<std::string> esperado = {"apellidoLineEdit", "dniLineEdit", "celularLineEdit",
                                               "emailLineEdit"};
    EXPECT_EQ(recorrido(4), esperado);
    // The arrival's date comes before the departure's, the persons after both.
    const auto fechas = recorrido(6);
    const auto pos = [&](const std::string& n) {
        return std::find(fechas.begin(), fechas.end(), n) - fechas.begin();
    };
    ASSERT_LT(pos("personasLineEdit"), 6) << ::testing::PrintToString(fechas);
    QWidget* form = ventana("nuevaReservaVentana");
    auto* entrada = form->findChild<QWidget*>("entradaSelectorFecha");
    auto* salida = form->findChild<QWidget*>("salidaSelectorFecha");
    ASSERT_TRUE(entrada && salida);
    int i_entrada = -1, i_salida = -1;
    const auto orden = static_cast<ToplevelSeguro*>(form)->orden_de_lectura();
    for (std::size_t i = 0; i < orden.size(); ++i) {
        if (i_entrada < 0 && entrada->isAncestorOf(orden[i]))
            i_entrada = static_cast<int>(i);
        if (i_salida < 0 && salida->isAncestorOf(orden[i]))
            i_salida = static_cast<int>(i);
    }
    EXPECT_GE(i_entrada, 0);
    EXPECT_LT(i_entrada, i_salida);
    // The save button is the last stop; Tab from it comes back to the top.
    EXPECT_EQ(orden.back()->objectName(), "guardarButton");
    // Shift+Tab walks back the same way.
    while (nombre_foco() != "emailLineEdit")
        tecla(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(recorrido(4, true), (std::vector<std::string>{"celularLineEdit", "dniLineEdit",
                                                            "apellidoLineEdit", "nombreLineEdit"}));
}

TEST_F(Teclado, enter_guarda_desde_el_campo_y_desde_el_boton_de_la_accion) {
    // From the field: the box opens with the typed fund.
    {
        Quendal v(duenio_);
        v.show();
        v._dialog_abrir_caja();
        procesar_eventos();
        ASSERT_EQ(nombre_foco(), "fondoLineEdit");
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear("15000");
        tecla(Qt::Key_Return);
        EXPECT_EQ(ventana("abrirCajaDialogo"), nullptr);
        const auto caja = finanzas_.caja_hoy();
        ASSERT_TRUE(caja.has_value());
        EXPECT_EQ(caja->fondo_inicial_centavos, 1500000);
    }
    // From the action button, reached by Tab: the shift opens.
    Quendal v(duenio_);
    v.show();
    v.operaciones_ui()._dialog_abrir_turno();
    procesar_eventos();
    ASSERT_EQ(nombre_foco(), "responsableLineEdit");
    teclear("Ana Gómez");
    tecla(Qt::Key_Tab);
    ASSERT_EQ(nombre_foco(), "accionButton");
    tecla(Qt::Key_Return);
    EXPECT_EQ(ventana("abrirTurnoDialogo"), nullptr);
    const auto turno = Operaciones().turno_activo();
    ASSERT_TRUE(turno.has_value());
    EXPECT_EQ(turno->responsable, "Ana Gómez");
}

TEST_F(Teclado, una_nota_se_deja_con_tab_y_enter_guarda_sin_perder_sus_renglones) {
    finanzas_.abrir_caja(std::int64_t{0});
    Operaciones ops;
    ops.abrir_turno("Ana", duenio_.id);
    Quendal v(duenio_);
    v.show();
    v.operaciones_ui()._dialog_novedad();
    procesar_eventos();
    QWidget* d = ventana("novedadDialogo");
    ASSERT_NE(d, nullptr);
    auto* detalle = d->findChild<QPlainTextEdit*>("detalleTextEdit");
    ASSERT_NE(detalle, nullptr);
    while (foco() != detalle && d->isAncestorOf(foco()))
        tecla(Qt::Key_Tab);
    ASSERT_EQ(foco(), detalle);
    teclear("Canilla");
    tecla(Qt::Key_Return, Qt::ShiftModifier);
    teclear("goteando");
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    teclear("baño");
    EXPECT_EQ(detalle->toPlainText(), "Canilla\ngoteando\tbaño");
    // Tab leaves the note for the next stop instead of writing a tab.
    tecla(Qt::Key_Tab);
    EXPECT_NE(foco(), detalle);
    EXPECT_EQ(detalle->toPlainText(), "Canilla\ngoteando\tbaño");
    tecla(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(foco(), detalle);
    tecla(Qt::Key_Return);
    EXPECT_EQ(ventana("novedadDialogo"), nullptr);
    const auto turno = ops.turno_activo();
    ASSERT_TRUE(turno.has_value());
    const auto novedades = ops.novedades(turno->id);
    ASSERT_EQ(novedades.size(), 1u);
    EXPECT_EQ(novedades[0].detalle, "Canilla\ngoteando\tbaño");
}

TEST_F(Teclado, escape_con_datos_cargados_pregunta_con_no_por_defecto_y_sin_datos_cierra) {
    habitacion("101");
    Quendal v(duenio_);
    v.show();
    // Nothing typed: Escape closes at once, without a question.
    v.recepcion_ui().form_reserva();
    procesar_eventos();
    ASSERT_NE(ventana("nuevaReservaVentana"), nullptr);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ventana("nuevaReservaVentana"), nullptr);
    EXPECT_TRUE(dialogos_.mostrados().empty());

    v.recepcion_ui().form_reserva();
    procesar_eventos();
    teclear("Carla");
    dialogos_.responder(Respuesta::no);
    tecla(Qt::Key_Escape);
    const Mostrado* p = ultima_pregunta(dialogos_);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texto, "¿Descartar los datos cargados?");
    EXPECT_EQ(p->predeterminada, Respuesta::no);
    // No: the form stays with what was typed.
    QWidget* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>("nombreLineEdit")->text(), "Carla");
    // The title-bar button asks the same; "Sí" throws the data away.
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::si);
    form->close(); // the title-bar button's request
    procesar_eventos();
    ASSERT_NE(ultima_pregunta(dialogos_), nullptr);
    EXPECT_EQ(ventana("nuevaReservaVentana"), nullptr);

    // Typed, then erased: nothing is lost, so no question.
    dialogos_.olvidar();
    v.recepcion_ui().form_reserva();
    procesar_eventos();
    teclear("X");
    tecla(Qt::Key_Backspace);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ventana("nuevaReservaVentana"), nullptr);
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

// The map's tiles and the booking form's room cards are stops of Tab, and
// Enter chooses them; Enter in the companion dialog adds the companion.
TEST_F(Teclado, las_habitaciones_del_mapa_y_del_formulario_se_eligen_con_tab_y_enter) {
    habitacion("101");
    habitacion("102");
    Quendal v(duenio_);
    v.show();
    v.activateWindow();
    v.mostrar_mapa();
    procesar_eventos();
    for (int i = 0; i < 200 && nombre_foco() != "habitacion102Button"; ++i)
        tecla(Qt::Key_Tab);
    ASSERT_EQ(nombre_foco(), "habitacion102Button");
    tecla(Qt::Key_Return);
    QWidget* detalle = ventana("detalleHabitacionVentana");
    ASSERT_NE(detalle, nullptr);
    EXPECT_EQ(detalle->windowTitle(), "Habitación 102");
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ventana("detalleHabitacionVentana"), nullptr);

    v.recepcion_ui().form_reserva();
    procesar_eventos();
    QWidget* form = ventana("nuevaReservaVentana");
    ASSERT_NE(form, nullptr);
    while (nombre_foco() != "personasLineEdit" && form->isAncestorOf(foco()))
        tecla(Qt::Key_Tab);
    reemplazar("2");
    tecla(Qt::Key_Return); // Enter after the persons looks for rooms
    ASSERT_NE(form->findChild<QPushButton*>("tarjeta102Button"), nullptr);
    while (nombre_foco() != "tarjeta102Button" && form->isAncestorOf(foco()))
        tecla(Qt::Key_Tab);
    tecla(Qt::Key_Return);
    EXPECT_EQ(form->findChild<QLabel*>("habitacionElegidaLabel")->text(),
              "Habitación seleccionada: Habitación 102 - Piso 1");

    while (nombre_foco() != "agregarAcompananteButton" && form->isAncestorOf(foco()))
        tecla(Qt::Key_Tab);
    tecla(Qt::Key_Return);
    ASSERT_NE(ventana("acompananteVentana"), nullptr);
    teclear("Luis");
    tecla(Qt::Key_Tab);
    teclear("Paz");
    tecla(Qt::Key_Return);
    EXPECT_EQ(ventana("acompananteVentana"), nullptr);
    EXPECT_EQ(form->findChild<QLabel*>("acompananteLabel")->text(), "1. Luis Paz");
    // A chosen room and a companion are data: Escape asks before dropping them.
    ASSERT_EQ(foco() ? foco()->window() : nullptr, form);
    dialogos_.olvidar();
    dialogos_.responder(Respuesta::no);
    tecla(Qt::Key_Escape);
    ASSERT_NE(ultima_pregunta(dialogos_), nullptr);
    EXPECT_NE(ventana("nuevaReservaVentana"), nullptr);
}

} // namespace

/*
 * Tests for the dialog building blocks: dialogo_modal builds a window with a body and a footer,
 * boton_pie adds footer buttons sized by their text, guardar_dialogo runs an action and either
 * shows its error or closes the window before calling back, and _campo, _combo and texto_pagina
 * build labelled inputs. Every test uses the Bloques fixture, whose DialogosGuion records the
 * message boxes the code asks for and whose principal_ widget serves as parent. Dialogs are
 * destroyed at the end of a test, and queued events run in TearDown.
 */
#include "botones_legibles/boton_legible.h"
#include "campos_numericos/entrada_importe.h"
#include "piezas_ui/bloques_dialogo.h"
#include "piezas_ui/campos_finanzas.h"
#include "soporte/dialogos_guion.h"
#include "utils/errores.h"
#include "ventanas_seguras/ajustar_ventana.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quendal;
using quendal::pruebas::DialogosGuion;
using quendal::pruebas::Mostrado;
using quendal::pruebas::procesar_eventos;

class Bloques : public ::testing::Test {
protected:
    // TearDown runs before the fixture's members are destroyed, so deferred deletions queued by a
    // test run while principal_ still exists.
    void TearDown() override { procesar_eventos(); }
    DialogosGuion dialogos_;
    QWidget principal_;
};

TEST_F(Bloques, el_dialogo_recibe_alto_antes_que_ancho_y_queda_modal_sobre_su_padre) {
    const QSize pantalla = tamano_pantalla(&principal_);
    DialogoModal d = dialogo_modal(&principal_, "Abrir caja", 570, 620);
    // The two numbers reach medidas_ajustadas in the reverse order from the one given to
    // dialogo_modal, and the window takes the screen-fitted size rather than the raw numbers.
    EXPECT_EQ(d.win->size(), medidas_ajustadas(pantalla, 620, 570));
    EXPECT_EQ(d.win->windowTitle(), "Abrir caja");
    EXPECT_EQ(d.win->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d.win->isVisible());
    EXPECT_EQ(d.win->parentWidget(), &principal_);
    // The minimum is 500×430, shrunk to leave 90 px of width and 135 px of height free on small
    // screens: a 560×500 screen gives 470×365.
    EXPECT_EQ(d.win->minimumSize(),
              QSize(std::min(500, pantalla.width() - 90), std::min(430, pantalla.height() - 135)));
    EXPECT_TRUE(d.win->isAncestorOf(d.cuerpo));
    EXPECT_TRUE(d.win->isAncestorOf(d.pie));
    d.win->destroy();
}

TEST_F(Bloques, el_boton_del_pie_mide_segun_su_texto_entre_150_y_245) {
    DialogoModal d = dialogo_modal(&principal_, "X");
    struct Caso {
        QString texto;
        int ancho;
        int alto;
    };
    // Width 0: a word wider than 245 is never cut; the button grows to it.
    const Caso casos[] = {{"Guardar movimiento en la caja", 245, 40}, // two lines at 219 px
                          {QString(30, 'a'), 0, 38},
                          {"Abrir", 150, 38},
                          {"Guardar contraseña", 188, 38}};
    for (const auto& c : casos) {
        int pulsado = 0;
        BotonLegible* b = boton_pie(d.pie, c.texto, [&] { ++pulsado; });
        // A width of 0 means the expected width is the text's advance rounded up plus 26: a word
        // measuring 260.3 px gives 261 + 26 = 287.
        int ancho = c.ancho;
        if (!ancho) {
            const double palabra = QFontMetricsF(b->font()).horizontalAdvance(c.texto);
            ancho = static_cast<int>(std::ceil(palabra)) + 26;
            EXPECT_GT(ancho, 245);
            EXPECT_EQ(b->text(), c.texto);
        }
        EXPECT_EQ(b->width(), ancho) << c.texto.size();
        // One line of text gives 38 px, and a wrapped text such as the first case gives 40.
        EXPECT_EQ(b->height(), c.alto) << c.texto.toStdString();
        // pulsado is declared inside the loop, so each case checks that its own callback runs
        // exactly once.
        b->click();
        EXPECT_EQ(pulsado, 1);
    }
    d.win->destroy();
}

TEST_F(Bloques, un_guardado_que_falla_muestra_validacion_y_deja_el_dialogo_abierto) {
    DialogoModal d = dialogo_modal(&principal_, "Movimiento");
    QLineEdit* concepto = _campo(d.cuerpo, "Concepto", "Luz");
    bool volvio = false;
    const std::function<void()> fallas[] = {
        [] { throw ErrorValidacion("No hay caja abierta hoy."); },
        [] { throw ErrorPermiso("Acceso reservado al dueño/administrador."); },
        [] { throw std::runtime_error("UNIQUE constraint failed"); },
    };
    // A validation error, a permission error and a plain std::runtime_error are all handled the
    // same way, and guardar_dialogo returns false for each.
    for (const auto& falla : fallas)
        EXPECT_FALSE(guardar_dialogo(d.win, falla, [&] { volvio = true; }));
    const std::vector<Mostrado> esperado = {
        {"error", "Validación", "No hay caja abierta hoy."},
        {"error", "Validación", "Acceso reservado al dueño/administrador."},
        {"error", "Validación", "UNIQUE constraint failed"}};
    EXPECT_EQ(dialogos_.mostrados(), esperado);
    // The message box takes the dialog as its parent, not the main window.
    EXPECT_EQ(dialogos_.mostrados()[0].padre, d.win);
    EXPECT_FALSE(volvio);
    // The dialog stays open and its field keeps its text, so the user can correct it and save
    // again.
    EXPECT_FALSE(d.win->cerrando());
    EXPECT_EQ(concepto->text(), "Luz");
    d.win->destroy();
}

TEST_F(Bloques, un_guardado_exitoso_cierra_el_dialogo_y_despues_vuelve) {
    DialogoModal d = dialogo_modal(&principal_, "Movimiento");
    // QPointer becomes null once the window is deleted, so the test can watch for that without
    // keeping a dangling pointer.
    QPointer<ToplevelSeguro> win = d.win;
    std::vector<std::string> orden;
    EXPECT_TRUE(guardar_dialogo(
        d.win, [&] { orden.push_back("accion"); },
        [&] {
            // The return callback runs after the window has started closing but before it is
            // deleted, since win is still dereferenced here.
            orden.push_back(win->cerrando() ? "volver tras cerrar"
                                            : "volver con el dialogo abierto");
        }));
    EXPECT_EQ(orden, (std::vector<std::string>{"accion", "volver tras cerrar"}));
    EXPECT_TRUE(dialogos_.mostrados().empty());
    // Deletion of the closed dialog waits until queued events run.
    procesar_eventos();
    EXPECT_TRUE(win.isNull());
}

TEST_F(Bloques, los_campos_ponen_su_etiqueta_arriba_y_su_valor_inicial) {
    QWidget cuerpo;
    QLineEdit* texto = _campo(&cuerpo, "Concepto", "Luz", "Ej.: luz");
    // The trailing true makes _campo build an EntradaImporte, whose own placeholder replaces the
    // empty one given.
    QLineEdit* importe = _campo(&cuerpo, "Importe", "1200,50", "", true);
    QComboBox* metodo = _combo(&cuerpo, "Método", {"Efectivo", "Transferencia"});
    QComboBox* vacio = _combo(&cuerpo, "Nada", {});
    EXPECT_EQ(texto->text(), "Luz");
    EXPECT_EQ(texto->placeholderText(), "Ej.: luz");
    ASSERT_NE(qobject_cast<EntradaImporte*>(importe), nullptr);
    EXPECT_EQ(importe->placeholderText(), "Ej.: 120000 o 120000,50");
    EXPECT_EQ(importe->text(), "1200,50");
    EXPECT_EQ(metodo->currentText(), "Efectivo");
    EXPECT_FALSE(metodo->isEditable());
    // An empty list of options leaves the combo with no current item.
    EXPECT_EQ(vacio->currentIndex(), -1);
    QStringList etiquetas;
    for (auto* l : cuerpo.findChildren<QLabel*>())
        etiquetas << l->text();
    // One label per field, found in the order the fields were created.
    EXPECT_EQ(etiquetas, (QStringList{"Concepto", "Importe", "Método", "Nada"}));
    // An amount field refuses a non-numeric initial value by throwing instead of showing it.
    EXPECT_THROW(_campo(&cuerpo, "Importe", "abc", "", true), ErrorValidacion);
}

TEST_F(Bloques, el_texto_de_pagina_envuelve_a_la_izquierda) {
    QWidget pagina;
    QLabel* l = texto_pagina(&pagina, "Hola", 18);
    EXPECT_TRUE(l->wordWrap());
    EXPECT_EQ(l->font().pixelSize(), 18);
    EXPECT_TRUE(l->alignment() & Qt::AlignLeft);
    // With no size given, the text is 15 px.
    EXPECT_EQ(texto_pagina(&pagina, "Chau")->font().pixelSize(), 15);
}

} // namespace

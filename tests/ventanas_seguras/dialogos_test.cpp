/*
 * Tests DialogosQt, the message boxes behind dialogos(). Each question shows Spanish button texts
 * and returns the button pressed as a Respuesta. Return or keypad Enter presses the chosen default
 * button, and Escape answers no. fijar_dialogos installs a replacement and fijar_dialogos(nullptr)
 * removes it. The boxes are modal and block their caller, so each helper starts a timer before the
 * call. The timer polls for the active modal box and acts on it from inside the box's own event
 * loop.
 */
#include "ventanas_seguras/dialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using quendal::Respuesta;

// Presses, on the message box that opens next, the button with `texto`, and
// records every button text it saw.
void pulsar_cuando_aparezca(const QString& texto, QStringList& vistos) {
    // The timer lives on the heap and is released with deleteLater once it finds a box. It polls
    // every 10 ms because the box exists only after the blocking call begins.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, texto, &vistos] {
        // Until the box is shown there is no modal widget, and the timer simply tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        t->stop();
        t->deleteLater();
        // All texts are recorded before clicking, because the click closes the box.
        for (auto* b : box->buttons())
            vistos << b->text();
        for (auto* b : box->buttons())
            if (b->text() == texto)
                b->click();
    });
    t->start();
}

TEST(DialogosQt, las_preguntas_tienen_botones_en_castellano_y_devuelven_lo_pulsado) {
    quendal::DialogosQt d;
    struct Caso {
        const char* pulsar;
        Respuesta esperada;
    };
    const Caso casos[] = {
        {"Sí", Respuesta::si}, {"No", Respuesta::no}, {"Cancelar", Respuesta::cancelar}};
    for (const auto& c : casos) {
        QStringList vistos;
        pulsar_cuando_aparezca(QString::fromUtf8(c.pulsar), vistos);
        EXPECT_EQ(d.preguntar_si_no_cancelar(nullptr, "Caja", "¿Cerrar?"), c.esperada) << c.pulsar;
        // Sorting makes the check depend only on which buttons exist, not on their order.
        vistos.sort();
        EXPECT_EQ(vistos, (QStringList{"Cancelar", "No", "Sí"}));
    }
    // These texts accumulate unchecked over the next two questions and are cleared before the
    // warning.
    QStringList vistos;
    pulsar_cuando_aparezca("Sí", vistos);
    EXPECT_TRUE(d.preguntar_si_no(nullptr, "Confirmación", "¿Seguro?"));
    pulsar_cuando_aparezca("No", vistos);
    EXPECT_FALSE(d.preguntar_si_no(nullptr, "Confirmación", "¿Seguro?"));
    vistos.clear();
    pulsar_cuando_aparezca("Aceptar", vistos);
    d.advertencia(nullptr, "Acceso", "Texto");
    // A warning offers only one button, Aceptar.
    EXPECT_EQ(vistos, QStringList{"Aceptar"});
}

// Presses `tecla` where the keyboard focus is in the message box that opens
// next, and notes the text of its default button.
void teclear_cuando_aparezca(Qt::Key tecla, QString& predeterminado) {
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, tecla, &predeterminado] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Visibility is also required, so the key is not sent before the box can take it.
        if (!box || !box->isVisible())
            return;
        t->stop();
        t->deleteLater();
        // The default button is read before the key is pressed, while the box still exists.
        predeterminado = box->defaultButton() ? box->defaultButton()->text() : QString();
        // The key goes to the widget holding focus, where Return and Escape are handled; the box
        // itself is the fallback.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, tecla);
        if (box->isVisible())
            box->reject(); // the key did nothing: never hang the test
    });
    t->start();
}

TEST(DialogosQt, enter_pulsa_el_boton_predeterminado_y_escape_nunca_dice_que_si) {
    quendal::DialogosQt d;
    const QString cobrar = QStringLiteral("Cobrar ahora");
    struct Caso {
        const char* nombre;
        Qt::Key tecla;
        std::function<Respuesta()> preguntar;
        Respuesta esperada;
        const char* predeterminado;
    };
    // The fourth argument chooses the default button, and keypad Enter behaves like Return. Escape
    // on the question with an option returns no even when "Sí" is the default.
    const Caso casos[] = {
        {"si/no en sí", Qt::Key_Return,
         [&] { return d.preguntar_si_no(nullptr, "T", "¿?") ? Respuesta::si : Respuesta::no; },
         Respuesta::si, "Sí"},
        {"si/no en no", Qt::Key_Return,
         [&] {
             return d.preguntar_si_no(nullptr, "T", "¿?", Respuesta::no) ? Respuesta::si
                                                                         : Respuesta::no;
         },
         Respuesta::no, "No"},
        {"si/no con Enter del teclado numérico", Qt::Key_Enter,
         [&] {
             return d.preguntar_si_no(nullptr, "T", "¿?", Respuesta::no) ? Respuesta::si
                                                                         : Respuesta::no;
         },
         Respuesta::no, "No"},
        {"si/no/cancelar en cancelar", Qt::Key_Return,
         [&] { return d.preguntar_si_no_cancelar(nullptr, "T", "¿?", Respuesta::cancelar); },
         Respuesta::cancelar, "Cancelar"},
        {"con opción en no", Qt::Key_Return,
         [&] { return d.preguntar_con_opcion(nullptr, "T", "¿?", cobrar, Respuesta::no); },
         Respuesta::no, "No"},
        {"con opción en la opción", Qt::Key_Return,
         [&] { return d.preguntar_con_opcion(nullptr, "T", "¿?", cobrar, Respuesta::otra); },
         Respuesta::otra, "Cobrar ahora"},
        {"escape en la pregunta con opción", Qt::Key_Escape,
         [&] { return d.preguntar_con_opcion(nullptr, "T", "¿?", cobrar, Respuesta::si); },
         Respuesta::no, "Sí"},
    };
    for (const auto& c : casos) {
        QString predeterminado;
        teclear_cuando_aparezca(c.tecla, predeterminado);
        // preguntar blocks until the timer presses the key.
        EXPECT_EQ(c.preguntar(), c.esperada) << c.nombre;
        EXPECT_EQ(predeterminado, QString::fromUtf8(c.predeterminado)) << c.nombre;
    }
}

TEST(DialogosQt, la_pregunta_con_opcion_tiene_sus_tres_botones_y_devuelve_lo_pulsado) {
    quendal::DialogosQt d;
    const struct {
        const char* pulsar;
        Respuesta esperada;
    } casos[] = {{"Sí", Respuesta::si}, {"No", Respuesta::no}, {"Cobrar ahora", Respuesta::otra}};
    for (const auto& c : casos) {
        QStringList vistos;
        pulsar_cuando_aparezca(QString::fromUtf8(c.pulsar), vistos);
        EXPECT_EQ(d.preguntar_con_opcion(nullptr, "Saldo pendiente", "¿Autoriza?", "Cobrar ahora",
                                         Respuesta::no),
                  c.esperada)
            << c.pulsar;
        vistos.sort();
        EXPECT_EQ(vistos, (QStringList{"Cobrar ahora", "No", "Sí"}));
    }
}

TEST(DialogosQt, el_seam_instalado_reemplaza_a_las_cajas_del_toolkit) {
    // Counts error boxes instead of showing them.
    struct Contador : quendal::DialogosQt {
        int errores = 0;
        void error(QWidget*, const QString&, const QString&) override { ++errores; }
    } contador;
    quendal::fijar_dialogos(&contador);
    quendal::dialogos().error(nullptr, "T", "x");
    // Removing the counter here means no later test reaches it; the last check shows dialogos() no
    // longer returns it.
    quendal::fijar_dialogos(nullptr);
    EXPECT_EQ(contador.errores, 1);
    EXPECT_NE(dynamic_cast<quendal::DialogosQt*>(&quendal::dialogos()), &contador);
}

} // namespace

#include "ventanas_seguras/dialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using quendal::Respuesta;

// Presses, on the message box that opens next, the button with `texto`, and
// records every button text it saw.
void pulsar_cuando_aparezca(const QString& texto, QStringList& vistos) {
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, texto, &vistos] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        t->stop();
        t->deleteLater();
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
        vistos.sort();
        EXPECT_EQ(vistos, (QStringList{"Cancelar", "No", "Sí"}));
    }
    QStringList vistos;
    pulsar_cuando_aparezca("Sí", vistos);
    EXPECT_TRUE(d.preguntar_si_no(nullptr, "Confirmación", "¿Seguro?"));
    pulsar_cuando_aparezca("No", vistos);
    EXPECT_FALSE(d.preguntar_si_no(nullptr, "Confirmación", "¿Seguro?"));
    vistos.clear();
    pulsar_cuando_aparezca("Aceptar", vistos);
    d.advertencia(nullptr, "Acceso", "Texto");
    EXPECT_EQ(vistos, QStringList{"Aceptar"});
}

TEST(DialogosQt, el_seam_instalado_reemplaza_a_las_cajas_del_toolkit) {
    struct Contador : quendal::DialogosQt {
        int errores = 0;
        void error(QWidget*, const QString&, const QString&) override { ++errores; }
    } contador;
    quendal::fijar_dialogos(&contador);
    quendal::dialogos().error(nullptr, "T", "x");
    quendal::fijar_dialogos(nullptr);
    EXPECT_EQ(contador.errores, 1);
    EXPECT_NE(dynamic_cast<quendal::DialogosQt*>(&quendal::dialogos()), &contador);
}

} // namespace

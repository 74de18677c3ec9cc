// Entry of every desktop test program: one QApplication for all its tests,
// on the offscreen platform unless another one is asked for.
#include "main/apariencia.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifdef QUENDAL_PANTALLA_PRUEBA
    // Programs built with a screen description run on an offscreen screen of
    // that size (the desk's 1366x768), whatever platform was asked for.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUENDAL_PANTALLA_PRUEBA);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quendal::aplicar_apariencia(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

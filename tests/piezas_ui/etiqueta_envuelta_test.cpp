#include "piezas_ui/etiqueta_envuelta.h"

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

namespace {

using quendal::EtiquetaEnvuelta;

// The kept heights are the ones a plain wrapped label gives, for every
// width, and whatever shapes the text (the text itself, the font, the
// margins, the wrapping) is measured again once it changes.
TEST(EtiquetaEnvuelta, da_la_altura_de_una_etiqueta_comun_y_la_rehace_si_cambia_lo_que_la_forma) {
    const QString largo = QStringLiteral(
        "20/06/2024 12:00:00   +$ 2.000,00   ·   Transferencia   ·   Pago a cuenta de la "
        "estadía de la familia Núñez, con la seña del mes anterior y el saldo del frigobar");
    EtiquetaEnvuelta e(largo, nullptr);
    QLabel comun(largo);
    for (QLabel* l : {static_cast<QLabel*>(&e), &comun}) {
        l->setWordWrap(true);
        l->setFont(QFont(l->font().family(), 13));
    }
    const auto iguales = [&](const char* paso) {
        for (const int ancho : {120, 300, 640, 120, 2000, 300}) {
            SCOPED_TRACE(std::string(paso) + " " + std::to_string(ancho));
            EXPECT_EQ(e.heightForWidth(ancho), comun.heightForWidth(ancho));
        }
    };
    iguales("inicial");
    ASSERT_GT(e.heightForWidth(120), e.heightForWidth(2000)) << "the text wraps when narrow";

    const int antes = e.heightForWidth(300);
    e.setText(largo + largo);
    comun.setText(largo + largo);
    EXPECT_GT(e.heightForWidth(300), antes);
    iguales("texto");

    for (QLabel* l : {static_cast<QLabel*>(&e), &comun})
        l->setFont(QFont(l->font().family(), 22));
    iguales("fuente");

    for (QLabel* l : {static_cast<QLabel*>(&e), &comun})
        l->setContentsMargins(10, 30, 10, 30);
    iguales("márgenes");

    for (QLabel* l : {static_cast<QLabel*>(&e), &comun})
        l->setWordWrap(false);
    iguales("sin envolver");
}

} // namespace

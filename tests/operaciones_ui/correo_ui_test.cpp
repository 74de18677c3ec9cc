/*
 * Checks the page that stores the recipients of the automatic closing mail. It types each
 * candidate list into the field and presses Enter, then compares the one recorded dialog and the
 * stored "smtp_destinatarios" value after each attempt. A rejected list leaves the last good value
 * in place, and reopening the page shows what was saved.
 */
#include "soporte/recepcion_prueba.h"

#include "operaciones/configuracion.h"
#include "operaciones_ui/operaciones_ui.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using namespace quendal;
using pruebas::Mostrado;

class CorreoPagina : public pruebas::Recepcion {};

TEST_F(CorreoPagina, guardar_destinatarios_normaliza_la_lista_o_la_rechaza_sin_tocar_lo_guardado) {
    Quendal v(duenio_);
    v.mostrar_correo_hotel();
    EXPECT_EQ(v.titulo(), "Correo automático de cierres");
    auto* campo = v.area()->findChild<QLineEdit*>("destinatariosLineEdit");
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(), "");
    const Mostrado guardado{"informacion", "Correo",
                            "Destinatarios guardados. El próximo cierre intentará enviarse "
                            "automáticamente."};
    struct Caso {
        const char* lista;
        Mostrado visto;
        const char* queda;
    };
    // Each case runs on top of the previous one. A list of only separators is refused. Semicolons
    // and spaces are rewritten to a comma-joined list. An address without a domain suffix is
    // refused and keeps the list stored by the second case.
    const Caso casos[] = {
        {" ; , ", {"error", "Correo", "Ingrese al menos un destinatario."}, ""},
        {"dueno@hotel.test; caja@hotel.test", guardado, "dueno@hotel.test,caja@hotel.test"},
        {"dueno@hotel",
         {"error", "Correo", "Revise los correos. Separe varios con comas."},
         "dueno@hotel.test,caja@hotel.test"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lista);
        // Clearing the recorded dialogs first lets each case expect exactly one message.
        dialogos_.olvidar();
        campo->setText(c.lista);
        emit campo->returnPressed(); // Enter saves, as the button does
        EXPECT_EQ(dialogos_.mostrados(), std::vector<Mostrado>{c.visto});
        EXPECT_EQ(config_leer("smtp_destinatarios"), c.queda);
    }
    // One successful save also leaves sending switched on.
    EXPECT_EQ(config_leer("smtp_habilitado"), "1");
    // The page is built again, so the field is looked up anew rather than reusing the earlier
    // pointer.
    v.mostrar_correo_hotel();
    EXPECT_EQ(v.area()->findChild<QLineEdit*>("destinatariosLineEdit")->text(),
              "dueno@hotel.test,caja@hotel.test");
}

} // namespace

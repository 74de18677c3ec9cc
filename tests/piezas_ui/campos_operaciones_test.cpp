/*
 * Tests the field builders: entrada puts a QLabel with its title under the parent and returns a
 * line edit, in password mode when its last argument is true, and opcion returns a non-editable
 * combo box that starts on its first value.
 */
#include "piezas_ui/campos_operaciones.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(CamposOperaciones, la_entrada_de_clave_muestra_asteriscos) {
    QWidget padre;
    QLineEdit* clave = quendal::entrada(&padre, "Contraseña", "", true);
    QLineEdit* nombre = quendal::entrada(&padre, "Nombre", "Ana");
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    clave->setText("secreta");
    // Seven letters show as seven asterisks, while text() keeps the real value.
    EXPECT_EQ(clave->displayText(), "*******");
    EXPECT_EQ(nombre->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(nombre->text(), "Ana");
    ASSERT_EQ(padre.findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(padre.findChildren<QLabel*>()[0]->text(), "Contraseña");
}

TEST(CamposOperaciones, la_opcion_empieza_en_el_primer_valor) {
    QWidget padre;
    QComboBox* c = quendal::opcion(&padre, "Estado", {"ABIERTO", "CERRADO"});
    EXPECT_EQ(c->currentText(), "ABIERTO");
    EXPECT_FALSE(c->isEditable());
    EXPECT_EQ(c->count(), 2);
}

} // namespace

#include "correo_hotel/credenciales_smtp.h"
#include "soporte_correo.h"

#include <gtest/gtest.h>

namespace quendal {
namespace {

using Credenciales = pruebas::CorreoPrueba;

// The real credential store of the session (Secret Service in the tests).
TEST_F(Credenciales, guardar_leer_reemplazar_y_borrar_en_el_almacen_del_sistema) {
    EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
    guardar_contrasena_smtp(usuario_, "primera clave ñ€");
    EXPECT_EQ(leer_contrasena_smtp(usuario_), "primera clave ñ€");
    guardar_contrasena_smtp(usuario_, "segunda");
    EXPECT_EQ(leer_contrasena_smtp(usuario_), "segunda");
    // Entries belong to their login: another account sees nothing.
    EXPECT_EQ(leer_contrasena_smtp(usuario_ + ".otro"), std::nullopt);
    borrar_contrasena_smtp(usuario_);
    EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
    EXPECT_NO_THROW(borrar_contrasena_smtp(usuario_)); // nothing left to remove
}

TEST_F(Credenciales, una_contrasena_vacia_cuenta_como_ausente) {
    guardar_contrasena_smtp(usuario_, "");
    EXPECT_EQ(leer_contrasena_smtp(usuario_), std::nullopt);
}

} // namespace
} // namespace quendal

/*
 * Tests the login window against a temporary database from the BaseTemporal fixture. With no
 * accounts the window opens in first-use mode, asking for a name, a user and a password typed
 * twice so it can create the owner as administrator. Once any account exists it asks only for user
 * and password. Boxes are captured by DialogosGuion, so each test reads back the exact error texts
 * instead of blocking on them. The tests also cover rejected input keeping what was typed, the
 * failure counter, the message change after four failures, and solicitar_usuario returning nothing
 * on close or the account on login.
 */
#include "database/database.h"
#include "inicio_sesion/ventana_inicio_sesion.h"
#include "seguridad/usuarios.h"
#include "soporte/base_temporal.h"
#include "soporte/cuentas_prueba.h"
#include "soporte/dialogos_guion.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace quendal;
using quendal::pruebas::DialogosGuion;
using quendal::pruebas::Mostrado;

// Exact texts of the two error boxes; the tests compare them byte for byte, accents included.
constexpr const char* INCORRECTOS = "Usuario o contraseña incorrectos.";
constexpr const char* DEMASIADOS = "Demasiados intentos. Cierre la ventana y vuelva a intentarlo.";

class InicioSesion : public pruebas::BaseTemporal {
protected:
    // Looks a field up by object name and records a non-fatal failure naming it when absent, but
    // still returns the pointer as found, which may be null.
    QLineEdit* campo(VentanaInicioSesion& v, const char* nombre) {
        auto* e = v.findChild<QLineEdit*>(nombre);
        EXPECT_NE(e, nullptr) << nombre;
        return e;
    }
    void escribir(VentanaInicioSesion& v, const char* nombre, const QString& texto) {
        campo(v, nombre)->setText(texto);
    }
    // Counts the rows a query returns through a read block; the tests use it on the audit and user
    // tables.
    int filas(const char* sql) {
        return static_cast<int>(
            bloque_lectura([&](ClosingConnection& c) { return c.consultar(sql); }).size());
    }
    // Every captured box must be an error titled "Acceso"; the texts come back in the order shown,
    // so a test can compare the whole sequence at once.
    std::vector<std::string> errores() const {
        std::vector<std::string> r;
        for (const auto& m : dialogos_.mostrados()) {
            EXPECT_EQ(m.tipo, "error");
            EXPECT_EQ(m.titulo, "Acceso");
            r.push_back(m.texto);
        }
        return r;
    }

    // Scripted boxes: each box shown during the test is recorded here instead of waiting for a
    // person.
    DialogosGuion dialogos_;
};

// With an empty database: first-use mode, a fixed 460 by 460 size (minimum equals maximum), four
// line edits, both password fields masked and the focus starting on the name.
TEST_F(InicioSesion, sin_cuentas_abre_en_primer_uso_con_cuatro_campos) {
    VentanaInicioSesion v;
    EXPECT_TRUE(v.primer_uso());
    EXPECT_EQ(v.windowTitle(), "Quendal - Iniciar sesión");
    EXPECT_EQ(v.size(), QSize(460, 460));
    EXPECT_EQ(v.minimumSize(), v.maximumSize());
    EXPECT_EQ(v.findChild<QLabel*>("tituloLabel")->text(), "Crear cuenta del dueño");
    EXPECT_EQ(v.findChild<QPushButton*>("ingresarButton")->text(), "Crear administrador");
    EXPECT_EQ(v.findChild<QPushButton*>("ingresarButton")->height(), 38);
    EXPECT_EQ(v.findChildren<QLineEdit*>().size(), 4);
    EXPECT_EQ(campo(v, "claveLineEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(campo(v, "repetirLineEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v.focusWidget(), campo(v, "nombreLineEdit"));
}

// The owner is created and a second administrator is deactivated; the window still opens in login
// mode with two fields and no name field, focused on the user.
TEST_F(InicioSesion, con_cualquier_cuenta_aunque_inactiva_abre_el_ingreso_con_dos_campos) {
    const Usuario duenio = pruebas::crear_duenio();
    const auto otro = crear_usuario("otra", "Otra dueña", pruebas::CLAVE_PRUEBA, ROL_ADMIN, duenio);
    actualizar_usuario(otro, duenio, false);
    VentanaInicioSesion v;
    EXPECT_FALSE(v.primer_uso());
    EXPECT_EQ(v.findChild<QLabel*>("tituloLabel")->text(), "Ingresar a Quendal");
    EXPECT_EQ(v.findChild<QPushButton*>("ingresarButton")->text(), "Ingresar");
    EXPECT_EQ(v.findChildren<QLineEdit*>().size(), 2);
    EXPECT_EQ(v.findChild<QLineEdit*>("nombreLineEdit"), nullptr);
    EXPECT_EQ(v.focusWidget(), campo(v, "usuarioLineEdit"));
}

// One window takes all four cases, so the error texts pile up in order; after each click no
// account exists and the user and password fields still hold what was typed.
TEST_F(InicioSesion, el_primer_uso_rechaza_sin_crear_nada_y_conserva_lo_escrito) {
    VentanaInicioSesion v;
    struct Caso {
        const char* nombre;
        const char* usuario;
        const char* clave;
        const char* repetir;
        const char* mensaje;
    };
    // In order: passwords that differ, a 9-character password (below 10), a 2-character user
    // (below 3), and a name made only of spaces.
    const Caso casos[] = {
        {"Marta", "marta", "clave-segura-1", "clave-segura-2", "Las contraseñas no coinciden."},
        {"Marta", "marta", "123456789", "123456789",
         "La contraseña debe tener al menos 10 caracteres."},
        {"Marta", "ma", "clave-segura-1", "clave-segura-1",
         "El usuario requiere al menos 3 caracteres: letras, números, . _ o -"},
        {"   ", "marta", "clave-segura-1", "clave-segura-1", "Complete el nombre."},
    };
    std::vector<std::string> esperados;
    for (const auto& c : casos) {
        escribir(v, "nombreLineEdit", QString::fromUtf8(c.nombre));
        escribir(v, "usuarioLineEdit", QString::fromUtf8(c.usuario));
        escribir(v, "claveLineEdit", QString::fromUtf8(c.clave));
        escribir(v, "repetirLineEdit", QString::fromUtf8(c.repetir));
        v.findChild<QPushButton*>("ingresarButton")->click();
        esperados.push_back(c.mensaje);
        EXPECT_FALSE(hay_usuarios()) << c.mensaje;
        EXPECT_EQ(campo(v, "claveLineEdit")->text(), QString::fromUtf8(c.clave));
        EXPECT_EQ(campo(v, "usuarioLineEdit")->text(), QString::fromUtf8(c.usuario));
    }
    EXPECT_EQ(errores(), esperados);
    // The box is parented to the login window, not shown on its own.
    EXPECT_EQ(dialogos_.mostrados().front().padre, &v);
    EXPECT_EQ(v.intentos_fallidos(), 0); // refused creations are not failed logins
    EXPECT_FALSE(v.usuario().has_value());
    EXPECT_FALSE(v.cerrada());
}

// Surrounding spaces are trimmed: "  Marta Gómez " is stored as "Marta Gómez" and " marta " as
// "marta". The 12-character password with an inner space is accepted, and Return in the repeat
// field submits. Afterwards the window is closed and hidden, with one LOGIN audit row and one
// account.
TEST_F(InicioSesion, el_primer_uso_crea_al_duenio_administrador_y_lo_deja_adentro) {
    VentanaInicioSesion v;
    v.show();
    escribir(v, "nombreLineEdit", "  Marta Gómez ");
    escribir(v, "usuarioLineEdit", " marta ");
    escribir(v, "claveLineEdit", "clave segura");
    escribir(v, "repetirLineEdit", "clave segura");
    QTest::keyClick(campo(v, "repetirLineEdit"), Qt::Key_Return);
    // The streamed text is evaluated only when the expectation fails, so front() is never reached
    // on an empty list.
    EXPECT_TRUE(dialogos_.mostrados().empty()) << dialogos_.mostrados().front().texto;
    ASSERT_TRUE(v.usuario().has_value());
    EXPECT_EQ(v.usuario()->usuario, "marta");
    EXPECT_EQ(v.usuario()->nombre, "Marta Gómez");
    EXPECT_EQ(v.usuario()->rol, ROL_ADMIN);
    EXPECT_TRUE(v.cerrada());
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(filas("SELECT id FROM auditoria_accesos WHERE accion = 'LOGIN'"), 1);
    EXPECT_EQ(filas("SELECT id FROM usuarios_login"), 1);
    // A fresh window now finds the account just created and opens in login mode.
    VentanaInicioSesion siguiente;
    EXPECT_FALSE(siguiente.primer_uso());
}

// Six failures: wrong password, unknown user, empty password, password with a leading space, "x",
// and the user in capitals with a wrong password. The first four get the normal message; the fifth
// and sixth get the "too many" one while the counter reaches 6. Enter in the user field submits
// each time.
TEST_F(InicioSesion, cuatro_fallos_avisan_normal_el_quinto_y_sexto_demasiados_y_el_septimo_entra) {
    pruebas::crear_duenio();
    VentanaInicioSesion v;
    v.show();
    const char* intentos[][2] = {{"duenio", "incorrecta-1"},
                                 {"nadie", pruebas::CLAVE_PRUEBA},
                                 {"duenio", ""},
                                 {"duenio", " clave-segura-1"},
                                 {"duenio", "x"},
                                 {"DUENIO", "clave-segura-"}};
    for (const auto& [usuario, clave] : intentos) {
        escribir(v, "usuarioLineEdit", usuario);
        escribir(v, "claveLineEdit", clave);
        QTest::keyClick(campo(v, "usuarioLineEdit"), Qt::Key_Enter);
    }
    EXPECT_EQ(errores(), (std::vector<std::string>{INCORRECTOS, INCORRECTOS, INCORRECTOS,
                                                   INCORRECTOS, DEMASIADOS, DEMASIADOS}));
    EXPECT_EQ(v.intentos_fallidos(), 6);
    EXPECT_FALSE(v.cerrada());
    // After a failure the user field keeps its last text.
    EXPECT_EQ(campo(v, "usuarioLineEdit")->text(), "DUENIO");
    // Failed attempts leave no access audit row at all.
    EXPECT_EQ(filas("SELECT id FROM auditoria_accesos"), 0);

    // "  DUENIO " with the right password still enters as "duenio", so the user is trimmed and
    // matched regardless of case even after six failures; no new box appears (still 6).
    escribir(v, "usuarioLineEdit", "  DUENIO ");
    escribir(v, "claveLineEdit", pruebas::CLAVE_PRUEBA);
    v.findChild<QPushButton*>("ingresarButton")->click();
    EXPECT_EQ(dialogos_.mostrados().size(), 6u);
    ASSERT_TRUE(v.usuario().has_value());
    EXPECT_EQ(v.usuario()->usuario, "duenio");
    EXPECT_TRUE(v.cerrada());
}

// A deactivated account gets the same message as a wrong password, so the box does not reveal that
// the account exists.
TEST_F(InicioSesion, una_cuenta_deshabilitada_no_entra_aunque_la_clave_sea_correcta) {
    const Usuario duenio = pruebas::crear_duenio();
    const Usuario ana = pruebas::crear_empleado(duenio, "ana");
    actualizar_usuario(ana.id, duenio, false);
    VentanaInicioSesion v;
    escribir(v, "usuarioLineEdit", "ana");
    escribir(v, "claveLineEdit", pruebas::CLAVE_PRUEBA);
    v.ingresar();
    EXPECT_EQ(errores(), std::vector<std::string>{INCORRECTOS});
    EXPECT_FALSE(v.usuario().has_value());
}

// Runs `accion` on the login window once solicitar_usuario has shown it.
void cuando_aparezca_el_ingreso(std::function<void(VentanaInicioSesion&)> accion) {
    // Polls every 10 ms. The first visible login window stops the timer and schedules its deletion
    // before running accion, so the action runs once. It must be armed before solicitar_usuario is
    // called, because that call does not return until the window is done.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<VentanaInicioSesion*>(w); v && v->isVisible()) {
                t->stop();
                t->deleteLater();
                accion(*v);
                return;
            }
    });
    t->start();
}

// Closing the window yields std::nullopt; a correct login yields the account record with its
// display name and shows no box.
TEST_F(InicioSesion, solicitar_usuario_devuelve_nada_al_cerrar_y_el_registro_al_entrar) {
    pruebas::crear_duenio();
    cuando_aparezca_el_ingreso([](VentanaInicioSesion& v) { v.close(); });
    EXPECT_EQ(solicitar_usuario(), std::nullopt);

    cuando_aparezca_el_ingreso([this](VentanaInicioSesion& v) {
        escribir(v, "usuarioLineEdit", "duenio");
        escribir(v, "claveLineEdit", pruebas::CLAVE_PRUEBA);
        v.ingresar();
    });
    const std::optional<Usuario> u = solicitar_usuario();
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->nombre, "Dueña Marta");
    EXPECT_TRUE(dialogos_.mostrados().empty());
}

} // namespace

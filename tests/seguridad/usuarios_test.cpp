/*
 * Exercises account creation, login, listing, account changes, password changes and resets, and
 * the admin and own-shift guards against a temporary database, reading results back with SQL
 * through filas and contar. BaseTemporal tests start with no accounts, so they cover the
 * validation order and the first-account rule. Cuentas tests start from the fixture's two
 * accounts: an active administrator dueno_ and an active employee ana_. Failures are compared by
 * exact message text through mensaje_de. Tests that compare timestamps freeze the clock with
 * fijar_reloj first.
 */
#include "cuentas_prueba.h"

#include "seguridad/claves.h"
#include "seguridad/guardias.h"
#include "seguridad/usuarios.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <regex>

namespace quendal::pruebas {
namespace {

// Exact texts the code under test raises; every comparison below is by the full string, so any
// change of wording fails these tests.
const std::string MSG_USUARIO =
    "El usuario requiere al menos 3 caracteres: letras, números, . _ o -";
const std::string MSG_NOMBRE = "Complete el nombre.";
const std::string MSG_CLAVE = "La contraseña debe tener al menos 10 caracteres.";
const std::string MSG_ADMIN = "Esta función es exclusiva de un administrador activo.";

// Runs `accion` and returns the message of the error of type E it raises.
template <class E, class F> std::string mensaje_de(F&& accion) {
    // An exception of a type other than E is not caught here and escapes to gtest, failing the
    // test with that error; returning normally records a failure and yields an empty string, which
    // then also mismatches the expected message.
    try {
        accion();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error of the expected kind was raised";
    return {};
}

// Counts only LOGIN rows of the access audit, so other audit actions the code may write do not
// affect these checks.
std::int64_t logins() {
    return contar("SELECT COUNT(*) AS n FROM auditoria_accesos WHERE accion = 'LOGIN'");
}

// Full match: the text must be exactly a date, a literal T, then the time to the second, with no
// fraction or zone.
bool es_momento_con_t(const std::string& texto) {
    return std::regex_match(texto, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})"));
}

using Cuentas = ConCuentas;

// --- creation: checks that need no account ------------------------------

TEST_F(BaseTemporal, nombres_de_usuario_fuera_de_la_regla_son_rechazados) {
    // Each case must break the login-name rule: empty, too short (also after trimming the padded "
    // ab  "), two CJK letters, inner spaces and tabs, punctuation other than . _ -, symbols, an
    // emoji, an invalid byte, a superscript digit and a combining mark.
    const std::string casos[] = {
        "",
        "ab",
        "  ab  ",
        "山田",
        "a b",
        "ana@hotel",
        "ana!",
        "€uro",
        "ana😀",
        "a/b",
        "ab\xFF",
        "x²y",
        "Jose\xCC\x81" /* e + combining accent */,
        "a\tb",
        "ana gómez",
    };
    // Display name, password and role are valid, so the login name is the only reason left for the
    // error.
    for (const auto& u : casos)
        EXPECT_EQ(mensaje_de<ErrorValidacion>(
                      [&] { crear_usuario(u, "Nombre", "clave segura 1", ROL_ADMIN); }),
                  MSG_USUARIO)
            << testing::PrintToString(u);
    // No rejected attempt may leave a row behind.
    EXPECT_FALSE(hay_usuarios());
}

TEST_F(BaseTemporal, nombres_de_usuario_con_letras_de_cualquier_idioma_pasan_la_regla) {
    // A valid login name lets the check go on to the blank display name.
    const std::string casos[] = {
        "José",  "Müller",   "Σοφία", "ñandú1", "abc",         "  ana  ", "a.b",
        "x_y-z", "山田太郎", "Жанна", "٣٤٥",    "recepción.2", "ÑANDÚ",
    };
    // The display name "   " is blank after trimming and the password "x" is too short; getting
    // MSG_NOMBRE rather than MSG_USUARIO shows that the login name passed and that the name check
    // runs before the password check.
    for (const auto& u : casos)
        EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { crear_usuario(u, "   ", "x", ROL_ADMIN); }),
                  MSG_NOMBRE)
            << u;
}

TEST_F(BaseTemporal, el_largo_de_la_clave_se_cuenta_en_caracteres_y_sin_recortar) {
    struct Caso {
        std::string clave;
        bool aceptada;
    };
    // Length counts characters, not bytes, and spaces count: nine ñ (18 bytes in UTF-8) are still
    // refused, ten spaces pass and nine do not.
    const Caso casos[] = {
        {"123456789", false}, {"1234567890", true}, {"         ", false}, {"          ", true},
        {"ñññññññññ", false}, {"ññññññññññ", true}, {"", false},
    };
    for (const auto& c : casos) {
        // An accepted password lets the check go on to the role.
        const std::string esperado = c.aceptada ? "Rol inválido." : MSG_CLAVE;
        EXPECT_EQ(
            mensaje_de<ErrorValidacion>([&] { crear_usuario("ana", "Ana", c.clave, "GERENTE"); }),
            esperado)
            << "\"" << c.clave << "\"";
    }
}

TEST_F(BaseTemporal, las_comprobaciones_de_la_cuenta_siguen_su_orden) {
    struct Caso {
        std::string usuario, nombre, clave, rol, mensaje;
    };
    // Each row fixes one more field, so the first failing check wins: login name, then display
    // name, then password, then role; lower-case "admin" is refused, so the role must match
    // exactly.
    const Caso casos[] = {
        {"a b", "", "corta", "OTRO", MSG_USUARIO},
        {"ana", " ", "corta", "OTRO", MSG_NOMBRE},
        {"ana", "Ana", "corta", "OTRO", MSG_CLAVE},
        {"ana", "Ana", "bastante larga", "admin", "Rol inválido."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensaje_de<ErrorValidacion>(
                      [&] { crear_usuario(c.usuario, c.nombre, c.clave, c.rol); }),
                  c.mensaje);
}

// With no accounts yet, an employee as the first account is a permission error, not a validation
// one, and nothing is stored.
TEST_F(BaseTemporal, la_cuenta_inicial_debe_ser_de_administrador) {
    EXPECT_EQ(mensaje_de<ErrorPermiso>(
                  [] { crear_usuario("ana", "Ana", "clave segura 1", ROL_EMPLEADO); }),
              "La cuenta inicial debe ser de administrador.");
    EXPECT_FALSE(hay_usuarios());
}

TEST_F(BaseTemporal, la_primera_cuenta_se_guarda_recortada_con_su_clave_derivada) {
    const auto instante = std::chrono::system_clock::now();
    // Freezing the clock lets creado_en be compared with ahora_db() read afterwards.
    fijar_reloj([instante] { return instante; });
    // No author is passed, which is allowed only while no account exists; the login and display
    // names are stored trimmed, while the ten-space password is kept as given.
    const auto id = crear_usuario("  José  ", "  José Pérez ", "          ", ROL_ADMIN);
    EXPECT_TRUE(hay_usuarios());

    // typeof gives SQLite's storage class; salt and hash must be stored as blobs, not text.
    const auto f = filas("SELECT usuario, nombre, rol, activo, permisos_configurados, creado_en, "
                         "typeof(salt) AS ts, typeof(hash_clave) AS th, salt, hash_clave "
                         "FROM usuarios_login WHERE id = " +
                         std::to_string(id));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].texto("usuario"), "José");
    EXPECT_EQ(f[0].texto("nombre"), "José Pérez");
    EXPECT_EQ(f[0].texto("rol"), "ADMIN");
    EXPECT_EQ(f[0].entero("activo"), 1);
    // A new account starts with permisos_configurados at 0.
    EXPECT_EQ(f[0].entero("permisos_configurados"), 0);
    std::string esperado = ahora_db();
    // The stored timestamp has a T at index 10, right after the YYYY-MM-DD date, where ahora_db()
    // puts its own separator.
    esperado[10] = 'T';
    EXPECT_EQ(f[0].texto("creado_en"), esperado);
    EXPECT_EQ(f[0].texto("ts"), "blob");
    EXPECT_EQ(f[0].texto("th"), "blob");
    const std::string salt = f[0].texto("salt");
    // Each account gets a 16-byte salt.
    EXPECT_EQ(salt.size(), 16u);
    // The stored hash must equal derivar_clave over the exact password and this row's salt.
    EXPECT_EQ(f[0].texto("hash_clave"), derivar_clave("          ", salt));

    // Ten spaces are a password like any other: typed with its spaces, or nothing.
    EXPECT_FALSE(autenticar("José", "").has_value());
    EXPECT_FALSE(autenticar("José", "         ").has_value());
    const auto u = autenticar("José", "          ");
    ASSERT_TRUE(u.has_value());
    // A successful login returns the id, stored login name, display name and role.
    EXPECT_EQ(*u, (Usuario{id, "José", "José Pérez", ROL_ADMIN}));
}

// --- creation with accounts present ---------------------------------------

TEST_F(Cuentas, solo_un_administrador_activo_crea_cuentas) {
    Usuario otro_admin = dueno_;
    otro_admin.id = 0; // a record that claims ADMIN without an account behind it
    // No author, an employee, and a record claiming ADMIN with id 0 are each refused with the same
    // message, so a record's role alone does not grant creation.
    const std::optional<Usuario> autores[] = {std::nullopt, ana_, otro_admin};
    for (const auto& autor : autores)
        EXPECT_EQ(mensaje_de<ErrorPermiso>([&] {
                      crear_usuario("beto", "Beto", "clave segura 1", ROL_EMPLEADO, autor);
                  }),
                  "Sólo el administrador puede crear usuarios.");
    // Still only dueno and ana.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM usuarios_login"), 2);
}

TEST_F(Cuentas, un_administrador_deshabilitado_ya_no_crea_cuentas) {
    const auto id = crear_usuario("socia", "Socia", "clave de socia", ROL_ADMIN, dueno_);
    const Usuario socia{id, "socia", "Socia", ROL_ADMIN};
    // socia deactivates dueno; the dueno_ record still says ADMIN, yet creation is refused, so the
    // author's active state is read at call time.
    actualizar_usuario(dueno_.id, socia, false);
    EXPECT_EQ(mensaje_de<ErrorPermiso>(
                  [&] { crear_usuario("beto", "Beto", "clave segura 1", ROL_ADMIN, dueno_); }),
              "Sólo el administrador puede crear usuarios.");
    // dueno, ana and socia; beto was not created.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM usuarios_login"), 3);
}

TEST_F(Cuentas, el_nombre_de_usuario_es_unico_sin_distinguir_mayusculas) {
    // "ANA" and " Ana " collide with "ana", so names are trimmed and compared case-insensitively,
    // and the clash surfaces as ErrorIntegridad rather than a validation message.
    EXPECT_THROW(crear_usuario("ANA", "Otra Ana", "clave segura 1", ROL_EMPLEADO, dueno_),
                 ErrorIntegridad);
    EXPECT_THROW(crear_usuario(" Ana ", "Otra Ana", "clave segura 1", ROL_EMPLEADO, dueno_),
                 ErrorIntegridad);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM usuarios_login"), 2);
}

TEST_F(Cuentas, dos_cuentas_con_la_misma_clave_guardan_sal_y_hash_distintos) {
    crear_usuario("beto", "Beto", CLAVE_ANA, ROL_EMPLEADO, dueno_);
    const auto f = filas("SELECT salt, hash_clave FROM usuarios_login "
                         "WHERE usuario IN ('ana', 'beto') ORDER BY usuario");
    ASSERT_EQ(f.size(), 2u);
    // The same password gets different salts and therefore different hashes, while each hash still
    // verifies against its own salt.
    EXPECT_NE(f[0].texto("salt"), f[1].texto("salt"));
    EXPECT_NE(f[0].texto("hash_clave"), f[1].texto("hash_clave"));
    for (const auto& fila : f)
        EXPECT_EQ(fila.texto("hash_clave"), derivar_clave(CLAVE_ANA, fila.texto("salt")));
}

// --- login ------------------------------------------------------------------

TEST_F(Cuentas, un_ingreso_correcto_devuelve_la_cuenta_y_escribe_un_login) {
    const auto instante = std::chrono::system_clock::now();
    fijar_reloj([instante] { return instante; });
    // The login name is trimmed and matched case-insensitively; the password is matched exactly.
    const auto u = autenticar("  ANA ", CLAVE_ANA);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(*u, ana_) << "the record carries the name as stored";

    const auto f = filas("SELECT usuario_id, accion, fecha, detalle FROM auditoria_accesos");
    ASSERT_EQ(f.size(), 1u);
    // One LOGIN row with the account's id, the frozen time in T form and an empty detalle.
    EXPECT_EQ(f[0].entero("usuario_id"), ana_.id);
    EXPECT_EQ(f[0].texto("accion"), "LOGIN");
    std::string esperado = ahora_db();
    esperado[10] = 'T';
    EXPECT_EQ(f[0].texto("fecha"), esperado);
    EXPECT_TRUE(es_momento_con_t(f[0].texto("fecha")));
    EXPECT_EQ(f[0].texto("detalle"), "");
}

TEST_F(Cuentas, ingresos_fallidos_no_devuelven_nada_ni_escriben) {
    struct Caso {
        std::string usuario, clave;
    };
    // Wrong password, the right one in upper case, the right one with a leading space (passwords
    // are not trimmed), an unknown user and an empty user.
    const Caso casos[] = {
        {"ana", "clave de ana 2"}, {"ana", "CLAVE DE ANA 1"}, {"ana", " clave de ana 1"},
        {"anita", CLAVE_ANA},      {"", CLAVE_ANA},
    };
    for (const auto& c : casos)
        EXPECT_FALSE(autenticar(c.usuario, c.clave).has_value()) << c.usuario << "/" << c.clave;
    // Failed logins write no LOGIN row.
    EXPECT_EQ(logins(), 0);
}

TEST_F(Cuentas, una_cuenta_deshabilitada_no_ingresa_aunque_la_clave_sea_correcta) {
    // The admin deactivates ana: the right password then fails and writes nothing; after
    // reactivation the same password works and writes exactly one LOGIN.
    actualizar_usuario(ana_.id, dueno_, false);
    EXPECT_FALSE(autenticar("ana", CLAVE_ANA).has_value());
    EXPECT_EQ(logins(), 0);
    actualizar_usuario(ana_.id, dueno_, true);
    EXPECT_TRUE(autenticar("ana", CLAVE_ANA).has_value());
    EXPECT_EQ(logins(), 1);
}

// --- list ---------------------------------------------------------------------

TEST_F(Cuentas, la_lista_trae_todas_las_cuentas_ordenadas_sin_distinguir_mayusculas) {
    // Beto is capitalised and deactivated: the list includes inactive accounts, and its order
    // ignores case, so Beto falls between ana and dueno where a plain byte order would put it
    // first.
    const auto id_beto = crear_usuario("Beto", "Beto", "clave segura 1", ROL_EMPLEADO, dueno_);
    actualizar_usuario(id_beto, dueno_, false);
    const auto lista = listar_usuarios(dueno_);
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].usuario, "ana");
    EXPECT_EQ(lista[1].usuario, "Beto");
    EXPECT_EQ(lista[2].usuario, "dueno");
    EXPECT_EQ(lista[0].id, ana_.id);
    EXPECT_EQ(lista[0].nombre, "Ana Gómez");
    EXPECT_EQ(lista[0].rol, "EMPLEADO");
    EXPECT_TRUE(lista[0].activo);
    EXPECT_FALSE(lista[1].activo);
    EXPECT_EQ(lista[2].rol, "ADMIN");
    // creado_en is returned in the same T form as stored.
    for (const auto& c : lista)
        EXPECT_TRUE(es_momento_con_t(c.creado_en)) << c.creado_en;
}

// No session and an employee are both refused with MSG_ADMIN.
TEST_F(Cuentas, solo_un_administrador_activo_ve_la_lista) {
    const std::optional<Usuario> actores[] = {std::nullopt, ana_};
    for (const auto& a : actores)
        EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { listar_usuarios(a); }), MSG_ADMIN);
}

// --- activation and names -----------------------------------------------------

TEST_F(Cuentas, el_ultimo_administrador_activo_no_se_deshabilita) {
    // dueno is the only admin, so deactivating itself is refused and its row stays active.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { actualizar_usuario(dueno_.id, dueno_, false); }),
              "No se puede deshabilitar al último administrador.");
    EXPECT_EQ(contar("SELECT activo AS n FROM usuarios_login WHERE usuario = 'dueno'"), 1);
}

TEST_F(Cuentas, con_dos_administradores_se_deshabilita_uno_y_el_otro_queda_protegido) {
    const auto id = crear_usuario("socia", "Socia", "clave de socia", ROL_ADMIN, dueno_);
    const Usuario socia{id, "socia", "Socia", ROL_ADMIN};
    // With two active admins, dueno may deactivate socia.
    actualizar_usuario(socia.id, dueno_, false);
    EXPECT_EQ(contar("SELECT activo AS n FROM usuarios_login WHERE usuario = 'socia'"), 0);
    // Only one active administrator is left: neither it nor the inactive one may be deactivated.
    for (std::int64_t objetivo : {dueno_.id, socia.id})
        EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { actualizar_usuario(objetivo, dueno_, false); }),
                  "No se puede deshabilitar al último administrador.");
    // Reactivating needs no such check.
    actualizar_usuario(socia.id, dueno_, true);
    EXPECT_EQ(contar("SELECT activo AS n FROM usuarios_login WHERE usuario = 'socia'"), 1);
}

TEST_F(Cuentas, un_administrador_deshabilitado_falla_exigir_admin_en_el_acto) {
    const auto id = crear_usuario("socia", "Socia", "clave de socia", ROL_ADMIN, dueno_);
    const Usuario socia{id, "socia", "Socia", ROL_ADMIN};
    EXPECT_NO_THROW(exigir_admin(dueno_));
    // socia deactivates dueno; the dueno_ record is unchanged, yet exigir_admin and
    // actualizar_usuario refuse it from then on, while socia still passes.
    actualizar_usuario(dueno_.id, socia, false);
    EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { exigir_admin(dueno_); }), MSG_ADMIN);
    EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { actualizar_usuario(ana_.id, dueno_, false); }),
              MSG_ADMIN);
    EXPECT_NO_THROW(exigir_admin(socia));
}

TEST_F(Cuentas, exigir_admin_pide_registro_y_cuenta_de_administrador) {
    Usuario ana_dice_admin = ana_;
    ana_dice_admin.rol = ROL_ADMIN; // the account behind it is an employee's
    Usuario dueno_dice_empleado = dueno_;
    dueno_dice_empleado.rol = ROL_EMPLEADO;
    Usuario inexistente = dueno_;
    inexistente.id = 999;
    // Refused: no session, a real employee, an employee record claiming ADMIN, an admin account
    // whose record says EMPLEADO, and an id with no row; the record's role and the stored account
    // must both be admin.
    const std::optional<Usuario> actores[] = {std::nullopt, ana_, ana_dice_admin,
                                              dueno_dice_empleado, inexistente};
    for (const auto& a : actores)
        EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { exigir_admin(a); }), MSG_ADMIN);
    EXPECT_NO_THROW(exigir_admin(dueno_));
}

TEST_F(Cuentas, cambios_de_cuenta_rechazados) {
    struct Caso {
        std::int64_t id;
        std::optional<Usuario> autor;
        std::optional<bool> activo;
        std::optional<std::string> nombre;
        bool de_permiso; // else a validation error
        std::string mensaje;
    };
    // A missing target id is a validation error; a non-admin or absent author gets MSG_ADMIN; a
    // blank or empty name is refused even when a deactivation comes with it.
    const Caso casos[] = {
        {999, dueno_, false, std::nullopt, false, "Usuario inexistente."},
        {999, dueno_, std::nullopt, "Nuevo", false, "Usuario inexistente."},
        {ana_.id, ana_, false, std::nullopt, true, MSG_ADMIN},
        {ana_.id, std::nullopt, std::nullopt, "Ana", true, MSG_ADMIN},
        {ana_.id, dueno_, false, "   ", false, "Nombre vacío."},
        {ana_.id, dueno_, std::nullopt, "", false, "Nombre vacío."},
    };
    for (const auto& c : casos) {
        const auto accion = [&] { actualizar_usuario(c.id, c.autor, c.activo, c.nombre); };
        if (c.de_permiso)
            EXPECT_EQ(mensaje_de<ErrorPermiso>(accion), c.mensaje);
        else
            EXPECT_EQ(mensaje_de<ErrorValidacion>(accion), c.mensaje);
    }
    // The refused deactivation with a blank name left the account as it was.
    const auto f = filas("SELECT activo, nombre FROM usuarios_login WHERE usuario = 'ana'");
    EXPECT_EQ(f[0].entero("activo"), 1);
    EXPECT_EQ(f[0].texto("nombre"), "Ana Gómez");
}

TEST_F(Cuentas, el_nombre_nuevo_se_guarda_recortado_y_el_estado_no_cambia_si_no_se_da) {
    // With activo left empty only the name changes, stored trimmed; passing both state and name
    // applies both in one call.
    actualizar_usuario(ana_.id, dueno_, std::nullopt, "  Ana María Gómez ");
    auto f = filas("SELECT activo, nombre FROM usuarios_login WHERE usuario = 'ana'");
    EXPECT_EQ(f[0].texto("nombre"), "Ana María Gómez");
    EXPECT_EQ(f[0].entero("activo"), 1);
    actualizar_usuario(ana_.id, dueno_, false, "Ana");
    f = filas("SELECT activo, nombre FROM usuarios_login WHERE usuario = 'ana'");
    EXPECT_EQ(f[0].texto("nombre"), "Ana");
    EXPECT_EQ(f[0].entero("activo"), 0);
}

// --- passwords ------------------------------------------------------------------

TEST_F(Cuentas, cambiar_la_clave_propia_exige_la_actual) {
    // No session is a permission error; a short new password has its own message, worded
    // differently from MSG_CLAVE; a wrong current password is a validation error.
    EXPECT_EQ(
        mensaje_de<ErrorPermiso>([] { cambiar_clave(std::nullopt, CLAVE_ANA, "otra clave 1"); }),
        "Sin sesión.");
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { cambiar_clave(ana_, CLAVE_ANA, "123456789"); }),
              "La contraseña nueva debe tener por lo menos 10 caracteres.");
    EXPECT_EQ(
        mensaje_de<ErrorValidacion>([&] { cambiar_clave(ana_, "no es la clave", "otra clave 1"); }),
        "Contraseña actual incorrecta.");
    EXPECT_TRUE(autenticar("ana", CLAVE_ANA).has_value()) << "a refused change keeps the password";

    // The salt is read before the change to show the change draws a new one.
    const std::string salt_antes =
        filas("SELECT salt FROM usuarios_login WHERE usuario = 'ana'")[0].texto("salt");
    cambiar_clave(ana_, CLAVE_ANA, "otra clave 1");
    EXPECT_FALSE(autenticar("ana", CLAVE_ANA).has_value());
    EXPECT_TRUE(autenticar("ana", "otra clave 1").has_value());
    EXPECT_NE(filas("SELECT salt FROM usuarios_login WHERE usuario = 'ana'")[0].texto("salt"),
              salt_antes)
        << "every new password draws a new salt";
}

TEST_F(Cuentas, una_cuenta_deshabilitada_no_cambia_su_clave) {
    actualizar_usuario(ana_.id, dueno_, false);
    // A deactivated account with the right current password gets the same message as a wrong
    // password.
    EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { cambiar_clave(ana_, CLAVE_ANA, "otra clave 1"); }),
              "Contraseña actual incorrecta.");
}

TEST_F(Cuentas, el_administrador_restablece_la_clave_de_un_empleado_aun_deshabilitado) {
    actualizar_usuario(ana_.id, dueno_, false);
    // A reset works on a deactivated employee and does not reactivate it; the account must be
    // reactivated before the new password can be tried.
    restablecer_clave(ana_.id, dueno_, "clave nueva 1");
    EXPECT_EQ(contar("SELECT activo AS n FROM usuarios_login WHERE usuario = 'ana'"), 0);
    actualizar_usuario(ana_.id, dueno_, true);
    EXPECT_FALSE(autenticar("ana", CLAVE_ANA).has_value());
    EXPECT_TRUE(autenticar("ana", "clave nueva 1").has_value());
}

TEST_F(Cuentas, restablecer_clave_rechazado) {
    struct Caso {
        std::int64_t id;
        std::optional<Usuario> autor;
        std::string clave;
        bool de_permiso; // else a validation error
        std::string mensaje;
    };
    // Refused: an employee or no author (permission), a nine-character password, a missing id, and
    // an admin resetting its own password, which is a permission error.
    const Caso casos[] = {
        {ana_.id, ana_, "clave nueva 1", true, MSG_ADMIN},
        {ana_.id, std::nullopt, "clave nueva 1", true, MSG_ADMIN},
        {ana_.id, dueno_, "123456789", false, MSG_CLAVE},
        {999, dueno_, "clave nueva 1", false, "Usuario inexistente."},
        {dueno_.id, dueno_, "clave nueva 1", true,
         "Cada administrador cambia su propia contraseña."},
    };
    for (const auto& c : casos) {
        const auto accion = [&] { restablecer_clave(c.id, c.autor, c.clave); };
        if (c.de_permiso)
            EXPECT_EQ(mensaje_de<ErrorPermiso>(accion), c.mensaje);
        else
            EXPECT_EQ(mensaje_de<ErrorValidacion>(accion), c.mensaje);
    }
    // None of the refused resets changed either password.
    EXPECT_TRUE(autenticar("dueno", CLAVE_DUENO).has_value());
    EXPECT_TRUE(autenticar("ana", CLAVE_ANA).has_value());
}

// --- own shift ------------------------------------------------------------------

TEST_F(Cuentas, el_empleado_solo_opera_su_propio_turno_abierto) {
    const std::string MSG = "El empleado sólo puede operar su turno abierto. Los turnos se abren "
                            "en TURNOS Y NOVEDADES.";
    struct Caso {
        std::optional<Usuario> actor;
        std::optional<TurnoDeUsuario> turno;
        std::string mensaje; // empty: passes
    };
    const TurnoDeUsuario propio{"ABIERTO", ana_.id};
    // An employee passes only with an ABIERTO shift whose usuario_id is its own; a closed shift,
    // someone else's, one with no owner or no shift at all is refused. An admin passes with no
    // shift or a closed one, and no session is refused whatever the shift.
    const Caso casos[] = {
        {ana_, propio, ""},
        {ana_, TurnoDeUsuario{"CERRADO", ana_.id}, MSG},
        {ana_, TurnoDeUsuario{"ABIERTO", ana_.id + 100}, MSG},
        {ana_, TurnoDeUsuario{"ABIERTO", std::nullopt}, MSG},
        {ana_, std::nullopt, MSG},
        {dueno_, std::nullopt, ""},
        {dueno_, TurnoDeUsuario{"CERRADO", ana_.id}, ""},
        {std::nullopt, propio, "Inicie sesión primero."},
        {std::nullopt, std::nullopt, "Inicie sesión primero."},
    };
    for (const auto& c : casos) {
        if (c.mensaje.empty())
            EXPECT_NO_THROW(exigir_turno_propio(c.actor, c.turno));
        else
            EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { exigir_turno_propio(c.actor, c.turno); }),
                      c.mensaje);
    }
}

// A shift row as the shifts unit returns it.
struct TurnoFila {
    std::int64_t id;
    std::string estado;
    std::optional<std::int64_t> usuario_id;
};

// The guard also takes this row type with its extra id and judges it by estado and usuario_id; an
// empty optional is refused.
TEST_F(Cuentas, el_guardia_de_turno_acepta_la_fila_de_turno) {
    EXPECT_NO_THROW(
        exigir_turno_propio(ana_, std::optional<TurnoFila>(TurnoFila{7, "ABIERTO", ana_.id})));
    EXPECT_THROW(
        exigir_turno_propio(ana_, std::optional<TurnoFila>(TurnoFila{7, "CERRADO", ana_.id})),
        ErrorPermiso);
    EXPECT_THROW(exigir_turno_propio(ana_, std::optional<TurnoFila>()), ErrorPermiso);
}

} // namespace
} // namespace quendal::pruebas

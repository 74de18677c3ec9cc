/*
 * Tests the permission catalogue and what each account holds, on databases copied from the
 * ConCuentas template with the ADMIN owner dueno and the employee ana. An employee with no saved
 * configuration gets permisos_predeterminados, an active administrator gets the whole catalogue,
 * and disabled, missing or absent actors get nothing. guardar_permisos replaces an employee's
 * whole set, marks the account as configured and writes one PERMISOS audit row, while a rejected
 * save changes and audits nothing. Older schemas without the permissions table or flag column fall
 * back to the defaults. The helpers gather catalogue codes, capture the message of an expected
 * error type, flatten audit rows and run raw SQL.
 */
#include "cuentas_prueba.h"

#include "seguridad/guardias.h"
#include "seguridad/permisos.h"
#include "seguridad/usuarios.h"
#include "utils/errores.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

#include <vector>

namespace quendal::pruebas {
namespace {

using Codigos = std::set<std::string>;
using Permisos = ConCuentas;

// The codes an employee does not hold until an administrator grants them.
const Codigos NO_PREDETERMINADOS = {
    "habitaciones_ver",      "habitaciones_editar", "historial",      "caja_cerrar",
    "caja_historico",        "turnos_historico",    "email_reenvio",  "proveedores_ver",
    "proveedores_editar",    "compras_ver",         "compras_editar", "pendientes",
    "facturacion_gestionar", "email_config",        "panel_movil",    "backup",
    "tarifas_config",        "registro_pasajeros",
};

Codigos catalogo() {
    Codigos c;
    for (const Permiso& p : PERMISOS)
        c.emplace(p.codigo);
    return c;
}

// Returns what() of an E. Any other exception type escapes and fails the test, and no exception
// records a failure and returns an empty string, so the caller's equality fails too.
template <class E, class F> std::string mensaje_de(F&& accion) {
    try {
        accion();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error of the expected kind was raised";
    return {};
}

std::vector<std::string> auditoria_permisos() {
    std::vector<std::string> r;
    // Ordering by id follows the save order; each row becomes "usuario_id|detalle".
    for (const Fila& f : filas("SELECT usuario_id, detalle FROM auditoria_accesos "
                               "WHERE accion = 'PERMISOS' ORDER BY id"))
        r.push_back(f.texto("usuario_id") + "|" + f.texto("detalle"));
    return r;
}

void ejecutar(const std::string& sql) {
    bloque([&](ClosingConnection& con) { con.ejecutar_script(sql); });
}

// --- catalogue -------------------------------------------------------------------

TEST(CatalogoPermisos, cuatro_grupos_en_orden_con_42_codigos_unicos) {
    struct Grupo {
        std::string_view titulo;
        std::size_t cantidad;
        std::string_view primero, ultimo;
    };
    const Grupo esperados[] = {
        {"Habitaciones y recepción", 8, "mapa", "historial"},
        {"Reservas y cobros", 12, "reservas_ver", "ticket"},
        {"Caja y turnos", 10, "caja_ver", "email_reenvio"},
        {"Administración", 12, "proveedores_ver", "registro_pasajeros"},
    };
    // ASSERT stops the test before the fixed four-step loop could index past the end.
    ASSERT_EQ(GRUPOS_PERMISOS.size(), 4u);
    std::vector<std::string_view> en_orden;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& g = GRUPOS_PERMISOS[i];
        EXPECT_EQ(g.titulo, esperados[i].titulo);
        // ASSERT guards front() and back() below, which must not run on an empty group.
        ASSERT_EQ(g.permisos.size(), esperados[i].cantidad) << g.titulo;
        EXPECT_EQ(g.permisos.front().codigo, esperados[i].primero);
        EXPECT_EQ(g.permisos.back().codigo, esperados[i].ultimo);
        for (const Permiso& p : g.permisos)
            en_orden.push_back(p.codigo);
    }
    // PERMISOS walks the same entries in the same order.
    std::vector<std::string_view> del_mapa;
    for (const Permiso& p : PERMISOS)
        del_mapa.push_back(p.codigo);
    // PERMISOS lists the group entries flattened in group order.
    EXPECT_EQ(del_mapa, en_orden);
    EXPECT_EQ(PERMISOS.size(), 42u);
    // The set from catalogo() only keeps 42 if no code repeats.
    EXPECT_EQ(catalogo().size(), 42u) << "codes are unique";
}

TEST(CatalogoPermisos, los_predeterminados_son_los_24_de_un_empleado_nuevo) {
    Codigos esperado;
    for (const auto& c : catalogo())
        if (!NO_PREDETERMINADOS.contains(c))
            esperado.insert(c);
    // 42 catalogue codes minus the 18 listed above leave 24.
    EXPECT_EQ(esperado.size(), 24u);
    EXPECT_EQ(permisos_predeterminados(), esperado);
    for (const Permiso& p : PERMISOS)
        EXPECT_EQ(p.predeterminado, !NO_PREDETERMINADOS.contains(std::string(p.codigo)))
            << p.codigo;
}

TEST(CatalogoPermisos, etiquetas_tal_como_se_muestran) {
    const std::pair<std::string_view, std::string_view> casos[] = {
        {"mapa", "Ver el mapa del hotel"},
        {"revision_editar", "Marcar / habilitar habitaciones en revisión"},
        {"reservas_cambio", "Cambiar huéspedes de habitación"},
        {"tarifas", "Modificar el importe total de estadías"},
        {"caja_ver", "Ver caja / movimientos permitidos"},
        {"caja_historico", "Consultar cajas y cierres históricos"},
        {"facturacion_gestionar", "Administrar solicitudes y comprobantes de ARCA"},
        {"backup", "Crear copias de seguridad"},
        {"tarifas_config", "Configurar tarifas y temporadas"},
    };
    for (const auto& [codigo, etiqueta] : casos) {
        const Permiso* p = PERMISOS.buscar(codigo);
        ASSERT_NE(p, nullptr) << codigo;
        EXPECT_EQ(p->etiqueta, etiqueta);
    }
    // buscar gives nullptr for an unknown code, and lookups are case-sensitive, so "Mapa" is not
    // "mapa".
    EXPECT_EQ(PERMISOS.buscar("no_existe"), nullptr);
    EXPECT_FALSE(PERMISOS.contains("Mapa"));
}

// --- what each account holds ---------------------------------------------------------

TEST_F(Permisos, un_empleado_sin_configurar_tiene_exactamente_los_predeterminados) {
    EXPECT_EQ(permisos_usuario(ana_), permisos_predeterminados());
    for (const auto& codigo : NO_PREDETERMINADOS)
        EXPECT_FALSE(tiene_permiso(ana_, codigo)) << codigo;
    EXPECT_TRUE(tiene_permiso(ana_, "facturacion_solicitar"));
    // The refusal names the permission's label, not its code.
    EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { exigir_permiso(ana_, "caja_cerrar"); }),
              "Tu usuario no tiene permiso para: Cerrar caja diaria");
    EXPECT_NO_THROW(exigir_permiso(ana_, "checkin"));
}

TEST_F(Permisos, el_administrador_tiene_todo_hasta_que_lo_deshabilitan) {
    EXPECT_EQ(permisos_usuario(dueno_), catalogo());
    const auto id = crear_usuario("socia", "Socia", "clave de socia", ROL_ADMIN, dueno_);
    // A second administrator, socia, disables the owner's account; afterwards the owner holds
    // nothing and is refused like anyone else.
    actualizar_usuario(dueno_.id, Usuario{id, "socia", "Socia", ROL_ADMIN}, false);
    EXPECT_TRUE(permisos_usuario(dueno_).empty());
    EXPECT_EQ(mensaje_de<ErrorPermiso>([&] { exigir_permiso(dueno_, "backup"); }),
              "Tu usuario no tiene permiso para: Crear copias de seguridad");
}

TEST_F(Permisos, sin_actor_o_sin_cuenta_no_hay_permisos) {
    Usuario inexistente = dueno_;
    // No account has id 999, so this user exists only in memory.
    inexistente.id = 999;
    EXPECT_TRUE(permisos_usuario(std::nullopt).empty());
    EXPECT_TRUE(permisos_usuario(inexistente).empty());
    // The owner disables ana, and an inactive employee loses even the defaults.
    actualizar_usuario(ana_.id, dueno_, false);
    EXPECT_TRUE(permisos_usuario(ana_).empty());
}

TEST_F(Permisos, el_rol_se_lee_de_la_base_y_no_del_registro) {
    Usuario ana_dice_admin = ana_;
    ana_dice_admin.rol = ROL_ADMIN;
    // Permissions follow the role stored for the id, not the rol field of the object passed in, in
    // both directions.
    EXPECT_EQ(permisos_usuario(ana_dice_admin), permisos_predeterminados());
    Usuario dueno_dice_empleado = dueno_;
    dueno_dice_empleado.rol = ROL_EMPLEADO;
    EXPECT_EQ(permisos_usuario(dueno_dice_empleado), catalogo());
}

TEST_F(Permisos, un_codigo_fuera_del_catalogo_es_un_error_aun_para_el_administrador) {
    for (const std::optional<Usuario>& actor :
         {std::optional<Usuario>(dueno_), std::optional<Usuario>(ana_), std::optional<Usuario>()}) {
        // The code is checked against the catalogue before any role or actor check, so even an
        // administrator or no actor gets ErrorValidacion.
        EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { tiene_permiso(actor, "volar"); }),
                  "Permiso desconocido: volar");
        EXPECT_EQ(mensaje_de<ErrorValidacion>([&] { exigir_permiso(actor, "BACKUP"); }),
                  "Permiso desconocido: BACKUP");
    }
}

// --- saving -----------------------------------------------------------------------------

TEST_F(Permisos, guardar_un_conjunto_vacio_deja_al_empleado_sin_permisos) {
    // An empty set is still a configuration: the flag becomes 1 and the employee gets nothing
    // instead of the defaults; the audit detail ends in ": " with no codes.
    guardar_permisos(ana_.id, dueno_, Codigos{});
    EXPECT_TRUE(permisos_usuario(ana_).empty());
    EXPECT_EQ(contar("SELECT permisos_configurados AS n FROM usuarios_login WHERE usuario = 'ana'"),
              1);
    EXPECT_EQ(auditoria_permisos(),
              std::vector<std::string>{std::to_string(dueno_.id) + "|Usuario " +
                                       std::to_string(ana_.id) + ": "});
}

TEST_F(Permisos, guardar_escribe_las_filas_ordenadas_y_las_audita) {
    const auto instante = std::chrono::system_clock::now();
    // The clock is frozen so the audit date can be rebuilt exactly below.
    fijar_reloj([instante] { return instante; });
    // The duplicate "checkin" collapses, and rows are written in sorted order whatever the input
    // order.
    guardar_permisos(ana_.id, dueno_, std::vector<std::string>{"checkin", "caja_ver", "checkin"});

    std::vector<std::string> filas_guardadas;
    for (const Fila& f : filas("SELECT usuario_id, codigo, habilitado FROM permisos_usuario "
                               "ORDER BY rowid")) {
        EXPECT_EQ(f.entero("usuario_id"), ana_.id);
        EXPECT_EQ(f.entero("habilitado"), 1);
        filas_guardadas.push_back(f.texto("codigo"));
    }
    EXPECT_EQ(filas_guardadas, (std::vector<std::string>{"caja_ver", "checkin"}));
    EXPECT_EQ(permisos_usuario(ana_), (Codigos{"caja_ver", "checkin"}));

    const auto audit = filas("SELECT usuario_id, accion, fecha, detalle FROM auditoria_accesos");
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].entero("usuario_id"), dueno_.id);
    EXPECT_EQ(audit[0].texto("accion"), "PERMISOS");
    std::string esperado = ahora_db();
    // The stored audit date is the ahora_db text for the same instant with the character at index
    // 10 replaced by 'T'.
    esperado[10] = 'T';
    EXPECT_EQ(audit[0].texto("fecha"), esperado);
    EXPECT_EQ(audit[0].texto("detalle"),
              "Usuario " + std::to_string(ana_.id) + ": caja_ver, checkin");
}

TEST_F(Permisos, un_guardado_nuevo_reemplaza_al_anterior) {
    guardar_permisos(ana_.id, dueno_, Codigos{"mapa", "backup", "caja_cerrar"});
    EXPECT_TRUE(tiene_permiso(ana_, "caja_cerrar"));
    guardar_permisos(ana_.id, dueno_, Codigos{"turnos_historico"});
    EXPECT_EQ(permisos_usuario(ana_), Codigos{"turnos_historico"});
    // One row in the whole table shows the earlier three were deleted, not merged.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM permisos_usuario"), 1);
    EXPECT_EQ(auditoria_permisos().size(), 2u);
    // Holding `backup` does not make an employee an administrator.
    guardar_permisos(ana_.id, dueno_, Codigos{"backup"});
    EXPECT_TRUE(tiene_permiso(ana_, "backup"));
    // Holding a code does not change the role, and exigir_admin looks at the role.
    EXPECT_THROW(exigir_admin(ana_), ErrorPermiso);
}

TEST_F(Permisos, un_guardado_rechazado_no_cambia_nada_ni_se_audita) {
    Usuario socia_inexistente = dueno_;
    socia_inexistente.id = 999;
    struct Caso {
        std::int64_t usuario_id;
        std::optional<Usuario> autorizante;
        Codigos codigos;
        bool de_permiso;
        std::string mensaje;
    };
    // Cases: a non-admin, no actor and an unknown authoriser are permission errors; unknown codes
    // are listed sorted without the known ones; an unknown target is a validation error; and an
    // administrator target is refused because administrators already hold everything.
    const Caso casos[] = {
        {ana_.id, ana_, {"mapa"}, true, "Esta función es exclusiva de un administrador activo."},
        {ana_.id,
         std::nullopt,
         {"mapa"},
         true,
         "Esta función es exclusiva de un administrador activo."},
        {ana_.id,
         socia_inexistente,
         {"mapa"},
         true,
         "Esta función es exclusiva de un administrador activo."},
        {ana_.id,
         dueno_,
         {"mapa", "zeta", "alfa", "checkin"},
         false,
         "Permisos desconocidos: alfa, zeta"},
        {999, dueno_, {"mapa"}, false, "Usuario inexistente."},
        {dueno_.id, dueno_, {"mapa"}, true, "Los administradores conservan todos los permisos."},
    };
    for (const auto& c : casos) {
        const auto accion = [&] { guardar_permisos(c.usuario_id, c.autorizante, c.codigos); };
        if (c.de_permiso)
            EXPECT_EQ(mensaje_de<ErrorPermiso>(accion), c.mensaje);
        else
            EXPECT_EQ(mensaje_de<ErrorValidacion>(accion), c.mensaje);
    }
    // After all six refusals, no row, flag or audit entry exists and ana still has the defaults.
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM permisos_usuario"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM usuarios_login WHERE permisos_configurados = 1"),
              0);
    EXPECT_TRUE(auditoria_permisos().empty());
    EXPECT_EQ(permisos_usuario(ana_), permisos_predeterminados());
}

// --- databases of earlier releases ----------------------------------------------------

TEST_F(Permisos, sin_la_tabla_de_permisos_los_empleados_tienen_los_predeterminados) {
    // ana is first configured with an empty set so that the fallback shown afterwards overrides a
    // saved configuration.
    guardar_permisos(ana_.id, dueno_, Codigos{});
    ejecutar("DROP TABLE permisos_usuario");
    EXPECT_EQ(permisos_usuario(ana_), permisos_predeterminados());
    EXPECT_EQ(permisos_usuario(dueno_), catalogo());
}

TEST_F(Permisos, sin_la_columna_de_configuracion_los_empleados_tienen_los_predeterminados) {
    guardar_permisos(ana_.id, dueno_, Codigos{"mapa"});
    // Dropping the column loses the flag, so ana's saved {"mapa"} is ignored and she gets the
    // defaults.
    ejecutar("ALTER TABLE usuarios_login DROP COLUMN permisos_configurados");
    EXPECT_EQ(permisos_usuario(ana_), permisos_predeterminados());
    EXPECT_EQ(permisos_usuario(dueno_), catalogo());
}

TEST_F(BaseTemporal, sin_la_tabla_de_cuentas_nadie_tiene_permisos) {
    // BaseTemporal has no accounts; the tables that reference usuarios_login are dropped first,
    // and then even an ADMIN-shaped user holds nothing and fails exigir_admin.
    ejecutar("DROP TABLE permisos_usuario; DROP TABLE auditoria_accesos; "
             "DROP TABLE usuarios_login;");
    EXPECT_FALSE(hay_usuarios());
    EXPECT_TRUE(permisos_usuario(Usuario{1, "dueno", "Dueño", ROL_ADMIN}).empty());
    EXPECT_THROW(exigir_admin(Usuario{1, "dueno", "Dueño", ROL_ADMIN}), ErrorPermiso);
}

} // namespace
} // namespace quendal::pruebas

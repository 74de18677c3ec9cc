/*
 * Manages login accounts in the usuarios_login table: it validates and trims input, stores salted
 * password digests, checks who may act, and writes the LOGIN audit row. Each public function does
 * its database work inside a single bloque or bloque_lectura callback. For listing, updating and
 * resetting, exigir_admin checks the role before that callback opens. Creation decides inside its
 * own block whether this is the first account, so the "no accounts yet" test and the insert share
 * one block. Login names and display names are trimmed; passwords never are.
 */
#include "seguridad/usuarios.h"

#include "database/database.h"
#include "seguridad/caracteres.h"
#include "seguridad/claves.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <sqlite3.h>

#include <memory>

namespace quendal {

namespace {

constexpr std::size_t LARGO_MINIMO_USUARIO = 3;

// Length is counted in decoded code points, not bytes: "José" is four characters though five UTF-8
// bytes, and "ab" fails the minimum of three. Input that is not valid UTF-8 is refused outright.
bool usuario_valido(std::string_view usuario) {
    const auto letras = decodificar_utf8(usuario);
    if (!letras || letras->size() < LARGO_MINIMO_USUARIO)
        return false;
    // Only letters and digits as es_letra_o_digito judges them, plus '.', '_' and '-', are
    // allowed, so a space anywhere in the name fails.
    for (char32_t c : *letras)
        if (!es_letra_o_digito(c) && c != U'.' && c != U'_' && c != U'-')
            return false;
    return true;
}

// The checks run as login name, display name, then password, so the first failure decides the
// message; callers pass the name and display name already trimmed.
void validar_nueva_cuenta(std::string_view usuario, std::string_view nombre,
                          std::string_view clave) {
    if (!usuario_valido(usuario))
        throw ErrorValidacion(
            "El usuario requiere al menos 3 caracteres: letras, números, . _ o -");
    if (nombre.empty())
        throw ErrorValidacion("Complete el nombre.");
    if (!clave_suficiente(clave))
        throw ErrorValidacion("La contraseña debe tener al menos 10 caracteres.");
}

// Accounts exist: only an administrator whose account is still active creates more.
void exigir_creador(ClosingConnection& con, const std::optional<Usuario>& autor) {
    // The role in the session record is not enough: the database row must still be an active
    // ADMIN, so a session kept open after its account was deactivated or demoted cannot create
    // accounts. The query is skipped when autor is empty or not an admin.
    const bool admin_activo =
        autor && autor->rol == ROL_ADMIN &&
        con.consultar_uno("SELECT 1 FROM usuarios_login WHERE id = ? AND rol = 'ADMIN' "
                          "AND activo = 1",
                          {autor->id})
            .has_value();
    if (!admin_activo)
        throw ErrorPermiso("Sólo el administrador puede crear usuarios.");
}

// Salt and digest are bound as blobs: they are raw bytes, not text.
void guardar_clave(ClosingConnection& con, std::int64_t usuario_id, const ClaveGuardada& clave) {
    static constexpr std::string_view SQL =
        "UPDATE usuarios_login SET salt = ?, hash_clave = ? WHERE id = ?";
    // Raw sqlite3 calls are used so salt and digest go in as blobs; the unique_ptr finalizes the
    // statement on every exit, including the throws below.
    sqlite3* db = con.nativo();
    sqlite3_stmt* crudo = nullptr;
    int rc = sqlite3_prepare_v2(db, SQL.data(), static_cast<int>(SQL.size()), &crudo, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> s(crudo, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        lanzar_error_sqlite(db, rc);
    // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time. Whichever call fails leaves its
    // code in rc, so lanzar_error_sqlite reports that step.
    if ((rc = sqlite3_bind_blob(s.get(), 1, clave.salt.data(), static_cast<int>(clave.salt.size()),
                                SQLITE_TRANSIENT)) != SQLITE_OK ||
        (rc = sqlite3_bind_blob(s.get(), 2, clave.hash_clave.data(),
                                static_cast<int>(clave.hash_clave.size()), SQLITE_TRANSIENT)) !=
            SQLITE_OK ||
        (rc = sqlite3_bind_int64(s.get(), 3, usuario_id)) != SQLITE_OK)
        lanzar_error_sqlite(db, rc);
    // An UPDATE finishes with SQLITE_DONE; an id with no row updates nothing and raises no error
    // here.
    if ((rc = sqlite3_step(s.get())) != SQLITE_DONE)
        lanzar_error_sqlite(db, rc);
}

// Builds the session record from a row carrying id, usuario, nombre and rol.
Usuario usuario_de(const Fila& f) {
    return {f.entero("id"), f.texto("usuario"), f.texto("nombre"), f.texto("rol")};
}

} // namespace

bool hay_usuarios() {
    return bloque_lectura([](ClosingConnection& con) {
        // The table test comes first, so a database not yet initialised answers false instead of
        // failing on the query.
        return con.tabla_existe("usuarios_login") &&
               con.consultar_uno("SELECT 1 FROM usuarios_login LIMIT 1").has_value();
    });
}

std::int64_t crear_usuario(std::string_view usuario, std::string_view nombre,
                           std::string_view clave, std::string_view rol,
                           const std::optional<Usuario>& autor) {
    const std::string usuario_limpio = recortar(usuario);
    const std::string nombre_limpio = recortar(nombre);
    // The password is validated exactly as given, untrimmed, while usuario and nombre are trimmed
    // first.
    validar_nueva_cuenta(usuario_limpio, nombre_limpio, clave);
    if (rol != ROL_ADMIN && rol != ROL_EMPLEADO)
        throw ErrorValidacion("Rol inválido.");
    // The digest is computed before the block is opened.
    const ClaveGuardada guardada = nueva_clave(clave);
    return bloque([&](ClosingConnection& con) {
        // While the table is empty no author is needed, but only an ADMIN account is accepted.
        // Once any row exists, active or not, exigir_creador demands an active administrator.
        if (con.consultar_uno("SELECT 1 FROM usuarios_login LIMIT 1"))
            exigir_creador(con, autor);
        else if (rol != ROL_ADMIN)
            throw ErrorPermiso("La cuenta inicial debe ser de administrador.");
        // The row goes in with empty blobs to satisfy the NOT NULL columns, and guardar_clave then
        // fills salt and digest in the same block. permisos_configurados starts at 0, so an
        // employee holds the default permissions until a set is saved.
        const std::int64_t id = con.insertar(
            "INSERT INTO usuarios_login (usuario, nombre, rol, salt, hash_clave, activo, "
            "creado_en, permisos_configurados) VALUES (?, ?, ?, x'', x'', 1, ?, 0)",
            {usuario_limpio, nombre_limpio, rol, ahora_usuarios()});
        guardar_clave(con, id, guardada);
        return id;
    });
}

std::optional<Usuario> autenticar(std::string_view usuario, std::string_view clave) {
    const std::string buscado = recortar(usuario);
    return bloque([&](ClosingConnection& con) -> std::optional<Usuario> {
        // The usuario column is declared COLLATE NOCASE, so this equality ignores ASCII case; an
        // inactive account is not found, exactly like an unknown name.
        const auto f = con.consultar_uno(
            "SELECT id, usuario, nombre, rol, salt, hash_clave FROM usuarios_login "
            "WHERE usuario = ? AND activo = 1",
            {buscado});
        if (!f) {
            // Same cost as a wrong password, so the time does not tell which names exist.
            derivar_clave(clave, std::string(LARGO_SAL, '\0'));
            return std::nullopt;
        }
        // A wrong password returns nothing and writes no audit row; only a successful login
        // reaches the insert below, which is why this runs in a write block.
        if (!clave_correcta(clave, f->texto("salt"), f->texto("hash_clave")))
            return std::nullopt;
        Usuario u = usuario_de(*f);
        con.insertar("INSERT INTO auditoria_accesos (usuario_id, accion, fecha, detalle) "
                     "VALUES (?, 'LOGIN', ?, '')",
                     {u.id, ahora_usuarios()});
        return u;
    });
}

std::vector<CuentaUsuario> listar_usuarios(const std::optional<Usuario>& autor) {
    // The administrator check happens before any database access.
    exigir_admin(autor);
    return bloque_lectura([](ClosingConnection& con) {
        std::vector<CuentaUsuario> cuentas;
        for (const Fila& f : con.consultar("SELECT id, usuario, nombre, rol, activo, creado_en "
                                           "FROM usuarios_login ORDER BY usuario COLLATE NOCASE"))
            cuentas.push_back({f.entero("id"), f.texto("usuario"), f.texto("nombre"),
                               f.texto("rol"), f.entero("activo") == 1, f.texto("creado_en")});
        return cuentas;
    });
}

void actualizar_usuario(std::int64_t usuario_id, const std::optional<Usuario>& autor,
                        std::optional<bool> activo, std::optional<std::string> nombre) {
    exigir_admin(autor);
    bloque([&](ClosingConnection& con) {
        // The target's role is read first, both to reject unknown ids and to know whether the
        // last-administrator rule applies.
        const auto cuenta =
            con.consultar_uno("SELECT rol FROM usuarios_login WHERE id = ?", {usuario_id});
        if (!cuenta)
            throw ErrorValidacion("Usuario inexistente.");
        // Only deactivating an ADMIN triggers the count. Example: with two active administrators n
        // is 2 and one may be deactivated; with one, n is 1 and the request is refused.
        if (activo && !*activo && cuenta->texto("rol") == ROL_ADMIN) {
            const auto admins = con.consultar_uno(
                "SELECT COUNT(*) AS n FROM usuarios_login WHERE rol = 'ADMIN' AND activo = 1");
            if (admins->entero("n") <= 1)
                throw ErrorValidacion("No se puede deshabilitar al último administrador.");
        }
        // The flag is written before the name and both are optional, so passing neither changes
        // nothing.
        if (activo)
            con.ejecutar("UPDATE usuarios_login SET activo = ? WHERE id = ?",
                         {*activo ? 1 : 0, usuario_id});
        if (nombre) {
            // The new name is trimmed, and one made only of spaces is refused.
            const std::string limpio = recortar(*nombre);
            if (limpio.empty())
                throw ErrorValidacion("Nombre vacío.");
            con.ejecutar("UPDATE usuarios_login SET nombre = ? WHERE id = ?", {limpio, usuario_id});
        }
    });
}

void cambiar_clave(const std::optional<Usuario>& actor, std::string_view actual,
                   std::string_view nueva) {
    if (!actor)
        throw ErrorPermiso("Sin sesión.");
    // With no session the call throws ErrorPermiso before anything else; otherwise the new
    // password's strength is checked before the database is opened.
    if (!clave_suficiente(nueva))
        throw ErrorValidacion("La contraseña nueva debe tener por lo menos 10 caracteres.");
    bloque([&](ClosingConnection& con) {
        const auto f = con.consultar_uno(
            "SELECT salt, hash_clave FROM usuarios_login WHERE id = ? AND activo = 1", {actor->id});
        // An inactive account and a wrong current password give the same message, and the new
        // digest is stored only after the old password matched.
        if (!f || !clave_correcta(actual, f->texto("salt"), f->texto("hash_clave")))
            throw ErrorValidacion("Contraseña actual incorrecta.");
        guardar_clave(con, actor->id, nueva_clave(nueva));
    });
}

void restablecer_clave(std::int64_t usuario_id, const std::optional<Usuario>& autor,
                       std::string_view nueva) {
    exigir_admin(autor);
    if (!clave_suficiente(nueva))
        throw ErrorValidacion("La contraseña debe tener al menos 10 caracteres.");
    // The digest is computed before the block opens; whether the target exists, and its role, are
    // checked inside it.
    const ClaveGuardada guardada = nueva_clave(nueva);
    bloque([&](ClosingConnection& con) {
        const auto f =
            con.consultar_uno("SELECT rol FROM usuarios_login WHERE id = ?", {usuario_id});
        if (!f)
            throw ErrorValidacion("Usuario inexistente.");
        // Only EMPLEADO accounts can be reset here; any ADMIN target, the caller's own account
        // included, is refused and must go through cambiar_clave.
        if (f->texto("rol") != ROL_EMPLEADO)
            throw ErrorPermiso("Cada administrador cambia su propia contraseña.");
        guardar_clave(con, usuario_id, guardada);
    });
}

} // namespace quendal

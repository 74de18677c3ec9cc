/*
 * Works out what an account may do and saves an employee's choice. permisos_usuario reads the
 * account inside a read block. Unknown or inactive accounts get nothing, ADMIN gets the whole
 * catalogue, and an employee gets either the catalogue defaults or their saved rows.
 * exigir_permiso builds on tiene_permiso, which rejects unknown codes first. guardar_permisos
 * replaces an employee's rows in one block and records the change in auditoria_accesos.
 */
#include "seguridad/permisos.h"

#include "database/database.h"
#include "seguridad/guardias.h"
#include "utils/errores.h"

namespace quendal {

namespace {

std::set<std::string> todos_los_permisos() {
    std::set<std::string> codigos;
    for (const Permiso& p : PERMISOS)
        codigos.emplace(p.codigo);
    return codigos;
}

// Joins the codes with commas in set order; an empty set gives empty text.
std::string unir(const std::set<std::string>& codigos) {
    std::string texto;
    for (const auto& c : codigos)
        texto += (texto.empty() ? "" : ", ") + c;
    return texto;
}

// Each missing table or column falls back instead of failing. Without the login table there are no
// permissions; without the permission table or flag column, the defaults apply.
std::set<std::string> permisos_de_cuenta(const ClosingConnection& con, std::int64_t id) {
    if (!con.tabla_existe("usuarios_login"))
        return {};
    const auto cuenta =
        con.consultar_uno("SELECT rol, activo FROM usuarios_login WHERE id = ?", {id});
    // An activo of 0 yields nothing, even for ADMIN; exigir_admin relies on this through the
    // backup code.
    if (!cuenta || cuenta->entero("activo") == 0)
        return {};
    if (cuenta->texto("rol") == ROL_ADMIN)
        return todos_los_permisos();
    if (!con.tabla_existe("permisos_usuario") ||
        !con.columna_existe("usuarios_login", "permisos_configurados"))
        return permisos_predeterminados();
    // Reads the flag of the row found just above, on the same connection.
    const auto configurada =
        con.consultar_uno("SELECT permisos_configurados FROM usuarios_login WHERE id = ?", {id});
    // An employee whose permissions were never saved gets the defaults; once saved, even an empty
    // set stays empty.
    if (configurada->entero("permisos_configurados") == 0)
        return permisos_predeterminados();
    std::set<std::string> codigos;
    // Only rows with habilitado = 1 count.
    for (const Fila& f : con.consultar(
             "SELECT codigo FROM permisos_usuario WHERE usuario_id = ? AND habilitado = 1", {id}))
        codigos.insert(f.texto("codigo"));
    return codigos;
}

} // namespace

std::set<std::string> permisos_predeterminados() {
    std::set<std::string> codigos;
    for (const Permiso& p : PERMISOS)
        if (p.predeterminado)
            codigos.emplace(p.codigo);
    return codigos;
}

// Each call runs the account lookup again, so a change saved by guardar_permisos applies at the
// next check.
std::set<std::string> permisos_usuario(const std::optional<Usuario>& actor) {
    if (!actor)
        return {};
    return bloque_lectura(
        [&](ClosingConnection& con) { return permisos_de_cuenta(con, actor->id); });
}

bool tiene_permiso(const std::optional<Usuario>& actor, std::string_view codigo) {
    // An unknown code throws ErrorValidacion rather than returning false, so a misspelt code fails
    // at once; it also means the buscar in exigir_permiso finds an entry.
    if (!PERMISOS.contains(codigo))
        throw ErrorValidacion("Permiso desconocido: " + std::string(codigo));
    return permisos_usuario(actor).contains(std::string(codigo));
}

void exigir_permiso(const std::optional<Usuario>& actor, std::string_view codigo) {
    if (!tiene_permiso(actor, codigo))
        throw ErrorPermiso("Tu usuario no tiene permiso para: " +
                           std::string(PERMISOS.buscar(codigo)->etiqueta));
}

void guardar_permisos(std::int64_t usuario_id, const std::optional<Usuario>& autorizante,
                      const std::set<std::string>& codigos) {
    // Only an active administrator may save. All unknown codes are collected and reported
    // together, as in "Permisos desconocidos: x, y", before the database is touched.
    exigir_admin(autorizante);
    std::set<std::string> desconocidos;
    for (const auto& c : codigos)
        if (!PERMISOS.contains(c))
            desconocidos.insert(c);
    if (!desconocidos.empty())
        throw ErrorValidacion("Permisos desconocidos: " + unir(desconocidos));
    bloque([&](ClosingConnection& con) {
        const auto cuenta =
            con.consultar_uno("SELECT rol FROM usuarios_login WHERE id = ?", {usuario_id});
        if (!cuenta)
            throw ErrorValidacion("Usuario inexistente.");
        // Administrator accounts are refused, since their permissions come from the role rather
        // than from rows.
        if (cuenta->texto("rol") != ROL_EMPLEADO)
            throw ErrorPermiso("Los administradores conservan todos los permisos.");
        // Delete then insert replaces the whole set. Because the flag is set afterwards, an empty
        // set is stored as no permissions rather than as defaults.
        con.ejecutar("DELETE FROM permisos_usuario WHERE usuario_id = ?", {usuario_id});
        for (const auto& c : codigos) // a std::set iterates in plain character order
            con.ejecutar(
                "INSERT INTO permisos_usuario (usuario_id, codigo, habilitado) VALUES (?, ?, 1)",
                {usuario_id, c});
        con.ejecutar("UPDATE usuarios_login SET permisos_configurados = 1 WHERE id = ?",
                     {usuario_id});
        // The audit detail names the target id and the codes in set order, for example "Usuario 7:
        // caja_ver, mapa".
        con.insertar("INSERT INTO auditoria_accesos (usuario_id, accion, fecha, detalle) "
                     "VALUES (?, 'PERMISOS', ?, ?)",
                     {autorizante->id, ahora_usuarios(),
                      "Usuario " + std::to_string(usuario_id) + ": " + unir(codigos)});
    });
}

} // namespace quendal

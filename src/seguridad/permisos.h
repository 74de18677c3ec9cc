#pragma once
// Per-user permissions: administrators hold the whole catalogue; an employee
// holds the defaults until an administrator saves a set for them.
#include "seguridad/catalogo_permisos.h"
#include "seguridad/usuario.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quendal {

// The codes whose default is yes.
std::set<std::string> permisos_predeterminados();

// The codes the account holds now, read from the database on every call;
// never raises for a missing table, column or account.
std::set<std::string> permisos_usuario(const std::optional<Usuario>& actor);

// Whether the actor holds `codigo`; ErrorValidacion for a code outside the catalogue.
bool tiene_permiso(const std::optional<Usuario>& actor, std::string_view codigo);

// ErrorPermiso naming the code's label when the actor does not hold it.
void exigir_permiso(const std::optional<Usuario>& actor, std::string_view codigo);

// Replaces an employee's permissions with exactly `codigos` (an empty set
// leaves none) and audits the change. Administrators only.
void guardar_permisos(std::int64_t usuario_id, const std::optional<Usuario>& autorizante,
                      const std::set<std::string>& codigos);

// The same for any collection of codes.
template <class Codigos>
void guardar_permisos(std::int64_t usuario_id, const std::optional<Usuario>& autorizante,
                      const Codigos& codigos) {
    guardar_permisos(usuario_id, autorizante,
                     std::set<std::string>(std::begin(codigos), std::end(codigos)));
}

} // namespace quendal

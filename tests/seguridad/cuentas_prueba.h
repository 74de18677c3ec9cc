#pragma once
// Test support for accounts: a program folder that already holds an
// administrator and an employee, copied from one prepared database so that
// each test does not pay for the password derivations again.
#include "database/database.h"
#include "seguridad/usuario.h"
#include "soporte/base_temporal.h"

#include <ostream>
#include <string>
#include <vector>

namespace quendal {

inline void PrintTo(const Usuario& u, std::ostream* os) {
    *os << "Usuario{" << u.id << ", " << u.usuario << ", " << u.nombre << ", " << u.rol << "}";
}

inline void PrintTo(const CuentaUsuario& c, std::ostream* os) {
    *os << "CuentaUsuario{" << c.id << ", " << c.usuario << ", " << c.nombre << ", " << c.rol
        << ", activo=" << c.activo << ", " << c.creado_en << "}";
}

} // namespace quendal

namespace quendal::pruebas {

inline constexpr const char* CLAVE_DUENO = "clave-del-dueño";
inline constexpr const char* CLAVE_ANA = "clave de ana 1";

// Rows of a read-only query on the current database.
std::vector<Fila> filas(const std::string& sql);
std::int64_t contar(const std::string& sql);

// The hotel's owner `dueno` (ADMIN, the first account) and the employee `ana`.
class ConCuentas : public BaseTemporal {
protected:
    void SetUp() override;

    Usuario dueno_;
    Usuario ana_;
};

} // namespace quendal::pruebas

#pragma once
// The user tables: accounts, access audit and per-user permissions.

namespace quendal {

// Creates and migrates the user tables; run at every start after the hotel,
// finance and operations steps. Takes a database copy first when
// `usuarios_login` or `permisos_usuario` is missing, or when a permission
// added to the catalogue has not been handed to the employees yet. Repeating it on a
// current database changes nothing.
void init_usuarios_db();

} // namespace quendal

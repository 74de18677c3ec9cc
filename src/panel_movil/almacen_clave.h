#pragma once
// Where the panel's password record is kept (the settings store).
#include <string>

namespace quendal {

std::string _leer_hash_clave();
void _guardar_hash_clave(const std::string& registro);

} // namespace quendal

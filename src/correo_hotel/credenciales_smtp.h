#pragma once
// The relay password in the operating system's credential store, under the
// service SERVICIO_CREDENCIALES and the installation login as account.
#include <optional>
#include <stdexcept>
#include <string>

namespace quendal {

// The credential store refused to write or delete an entry.
class ErrorCredenciales : public std::runtime_error {
public:
    explicit ErrorCredenciales(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

// The stored password of `usuario`, or nothing when there is no entry, it is
// empty or the store cannot be read.
std::optional<std::string> leer_contrasena_smtp(const std::string& usuario);

// Creates or replaces the entry (the installation tool; the program only reads).
void guardar_contrasena_smtp(const std::string& usuario, const std::string& contrasena);

// Removes the entry; no entry is not an error.
void borrar_contrasena_smtp(const std::string& usuario);

} // namespace quendal

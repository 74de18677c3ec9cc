#pragma once
// The SMTP relay of this installation: fixed when the hotel is installed, read
// from the file correo.ini beside the program; no screen can change it.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace quendal {

// Service name of the relay password's entry in the credential store; the
// account name is the installation login.
inline constexpr const char* SERVICIO_CREDENCIALES = "Orvessa.Quendal.SMTP";
inline constexpr int SMTP_PUERTO_PREDETERMINADO = 587;
inline constexpr const char* SMTP_SEGURIDAD_PREDETERMINADA = "STARTTLS";
inline constexpr const char* ARCHIVO_INSTALACION_CORREO = "correo.ini";

struct InstalacionCorreo {
    std::string host;
    int puerto = SMTP_PUERTO_PREDETERMINADO;
    std::string usuario;   // login on the relay and account of the stored password
    std::string remitente; // sender address of every message
    std::string seguridad = SMTP_SEGURIDAD_PREDETERMINADA; // "STARTTLS" or "SSL"
    // Extra certificates to trust (a private relay's CA), as an absolute path.
    std::optional<std::filesystem::path> certificados_ca;
};

// The installation file cannot be read or has a line that does not fit.
class ErrorInstalacionCorreo : public std::runtime_error {
public:
    explicit ErrorInstalacionCorreo(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

// Reads an installation file; a missing file gives the built-in values. A
// relative path of certificates is taken from the file's own folder.
InstalacionCorreo leer_instalacion_correo(const std::filesystem::path& archivo);

// The installation of this program: BASE_DIR()/correo.ini.
InstalacionCorreo instalacion_correo();

} // namespace quendal

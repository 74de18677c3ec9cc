#pragma once
// One message through the installation's SMTP relay (libcurl).
#include "correo_hotel/instalacion_correo.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace quendal {

struct AdjuntoCorreo {
    std::string nombre; // file name shown for the PDF
    std::string datos;  // the PDF's bytes
};

struct MensajeCorreo {
    std::string destinatarios; // addresses joined by ","; also the To header as is
    std::string asunto;
    std::string mensaje;                       // plain text; lines joined by "\n"
    std::string adjunto_nombre;                // file name shown for the PDF attachment
    std::string adjunto_datos;                 // the PDF's bytes
    std::vector<AdjuntoCorreo> otros_adjuntos; // further PDFs, after the first
};

// A failure of the SMTP client (connection, time-out, TLS, login, refused
// address, ...) with the client's own message.
class ErrorSmtp : public std::runtime_error {
public:
    ErrorSmtp(const std::string& mensaje, int codigo)
        : std::runtime_error(mensaje), codigo_(codigo) {}
    int codigo() const { return codigo_; } // libcurl's CURLcode
private:
    int codigo_;
};

// Seconds allowed for the connection and for the whole exchange.
inline constexpr long SMTP_LIMITE_SEGUNDOS = 20;

// Sends `mensaje` from the installation sender, logging in with the
// installation login and `contrasena`: implicit TLS for "SSL", STARTTLS on a
// plain connection for "STARTTLS"; certificates and host name are always
// verified. Any other mode is refused ("Seguridad SMTP incorrecta. Los
// valores aceptados son STARTTLS y SSL."). The connection is never kept for
// reuse.
void enviar_smtp(const InstalacionCorreo& instalacion, const std::string& contrasena,
                 const MensajeCorreo& mensaje);

} // namespace quendal

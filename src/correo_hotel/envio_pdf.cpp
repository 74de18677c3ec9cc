#include "correo_hotel/cliente_smtp.h"
#include "correo_hotel/correo_hotel.h"
#include "correo_hotel/credenciales_smtp.h"
#include "correo_hotel/instalacion_correo.h"

#include "operaciones/configuracion.h"
#include "utils/errores.h"
#include "utils/texto.h"

#include <fstream>

namespace quendal {

namespace fs = std::filesystem;

std::string configurar_destinatarios(std::string_view destinatarios) {
    std::string lista = validar_destinatarios(destinatarios);
    InstalacionCorreo inst = instalacion_correo();
    config_guardar({{"smtp_host", inst.host},
                    {"smtp_puerto", inst.puerto},
                    {"smtp_usuario", inst.usuario},
                    {"smtp_remitente", inst.remitente},
                    {"smtp_seguridad", inst.seguridad},
                    {"smtp_destinatarios", lista},
                    {"smtp_habilitado", "1"}});
    return lista;
}

bool smtp_configurado() {
    return !recortar(config_leer("smtp_destinatarios")).empty() &&
           config_leer("smtp_habilitado") == "1";
}

namespace {

std::string leer_archivo(const fs::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    std::string datos(static_cast<std::size_t>(fs::file_size(ruta)), '\0');
    entrada.read(datos.data(), static_cast<std::streamsize>(datos.size()));
    if (!entrada || entrada.gcount() != static_cast<std::streamsize>(datos.size()))
        throw std::runtime_error("No se pudo leer el archivo para adjuntar: " + ruta_utf8(ruta));
    return datos;
}

} // namespace

bool enviar_pdf(const std::string& asunto, const std::string& mensaje, const fs::path& adjunto) {
    if (!smtp_configurado())
        throw ErrorValidacion("El envío por email todavía no está configurado.");
    InstalacionCorreo inst = instalacion_correo();
    std::optional<std::string> contrasena = leer_contrasena_smtp(inst.usuario);
    if (!contrasena)
        throw ErrorValidacion("La contraseña SMTP no está disponible en las credenciales de "
                              "Windows. Configurala nuevamente.");
    std::error_code ec;
    if (!fs::is_regular_file(adjunto, ec))
        throw ErrorArchivoInexistente("No existe el archivo para adjuntar: " + ruta_utf8(adjunto));
    MensajeCorreo correo{config_leer("smtp_destinatarios"), asunto, mensaje,
                         ruta_utf8(adjunto.filename()), leer_archivo(adjunto)};
    enviar_smtp(inst, *contrasena, correo);
    return true;
}

} // namespace quendal

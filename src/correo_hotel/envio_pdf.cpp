/*
 * Saves the recipient configuration and sends PDFs by mail. enviar_pdfs checks, in order, that
 * mail is configured, the stored password, and each attachment. Only then does it read the files
 * into a MensajeCorreo and call enviar_smtp, so every refusal comes before any connection.
 */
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
    // Stores the current correo.ini values together with the list, so the configuration records
    // what the installation held at that moment.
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
    // Both the non-blank list and the "1" flag are required.
    return !recortar(config_leer("smtp_destinatarios")).empty() &&
           config_leer("smtp_habilitado") == "1";
}

namespace {

std::string leer_archivo(const fs::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    // The buffer is sized from file_size, which throws when the size cannot be read; a short read
    // is caught by the gcount check.
    std::string datos(static_cast<std::size_t>(fs::file_size(ruta)), '\0');
    entrada.read(datos.data(), static_cast<std::streamsize>(datos.size()));
    if (!entrada || entrada.gcount() != static_cast<std::streamsize>(datos.size()))
        throw std::runtime_error("No se pudo leer el archivo para adjuntar: " + ruta_utf8(ruta));
    return datos;
}

} // namespace

bool enviar_pdf(const std::string& asunto, const std::string& mensaje, const fs::path& adjunto) {
    return enviar_pdfs(asunto, mensaje, {adjunto});
}

bool enviar_pdfs(const std::string& asunto, const std::string& mensaje,
                 const std::vector<fs::path>& adjuntos) {
    if (!smtp_configurado())
        throw ErrorValidacion("El envío por email todavía no está configurado.");
    InstalacionCorreo inst = instalacion_correo();
    std::optional<std::string> contrasena = leer_contrasena_smtp(inst.usuario);
    if (!contrasena)
        throw ErrorValidacion("La contraseña SMTP no está disponible en las credenciales de "
                              "Windows. Configurala nuevamente.");
    for (const fs::path& adjunto : adjuntos) {
        std::error_code ec;
        if (!fs::is_regular_file(adjunto, ec))
            throw ErrorArchivoInexistente("No existe el archivo para adjuntar: " +
                                          ruta_utf8(adjunto));
    }
    // An empty vector passes the loop above unchanged, so it is refused here.
    if (adjuntos.empty())
        throw ErrorArchivoInexistente("No hay ningún archivo para adjuntar.");
    // The saved list goes in unchanged; it also becomes the To header.
    MensajeCorreo correo{
        config_leer("smtp_destinatarios"), asunto, mensaje, ruta_utf8(adjuntos.front().filename()),
        leer_archivo(adjuntos.front()),    {}};
    for (std::size_t i = 1; i < adjuntos.size(); ++i)
        correo.otros_adjuntos.push_back(
            {ruta_utf8(adjuntos[i].filename()), leer_archivo(adjuntos[i])});
    enviar_smtp(inst, *contrasena, correo);
    return true;
}

} // namespace quendal

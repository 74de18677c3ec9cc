/*
 * Reads correo.ini, the installation's relay settings, as key=value lines. Blank lines and lines
 * starting with "#" or ";" are skipped. Keys and values are trimmed and split at the first "=", so
 * values may contain "=". asignar routes each key to its field and refuses unknown keys, and a
 * repeated key overwrites the earlier value.
 */
#include "correo_hotel/instalacion_correo.h"

#include "rutas/rutas.h"
#include "utils/texto.h"

#include <charconv>
#include <fstream>

namespace quendal {

namespace fs = std::filesystem;

namespace {

int leer_puerto(const std::string& valor) {
    int puerto = 0;
    const char* fin = valor.data() + valor.size();
    auto [resto, error] = std::from_chars(valor.data(), fin, puerto);
    // from_chars refuses a leading "+" or blank, and resto != fin refuses "25x". With the range
    // check, "0" fails and "587" passes.
    if (error != std::errc() || resto != fin || puerto < 1 || puerto > 65535)
        throw ErrorInstalacionCorreo("El archivo correo.ini tiene un puerto inválido: " + valor +
                                     ".");
    return puerto;
}

void asignar(InstalacionCorreo& inst, const std::string& clave, const std::string& valor,
             const fs::path& carpeta) {
    if (clave == "host")
        inst.host = valor;
    else if (clave == "puerto")
        inst.puerto = leer_puerto(valor);
    else if (clave == "usuario")
        inst.usuario = valor;
    else if (clave == "remitente")
        inst.remitente = valor;
    else if (clave == "seguridad")
        inst.seguridad = valor;
    else if (clave == "certificados_ca") {
        // An empty value clears the path. Otherwise the UTF-8 text is resolved against the folder
        // holding correo.ini and made absolute.
        if (valor.empty())
            inst.certificados_ca.reset();
        else
            inst.certificados_ca =
                fs::absolute(carpeta / fs::path(std::u8string(valor.begin(), valor.end())));
    } else
        throw ErrorInstalacionCorreo("El archivo correo.ini tiene una clave desconocida: " + clave +
                                     ".");
}

} // namespace

InstalacionCorreo leer_instalacion_correo(const fs::path& archivo) {
    InstalacionCorreo inst;
    std::ifstream entrada(archivo, std::ios::binary);
    // A missing file yields the default values; only a file that exists but cannot be opened is an
    // error.
    if (!entrada) {
        std::error_code ec;
        if (fs::exists(archivo, ec))
            throw ErrorInstalacionCorreo("No se puede leer el archivo correo.ini.");
        return inst;
    }
    std::string linea;
    int numero = 0;
    while (std::getline(entrada, linea)) {
        // The mark is removed only from the first line.
        if (++numero == 1 && linea.starts_with("\xEF\xBB\xBF"))
            linea.erase(0, 3); // byte order mark left by some editors
        std::string texto = recortar(linea);
        if (texto.empty() || texto.front() == '#' || texto.front() == ';')
            continue;
        auto igual = texto.find('=');
        if (igual == std::string::npos)
            throw ErrorInstalacionCorreo(
                "El archivo correo.ini tiene una línea sin \"=\": " + std::to_string(numero) + ".");
        asignar(inst, recortar(texto.substr(0, igual)), recortar(texto.substr(igual + 1)),
                archivo.parent_path());
    }
    return inst;
}

InstalacionCorreo instalacion_correo() {
    // The installation file that sits in BASE_DIR().
    return leer_instalacion_correo(BASE_DIR() / ARCHIVO_INSTALACION_CORREO);
}

} // namespace quendal

// quendal-clave-smtp: the installation step that puts the SMTP relay's
// password into the operating system's credential store. The hotel program
// only reads it from there.
#include "correo_hotel/credenciales_smtp.h"
#include "correo_hotel/instalacion_correo.h"
#include "plataforma/plataforma.h"
#include "rutas/rutas.h"
#include "utils/texto.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Overwrites a secret before its memory is given back.
void borrar(std::string& secreto) {
    std::fill(secreto.begin(), secreto.end(), '\0');
    secreto.clear();
}

bool pedir(const quendal::plataforma::ConsolaSinEco& sin_eco, const std::string& pregunta,
           std::string& respuesta) {
    std::cout << pregunta << std::flush;
    const bool leida = quendal::plataforma::leer_linea(respuesta);
    if (sin_eco.activa())
        std::cout << std::endl; // the Enter typed was not shown either
    return leida;
}

int guardar(const quendal::plataforma::ConsolaSinEco& sin_eco, const fs::path& carpeta) {
    using namespace quendal;
    InstalacionCorreo inst = leer_instalacion_correo(carpeta / ARCHIVO_INSTALACION_CORREO);
    if (inst.usuario.empty()) {
        std::cerr << "El archivo " << ruta_utf8(carpeta / ARCHIVO_INSTALACION_CORREO)
                  << " no indica el usuario SMTP (usuario=...)." << std::endl;
        return 2;
    }
    // The end of the input ends the reading (with the message below).
    std::string clave, repetida;
    const bool leidas = pedir(sin_eco, "Contraseña SMTP de " + inst.usuario + ": ", clave) &&
                        pedir(sin_eco, "Repita la contraseña: ", repetida);
    bool iguales = leidas && clave == repetida;
    borrar(repetida);
    if (!iguales || clave.empty()) {
        borrar(clave);
        std::cerr << (!leidas    ? "No se ingresó la contraseña."
                      : !iguales ? "Las contraseñas no coinciden."
                                 : "La contraseña no puede estar vacía.")
                  << std::endl;
        return 1;
    }
    guardar_contrasena_smtp(inst.usuario, clave);
    borrar(clave);
    std::cout << "Contraseña guardada en las credenciales del sistema (servicio "
              << SERVICIO_CREDENCIALES << ", cuenta " << inst.usuario << ")." << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    quendal::plataforma::consola_utf8();
    if (argc > 2) {
        std::cerr << "Uso: quendal-clave-smtp [carpeta del programa]" << std::endl;
        return 2;
    }
    // Off from the start, before any question is shown: a password typed or
    // pasted at once is never shown, nor dropped. Back on when the tool ends,
    // also on Ctrl+C.
    const quendal::plataforma::ConsolaSinEco sin_eco;
    try {
        return guardar(sin_eco, argc == 2 ? quendal::plataforma::argumento_como_ruta(argc, argv, 1)
                                          : quendal::carpeta_programa());
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}

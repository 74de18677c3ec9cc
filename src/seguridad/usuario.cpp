/*
 * Gives ahora_db's current time with a 'T' between date and time.
 */
#include "seguridad/usuario.h"

#include "utils/fechas.h"

namespace quendal {

std::string ahora_usuarios() {
    std::string momento = ahora_db(); // "%Y-%m-%d %H:%M:%S"
    momento[10] = 'T';
    return momento;
}

} // namespace quendal

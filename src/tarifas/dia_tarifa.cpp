/*
 * Checks the text's shape by hand: ten characters, dashes at positions 4 and 7, digits elsewhere.
 * Only then does it call fecha_desde_db, and any failure of either step raises the same message.
 */
#include "tarifas/dia_tarifa.h"

#include "utils/errores.h"
#include "utils/fechas.h"

namespace quendal {

std::chrono::sys_days dia_tarifa(const std::string& texto) {
    bool forma = texto.size() == 10;
    for (std::size_t i = 0; forma && i < texto.size(); ++i)
        forma = (i == 4 || i == 7) ? texto[i] == '-' : (texto[i] >= '0' && texto[i] <= '9');
    try {
        if (forma)
            return std::chrono::sys_days(fecha_desde_db(texto));
    } catch (const ErrorValidacion&) {
    }
    throw ErrorValidacion("Fecha inválida: " + texto + ".");
}

} // namespace quendal

#include "arranque/arranque.h"

#include "cierre_dia/esquema_cierre_dia.h"
#include "copias/copias.h"
#include "database/database.h"
#include "estadisticas/cierres_hotel.h"
#include "finanzas/esquema_finanzas.h"
#include "finanzas/saldos_pendientes.h"
#include "operaciones/esquema_operaciones.h"
#include "rutas/rutas.h"
#include "seguridad/usuarios_db.h"
#include "tarifas/esquema_tarifas.h"

namespace quendal {

void preparar_programa(const std::filesystem::path& base) {
    fijar_carpeta_base(base);
    preparar_carpetas();
}

void preparar_tablas() {
    comprobar_base_existente(); // a damaged file stops here, untouched and not copied
    limpiar_restos();           // of copies and restores cut short
    init_db();
    init_finance_db();
    init_operaciones_db();
    init_tarifas_db();
    init_usuarios_db(); // after the operations step: it completes the table `turnos`
    init_cierre_dia_db();
    init_cierres_hotel_db();
    init_saldos_pendientes_db(); // after every step that adds stays' or payments' columns
}

} // namespace quendal

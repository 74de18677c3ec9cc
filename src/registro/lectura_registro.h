#pragma once
// Reading the register's columns of a `huespedes` row.
#include "database/fila.h"
#include "hotel_service/datos_registro.h"

namespace quendal {

// The register's data of a row holding the guest's columns (null as empty).
DatosRegistro leer_datos_registro(const Fila& f);

} // namespace quendal

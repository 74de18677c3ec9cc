#pragma once
// What the figures of a finished month need to stay as they were: when each
// room entered and left the list (`altas_habitacion`), and when each
// out-of-service period was ended by enabling its room
// (`fuera_servicio.cerrado_en`).
//
// The program writes these with its own clock. Triggers keep them when any
// other tool (the sqlite3 shell) adds, deactivates, reactivates or deletes a
// room or closes a period; they use only SQLite's own functions.
#include "database/conexion.h"

#include <cstdint>
#include <string>

namespace quendal {

// Whether an existing file lacks that history: init_db asks before it
// changes anything (so that a new file is not copied) and copies it first.
bool falta_historia_habitaciones();

// Creates the history and its triggers when missing and fills it for an
// older file as well as its rows allow (see the .cpp).
void init_historia_habitaciones();

// The room enters the list today (after its row was inserted).
void alta_habitacion_tx(ClosingConnection& con, std::int64_t habitacion_id, const std::string& hoy);
// The room leaves the list today (before it is deactivated or deleted).
void baja_habitacion_tx(ClosingConnection& con, std::int64_t habitacion_id, const std::string& hoy);

} // namespace quendal

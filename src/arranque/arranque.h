#pragma once
// The start-up order of the services, shared by the program and its tests.
#include <filesystem>

namespace quendal {

// Fixes the program folder and prepares the working folders (ErrorCarpeta on
// failure). Nothing touches the database before this.
void preparar_programa(const std::filesystem::path& base);

// Prepares the database tables in their fixed order; every step is safe to
// repeat and each later one takes its own copy before a structural change.
// An existing file that is damaged or no database is refused first, without
// being written or copied (ErrorBaseDatos); then what copies and restores cut
// short left behind is removed (limpiar_restos).
void preparar_tablas();

} // namespace quendal

#pragma once
// The text of an error box: the one place where screens turn an error into
// words for the user.
#include <QString>

#include <exception>

namespace quendal {

// Refusals (validation, permission) and other errors: their message
// unchanged. Database failures: a Spanish sentence for their cause first
// (database/conexion.h texto_error), then the database's own text.
QString mensaje_error(const std::exception& e);

} // namespace quendal

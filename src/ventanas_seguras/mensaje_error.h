#pragma once
// The text of an error box: the one place where screens turn an error into
// words for the user.
#include <QString>

#include <exception>

namespace quendal {

// Refusals (validation, permission) and other errors: their message
// unchanged. Database failures with a common cause (read-only file, full
// disk, lock held too long, damaged file, a file replaced by a restore while
// writing; database/conexion.h texto_error): a Spanish sentence first, then
// the database's own text.
QString mensaje_error(const std::exception& e);

} // namespace quendal

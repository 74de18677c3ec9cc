#pragma once
// Printing the registration card ("Ficha de registro") of a stay.
#include <cstdint>

class QWidget;

namespace quendal {

// Writes a new card of `reserva_id` (registro/ficha_registro.h) and opens it
// with the PDF application, as the other reports; when it cannot be opened,
// says where it was saved. Failures in the error box "Ficha de registro"
// over `padre`.
void abrir_ficha_registro(QWidget* padre, std::int64_t reserva_id);

} // namespace quendal

#pragma once
// The program's look: the toolkit's Fusion style with a dark palette and
// blue accents, Spanish standard texts and a colour emoji font for the
// sidebar's symbols.
class QApplication;

namespace quendal {

void aplicar_apariencia(QApplication& app);

} // namespace quendal

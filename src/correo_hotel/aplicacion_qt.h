#pragma once
// Qt's credential-store jobs run inside an event loop, which needs an
// application object.

namespace quendal {

// Creates a QCoreApplication when the process has no application object yet
// (a tool or a test without widgets). The desktop program has created its
// QApplication before this is ever called, and then nothing is created.
void asegurar_aplicacion_qt();

} // namespace quendal

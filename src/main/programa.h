#pragma once
// The program's entry sequence, from the working folders to the main window.
#include <filesystem>

class QApplication;

namespace quendal {

// Prepares the working folders of `base` (on failure: the "Quendal - Error
// de carpeta" box, the message on the error stream and status 1, before the
// database is touched), sets the appearance, prepares the tables (on failure:
// the "Quendal - Error de base de datos" box naming the file and the cause,
// the same text on the error stream and status 1), asks for
// the login and runs the main window for that user until it closes. Closing
// the login window without a user ends with status 0.
int ejecutar_quendal(QApplication& app, const std::filesystem::path& base);

// A termination request from the operating system ends the program as a
// close of its windows would, without questions.
void atender_pedido_de_terminar(QApplication& app);

} // namespace quendal

#pragma once
// The operating system asking the program to end (a termination signal on
// POSIX systems: logout, shutdown, `kill`).
namespace quendal::plataforma {

// Starts listening and returns a descriptor that becomes readable once the
// request arrives; -1 where the platform sends no such request to programs.
// Call it once, before any window opens.
int aviso_de_terminacion();

// Empties the descriptor after the request has been noticed.
void descartar_aviso(int descriptor);

} // namespace quendal::plataforma

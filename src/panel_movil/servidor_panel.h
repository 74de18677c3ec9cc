#pragma once
// Starting and stopping the phone panel. Both are called from the desktop's
// interface thread only.
#include <string>

namespace quendal {

inline constexpr const char* NOMBRE_HILO_PANEL = "QuendalPanelMovil";

// Starts the panel on `bind` (a loopback address or one in 100.64.0.0/10) and
// `puerto` (0: a free port) and returns its address, "http://{bind}:{port}".
// Refusals (ErrorValidacion), in order: not an IP address, an address outside
// those ranges, no password set, the panel already running, a port outside
// 0..65535. A failure to bind is a std::system_error with the system's error.
std::string crear_servidor(const std::string& bind = "127.0.0.1", int puerto = 8765);

// Stops the panel if it runs (otherwise does nothing) within a second, whatever
// the clients do: stops listening, shuts down every open connection, waits
// briefly for the requests still running (any left finish on their own), and
// forgets every session. The failed logins are kept.
void detener_servidor();

// True while the panel runs.
bool servidor_iniciado();

} // namespace quendal

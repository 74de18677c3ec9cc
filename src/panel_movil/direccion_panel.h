#pragma once
// The addresses the panel may listen on: loopback, or the computer's address
// in the Tailscale range 100.64.0.0/10.
#include <string>

namespace quendal {

// Refuses text that is not an IP address, and any address that is neither
// loopback (127.0.0.0/8, ::1) nor inside 100.64.0.0/10 (ErrorValidacion).
void validar_direccion_panel(const std::string& bind);

// True when `bind` is written as an IPv4 address.
bool es_ipv4(const std::string& bind);

} // namespace quendal

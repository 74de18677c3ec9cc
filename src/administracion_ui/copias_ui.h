#pragma once
// How the program reopens after a restore made from the owner's page of
// database copies.
#include <functional>

namespace quendal {

class Navegacion;

// What happens once a restore is done: by default the program starts again
// on the restored file and this window closes. Tests replace it; empty
// restores the default.
void fijar_reapertura(std::function<void(Navegacion&)> reabrir);

} // namespace quendal

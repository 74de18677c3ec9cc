#include "soporte/archivo.h"

#include <fstream>
#include <sstream>

namespace quendal::pruebas {

std::string leer_bytes(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace quendal::pruebas

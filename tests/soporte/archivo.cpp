/*
 * Helpers for tests that check files the program writes: the raw bytes, and CSV rows parsed by
 * Python's csv module instead of the program's own code. The Python script prints each row as a
 * field count and hex-encoded fields, which the C++ side splits and decodes back into strings.
 */
#include "soporte/archivo.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace quendal::pruebas {

std::string leer_bytes(const std::filesystem::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {

// Turns pairs of hex digits into bytes, e.g. "6162" into "ab"; a trailing odd digit is dropped and
// empty input gives an empty string.
std::string de_hexa(const std::string& h) {
    std::string r;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
        r += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return r;
}

} // namespace

std::vector<std::vector<std::string>> filas_leidas_por_python(const std::filesystem::path& ruta) {
    // Each row comes back as its number of fields, ":", then the fields in
    // hexadecimal joined by "|", one row a line.
    const std::u8string u = ruta.u8string();
    // Hex encoding keeps ';', '|', quotes and newlines inside fields from clashing with the output
    // format; utf-8-sig drops the byte-order mark before parsing.
    const std::string orden =
        "/usr/bin/python3 -c \"import csv,sys\n"
        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
        "    for fila in csv.reader(f, delimiter=';'):\n"
        "        print(str(len(fila)) + ':' + '|'.join(c.encode().hex() for c in fila))\" '" +
        std::string(u.begin(), u.end()) + "'";
    std::vector<std::vector<std::string>> filas;
    FILE* p = popen(orden.c_str(), "r");
    // If the process cannot be started, no rows are returned.
    if (!p)
        return filas;
    std::string salida;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p))
        salida += buf.data();
    pclose(p);
    std::istringstream lineas(salida);
    for (std::string linea; std::getline(lineas, linea);) {
        const auto dos_puntos = linea.find(':');
        std::vector<std::string> fila;
        // The count tells an empty row from one empty field: a blank CSV line comes back as "0:"
        // and becomes an empty row, while "1:" becomes a row holding one empty string.
        if (dos_puntos != std::string::npos && std::stoi(linea.substr(0, dos_puntos)) > 0) {
            const std::string campos = linea.substr(dos_puntos + 1);
            std::size_t desde = 0;
            for (std::size_t barra; (barra = campos.find('|', desde)) != std::string::npos;
                 desde = barra + 1)
                fila.push_back(de_hexa(campos.substr(desde, barra - desde)));
            // The last field follows the final bar, or is the only field when there is no bar.
            fila.push_back(de_hexa(campos.substr(desde)));
        }
        filas.push_back(std::move(fila));
    }
    return filas;
}

} // namespace quendal::pruebas

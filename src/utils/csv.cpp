/*
 * Builds CSV text with a UTF-8 byte-order mark, ";" between fields and CR LF after each row,
 * putting quotes only on fields that need them. Amounts are written with a decimal comma, and
 * texts that start like formulas can be marked as plain text. escritor_csv writes the whole text
 * to a ".tmp" file beside the target and then renames it over the target.
 */
#include "utils/csv.h"

#include "utils/errores.h"
#include "utils/texto.h"

#include <fstream>
#include <system_error>

namespace quendal {

std::string campo_csv(std::string_view campo) {
    if (campo.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(campo);
    std::string r = "\"";
    for (char c : campo) {
        // Each quote is doubled: a"b becomes "a""b".
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + '"';
}

std::string texto_seguro_csv(std::string_view texto) {
    // campo_csv does not apply this itself; callers pass texts through it first.
    if (!texto.empty() &&
        std::string_view("=+-@\t\r").find(texto.front()) != std::string_view::npos)
        return "'" + std::string(texto);
    return std::string(texto);
}

std::string importe_csv(std::int64_t centavos) {
    // In unsigned arithmetic the magnitude of the most negative value fits.
    const std::uint64_t magnitud = centavos < 0 ? 0 - static_cast<std::uint64_t>(centavos)
                                                : static_cast<std::uint64_t>(centavos);
    const std::uint64_t resto = magnitud % 100;
    // For example, -123450 gives 1234 and a remainder of 50, so "-1234,50"; 5 gives "0,05".
    return (centavos < 0 ? "-" : "") + std::to_string(magnitud / 100) + "," +
           static_cast<char>('0' + resto / 10) + static_cast<char>('0' + resto % 10);
}

std::string texto_csv(const FilasCsv& filas) {
    std::string r(BOM_UTF8);
    for (const auto& fila : filas) {
        for (std::size_t i = 0; i < fila.size(); ++i) {
            if (i > 0)
                r += ';';
            r += campo_csv(fila[i]);
        }
        r += "\r\n";
    }
    return r;
}

void escribir_csv(const std::filesystem::path& ruta, const FilasCsv& filas) {
    const std::string texto = texto_csv(filas);
    std::filesystem::path temporal = ruta;
    temporal += ".tmp";
    // Removes the temporary file, ignoring any error, and returns the exception for the caller to
    // throw.
    const auto fallo = [&] {
        std::error_code ec;
        std::filesystem::remove(temporal, ec);
        return ErrorValidacion("No se pudo guardar el archivo " + ruta_utf8(ruta) + ".");
    };
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        if (!f)
            throw fallo();
        f.write(texto.data(), static_cast<std::streamsize>(texto.size()));
        // Flushing before the check makes write errors show up before the rename.
        f.flush();
        if (!f)
            throw fallo();
    }
    std::error_code ec;
    // On failure the temporary file is removed and any previous file at `ruta` is left as it was.
    std::filesystem::rename(temporal, ruta, ec);
    if (ec)
        throw fallo();
}

} // namespace quendal

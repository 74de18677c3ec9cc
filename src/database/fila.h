#pragma once
// One result row, read by column name (aliases included).
#include "database/valor.h"

#include <memory>
#include <vector>

namespace quendal {

class Fila {
public:
    Fila(std::shared_ptr<const std::vector<std::string>> nombres, std::vector<Valor> valores)
        : nombres_(std::move(nombres)), valores_(std::move(valores)) {}

    bool tiene(std::string_view columna) const;
    bool es_nulo(std::string_view columna) const;

    // Integer value; NULL raises, text holding an integer is converted.
    std::int64_t entero(std::string_view columna) const;
    std::optional<std::int64_t> entero_o_nulo(std::string_view columna) const;
    double real(std::string_view columna) const;
    // Text value; NULL reads as empty text, numbers as their decimal text.
    std::string texto(std::string_view columna) const;
    std::optional<std::string> texto_o_nulo(std::string_view columna) const;

    const Valor& valor(std::string_view columna) const;
    const std::vector<std::string>& columnas() const { return *nombres_; }

private:
    std::size_t indice(std::string_view columna) const;

    std::shared_ptr<const std::vector<std::string>> nombres_;
    std::vector<Valor> valores_;
};

} // namespace quendal

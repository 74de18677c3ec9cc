#include "campos_numericos/importe_texto.h"

#include <regex>
#include <string>

namespace quendal {

namespace {

const std::regex& patron_final() {
    static const std::regex r(
        R"((?:[0-9]+(?:,[0-9]{1,2})?|[0-9]{1,3}(?:\.[0-9]{3})+(?:,[0-9]{1,2})?|[0-9]+\.[0-9]{1,2}))");
    return r;
}

const std::regex& patron_parcial() {
    static const std::regex r(
        R"((?:[0-9]+(?:,[0-9]{0,2})?|[0-9]{1,3}(?:\.[0-9]{3})*(?:\.[0-9]{0,3})?(?:,[0-9]{0,2})?|[0-9]+\.[0-9]{0,2})?)");
    return r;
}

} // namespace

bool importe_final_valido(std::string_view texto) {
    return std::regex_match(texto.begin(), texto.end(), patron_final());
}

bool importe_parcial_valido(std::string_view texto) {
    return std::regex_match(texto.begin(), texto.end(), patron_parcial());
}

} // namespace quendal

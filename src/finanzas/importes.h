#pragma once
// Amounts: integer cents of Argentine pesos, and their text forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quendal {

// An amount argument as callers hand it over: text typed by the user,
// nothing, or cents already counted.
class Importe {
public:
    Importe() = default;
    Importe(std::nullopt_t) {}
    Importe(std::int64_t cent) : dato_(cent) {}
    Importe(int cent) : dato_(static_cast<std::int64_t>(cent)) {}
    Importe(const char* texto) : dato_(std::string(texto)) {}
    Importe(std::string texto) : dato_(std::move(texto)) {}
    Importe(std::string_view texto) : dato_(std::string(texto)) {}

    const std::variant<std::monostate, std::int64_t, std::string>& dato() const { return dato_; }

private:
    std::variant<std::monostate, std::int64_t, std::string> dato_;
};

// Amount text, nothing or cents to cents. Nothing or blank text gives 0;
// text outside the grammar raises ErrorValidacion.
std::int64_t centavos(const Importe& importe);

// a + b and a - b; a result outside 64 bits raises ErrorValidacion with the
// amount message. Every sum of cents goes through these.
std::int64_t sumar_centavos(std::int64_t a, std::int64_t b);
std::int64_t restar_centavos(std::int64_t a, std::int64_t b);

// Display text: "$ 1.234,50", negatives with the minus sign U+2212.
std::string pesos(std::int64_t valor);

// Text to pre-fill an amount entry ("1234,50"); negatives are refused.
std::string importe_editable(std::int64_t centavos);

} // namespace quendal

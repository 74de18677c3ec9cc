/*
 * Holds one SQL value as null, a 64-bit integer, a double or text. Every integral overload widens
 * to int64_t, and bool becomes 1 or 0, so it reads back as an integer. nullptr, nullopt and an
 * empty optional give null, and a filled optional converts its contents through the matching
 * overload.
 */
#pragma once
// A value bound to, or read from, one SQL parameter or column.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quendal {

class Valor {
public:
    using Dato = std::variant<std::monostate, std::int64_t, double, std::string>;

    Valor() = default;
    Valor(std::nullptr_t) {}
    Valor(std::nullopt_t) {}
    Valor(int v) : dato_(static_cast<std::int64_t>(v)) {}
    Valor(long v) : dato_(static_cast<std::int64_t>(v)) {}
    Valor(long long v) : dato_(static_cast<std::int64_t>(v)) {}
    Valor(unsigned v) : dato_(static_cast<std::int64_t>(v)) {}
    Valor(bool v) : dato_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Valor(double v) : dato_(v) {}
    Valor(const char* v) : dato_(std::string(v)) {}
    Valor(std::string v) : dato_(std::move(v)) {}
    Valor(std::string_view v) : dato_(std::string(v)) {}
    template <class T> Valor(const std::optional<T>& v) {
        if (v)
            *this = Valor(*v);
    }

    bool es_nulo() const { return std::holds_alternative<std::monostate>(dato_); }
    const Dato& dato() const { return dato_; }

private:
    Dato dato_;
};

} // namespace quendal

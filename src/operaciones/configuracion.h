#pragma once
// The settings store (`configuracion_operativa`) and the timestamp form of the
// operations unit.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendal {

// The current local moment, "YYYY-MM-DD HH:MM:SS".
std::string ahora();

// A settings value as the caller hands it over; stored as its text form.
class ValorConfig {
public:
    ValorConfig(std::string texto) : texto_(std::move(texto)) {}
    ValorConfig(std::string_view texto) : texto_(texto) {}
    ValorConfig(const char* texto) : texto_(texto) {}
    ValorConfig(std::int64_t numero) : texto_(std::to_string(numero)) {}
    ValorConfig(int numero) : texto_(std::to_string(numero)) {}
    const std::string& texto() const { return texto_; }

private:
    std::string texto_;
};

using ParConfig = std::pair<std::string, ValorConfig>;

// The stored text of `clave`, or `por_defecto` when the key was never written.
std::string config_leer(std::string_view clave, std::string_view por_defecto = "");

// Inserts or replaces every pair, in the order given, in one transaction.
void config_guardar(std::initializer_list<ParConfig> pares);
void config_guardar(const std::vector<ParConfig>& pares);

// The owner's choice of closing the cash box by a blind count: "1" on, any
// other text (or none) off. With it the closing dialog starts with an empty
// count and shows the expected cash only once the count is entered.
inline constexpr const char* CLAVE_CONTEO_A_CIEGAS = "caja_conteo_a_ciegas";
bool conteo_a_ciegas();
void fijar_conteo_a_ciegas(bool activo);

} // namespace quendal

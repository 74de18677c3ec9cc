/*
 * Parses bind addresses by hand and decides whether the panel may listen on them. leer_ipv4 and
 * leer_ipv6 turn strictly written text into a 32-bit value or 16 bytes and refuse anything else.
 * ipv4_permitida and ipv6_loopback then judge the parsed value. validar_direccion_panel tries IPv4
 * first and IPv6 only when that fails, so a dotted quad is never read as IPv6; for IPv6, only ::1
 * passes.
 */
#include "panel_movil/direccion_panel.h"

#include "utils/errores.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quendal {

namespace {

// Strict dotted quad: four decimal parts 0..255 without leading zeros.
std::optional<std::uint32_t> leer_ipv4(const std::string& texto) {
    std::uint32_t valor = 0;
    std::size_t pos = 0;
    for (int parte = 0; parte < 4; ++parte) {
        if (parte > 0) {
            if (pos >= texto.size() || texto[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        const std::size_t inicio = pos;
        unsigned numero = 0;
        // At most three digits are read per part, so "1234.0.0.0" stops after "123" and fails on
        // the missing dot.
        while (pos < texto.size() && pos - inicio < 3 && texto[pos] >= '0' && texto[pos] <= '9')
            numero = numero * 10 + static_cast<unsigned>(texto[pos++] - '0');
        const std::size_t largo = pos - inicio;
        // Refuses an empty part, a value such as 256, and leading zeros such as "01".
        if (largo == 0 || numero > 255 || (largo > 1 && texto[inicio] == '0'))
            return std::nullopt;
        valor = (valor << 8) | numero;
    }
    if (pos != texto.size())
        return std::nullopt;
    return valor;
}

// IPv6 text to its 16 bytes (with "::" shortening and a trailing dotted quad).
std::optional<std::array<std::uint8_t, 16>> leer_ipv6(const std::string& texto) {
    // Groups before "::" fill grupos from the start and groups after it fill finales. Once the
    // count is known, finales is copied to the end of grupos.
    std::array<std::uint16_t, 8> grupos{};
    int antes = 0, despues = 0;
    bool abreviado = false;
    std::array<std::uint16_t, 8> finales{};
    std::size_t pos = 0;
    // A leading "::" opens the shortened form at once, so every group that follows counts as a
    // trailing one.
    if (texto.rfind("::", 0) == 0) {
        abreviado = true;
        pos = 2;
    }
    while (pos < texto.size()) {
        const std::size_t fin_grupo = texto.find(':', pos);
        const std::string parte =
            texto.substr(pos, fin_grupo == std::string::npos ? std::string::npos : fin_grupo - pos);
        std::uint16_t valores[2];
        int cuantos = 0;
        if (fin_grupo == std::string::npos && parte.find('.') != std::string::npos) {
            const auto v4 = leer_ipv4(parte);
            if (!v4)
                return std::nullopt;
            valores[0] = static_cast<std::uint16_t>(*v4 >> 16);
            valores[1] = static_cast<std::uint16_t>(*v4 & 0xFFFF);
            cuantos = 2;
        } else {
            // Each hex group has one to four digits; an empty part here means a single leading
            // colon or a third colon in a row, as in "1:::2".
            if (parte.empty() || parte.size() > 4)
                return std::nullopt;
            unsigned v = 0;
            for (char c : parte) {
                int d = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
                if (d < 0)
                    return std::nullopt;
                v = v * 16 + static_cast<unsigned>(d);
            }
            valores[0] = static_cast<std::uint16_t>(v);
            cuantos = 1;
        }
        for (int i = 0; i < cuantos; ++i) {
            // No more than eight groups in total, counting the two a dotted quad adds.
            if (antes + despues >= 8)
                return std::nullopt;
            if (abreviado)
                finales[despues++] = valores[i];
            else
                grupos[antes++] = valores[i];
        }
        if (fin_grupo == std::string::npos)
            break;
        pos = fin_grupo + 1;
        // A second colon right after the first marks "::", and only one is allowed in the whole
        // text.
        if (pos < texto.size() && texto[pos] == ':') {
            if (abreviado)
                return std::nullopt;
            abreviado = true;
            ++pos;
        } else if (pos >= texto.size()) {
            return std::nullopt; // trailing single colon
        }
    }
    // With "::", at least one group must be left for it to stand for; without it, exactly eight
    // are needed. "fe80::1" ends with antes 1 and despues 1, putting fe80 in group 0 and 1 in
    // group 7.
    if (abreviado ? antes + despues >= 8 : antes != 8)
        return std::nullopt;
    for (int i = 0; i < despues; ++i)
        grupos[8 - despues + i] = finales[i];
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(grupos[i] >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(grupos[i] & 0xFF);
    }
    return bytes;
}

bool ipv4_permitida(std::uint32_t ip) {
    const bool loopback = (ip >> 24) == 127;
    const bool tailscale = (ip & 0xFFC00000u) == 0x64400000u; // 100.64.0.0/10
    return loopback || tailscale;
}

bool ipv6_loopback(const std::array<std::uint8_t, 16>& ip) {
    // Exactly ::1: fifteen zero bytes and a final 1.
    for (int i = 0; i < 15; ++i)
        if (ip[i] != 0)
            return false;
    return ip[15] == 1;
}

} // namespace

bool es_ipv4(const std::string& bind) {
    return leer_ipv4(bind).has_value();
}

void validar_direccion_panel(const std::string& bind) {
    bool permitida = false;
    // IPv4 is tried first; text that parses as neither is refused before any range check.
    if (const auto v4 = leer_ipv4(bind))
        permitida = ipv4_permitida(*v4);
    else if (const auto v6 = leer_ipv6(bind))
        permitida = ipv6_loopback(*v6);
    else
        throw ErrorValidacion("«" + bind + "» no es una dirección IP válida.");
    if (!permitida)
        throw ErrorValidacion(
            "Por seguridad sólo se permite 127.0.0.1 o una IP de Tailscale (100.64.0.0/10).");
}

} // namespace quendal

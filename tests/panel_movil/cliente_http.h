#pragma once
// Test client: one raw HTTP/1.1 request per connection, from a chosen local
// address of the loopback range, so tests see exactly what the panel sends.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quendal::pruebas {

struct RespuestaHttp {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> cabeceras; // in the order received
    std::string cuerpo;

    // Values of a header (name compared without case).
    std::vector<std::string> valores(const std::string& nombre) const;
    std::optional<std::string> cabecera(const std::string& nombre) const;
    // The value the response sets for cookie `nombre`, if any.
    std::optional<std::string> cookie(const std::string& nombre) const;
    // Text between <title> and </title>.
    std::string titulo() const;
};

class ClienteHttp {
public:
    // `origen`: the local address the connection comes from (127.x.y.z).
    explicit ClienteHttp(int puerto, std::string origen = "127.0.0.1");

    RespuestaHttp get(const std::string& ruta, const std::string& cookie = "") const;
    // Posts `cuerpo` as a URL-encoded form with its Content-Length.
    RespuestaHttp post(const std::string& ruta, const std::string& cuerpo,
                       const std::string& cookie = "") const;
    // Sends `peticion` as it is and reads the answer until the server closes.
    RespuestaHttp crudo(const std::string& peticion) const;

private:
    int puerto_;
    std::string origen_;
};

// A raw connection to the panel that sends what the test says, when it says.
class ConexionCruda {
public:
    explicit ConexionCruda(int puerto, const std::string& origen = "127.0.0.1");
    ~ConexionCruda();
    ConexionCruda(const ConexionCruda&) = delete;
    ConexionCruda& operator=(const ConexionCruda&) = delete;

    bool conectada() const { return conectada_; }
    bool enviar(const std::string& datos) const;
    // True while the panel keeps the connection open without having sent
    // anything on it (looked at without waiting).
    bool abierta() const;
    // True when the panel closed the connection within `plazo` (whatever it
    // sent before).
    bool cerrada_por_el_panel(std::chrono::milliseconds plazo) const;
    // What arrives until `texto` appears, the panel closes or `plazo` passes.
    std::string recibir_hasta(const std::string& texto, std::chrono::milliseconds plazo) const;
    // The answer, read until the panel closes (fails the read after `plazo`).
    RespuestaHttp respuesta(std::chrono::milliseconds plazo) const;

private:
    std::intptr_t fd_; // the system's socket
    bool conectada_ = false;
};

// The answer in `crudo` (status line, headers, body); throws when the headers
// are incomplete.
RespuestaHttp interpretar_respuesta(const std::string& crudo);

// "a=1&b=x" from pairs, each value percent-encoded.
std::string formulario(const std::vector<std::pair<std::string, std::string>>& campos);

} // namespace quendal::pruebas

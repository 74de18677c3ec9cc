#pragma once
// Test client: one raw HTTP/1.1 request per connection, from a chosen local
// address of the loopback range, so tests see exactly what the panel sends.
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

// "a=1&b=x" from pairs, each value percent-encoded.
std::string formulario(const std::vector<std::pair<std::string, std::string>>& campos);

} // namespace quendal::pruebas

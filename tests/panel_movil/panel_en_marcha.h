#pragma once
// Fixture: a fresh program folder with a panel password set and the panel
// listening on 127.0.0.1 on a free port.
#include "cliente_http.h"
#include "soporte/base_temporal.h"

#include <chrono>
#include <string>

namespace quendal::pruebas {

inline constexpr const char* CLAVE_PANEL = "clave-del-panel-2024";

class PanelEnMarcha : public BaseTemporal {
protected:
    void SetUp() override;
    void TearDown() override;

    ClienteHttp cliente(const std::string& origen = "127.0.0.1") const {
        return ClienteHttp(puerto_, origen);
    }
    // Logs in and returns the session token (fails the test otherwise).
    std::string iniciar_sesion(const std::string& origen = "127.0.0.1") const;
    // The anti-forgery token the panel renders for the session.
    std::string csrf_de(const std::string& token) const;
    // Freezes the clock at `inicio_ + desplazamiento`.
    void mover_reloj(std::chrono::seconds desplazamiento);

    std::string url_;
    int puerto_ = 0;
    std::chrono::system_clock::time_point inicio_;
};

// The value of the first hidden field `nombre` of a page.
std::string campo_oculto_de(const std::string& html, const std::string& nombre);

} // namespace quendal::pruebas

#include "panel_en_marcha.h"

#include "panel_movil/clave_panel.h"
#include "panel_movil/servidor_panel.h"
#include "utils/fechas.h"

#include <gtest/gtest.h>

namespace quendal::pruebas {

void PanelEnMarcha::SetUp() {
    BaseTemporal::SetUp();
    inicio_ = std::chrono::system_clock::now();
    configurar_clave(CLAVE_PANEL);
    url_ = crear_servidor("127.0.0.1", 0);
    // Port 0 lets the system choose; the text after the last ':' of the returned URL is that port.
    puerto_ = std::stoi(url_.substr(url_.rfind(':') + 1));
}

void PanelEnMarcha::TearDown() {
    detener_servidor();
    BaseTemporal::TearDown();
}

std::string PanelEnMarcha::iniciar_sesion(const std::string& origen) const {
    const auto r = cliente(origen).post("/login", formulario({{"clave", CLAVE_PANEL}}));
    EXPECT_EQ(r.status, 303) << r.cuerpo;
    return r.cookie("hotel_session").value_or("");
}

std::string PanelEnMarcha::csrf_de(const std::string& token) const {
    return campo_oculto_de(cliente().get("/salir", token).cuerpo, "csrf");
}

void PanelEnMarcha::mover_reloj(std::chrono::seconds desplazamiento) {
    const auto momento = inicio_ + desplazamiento;
    fijar_reloj([momento] { return momento; });
}

std::string campo_oculto_de(const std::string& html, const std::string& nombre) {
    const std::string marca = "name=\"" + nombre + "\" value=\"";
    const auto a = html.find(marca);
    if (a == std::string::npos)
        return {};
    const auto inicio = a + marca.size();
    // The value ends at the next double quote; a missing field gives an empty string.
    return html.substr(inicio, html.find('"', inicio) - inicio);
}

} // namespace quendal::pruebas

#include "correo_hotel/correo_hotel.h"

#include "finanzas/cierre_pdf.h"
#include "finanzas/finanzas_service.h"
#include "utils/errores.h"

namespace quendal {

namespace {

// Pesos with two decimals, a point and no thousands separator: 150 -> "1.50".
std::string pesos_correo(std::int64_t centavos) {
    std::string signo = centavos < 0 ? "-" : "";
    std::uint64_t valor = centavos < 0 ? 0 - static_cast<std::uint64_t>(centavos)
                                       : static_cast<std::uint64_t>(centavos);
    std::string decimales = std::to_string(valor % 100);
    if (decimales.size() < 2)
        decimales.insert(0, "0");
    return signo + std::to_string(valor / 100) + "." + decimales;
}

} // namespace

void email_caja(std::int64_t caja_id) {
    FinanzasService finanzas;
    std::optional<Caja> caja = finanzas.caja_por_id(caja_id);
    if (!caja || caja->estado != "CERRADA")
        throw ErrorValidacion("La caja debe estar cerrada.");
    std::filesystem::path informe = crear_pdf_cierre(caja_id);
    ResumenCaja resumen = finanzas.resumen_caja(caja_id);
    std::string mensaje =
        "Cierre de caja " + caja->fecha + "\n" + "Ingresos: " + pesos_correo(resumen.ingresos) +
        "\n" + "Egresos: " + pesos_correo(resumen.egresos) + "\n" +
        "Fecha de cierre: " + caja->cierre_en.value_or("") + "\n" + "Adjunto cierre PDF.";
    enviar_pdf("Cierre de caja hotel - " + caja->fecha, mensaje, informe);
}

} // namespace quendal

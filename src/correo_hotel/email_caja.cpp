/*
 * Mails the closing report of a cash box. It refuses unless the box exists and is "CERRADA", then
 * gets the PDF from crear_pdf_cierre and builds a text body from the box's summary. It adds the
 * day sheet for the box's date when that file is regular and larger than 100 bytes, and sends
 * everything through enviar_pdfs.
 */
#include "correo_hotel/correo_hotel.h"

#include "cierre_dia/cierre_dia.h"
#include "finanzas/cierre_pdf.h"
#include "finanzas/finanzas_service.h"
#include "finanzas/importes.h"
#include "utils/errores.h"

namespace quendal {

void email_caja(std::int64_t caja_id) {
    FinanzasService finanzas;
    std::optional<Caja> caja = finanzas.caja_por_id(caja_id);
    if (!caja || caja->estado != "CERRADA")
        throw ErrorValidacion("La caja debe estar cerrada.");
    std::filesystem::path informe = crear_pdf_cierre(caja_id);
    ResumenCaja resumen = finanzas.resumen_caja(caja_id);
    // Amounts in the peso form the desk reads everywhere ("$ 145.000,00").
    std::string mensaje =
        "Cierre de caja " + caja->fecha + "\n" + "Ingresos: " + pesos(resumen.ingresos) + "\n" +
        "Egresos: " + pesos(resumen.egresos) + "\n" +
        "Efectivo esperado: " + pesos(resumen.efectivo_esperado) + "\n" +
        "Efectivo contado: " + pesos(caja->efectivo_contado_centavos.value_or(0)) + "\n" +
        "Diferencia: " + pesos(resumen.diferencia.value_or(0)) + "\n" +
        "Fecha de cierre: " + caja->cierre_en.value_or("") + "\n" + "Adjunto cierre PDF.";
    std::vector<std::filesystem::path> adjuntos{informe};
    const std::filesystem::path parte = ruta_parte_diario(caja->fecha);
    std::error_code ec;
    if (std::filesystem::is_regular_file(parte, ec) &&
        std::filesystem::file_size(parte, ec) > 100 && !ec)
        adjuntos.push_back(parte);
    enviar_pdfs("Cierre de caja hotel - " + caja->fecha, mensaje, adjuntos);
}

} // namespace quendal

/*
 * Mails a shift's PDF report to the saved recipients and then stamps the shift as mailed.
 */
#include "correo_hotel/correo_hotel.h"

#include "database/database.h"
#include "operaciones/configuracion.h"
#include "operaciones/operaciones.h"
#include "operaciones/turno_pdf.h"
#include "utils/errores.h"

namespace quendal {

void email_turno(std::int64_t turno_id) {
    std::optional<Turno> turno = Operaciones().turno(turno_id);
    // The turno null check below only guards the dereferences that follow.
    std::filesystem::path informe = pdf_turno(turno_id); // refuses a missing or open shift
    if (!turno)
        throw ErrorValidacion("Sólo puede generarse el PDF de un turno cerrado.");
    std::string mensaje = "Turno: " + std::to_string(turno->id) + "\n" +
                          "Responsable: " + turno->responsable + "\n" + "Inicio: " + turno->inicio +
                          "\n" + "Fin: " + turno->fin.value_or("") + "\n" + "\n" +
                          "Se adjunta el informe del turno.";
    enviar_pdf("Informe de turno - " + turno->responsable + " - " + turno->fecha_caja, mensaje,
               informe);
    // Runs only after enviar_pdf returns; any exception leaves email_enviado unchanged.
    bloque([&](ClosingConnection& con) {
        con.ejecutar("UPDATE turnos SET email_enviado = ? WHERE id = ?", {ahora(), turno_id});
    });
}

} // namespace quendal

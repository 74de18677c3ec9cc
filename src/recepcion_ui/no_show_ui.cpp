// "MARCAR NO-SHOW": a guest who did not come, marked from the reservation
// list, the reservation view or the day's checklist.
#include "recepcion_ui/recepcion_ui.h"
#include "ventana/navegacion.h"
#include "ventana/servicios_ventana.h"

#include "cierre_dia/cierre_dia.h"
#include "finanzas/finanzas_service.h"
#include "hotel_service/hotel_service.h"
#include "piezas_ui/piezas_finanzas.h"
#include "utils/fechas.h"
#include "ventanas_seguras/dialogos.h"
#include "ventanas_seguras/mensaje_error.h"
#include "ventanas_seguras/toplevel_seguro.h"

#include <QPointer>

#include <exception>

namespace quendal {

// Permission, an open shift and a given id are checked silently first. The reservation must still
// be RESERVADA, and its arrival must be today or earlier. Then the user confirms, with Enter
// answering no. A failed marcar_no_show shows the error and leaves the window open; success closes
// it, then runs volver or shows the reservation list.
void RecepcionUI::_accion_no_show(std::optional<std::int64_t> reserva_id, QWidget* ventana,
                                  std::function<void()> volver, OrigenNoShow origen) {
    if (!v_._autorizar("reservas_no_show") || !v_._turno_disponible() || !reserva_id)
        return;
    const auto r = HotelService().obtener_reserva(*reserva_id);
    if (!r)
        return;
    const QString titulo = QStringLiteral("Marcar no-show");
    if (r->estado != estado_reserva::RESERVADA) {
        dialogos().advertencia(v_.ventana(), titulo,
                               QStringLiteral("Sólo puede marcarse como no-show una reserva que "
                                              "todavía no hizo check-in."));
        return;
    }
    // A reservation arriving today passes; only a later arrival is refused.
    if (r->fecha_entrada > hoy_db()) {
        dialogos().advertencia(v_.ventana(), titulo,
                               QStringLiteral("La reserva llega el %1: sólo puede marcarse como "
                                              "no-show desde el día de llegada.")
                                   .arg(fecha_visible(r->fecha_entrada)));
        return;
    }
    const std::int64_t pagado = FinanzasService().balance_reserva(r->id).pagado;
    // The amount is quoted only when something was paid; otherwise the text says no deposits or
    // payments exist.
    const QString cobrado =
        pagado > 0 ? QStringLiteral("Lo cobrado (%1) queda registrado en la cuenta de la estadía "
                                    "y en la caja: no se devuelve.")
                         .arg(plata(pagado))
                   : QStringLiteral("La reserva no tiene señas ni pagos registrados.");
    // The guest's money stays with the hotel: Enter answers no.
    if (!dialogos().preguntar_si_no(
            v_.ventana(), titulo,
            QStringLiteral("¿Marcar como no-show la reserva de %1?\nHabitación %2 · llegada %3 · "
                           "salida %4\n\nLa habitación queda libre para esas fechas. %5")
                .arg(q(r->nombre + " " + r->apellido), q(r->habitacion),
                     fecha_visible(r->fecha_entrada), fecha_visible(r->fecha_salida), cobrado),
            Respuesta::no))
        return;
    // If the window is destroyed while the call runs, this pointer becomes null and the close
    // below is skipped.
    QPointer<QWidget> cerrar_despues(ventana);
    try {
        marcar_no_show(r->id, v_.usuario, origen);
    } catch (const std::exception& e) {
        dialogos().error(v_.ventana(), titulo, mensaje_error(e));
        return;
    }
    // A ToplevelSeguro is destroyed through its own method; any other window is just closed.
    if (auto* t = qobject_cast<ToplevelSeguro*>(cerrar_despues.data()))
        t->destroy();
    else if (cerrar_despues)
        cerrar_despues->close();
    if (volver)
        volver();
    else
        nav_.mostrar_reservas();
}

} // namespace quendal
